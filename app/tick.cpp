#include "app/tick.h"

#include <chrono>

Tick::Tick(std::function<void()> run, int periodMs) : run_(std::move(run)), periodMs_(periodMs) {}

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

void Tick::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Arming and cancelling share the lock, so a stop during a run arms nothing more.
        if (wake_.wait_for(lock, std::chrono::milliseconds(periodMs_), [this] { return stopped_; })) return;
        lock.unlock();
        run_();
        lock.lock();
        if (stopped_) return;
    }
}
