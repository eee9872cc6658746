#include "link/portlist.h"

#include <QFileInfo>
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

QStringList availablePorts() {
    QStringList ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos) {
        const QString path = info.systemLocation();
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
