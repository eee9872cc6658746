#include "link/writequeue.h"

#include <QDebug>
#include <algorithm>
#include <iterator>

#include "link/logging.h"

WriteQueue::WriteQueue(Sink sink, Backlog backlog, std::chrono::milliseconds maxHold)
    : sink_(std::move(sink)), backlog_(std::move(backlog)), maxHold_(maxHold) {}

WriteQueue::~WriteQueue() { stop(); }

bool WriteQueue::post(const QByteArray& bytes, Delivery delivery) {
    return enqueue(Item{bytes, false, delivery == Delivery::Latest, nullptr});
}

bool WriteQueue::write(const QByteArray& bytes) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (stopping_) return false;
        if (items_.empty() && !writing_) {
            // Nothing ahead of it: written on the caller's thread, which spares a request its two
            // hand-overs between threads (a wake-up each way) before the robot can answer it.
            writing_ = true;
            lock.unlock();
            const bool ok = sink_(bytes);
            lock.lock();
            writing_ = false;
            if (!ok) dropLocked();
            // The queue's thread waits while this write was on the line, and so may stop(): told
            // under the lock, so that once stop() sees the write end this call touches nothing more.
            wake_.notify_all();
            return ok;
        }
    }
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> outcome = done->get_future();
    if (!enqueue(Item{bytes, false, false, done})) return false;
    return outcome.get();
}

bool WriteQueue::flush() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return false;
        if (items_.empty() && !writing_) return true;  // nothing before it (and no thread to wake)
    }
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> outcome = done->get_future();
    if (!enqueue(Item{QByteArray(), true, false, done})) return false;
    return outcome.get();
}

int WriteQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The item being written has already left items_, so two waiting and one in the sink give 3.
    return static_cast<int>(items_.size()) + (writing_ ? 1 : 0);
}

bool WriteQueue::enqueue(Item item) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return false;
        if (item.live) replaceLocked(item.bytes);
        items_.push_back(std::move(item));
        ++handedOver_;
        // A port that is never written to (or a tool that only reads) costs no thread.
        if (!thread_.joinable()) thread_ = std::thread(&WriteQueue::run, this);
    }
    wake_.notify_all();
    return true;
}

void WriteQueue::stop() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        dropLocked();
        thread = std::move(thread_);
    }
    wake_.notify_all();
    if (thread.joinable()) thread.join();
    // A write on its caller's thread may still be on the line; the sink must outlive it.
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [this] { return !writing_; });
}

void WriteQueue::replaceLocked(const QByteArray& bytes) {
    // Only live moves stand behind the last other message, and after one replaced pass there are at
    // most one per servo, one of all servos and one attitude: the walk back is short.
    auto first = items_.end();
    while (first != items_.begin() && std::prev(first)->live) --first;
    const auto kept = std::remove_if(
        first, items_.end(), [&](const Item& waiting) { return livemove::replaces(bytes, waiting.bytes); });
    const auto count = std::distance(kept, items_.end());
    if (count == 0) return;
    items_.erase(kept, items_.end());
    // Logged now and then, not per drag step: a drag replaces hundreds a second.
    replaced_ += count;
    if (replaced_ % 1000 < count) qCDebug(lcLink) << replaced_ << "stale live moves replaced so far";
}

void WriteQueue::dropLocked() {
    int dropped = 0;
    for (Item& item : items_) {
        if (item.done) item.done->set_value(false);
        if (!item.marker) ++dropped;
    }
    items_.clear();
    if (dropped > 0) qCDebug(lcLink) << "dropped" << dropped << "queued messages";
}

void WriteQueue::run() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(mutex_);
    // While live moves wait at the head: when they go anyway, whatever the line's estimate says
    // (a device that takes bytes faster than the line's speed, as a pseudo-terminal, has none).
    Clock::time_point holdEnd = Clock::time_point::max();
    for (;;) {
        // A write on its caller's thread is on the line: what was handed over meanwhile follows it.
        wake_.wait(lock, [this] { return stopping_ || (!items_.empty() && !writing_); });
        if (items_.empty()) return;  // stopping, and nothing left
        if (backlog_ && items_.front().live) {
            // The line's device may keep far more than the line sends in a moment (a
            // pseudo-terminal keeps kilobytes): a live move waits here, where a newer one can
            // still replace it, until the line is nearly through with what it holds.
            const unsigned long long seen = handedOver_;
            lock.unlock();
            const std::chrono::nanoseconds ahead = backlog_();
            lock.lock();
            // A post while the lock was let go found no one waiting to be woken: look again.
            if (stopping_ || items_.empty() || handedOver_ != seen) continue;
            const Clock::time_point now = Clock::now();
            if (holdEnd == Clock::time_point::max()) holdEnd = now + maxHold_;
            if (ahead > kLiveAhead && now < holdEnd) {
                // A post wakes it early; the loop looks again.
                wake_.wait_for(lock, std::min<Clock::duration>(ahead - kLiveAhead, holdEnd - now));
                continue;
            }
        }
        holdEnd = Clock::time_point::max();
        Item item = std::move(items_.front());
        items_.pop_front();
        if (item.marker) {
            item.done->set_value(true);
            continue;
        }
        writing_ = true;
        lock.unlock();
        const bool ok = sink_(item.bytes);
        lock.lock();
        writing_ = false;
        if (item.done) item.done->set_value(ok);
        // The failed message may have left its first bytes on the line; whatever followed it would
        // be read as its continuation.
        if (!ok) dropLocked();
    }
}
