#pragma once
// Which serial device a port is, beyond its path: the names that stay with the device when it is
// plugged in again (its /dev/serial/by-id link, its USB serial number, vendor and product), so
// that a robot that comes back is told apart from another device that appears; and whether a
// terminal is one that someone uses (a shell's), which is never taken for the robot.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace deviceidentity {

// What kind of terminal a character device is, as /proc/tty/drivers names its driver.
enum class TerminalKind {
    None,      // not a terminal (a file, a pipe, another device), or nothing there
    Serial,    // a serial line: a UART, a USB serial adapter
    PtySlave,  // the program's end of a pseudo-terminal (the virtual robot, a bridge, a shell)
    Other,     // a console, /dev/tty, a pseudo-terminal's master: never a line to a robot
};

// Pseudo-terminals and serial lines: the kinds a robot can be behind.
inline bool isLine(TerminalKind kind) {
    return kind == TerminalKind::Serial || kind == TerminalKind::PtySlave;
}

// A device number split as the kernel gives it.
struct DeviceNumber {
    quint32 major = 0;
    quint32 minor = 0;
    bool operator==(const DeviceNumber& o) const { return major == o.major && minor == o.minor; }
    bool operator!=(const DeviceNumber& o) const { return !(*this == o); }
};

struct Identity {
    QString path;          // as opened: /dev/ttyUSB0, a by-id link, a pseudo-terminal's link
    QString stableName;    // the /dev/serial/by-id link to the device, empty when it has none
    QString serialNumber;  // the USB serial number, empty when unknown
    quint16 vendorId = 0;  // USB vendor and product, 0 when unknown
    quint16 productId = 0;
    // The path is a link of its own (given on the command line, a bridge's fixed name): a name that
    // stays with the device, unlike the kernel's node names, which go to whatever comes next.
    bool pathIsLink = false;
    // Who made that link (its owner), when pathIsLink: a link another user made is not followed.
    uint linkOwner = 0;
    // What the path leads to, and a process whose controlling terminal that is (a shell, an
    // editor): 0 for none, -1 when it could not be told (/proc not readable whole).
    TerminalKind terminal = TerminalKind::None;
    int terminalOf = 0;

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
//   someone's controlling terminal, or not known whether it is -> never the same
//   by-id link equal                          -> same (wherever it now is)
//   serial number, vendor and product equal   -> same
//   same path, a link of its own, nothing else known of either -> same when the link is the same
//                                                user's and leads to a line of the same kind (a
//                                                pseudo-terminal behind a fixed link)
//   same path, vendor/product equal, no serial on either -> same
//   anything else (a kernel node name alone)  -> not the same
bool sameDevice(const Identity& remembered, const Identity& candidate);

// The by-id link in `byIdDir` that leads to the device at `path`, empty when none does.
QString byIdLink(const QString& path, const QString& byIdDir = QStringLiteral("/dev/serial/by-id"));

// The kind of terminal the device `number` is, by `drivers` (the text of /proc/tty/drivers:
// "name node major minor-range type" a line). Without that text the usual numbers of pseudo-
// terminals and serial lines are taken.
TerminalKind terminalKind(DeviceNumber number, const QByteArray& drivers);

// The controlling terminal in a line of /proc/PID/stat (its field tty_nr; 0:0 for none), the
// command's name, and whether it is a kernel thread (PF_KTHREAD among its flags); false when the
// line is not one.
bool readStat(const QByteArray& stat, DeviceNumber* terminal, QString* command = nullptr,
              bool* kernelThread = nullptr);

// Who has a terminal as their controlling terminal, by /proc/*/stat. Kernel threads, which never
// have one, are left out unread when the kernel lists them (the children of PID 2, when that is the
// kernel's thread daemon: in a container PID 2 is an ordinary process).
struct TerminalUse {
    int pid = 0;      // a process whose controlling terminal it is; 0 when none
    QString command;  // that process's name ("bash")
    int error = 0;    // errno when /proc could not be read whole: then nothing is known
    bool known() const { return error == 0; }
};
TerminalUse terminalUse(DeviceNumber terminal, const QString& procDir = QStringLiteral("/proc"));

// Where the system describes its devices: the by-id links, the tty class of sysfs whose entries
// lead to the USB device that carries the numbers, and /proc (tty drivers, processes). Other roots
// are for the tests.
struct SystemPaths {
    QString byIdDir = QStringLiteral("/dev/serial/by-id");
    QString ttyClassDir = QStringLiteral("/sys/class/tty");
    QString procDir = QStringLiteral("/proc");
};

// The terminal that `path` leads to, without opening it: its kind and number (kind None when the
// path leads to no character device).
TerminalKind terminalAt(const QString& path, const QString& procDir = QStringLiteral("/proc"),
                        DeviceNumber* number = nullptr);

// The identity of the device at `path` as the system gives it now: the by-id link, the USB
// serial number, vendor and product of the USB device above the tty in sysfs, the link's owner,
// and for a line whether someone has it as their terminal. Nothing is opened but small files of
// sysfs and /proc, so that a watchdog look can afford it.
Identity identify(const QString& path, const SystemPaths& system = SystemPaths());

}  // namespace deviceidentity
