#pragma once
// The 50 ms tick: runs a function on its own thread, then waits the period, then runs it again,
// so the period is the wait plus the run's own duration. stop() wakes the wait, lets a run in
// progress finish, and guarantees no run starts afterwards.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class Tick {
public:
    explicit Tick(std::function<void()> run, int periodMs = 50);
    ~Tick();
    Tick(const Tick&) = delete;
    Tick& operator=(const Tick&) = delete;

    void start();
    void stop();
    bool isRunning() const;

private:
    void loop();

    std::function<void()> run_;
    int periodMs_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = true;
    std::thread thread_;
};
