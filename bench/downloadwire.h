#pragma once
// What the download benches share: the virtual robot on a serial line opened to it, and the bytes
// a download puts on that line both ways (each message as it goes out and the robot's
// acknowledgement of it), whose wire time the benches divide their times by.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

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

inline double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Sends each message of `messages` (each ends with '&') and waits for its acknowledgement's
// `answerBytes` bytes before the next: the least a client can do. Its time in ms, or -1.
inline double replay(const QString& pty, const QByteArray& messages, int answerBytes) {
    const int fd = ::open(pty.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    const double start = nowMs();
    bool ok = true;
    for (int from = 0; ok && from < messages.size();) {
        int end = messages.indexOf('&', from);
        end = end < 0 ? messages.size() : end + 1;
        ok = ::write(fd, messages.constData() + from, end - from) == end - from;
        from = end;
        for (int got = 0; ok && got < answerBytes;) {
            pollfd p{fd, POLLIN, 0};
            char answer[64];
            ok = ::poll(&p, 1, 2000) > 0;
            const ssize_t n = ok ? ::read(fd, answer, sizeof answer) : -1;
            ok = n > 0;
            got += ok ? static_cast<int>(n) : 0;
        }
    }
    const double ms = nowMs() - start;
    ::close(fd);
    return ok ? ms : -1;
}

}  // namespace bench
