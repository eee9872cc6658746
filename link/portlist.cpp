/*
 * Gathers ports from the system's listing and from a mutex-guarded list of extra paths, and orders
 * them for the selector. availablePorts merges the two without duplicates; choosablePorts looks
 * its paths up in a second system listing for description and kind, then has sortedForChoosing
 * order them.
 */
#include "link/portlist.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>
#include <mutex>

namespace portlist {

namespace {

// The tick thread lists every 250 ms while the user-interface thread may set the extra paths.
std::mutex& extraMutex() {
    // A function's static is built on first use, and by one thread only, so the lock is ready
    // however early it is needed.
    static std::mutex m;
    return m;
}

QStringList& extraList() {
    static QStringList list;
    return list;
}

}  // namespace

void setExtraPorts(const QStringList& paths) {
    std::lock_guard<std::mutex> lock(extraMutex());
    extraList() = paths;
}

QStringList extraPorts() {
    // The copy is made while the lock is held; callers then walk their own list, even if another
    // thread sets a new one.
    std::lock_guard<std::mutex> lock(extraMutex());
    return extraList();
}

bool isBuiltInUart(const QString& path, bool describesDevice) {
    // Digits alone may follow "ttyS", so /dev/ttyS0 matches while /dev/ttyUSB0 does not.
    static const QRegularExpression uart(QStringLiteral("^/dev/ttyS[0-9]+$"));
    return !describesDevice && uart.match(path).hasMatch();
}

QStringList availablePorts(Listing listing) {
    QStringList ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos) {
        const QString path = info.systemLocation();
        const bool describesDevice = info.hasVendorIdentifier() || info.hasProductIdentifier() ||
                                     !info.serialNumber().isEmpty() || !info.manufacturer().isEmpty();
        if (listing == Listing::ForProbing && isBuiltInUart(path, describesDevice)) continue;
        if (!ports.contains(path)) ports.append(path);
    }
    // Pseudo-terminals (the virtual robot, bridges) are not in the system's list; they count only
    // while they exist, so that the watchdog notices when one goes away.
    for (const QString& path : extraPorts()) {
        if (!path.isEmpty() && !ports.contains(path) && QFileInfo::exists(path)) ports.append(path);
    }
    return ports;
}

namespace {

// Paths compared with their runs of digits as numbers, so that ttyUSB10 follows ttyUSB9.
bool pathBefore(const QString& a, const QString& b) {
    // Each path has its own index, because equal numbers may differ in length: after "007" and "7"
    // the two stand apart.
    int i = 0;
    int j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            int ei = i;
            int ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            // Leading zeros aside, a longer run is the larger number.
            QStringRef na = a.midRef(i, ei - i);
            QStringRef nb = b.midRef(j, ej - j);
            while (na.size() > 1 && na.startsWith(QLatin1Char('0'))) na = na.mid(1);
            while (nb.size() > 1 && nb.startsWith(QLatin1Char('0'))) nb = nb.mid(1);
            // With ttyUSB9 and ttyUSB10 the runs are 1 and 2 digits long, so 9 comes first.
            // Nothing is converted to an integer, so no run is too long.
            if (na.size() != nb.size()) return na.size() < nb.size();
            const int c = na.compare(nb);
            if (c != 0) return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
    // Here the paths differ at most in leading zeros; plain text order puts ttyUSB01 before
    // ttyUSB1, so two different paths never tie.
    return a < b;
}

}  // namespace

QVector<PortChoice> sortedForChoosing(QVector<PortChoice> ports) {
    std::stable_sort(ports.begin(), ports.end(), [](const PortChoice& a, const PortChoice& b) {
        // The enumerators of PortKind stand in the selector's order; moving one there reorders the
        // ports here.
        if (a.kind != b.kind) return static_cast<int>(a.kind) < static_cast<int>(b.kind);
        return pathBefore(a.path, b.path);
    });
    return ports;
}

QString choiceLabel(const PortChoice& port) {
    if (port.description.trimmed().isEmpty()) return port.path;
    return port.path + QStringLiteral("  ") + port.description.trimmed();
}

QVector<PortChoice> choosablePorts() {
    QVector<PortChoice> ports;
    const QStringList paths = availablePorts();
    // A path without a match in this listing, such as a pseudo-terminal or a device unplugged
    // since the line above, keeps an empty description and the kind Other.
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QString& path : paths) {
        PortChoice choice{path, QString(), PortKind::Other};
        for (const QSerialPortInfo& info : infos) {
            if (info.systemLocation() != path) continue;
            const bool describesDevice = info.hasVendorIdentifier() || info.hasProductIdentifier() ||
                                         !info.serialNumber().isEmpty() || !info.manufacturer().isEmpty();
            choice.description = info.description();
            // Both USB numbers are required; a device that gives only one of them, or just a
            // maker, stays Other.
            if (info.hasVendorIdentifier() && info.hasProductIdentifier())
                choice.kind = PortKind::UsbAdapter;
            else if (isBuiltInUart(path, describesDevice))
                choice.kind = PortKind::BuiltIn;
            break;
        }
        ports.append(choice);
    }
    return sortedForChoosing(ports);
}

bool isPresent(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

}  // namespace portlist
