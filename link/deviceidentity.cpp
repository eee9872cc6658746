#include "link/deviceidentity.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace deviceidentity {

bool sameDevice(const Identity& remembered, const Identity& candidate) {
    // A shell's or an editor's terminal is never the robot, whatever leads to it.
    if (candidate.terminalOf != 0) return false;
    const bool usbIdsEqual =
        remembered.vendorId == candidate.vendorId && remembered.productId == candidate.productId;
    if (!remembered.serialNumber.isEmpty() && !candidate.serialNumber.isEmpty() &&
        remembered.serialNumber != candidate.serialNumber)
        return false;
    if (!remembered.stableName.isEmpty() || !candidate.stableName.isEmpty())
        return remembered.stableName == candidate.stableName;
    if (!remembered.serialNumber.isEmpty())
        return candidate.serialNumber == remembered.serialNumber && usbIdsEqual;
    // A device that carries a serial number is not the one that had none.
    if (!candidate.serialNumber.isEmpty()) return false;
    if (candidate.path != remembered.path || !usbIdsEqual) return false;
    // A fixed link is evidence only while it is the one that was connected: anyone may make a link
    // of that name in a shared folder while the robot is away, to any terminal.
    if (remembered.pathIsLink)
        return candidate.pathIsLink && candidate.linkOwner == remembered.linkOwner &&
               isLine(candidate.terminal) && candidate.terminal == remembered.terminal;
    return remembered.hasUsbIds();
}

namespace {

// A small file of /proc or sysfs, whose size the system does not tell; empty when unreadable,
// with the errno in `error`.
QByteArray readSmallFile(const QString& path, int limit, int* error = nullptr) {
    if (error) *error = 0;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = errno;
        return QByteArray();
    }
    QByteArray out;
    char buffer[4096];
    while (out.size() < limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && error) *error = errno;
        if (n <= 0) break;
        out.append(buffer, static_cast<int>(n));
    }
    ::close(fd);
    return out.left(limit);
}

bool inRange(quint32 minor, const QByteArray& range) {
    const int dash = range.indexOf('-');
    bool okFirst = false;
    bool okLast = true;
    const quint32 first = (dash < 0 ? range : range.left(dash)).toUInt(&okFirst);
    const quint32 last = dash < 0 ? first : range.mid(dash + 1).toUInt(&okLast);
    return okFirst && okLast && minor >= first && minor <= last;
}

}  // namespace

TerminalKind terminalKind(DeviceNumber number, const QByteArray& drivers) {
    if (drivers.trimmed().isEmpty()) {
        // The numbers the kernel has long given them (Documentation/admin-guide/devices.txt).
        if (number.major >= 136 && number.major <= 143) return TerminalKind::PtySlave;
        if ((number.major == 4 && number.minor >= 64) || number.major == 166 || number.major == 188)
            return TerminalKind::Serial;
        if (number.major == 4 || number.major == 5 || (number.major >= 128 && number.major <= 135))
            return TerminalKind::Other;
        return TerminalKind::None;
    }
    for (const QByteArray& line : drivers.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5) continue;
        bool ok = false;
        if (fields.at(2).toUInt(&ok) != number.major || !ok || !inRange(number.minor, fields.at(3))) continue;
        const QByteArray& type = fields.at(4);
        if (type == "serial") return TerminalKind::Serial;
        if (type == "pty:slave") return TerminalKind::PtySlave;
        return TerminalKind::Other;
    }
    return TerminalKind::None;
}

bool readStat(const QByteArray& stat, DeviceNumber* terminal, QString* command, bool* kernelThread) {
    // "PID (COMMAND) STATE PPID PGRP SESSION TTY_NR ...": the name may hold spaces and parentheses,
    // so the fields are counted from the last ')'.
    const int open = stat.indexOf('(');
    const int close = stat.lastIndexOf(')');
    if (open < 0 || close < open) return false;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    if (fields.size() < 5) return false;
    bool ok = false;
    // The kernel's encoding of a device number: major in bits 8-19, minor in 0-7 and 20-31.
    const quint32 nr = static_cast<quint32>(fields.at(4).toInt(&ok));
    if (!ok) return false;
    terminal->major = (nr >> 8) & 0xfff;
    terminal->minor = (nr & 0xff) | ((nr >> 12) & 0xfff00);
    if (command) *command = QString::fromUtf8(stat.mid(open + 1, close - open - 1));
    if (kernelThread) {
        constexpr quint32 kPfKthread = 0x00200000;
        *kernelThread = fields.size() > 6 && (fields.at(6).toUInt() & kPfKthread) != 0;
    }
    return true;
}

namespace {

// At most `limit` bytes of a file below the folder `dirFd`; empty when unreadable, with the errno
// in `error`. `oneRead`: a stat line of /proc comes whole from the first read, and a scan of every
// process spares the second.
QByteArray readAt(int dirFd, const QByteArray& relative, int limit, int* error, bool oneRead = false) {
    *error = 0;
    const int fd = ::openat(dirFd, relative.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return QByteArray();
    }
    QByteArray out(limit, Qt::Uninitialized);
    int size = 0;
    while (size < limit) {
        const ssize_t n = ::read(fd, out.data() + size, static_cast<size_t>(limit - size));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) *error = errno;
        if (n <= 0) break;
        size += static_cast<int>(n);
        if (oneRead) break;
    }
    ::close(fd);
    out.resize(size);
    return out;
}

