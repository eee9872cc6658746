#pragma once
// RobotLink over a serial port that the caller has opened.
#include "cli/robotlink.h"

class SerialPort;

namespace cli {

class SerialLink : public RobotLink {
public:
    explicit SerialLink(SerialPort* port) : port_(port) {}
    bool send(const QString& cmd) override;
    QByteArray receive(int timeoutMs, bool* lost) override;

private:
    SerialPort* port_;
};

}  // namespace cli
