#pragma once
// One serial device shared by the user-interface thread, the receive thread, the tick and the
// editor's task thread. Writes hold the write lock for their whole duration, so that messages
// never interleave on the wire; polls hold the read lock, so that a writer never waits behind a
// read time-out; open and close hold both, so that a close never cuts a read or a write in half.
// Built on termios directly: it must also open pseudo-terminals (the virtual robot, bridges).
#include <QByteArray>
#include <QString>
#include <atomic>
#include <mutex>

class SerialPort {
public:
    SerialPort();
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    void setPortName(const QString& path);
    QString portName() const;

    // Line states to use; applied at once when open, else when the port is opened.
    // A device without modem lines (a pseudo-terminal) does not make these fail.
    bool setDtr(bool active);
    bool setRts(bool active);

    // 115200 baud, 8N1, no flow control, raw. Fails (with a readable reason: the path and the
    // system's error text) when the device is missing, not permitted, not a terminal, held
    // exclusively by another program (flock or TIOCEXCL), or when this port is already open.
    bool open(QString* errorText = nullptr);
    void close();
    bool isOpen() const;

    // Writes the whole message; false when closed or when the device failed. A device that accepts
    // nothing at all for 2 s also fails the write, so that the lock is never held for ever.
    bool write(const QByteArray& bytes);
    // Reads with the 10 ms time-out until a read brings no byte and returns what came. One poll
    // stops early after 64 KiB or 250 ms of unbroken input, so a streaming device cannot hold the
    // lock. On a closed port returns at once with nothing and `ok` false (the caller paces); `ok`
    // is false when the device failed (hang-up, I/O error), and what came before is returned.
    QByteArray poll(bool* ok = nullptr);
    // Waits until written bytes have left the computer.
    bool drain();
    // Waits at most `timeoutMs` for input and returns what is there at that moment, without
    // waiting for the line to fall silent: the building block of a wait that must end as soon as
    // an expected answer is complete. Empty after the time-out; `ok` as for poll().
    QByteArray readSome(int timeoutMs, bool* ok = nullptr);

    // One reader at a time: the editor claims the port while its window is visible and while it
    // serves a request that reads; the main window's receive loop reads only while unclaimed.
    void claimReader();
    void releaseReader();
    bool readerClaimed() const;

    static constexpr int kReadTimeoutMs = 10;

private:
    void closeLocked();

    std::mutex readMutex_;    // polls
    mutable std::mutex mutex_;  // writes, drain, line states
    int fd_ = -1;             // changed only under both locks
    // Mirrors fd_ so that isOpen() does not wait behind a poll in progress; written under mutex_.
    std::atomic<bool> open_{false};
    // The name has its own small lock for the same reason.
    mutable std::mutex nameMutex_;
    QString name_;
    bool dtr_ = false;
    bool rts_ = false;
    std::atomic<int> readerClaims_{0};
};
