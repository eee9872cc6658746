#include "sim/ptydevice.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>
#include <cstring>

PtyDevice::PtyDevice(QObject* parent) : QObject(parent) {}

PtyDevice::~PtyDevice() { close(); }

bool PtyDevice::open(QString* error) {
    auto fail = [&](const char* what) {
        *error =
            QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
        close();
        return false;
    };
    masterFd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (masterFd < 0) {
        return fail("posix_openpt");
    }
    if (::grantpt(masterFd) != 0) {
        return fail("grantpt");
    }
    if (::unlockpt(masterFd) != 0) {
        return fail("unlockpt");
    }
    const char* name = ::ptsname(masterFd);
    if (name == nullptr) {
        return fail("ptsname");
    }
    path = QString::fromLocal8Bit(name);
    // Holding a slave descriptor of our own keeps the master from seeing a hang-up each time the
    // app closes the port, so the device lives on between connections.
    slaveFd = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (slaveFd < 0) {
        return fail("open slave");
    }
    termios tio{};
    if (::tcgetattr(slaveFd, &tio) != 0) {
        return fail("tcgetattr");
    }
    // No echo, no line editing, no CR/LF translation: the bytes on the wire are the test's subject.
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B115200);
    ::cfsetospeed(&tio, B115200);
    if (::tcsetattr(slaveFd, TCSANOW, &tio) != 0) {
        return fail("tcsetattr");
    }
    const int flags = ::fcntl(masterFd, F_GETFL);
    if (flags < 0 || ::fcntl(masterFd, F_SETFL, flags | O_NONBLOCK) != 0) {
        return fail("fcntl");
    }
    readNotifier = new QSocketNotifier(masterFd, QSocketNotifier::Read, this);
    readNotifier->setEnabled(reading);
    connect(readNotifier, &QSocketNotifier::activated, this, &PtyDevice::readMaster);
    writeNotifier = new QSocketNotifier(masterFd, QSocketNotifier::Write, this);
    writeNotifier->setEnabled(false);
    connect(writeNotifier, &QSocketNotifier::activated, this, &PtyDevice::flushPending);
    return true;
}

void PtyDevice::setReading(bool on) {
    reading = on;
    if (readNotifier != nullptr) {
        readNotifier->setEnabled(on);
    }
    if (on && masterFd >= 0) {
        readMaster();
    }
}

void PtyDevice::readMaster() {
    char buffer[4096];
    while (reading) {
        const ssize_t n = ::read(masterFd, buffer, sizeof buffer);
        if (n > 0) {
            emit received(QByteArray(buffer, static_cast<int>(n)));
            if (masterFd < 0) {
                return;  // a handler closed the device
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        // EIO would mean no slave is open; ours always is, so treat anything else as the end.
        if (readNotifier != nullptr) {
            readNotifier->setEnabled(false);
        }
        return;
    }
}

void PtyDevice::write(const QByteArray& bytes) {
    if (masterFd < 0) {
        return;
    }
    pending.append(bytes);
    flushPending();
}

void PtyDevice::flushPending() {
    while (!pending.isEmpty() && masterFd >= 0) {
        const ssize_t n = ::write(masterFd, pending.constData(), static_cast<size_t>(pending.size()));
        if (n > 0) {
            pending.remove(0, static_cast<int>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        break;  // the slave's input queue is full; wait until it drains
    }
    if (writeNotifier != nullptr) {
        writeNotifier->setEnabled(!pending.isEmpty());
    }
}

int PtyDevice::unreadBySlave() const {
    int count = 0;
    if (slaveFd < 0 || ::ioctl(slaveFd, FIONREAD, &count) != 0) {
        return 0;
    }
    return count;
}

void PtyDevice::discardUnread() {
    if (slaveFd >= 0) {
        ::tcflush(slaveFd, TCIFLUSH);
    }
}

void PtyDevice::close() {
    // Later, not now: close() may run inside one of the notifiers' own signals.
    for (QSocketNotifier* notifier : {readNotifier, writeNotifier}) {
        if (notifier != nullptr) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    readNotifier = nullptr;
    writeNotifier = nullptr;
    pending.clear();
    if (slaveFd >= 0) {
        ::close(slaveFd);
        slaveFd = -1;
    }
    if (masterFd >= 0) {
        ::close(masterFd);
        masterFd = -1;
    }
}
