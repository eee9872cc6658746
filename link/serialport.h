#pragma once
// One serial device shared by the user-interface thread, the receive thread, the tick and the
// editor's task thread. Writes hold the write lock for their whole duration, so that messages
// never interleave on the wire; reads hold the read lock, so that a writer never waits behind a
// read time-out; open and close hold both, so that a close never cuts a read or a write in half.
// The main window's receive loop waits for bytes inside the read lock, blocked in poll(2) on the
// device and on a wake-up descriptor: whoever wants the read lock (a poll, a claim, open, close)
// first wakes it, and it steps aside until they are done. Waiting so costs nothing while the
// robot is silent.
// Writes go out in the order they were asked for, through the port's write queue (link/writequeue.h):
// post() returns at once however full the line is, write() waits for its own message; either way
// each message is written whole under the write lock, by the queue's thread or, when nothing waits
// ahead of it, by write()'s caller.
// A failed descriptor is the device gone, whatever its path says (a quick replug brings the path
// back at once): the first failed read, write or hang-up marks the device failed and tells the
// owner, whose watchdog then closes the port. A message cut short (the line stalled, or a close
// gave up on it) leaves its first part in the robot; the next write on that line begins with a lone
// terminator, so that the fragment ends as a malformed message of its own.
// Built on termios directly: it must also open pseudo-terminals (the virtual robot, bridges).
#include <termios.h>

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "link/robotchannel.h"
#include "link/writequeue.h"

class SerialPort : public RobotChannel {
public:
    SerialPort();
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    void setPortName(const QString& path);
    QString portName() const;

    // Line states to use; applied at once when open, else when the port is opened.
    // A device without modem lines (a pseudo-terminal) does not make these fail.
    bool setDtr(bool active);
    bool setRts(bool active);

    // 115200 baud, 8N1, no flow control, raw; close() gives the device back the settings it had.
    // Fails (with a readable reason: the path and the system's error text) when the device is
    // missing, not permitted, not a terminal, held exclusively by another program (flock or
    // TIOCEXCL, told before anything is changed), or when this port is already open.
    // `errorCode` gets the errno of the failure (EACCES, EBUSY, ENOENT...), 0 on success, so that a
    // caller can tell the kinds apart without reading the text.
    bool open(QString* errorText = nullptr, int* errorCode = nullptr);
    // finishWrites(), then closes.
    void close();
    // Writes what the line takes at once of the queued messages and drops the rest, so that a full
    // line holds no one: for closing, and for an owner about to end a thread that may be waiting
    // behind the queue.
    void finishWrites();
    bool isOpen() const override;

    // Writes the whole message, after the messages handed over before it, and waits until it is
    // written; false when closed or when the device failed. A device that accepts nothing at all
    // for the stall limit (2 s) also fails the write, so that nothing waits for ever; the messages
    // queued behind a failed one are dropped. True only when every byte went out.
    bool write(const QByteArray& bytes) override;
    // Queues the whole message behind those handed over before it and returns without waiting for
    // the line: the user-interface thread's way. A live move may be replaced while it waits
    // (WriteQueue::post). False when closed.
    bool post(const QByteArray& bytes, Delivery delivery = Delivery::Each) override;
    // Messages queued and not yet written.
    int queuedWrites() const;
    // How long a write may make no progress at all before it fails; for a device known to pause.
    void setWriteStallLimit(int ms);
    // Reads with the 10 ms time-out until a read brings no byte and returns what came. One poll
    // stops early after 64 KiB or 250 ms of unbroken input, so a streaming device cannot hold the
    // lock. On a closed port returns at once with nothing and `ok` false (the caller paces); `ok`
    // is false when the device failed (hang-up, I/O error), and what came before is returned.
    QByteArray poll(bool* ok = nullptr) override;
    // Waits until the queued messages are written and the written bytes have left the computer.
    bool drain() override;
    // Waits at most `timeoutMs` for input and returns what is there at that moment, without
    // waiting for the line to fall silent: the building block of a wait that must end as soon as
    // an expected answer is complete. Empty after the time-out; `ok` as for poll().
    QByteArray readSome(int timeoutMs, bool* ok = nullptr) override;
    // Drops the bytes that have arrived and not been read, before a request whose answer is about
    // to be awaited: what came before the request cannot be its answer (a late answer to an earlier
    // one would otherwise pass for it). Nothing happens on a closed port.
    void discardInput() override;

