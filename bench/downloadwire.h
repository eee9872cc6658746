#pragma once
// What the download benches share: the virtual robot on a serial line opened to it, and the bytes
// a download puts on that line both ways (each message as it goes out and the robot's
// acknowledgement of it), whose wire time the benches divide their times by.
#include <QString>
#include <QVector>
#include <cstdio>

#include "device/answers.h"
#include "link/protocol.h"
#include "link/serialport.h"
#include "model/actioninfo.h"
#include "virtualrobot.h"

namespace bench {

// The robot's serial line: 10 bits a byte at 115200 baud.
inline double wireMs(qint64 bytes) { return bytes * 10.0 / 115200 * 1000; }

// Starts the virtual robot without battery reports and opens `port` on it; false, saying why on
// the standard error, when either fails.
inline bool openRobot(VirtualRobot& sim, SerialPort& port) {
    if (!sim.start(VirtualRobot::Serial, {"--battery-interval", "0"})) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.error()));
        return false;
    }
    port.setPortName(sim.ptyPath());
    QString error;
    if (!port.open(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

inline qint64 downloadWireBytes(const QString& slot, const QVector<ActionInfo>& sent) {
    qint64 bytes = 0;
    for (int i = 0; i < sent.size(); ++i) {
        bytes += protocol::frame(protocol::downloadActionCmd(slot, sent.size(), i + 1, sent[i].duration,
                                                             sent[i].servoPos))
                     .size();
        bytes += static_cast<qint64>(qstrlen(device::kDownloadAck));
    }
    return bytes;
}

}  // namespace bench
