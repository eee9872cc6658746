#pragma once
// The 50 ms tick: runs a function on its own thread, then waits, then runs it again, so the
// period is the wait plus the run's own duration. The run may ask to skip the periods in which
// it has nothing to do: it gets the number of periods since its last run and returns how many to
// wait before the next one; poke() brings that next run forward to the next period boundary when
// something changed. stop() wakes the wait, lets a run in progress finish, and guarantees no run
// starts afterwards.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class Tick {
public:
    // A run that needs every period.
    explicit Tick(std::function<void()> run, int periodMs = 50);
    // A run that plans: argument the periods since the last run (1 or more), result the periods
    // to wait (1 or more).
    explicit Tick(std::function<int(int)> run, int periodMs = 50);
    ~Tick();
    Tick(const Tick&) = delete;
    Tick& operator=(const Tick&) = delete;

    void start();
    void stop();
    bool isRunning() const;
    // The next run comes at the next period boundary instead of the one the last run asked for.
    void poke();

private:
    void loop();

    std::function<int(int)> run_;
    int periodMs_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = true;
    bool poked_ = false;
    std::thread thread_;
};
