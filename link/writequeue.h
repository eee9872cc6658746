#pragma once
// The messages waiting for one device's line, in the order they were handed over, and the thread that
// writes them as the line drains: a caller on the user-interface thread hands a message over and
// returns at once, however full the line is; a caller that needs the outcome waits for its own
// message, which goes out after everything handed over before it. While the device takes bytes
// nothing is dropped but a stale live move: a live move still waiting is taken out when a newer live
// move replaces it (link/livemove.h), and the newer one waits at the end, where it was handed over,
// so that every other message keeps its place relative to it. Once a write fails (the device is
// gone, the port is closing) the messages behind it are dropped, since the failed one may have left
// half a message on the line.
#include <QByteArray>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "link/livemove.h"

class WriteQueue {
public:
    // Writes one message whole, blocking until it is on its way; false when it could not (the
    // device failed, or the owner made it give up). Called on the queue's thread, or by write() on
    // its caller's thread when nothing waits; never by two threads at once.
    using Sink = std::function<bool(const QByteArray&)>;
    // How long the line still needs for the bytes the sink has given it; called on the queue's
    // thread without the queue's lock. A live move at the head waits while the line holds more
    // than kLiveAhead, so that it can still be replaced instead of sitting in the device's buffer.
    using Backlog = std::function<std::chrono::nanoseconds()>;
    // Enough to keep the line busy from one message to the next, little enough that the robot
    // is never more than this behind the newest live move.
    static constexpr std::chrono::milliseconds kLiveAhead{10};
    // The longest live moves wait at the head for the line: its estimate may be wrong (a device
    // faster than the line's speed), and then the robot is at most this behind.
    static constexpr std::chrono::milliseconds kMaxLiveHold{50};

    explicit WriteQueue(Sink sink, Backlog backlog = {}, std::chrono::milliseconds maxHold = kMaxLiveHold);
    // stop().
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Hands `bytes` over and returns without waiting for the line. False only after stop(). A
    // live move (Delivery::Latest) takes out the waiting live moves it replaces, back to the last
    // message that is not live: a live move handed over before a request is what that request
    // finds on the robot, so it is never taken out from behind one.
    bool post(const QByteArray& bytes, Delivery delivery = Delivery::Each);
    // Hands `bytes` over and waits until it has been written (true) or dropped (false). With
    // nothing waiting or on the line it is written at once on the caller's thread.
    bool write(const QByteArray& bytes);
    // Waits until everything handed over before the call has been written or dropped; false when
    // any of it failed (a failure drops everything behind it, this call's turn included).
    bool flush();
    // Messages handed over and not yet finished (the one being written included).
    int pending() const;

    // Drops what waits (its waiters get false) and ends the thread, after the message in progress
    // (also one that write() writes on its caller's thread): the owner first makes the sink return
    // (close its device, or wake it). Later calls are refused.
    void stop();

private:
    struct Item {
        QByteArray bytes;
        bool marker = false;                       // flush(): reaches its turn, writes nothing
        bool live = false;                         // a live move, which a newer one may replace
        std::shared_ptr<std::promise<bool>> done;  // for write() and flush(); empty for post()
    };

    bool enqueue(Item item);
    void run();
    // With `mutex_` held: takes out the waiting live moves that `bytes` replaces.
    void replaceLocked(const QByteArray& bytes);
    // With `mutex_` held: ends every waiting item as dropped.
    void dropLocked();

    const Sink sink_;
    const Backlog backlog_;
    const std::chrono::milliseconds maxHold_;
    mutable std::mutex mutex_;  // guards everything below; never held while the sink writes
    std::condition_variable wake_;
    std::deque<Item> items_;
    bool writing_ = false;    // a message is on the line: the thread's, or write()'s on its caller's
    bool stopping_ = false;   // set by stop(); the thread ends
    long long replaced_ = 0;  // live moves taken out unsent, for the trace
    unsigned long long handedOver_ = 0;  // messages handed over so far, for the thread's wait
    std::thread thread_;                 // started with the first message, joined by stop()
};
