/*
 * Finds out who holds a serial port without opening it. holderOf resolves the path, checks that it
 * is a terminal, then tries the lock file and, when that names no other running process, the
 * controlling terminals; describe words the result for the user.
 */
#include "link/portinuse.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <cstring>

#include "link/deviceidentity.h"

namespace portinuse {

QString lockFileName(const QString& devicePath) {
    QString name = devicePath;
    const QString dev = QStringLiteral("/dev/");
    name = name.startsWith(dev) ? name.mid(dev.size()) : QFileInfo(name).fileName();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

int lockFilePid(const QByteArray& content) {
    bool ok = false;
    const int pid = content.trimmed().toInt(&ok);
    // Text that reads as a number settles the matter: "0" or "-5" names nobody, and the binary
    // form is not tried.
    if (ok) return pid > 0 ? pid : 0;
    // The old binary form: the number as the machine stores an int.
    if (content.size() == static_cast<int>(sizeof(int))) {
        int binary = 0;
        std::memcpy(&binary, content.constData(), sizeof binary);
        return binary > 0 ? binary : 0;
    }
    return 0;
}

namespace {

// Signal 0 delivers nothing and only tests the pid; EPERM means the process exists but belongs to
// another user.
bool running(int pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

Holder holderOf(const QString& path, const Places& places) {
    Holder holder;
    // Lock files carry the real device's name, so a link to /dev/ttyUSB0 must be looked up as
    // LCK..ttyUSB0. A missing file gives an empty path.
    const QString device = QFileInfo(path).canonicalFilePath();
    if (device.isEmpty()) return holder;
    deviceidentity::DeviceNumber number;
    if (deviceidentity::terminalAt(device, places.procDir, &number) == deviceidentity::TerminalKind::None)
        return holder;

    const QString lockPath = places.lockDir + QLatin1Char('/') + lockFileName(device);
    QFile lock(lockPath);
    // A lock file that is absent or cannot be read decides nothing; the terminal check below still
    // runs.
    if (lock.open(QIODevice::ReadOnly)) {
        const int pid = lockFilePid(lock.read(64));
        if (pid > 0 && pid != ::getpid() && running(pid)) {
            holder.kind = Holder::LockFile;
            holder.pid = pid;
            holder.detail = lockPath;
            return holder;
        }
    }

    const deviceidentity::TerminalUse use = deviceidentity::terminalUse(number, places.procDir);
    // Asked before the pid, so that an incomplete read is not taken for a free port: Unknown
    // counts as held().
    if (!use.known()) {
        holder.kind = Holder::Unknown;
        holder.error = use.error;
    } else if (use.pid != 0) {
        holder.kind = Holder::Terminal;
        holder.pid = use.pid;
        holder.detail = use.command;
    }
    return holder;
}

QString describe(const QString& path, const Holder& holder) {
    switch (holder.kind) {
        case Holder::None:
            break;
        case Holder::LockFile:
            return QStringLiteral("%1: locked by process %2 (%3)")
                .arg(path)
                .arg(holder.pid)
                .arg(holder.detail);
        case Holder::Terminal:
            return QStringLiteral("%1: the terminal of process %2 (%3)")
                .arg(path)
                .arg(holder.pid)
                .arg(holder.detail);
        case Holder::Unknown:
            return QStringLiteral("%1: cannot tell whether a program has it as its terminal: %2")
                .arg(path, qt_error_string(holder.error));
    }
    return QString();
}

}  // namespace portinuse
