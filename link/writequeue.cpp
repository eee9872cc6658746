/*
 * Passes messages from calling threads to one writer thread through a deque guarded by a mutex.
 * Callers append at the back; run() takes from the front and calls the sink with the mutex
 * released, so that posting goes on during a slow write. A caller that waits holds the future of a
 * promise stored in its item, which run() or dropLocked() sets.
 */
#include "link/writequeue.h"

#include <QDebug>

#include "link/logging.h"

WriteQueue::WriteQueue(Sink sink) : sink_(std::move(sink)) {}

WriteQueue::~WriteQueue() { stop(); }

bool WriteQueue::post(const QByteArray& bytes) { return enqueue(Item{bytes, false, nullptr}); }

bool WriteQueue::write(const QByteArray& bytes) {
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> outcome = done->get_future();
    if (!enqueue(Item{bytes, false, done})) return false;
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
    if (!enqueue(Item{QByteArray(), true, done})) return false;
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
        items_.push_back(std::move(item));
        // A port that is never written to (or a tool that only reads) costs no thread.
        if (!thread_.joinable()) thread_ = std::thread(&WriteQueue::run, this);
    }
    wake_.notify_one();
    return true;
}

void WriteQueue::stop() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        dropLocked();
        // Joining happens outside the lock because run() needs mutex_ to finish. Taking the thread
        // out also leaves a second stop() nothing to join.
        thread = std::move(thread_);
    }
    wake_.notify_one();
    if (thread.joinable()) thread.join();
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
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !items_.empty(); });
        if (items_.empty()) return;  // stopping, and nothing left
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
        // writing_ is already false here, so a caller back from write() does not find its own
        // message in pending().
        if (item.done) item.done->set_value(ok);
        // The failed message may have left its first bytes on the line; whatever followed it would
        // be read as its continuation.
        if (!ok) dropLocked();
    }
}
