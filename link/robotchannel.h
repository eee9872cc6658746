#pragma once
// What the robot operations need of a link, whichever carries it: write a message whole, take what
// has arrived (at once, or until the line falls silent), drop what came before a request, and wait
// until written bytes have left. The serial port offers it, and so does the command-line tool's
// TCP connection, so that a download over WiFi runs the same code as one over the cable.
#include <QByteArray>

class RobotChannel {
public:
    virtual ~RobotChannel() = default;

    virtual bool isOpen() const = 0;
    // The framed message (protocol::frame), whole; false when closed or when the link failed.
    virtual bool write(const QByteArray& bytes) = 0;
    // Waits at most `timeoutMs` for input and returns what is there, without waiting for silence.
    // `ok` false when the link failed (what came before is returned).
    virtual QByteArray readSome(int timeoutMs, bool* ok = nullptr) = 0;
    // Reads until a short silence and returns what came; `ok` as for readSome().
    virtual QByteArray poll(bool* ok = nullptr) = 0;
    // Drops what has arrived and not been read.
    virtual void discardInput() = 0;
    // Waits until written bytes have left the computer.
    virtual bool drain() = 0;
};