// The kernel threads that /proc lists, sorted: PID 2 and its children, when PID 2 is the kernel's
// thread daemon; empty when that cannot be told (then every process is read).
std::vector<int> kernelThreadPids(int procFd) {
    std::vector<int> pids;
    int error = 0;
    DeviceNumber none;
    bool kernel = false;
    if (!readStat(readAt(procFd, "2/stat", 1024, &error), &none, nullptr, &kernel) || !kernel) return pids;
    constexpr int kLimit = 256 * 1024;
    const QByteArray children = readAt(procFd, "2/task/2/children", kLimit, &error);
    // A list cut short may end in part of a number.
    if (error != 0 || children.size() >= kLimit) return pids;
    pids.push_back(2);
    for (const QByteArray& word : children.split(' ')) {
        bool ok = false;
        const int pid = word.trimmed().toInt(&ok);
        if (ok) pids.push_back(pid);
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

}  // namespace

TerminalUse terminalUse(DeviceNumber terminal, const QString& procDir) {
    TerminalUse use;
    DIR* dir = ::opendir(QFile::encodeName(procDir).constData());
    if (!dir) {
        use.error = errno;
        return use;
    }
    const int procFd = ::dirfd(dir);
    const std::vector<int> kernelThreads = kernelThreadPids(procFd);
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            use.error = errno;  // 0 at the end of the folder
            break;
        }
        const char* name = entry->d_name;
        if (*name < '1' || *name > '9') continue;
        if (std::binary_search(kernelThreads.begin(), kernelThreads.end(), std::atoi(name))) continue;
        int error = 0;
        const QByteArray stat = readAt(procFd, QByteArray(name) + "/stat", 1024, &error, true);
        // A process that ended meanwhile says nothing; anything else leaves the answer unknown.
        if (error == ENOENT || error == ESRCH) continue;
        if (error != 0) {
            use.error = error;
            break;
        }
        DeviceNumber controlling;
        QString command;
        if (!readStat(stat, &controlling, &command) || controlling != terminal) continue;
        use.pid = QByteArray(name).toInt();
        use.command = command;
        break;
    }
    ::closedir(dir);
    if (use.error != 0) {
        use.pid = 0;
        use.command.clear();
    }
    return use;
}

TerminalKind terminalAt(const QString& path, const QString& procDir, DeviceNumber* number) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return TerminalKind::None;
    const DeviceNumber device{::major(st.st_rdev), ::minor(st.st_rdev)};
    if (number) *number = device;
    return terminalKind(device, readSmallFile(procDir + QStringLiteral("/tty/drivers"), 64 * 1024));
}

QString byIdLink(const QString& path, const QString& byIdDir) {
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) return QString();
    const QDir dir(byIdDir);
    // QDir::System is needed because the links lead to device nodes, which are not regular files.
    // Sorting by name keeps the choice the same when several links match.
    const QFileInfoList links =
        dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& link : links)
        if (link.isSymLink() && link.canonicalFilePath() == target) return link.absoluteFilePath();
    return QString();
}

namespace {

QString readLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLatin1(file.readLine(256)).trimmed();
}

}  // namespace

Identity identify(const QString& path, const SystemPaths& system) {
    Identity id;
    id.path = path;
    struct stat link {};
    if (::lstat(QFile::encodeName(path).constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        id.pathIsLink = true;
        id.linkOwner = link.st_uid;
    }
    DeviceNumber number;
    id.terminal = terminalAt(path, system.procDir, &number);
    if (isLine(id.terminal)) {
        const TerminalUse use = terminalUse(number, system.procDir);
        id.terminalOf = use.known() ? use.pid : -1;
    }
    id.stableName = byIdLink(path, system.byIdDir);
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) return id;
    // /sys/class/tty/ttyUSB0/device leads to the interface of the adapter; the USB device that
    // holds idVendor, idProduct and serial is one of its parents. A pseudo-terminal has no entry.
    const QString device = QFileInfo(system.ttyClassDir + QLatin1Char('/') + QFileInfo(target).fileName() +
                                     QStringLiteral("/device"))
                               .canonicalFilePath();
    if (device.isEmpty()) return id;
    QDir dir(device);
    for (int up = 0; up < 4; ++up) {
        if (QFileInfo::exists(dir.filePath(QStringLiteral("idVendor")))) {
            bool ok = false;
            id.vendorId =
                static_cast<quint16>(readLine(dir.filePath(QStringLiteral("idVendor"))).toUInt(&ok, 16));
            id.productId =
                static_cast<quint16>(readLine(dir.filePath(QStringLiteral("idProduct"))).toUInt(&ok, 16));
            id.serialNumber = readLine(dir.filePath(QStringLiteral("serial")));
            break;
        }
        if (!dir.cdUp()) break;
    }
    return id;
}

}  // namespace deviceidentity
