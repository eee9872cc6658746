/*
 * Runs a thread that sleeps until a device descriptor has news or a caller's check returns true,
 * then emits one signal. Owner and thread share their flags under mutex_, and changed_ carries
 * news both ways: the owner announces an arm, a disarm or the end, the thread announces that it is
 * idle. The eventfd ends the blocking poll(2), which changed_ cannot reach. arm() starts with
 * disarm(), which waits for idle, so a descriptor or check is not replaced while in use.
 */
#include "pad/restwatch.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>

RestWatch::RestWatch(QObject* parent) : QObject(parent) {}

RestWatch::~RestWatch() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        armed_ = false;
        const std::uint64_t one = 1;
        (void)!::write(wakeFd_, &one, sizeof one);
    }
    // The thread may be asleep in poll(2) or on changed_, so quitting takes both the write above
    // and this notify.
    changed_.notify_all();
    thread_.join();
    if (deviceFd_ >= 0) ::close(deviceFd_);
    ::close(wakeFd_);
}

void RestWatch::arm(int deviceFd, std::function<bool()> moved) {
    disarm();
    if (!thread_.joinable()) {
        wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        thread_ = std::thread([this] { run(); });
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        deviceFd_ = deviceFd;
        moved_ = std::move(moved);
        reported_ = false;
        // The thread marks itself busy when it takes the arm; until then disarm() need not wait.
        armed_ = true;
    }
    changed_.notify_all();
}

// Waits for idle_, which stays false until the emit in run() returns. A slot that runs directly on
// the watch thread must therefore not call this: it would wait for itself.
void RestWatch::disarm() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!armed_ && idle_) return;
    armed_ = false;
    const std::uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
    changed_.notify_all();
    changed_.wait(lock, [this] { return idle_; });
    if (deviceFd_ >= 0) ::close(deviceFd_);
    deviceFd_ = -1;
    moved_ = nullptr;
}

bool RestWatch::isArmed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return armed_;
}

int RestWatch::checks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return checks_;
}

double RestWatch::cpuSeconds() const {
    clockid_t clock;
    timespec used{};
    if (!thread_.joinable() ||
        pthread_getcpuclockid(const_cast<std::thread&>(thread_).native_handle(), &clock) != 0 ||
        clock_gettime(clock, &used) != 0)
        return 0;
    return used.tv_sec + used.tv_nsec / 1e9;
}

void RestWatch::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        idle_ = !armed_ || reported_;
        if (idle_) changed_.notify_all();
        changed_.wait(lock, [this] { return quit_ || (armed_ && !reported_); });
        if (quit_) return;
        idle_ = false;
        bool report = false;
        if (deviceFd_ >= 0) {
            // The device stays open until disarm(), which waits for this thread to be idle.
            pollfd fds[2] = {{deviceFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
            lock.unlock();
            int n;
            do n = ::poll(fds, 2, -1);
            while (n < 0 && errno == EINTR);
            // Non-blocking, so it returns at once when only the device ended the poll. A count
            // left by an earlier disarm() costs one extra turn of the loop.
            std::uint64_t drained;
            (void)!::read(wakeFd_, &drained, sizeof drained);
            lock.lock();
            // Any event, an error or a hang-up (the controller pulled out) means: read it now.
            report = armed_ && (n < 0 || fds[0].revents != 0);
        } else {
            lock.unlock();
            const bool moved = moved_();
            lock.lock();
            ++checks_;
            report = armed_ && moved;
            if (!report)
                changed_.wait_for(lock, std::chrono::milliseconds(kCheckIntervalMs),
                                  [this] { return quit_ || !armed_; });
        }
        if (report) {
            reported_ = true;
            // Unlocked because a directly connected slot may call isArmed() or checks(), which
            // take the same mutex.
            lock.unlock();
            emit reported();
            lock.lock();
        }
    }
}
