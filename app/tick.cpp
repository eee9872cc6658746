/*
 * Calls a function repeatedly on its own thread, with a wait before every call whose length the
 * previous result sets. loop() releases mutex_ while the function runs, so the function itself may
 * call poke() or stop(). Both set a flag under the lock and notify wake_, which ends the wait
 * early.
 */
#include "app/tick.h"

#include <algorithm>
#include <chrono>

Tick::Tick(std::function<void()> run, int periodMs)
    : Tick(std::function<int(int)>([run = std::move(run)](int) {
               run();
               return 1;
           }),
           periodMs) {}

Tick::Tick(std::function<int(int)> run, int periodMs) : run_(std::move(run)), periodMs_(periodMs) {}

Tick::~Tick() { stop(); }

void Tick::start() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!stopped_) return;
    stopped_ = false;
    thread_ = std::thread(&Tick::loop, this);
}

void Tick::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A stop() from inside the run can't join its own thread, so a later call must get past
        // this test to join it.
        if (stopped_ && !thread_.joinable()) return;
        stopped_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool Tick::isRunning() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !stopped_;
}

void Tick::poke() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        poked_ = true;
    }
    wake_.notify_all();
}

void Tick::loop() {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(periodMs_);
    std::unique_lock<std::mutex> lock(mutex_);
    int periods = 1;
    for (;;) {
        const auto waitStart = Clock::now();
        auto due = waitStart + periods * period;
        // Arming and cancelling share the lock, so a stop during a run arms nothing more.
        for (;;) {
            if (wake_.wait_until(lock, due, [this] { return stopped_ || poked_; })) {
                if (stopped_) return;
                poked_ = false;
                // Forward to the next boundary of the periods counted from this wait's start.
                const auto passed = (Clock::now() - waitStart) / period + 1;
                // With 50 ms periods and a 250 ms wait, a poke at 120 ms gives passed = 3 and a
                // run at 150 ms that is told 3; min() keeps a poke from delaying a run.
                due = std::min(due, waitStart + passed * period);
                continue;
            }
            break;
        }
        const int passed = std::max<int>(1, static_cast<int>((due - waitStart) / period));
        lock.unlock();
        periods = std::max(1, run_(passed));
        lock.lock();
        if (stopped_) return;
    }
}
