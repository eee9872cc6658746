#pragma once
// Which serial device a port is, beyond its path: the names that stay with the device when it is
// plugged in again (its /dev/serial/by-id link, its USB serial number, vendor and product), so
// that a robot that comes back is told apart from another device that appears.
#include <QString>
#include <QStringList>

namespace deviceidentity {

struct Identity {
    QString path;          // as opened: /dev/ttyUSB0, a by-id link, a pseudo-terminal's link
    QString stableName;    // the /dev/serial/by-id link to the device, empty when it has none
    QString serialNumber;  // the USB serial number, empty when unknown
    quint16 vendorId = 0;  // USB vendor and product, 0 when unknown
    quint16 productId = 0;
    // The path is a link of its own (given on the command line, a bridge's fixed name): a name that
    // stays with the device, unlike the kernel's node names, which go to whatever comes next.
    bool pathIsLink = false;

    bool hasUsbIds() const { return vendorId != 0 || productId != 0; }
    // Whether anything would tell this device when it comes back: without a name of its own it is
    // not waited for (a pseudo-terminal at /dev/pts/3 that closed is gone for good).
    bool recognisable() const {
        return !stableName.isEmpty() || !serialNumber.isEmpty() || hasUsbIds() || pathIsLink;
    }
};

// Whether `candidate`, found while waiting, is the device `remembered` described. Never a guess:
// a stable name or a serial number that differs rules the candidate out, and one that is not (yet)
// known when the remembered device had it is no match either (the system fills them in a moment
// after the device appears). Without such names the device is taken only at the same path.
//   by-id link equal                          -> same (wherever it now is)
//   serial number, vendor and product equal   -> same
//   same path, a link of its own, nothing else known of either -> same (a pseudo-terminal behind
//                                                a fixed link)
//   same path, vendor/product equal, no serial on either -> same
//   anything else (a kernel node name alone)  -> not the same
bool sameDevice(const Identity& remembered, const Identity& candidate);

// The by-id link in `byIdDir` that leads to the device at `path`, empty when none does.
QString byIdLink(const QString& path, const QString& byIdDir = QStringLiteral("/dev/serial/by-id"));

// Where the system describes its devices: the by-id links, and the tty class of sysfs whose
// entries lead to the USB device that carries the numbers. Other roots are for the tests.
struct SystemPaths {
    QString byIdDir = QStringLiteral("/dev/serial/by-id");
    QString ttyClassDir = QStringLiteral("/sys/class/tty");
};

// The identity of the device at `path` as the system gives it now: the by-id link, and the USB
// serial number, vendor and product of the USB device above the tty in sysfs. A few small reads,
// no listing of every port, so that a watchdog look can afford it.
Identity identify(const QString& path, const SystemPaths& system = SystemPaths());

}  // namespace deviceidentity
