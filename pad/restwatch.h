#pragma once
// Watches a resting controller on a thread of its own, so that the thread that reads it sleeps
// until the controller moves. Owns that thread (started on the first arm, joined in the
// destructor), its wake-up descriptor and, while armed, the controller's device descriptor.
//
// Armed with the controller's input device (an evdev node, opened by the caller), the thread
// blocks in poll(2) on it and reports the first event the kernel queues: a move, a button or the
// device vanishing. A controller without a device of its own (SDL's virtual joystick) is checked
// instead by a function the caller gives, called on the thread every kCheckIntervalMs; the
// caller's thread still sleeps (a check through SDL costs about a tenth of a millisecond).
#include <QObject>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class RestWatch : public QObject {
    Q_OBJECT

public:
    static constexpr int kCheckIntervalMs = 50;

    explicit RestWatch(QObject* parent = nullptr);
    ~RestWatch() override;

    // Starts watching. `deviceFd` (taken over, closed on disarm; -1 for none) is waited on when
    // given; otherwise `moved` runs on the watch thread every kCheckIntervalMs and reports when it
    // returns true. Nothing else may use what `moved` reads until disarm() returns.
    void arm(int deviceFd, std::function<bool()> moved);
    // Stops watching and returns once the thread has let go: no check runs any more and the device
    // descriptor is closed. Harmless when not armed.
    void disarm();
    bool isArmed() const;
    // How many checks of `moved` the thread has made since construction (for tests and benchmarks).
    int checks() const;
    // CPU time the watch's thread has used (for benchmarks); 0 before the first arm.
    double cpuSeconds() const;

signals:
    // Emitted on the watch thread, once per arm, when the controller moved or its device reported.
    // The watch stays armed (and does nothing more) until disarm().
    void reported();

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
    int wakeFd_ = -1;  // eventfd: interrupts the thread's poll(2); written under mutex_
    // Guarded by mutex_; written by the owner's thread (arm, disarm, quit) and the watch thread
    // (reported, idle, checks).
    bool armed_ = false;
    bool reported_ = false;
    bool idle_ = true;  // the thread waits for an arm and touches neither descriptor nor `moved`
    bool quit_ = false;
    int deviceFd_ = -1;
    int checks_ = 0;
    std::function<bool()> moved_;
};
