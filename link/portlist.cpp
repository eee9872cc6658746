#include "link/portlist.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <mutex>

namespace portlist {

namespace {

// The tick thread lists every 250 ms while the user-interface thread may set the extra paths.
std::mutex& extraMutex() {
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
    std::lock_guard<std::mutex> lock(extraMutex());
    return extraList();
}

bool isBuiltInUart(const QString& path, bool describesDevice) {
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

bool isPresent(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

}  // namespace portlist
