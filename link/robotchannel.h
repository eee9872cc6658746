#pragma once
// The one link to the robot, whichever carries it: write a message whole, take what has arrived (at
// once, or until the line falls silent), drop what came before a request, and wait until written
// bytes have left. The serial port and the TCP client both offer it, so that the main window, the
// robot operations and the command-line tool talk to a robot over the cable and over WiFi alike.
#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include "link/livemove.h"

class RobotChannel {
public:
    virtual ~RobotChannel() = default;

    virtual bool isOpen() const = 0;
    // The framed message (protocol::frame), whole; false when closed or when the link failed.
    virtual bool write(const QByteArray& bytes) = 0;
    // As write(), for a caller that must not wait for the line (the user-interface thread): the
    // message may still be on its way when this returns, after everything handed over before it.
    // True when it was written or taken to be written. A link that never makes its caller wait
    // for long simply writes. A live move (Delivery::Latest) may be replaced while it waits by a
    // newer one that makes it stale (link/livemove.h); a link that simply writes never has one waiting.
    virtual bool post(const QByteArray& bytes, Delivery delivery = Delivery::Each) {
        (void)delivery;
        return write(bytes);
    }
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

// Frames the command text with its terminator and writes it whole to `channel`: the one way a
// command leaves this program. Writes the trace line "cmd: TEXT" under `trace` (the caller's
// folder), also for a command that is refused because the channel is closed. False when the
// channel is closed or the write failed.
bool sendCommand(RobotChannel& channel, const QString& cmd, const QLoggingCategory& trace);
// As sendCommand(), through post(): for the user-interface thread, which never waits for the line.
bool postCommand(RobotChannel& channel, const QString& cmd, const QLoggingCategory& trace,
                 Delivery delivery = Delivery::Each);