    // The main window's receive loop: blocks (without waking) until bytes arrive, then reads
    // until 10 ms of silence as poll() does. Returns early with `end` telling why: the port is
    // closed or claimed (the call then blocks until it is open and unclaimed again, so these are
    // never returned), wakeReceiver() was called, or the device failed. After a failure it waits
    // for the port to be closed or reopened instead of failing again at once. For the one
    // unclaimed reader only.
    enum class ReceiveEnd { Data, Woken, Failed };
    QByteArray receive(ReceiveEnd* end);
    // The open device failed (a hang-up or an I/O error on a read, a write or a drain); cleared by
    // open and close. The port stays open: closing is the owner's decision.
    bool deviceFailed() const;
    // deviceFailed(), or a hang-up found now by a look at the descriptor that reads nothing: for a
    // watchdog while no one reads. A look that would wait behind a write in progress is skipped
    // (that write finds the hang-up itself).
    bool lookForHangUp();
    // Called once each time the open device fails, on the thread that found it, with the port's
    // locks held: it may only hand over (poke a thread, emit a queued signal). Set before opening.
    void setFailureListener(std::function<void()> listener);
    // A message was cut short on this port's line and the lone terminator that ends it has not yet
    // gone out; kept across close and a reopen at the same name, dropped when another name opens.
    // Waits behind a write in progress (up to the stall limit): not for the user-interface thread.
    bool owesTerminator() const;
    // Makes a receive() in progress (or the next one) return Woken, so that its loop can look at
    // its own stop flag.
    void wakeReceiver();

    // One reader at a time: the editor claims the port while its window is visible and while it
    // serves a request that reads; the main window's receive loop reads only while unclaimed.
    // A claim waits until a receive() in progress has handed back the read lock, and receive()
    // checks the claim under that lock before it waits: once claimReader() has returned, no byte
    // goes to the main window until the last claim is released.
    void claimReader();
    void releaseReader();
    bool readerClaimed() const;

    static constexpr int kReadTimeoutMs = 10;

private:
    // The read lock, taken by everyone but receive(): wakes a receive() that waits in poll(2) and
    // keeps it from taking the lock again until the caller has it.
    class ReadLock;
    void closeLocked();
    // Read-until-silence on fd_, with the read lock held.
    QByteArray pollLocked(bool* ok);
    void signalWake();
    void clearWake();
    // With the read or the write lock held: the open device failed; tells the listener once.
    void markFailed();
    // The write queue's sink: one message whole under the write lock (the write queue's thread, or
    // write()'s caller).
    bool writeQueued(const QByteArray& bytes);
    // The write queue's pacing: how long the line still needs for what it was given (the queue's
    // thread), and the sink's note of the bytes it gave (under the write lock).
    std::chrono::nanoseconds lineBacklog() const;
    void noteLineBytes(qsizetype bytes);
    // With the write lock held: the descriptor that wakes a write waiting for room, made when the
    // first write has to wait; -1 when the system refuses one (the wait then looks every 20 ms).
    int writeWakeFd();

    std::mutex readMutex_;      // reads (and the wait inside receive())
    mutable std::mutex mutex_;  // writes, drain, line states
    int fd_ = -1;               // changed only under both locks
    // The line settings the device had before open, given back on close (with fd_).
    termios previousSettings_{};
    bool restoreSettings_ = false;
    // Mirrors fd_ so that isOpen() does not wait behind a poll in progress; written under mutex_.
    std::atomic<bool> open_{false};
    // The name has its own small lock for the same reason.
    mutable std::mutex nameMutex_;
    QString name_;
    bool dtr_ = false;
    bool rts_ = false;

    // What receive() waits for, under stateMutex_ (notified on every change): the number of
    // callers waiting for the read lock (any thread), the claims (the editor, any thread), a
    // wake request (wakeReceiver, any thread), and whether the open device has failed (set by
    // receive(), cleared by open and close).
    mutable std::mutex stateMutex_;
    std::condition_variable stateChanged_;
    int lockWanted_ = 0;
    int readerClaims_ = 0;
    bool wakeRequested_ = false;
    bool deviceFailed_ = false;
    // An eventfd, readable while a wake-up is pending; wakes receive() out of poll(2). Made by the
    // first receive() (a port no one receives from, as the tool's, costs no descriptor for it);
    // written under stateMutex_, read by the wakers.
    std::atomic<int> wakeFd_{-1};
    // Set before opening (user-interface thread); called by markFailed().
    std::function<void()> failureListener_;

    // Counts the close() calls (any thread) waiting for the queue: meanwhile a write takes only what
    // the line accepts at once. The eventfd wakes a write that waits for room on the line; made
    // under mutex_ by the first write that waits, read by finishWrites(). Both sequentially
    // consistent, so that a close either sees the descriptor or is seen by the write.
    std::atomic<int> closing_{0};
    std::atomic<int> writeWakeFd_{-1};
    bool writeWakeFailed_ = false;  // under mutex_: the system refused the descriptor once
    std::atomic<int> writeStallMs_;
    // Under mutex_: the line at `cutName_` holds the first part of a message that was cut short.
    bool cut_ = false;
    QString cutName_;
    // When the line will have sent the bytes written so far, in steady-clock nanoseconds, as its
    // speed says: written by the sink under mutex_ after each message, read by the queue's pacing.
    std::atomic<qint64> lineFreeAtNs_{0};
    // Last, so that its thread ends before the rest goes away.
    WriteQueue writes_;
};
