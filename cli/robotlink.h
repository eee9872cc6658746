#pragma once
// The tool's view of a link to the robot for the live messages: send a command text, wait for
// what comes back. Serial or WiFi; the editor's operations use the serial port directly.
#include <QByteArray>
#include <QString>

namespace cli {

class RobotLink {
public:
    virtual ~RobotLink() = default;
    // Sends the command text framed with its terminator; false when the link failed.
    virtual bool send(const QString& cmd) = 0;
    // Waits at most `timeoutMs` for received bytes and returns the first chunk that came, or
    // nothing. `lost` is set when the link is gone (port vanished, connection closed).
    virtual QByteArray receive(int timeoutMs, bool* lost) = 0;
};

}  // namespace cli
