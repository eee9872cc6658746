// Telling a robot that comes back from another device that appears: the identity rules by table,
// the by-id link found for a device path, and which terminals someone uses, read from a small copy
// of /proc.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "link/deviceidentity.h"
#include "pseudoterminal.h"

using deviceidentity::DeviceNumber;
using deviceidentity::Identity;
using deviceidentity::TerminalKind;

Q_DECLARE_METATYPE(Identity)
Q_DECLARE_METATYPE(TerminalKind)

namespace {

Identity usb(const QString& path, const QString& byId, const QString& serial, quint16 vid, quint16 pid) {
    return Identity{path, byId, serial, vid, pid, false};
}

constexpr uint kUser = 1000;

// A link of its own to a line: the virtual robot's, a bridge's.
Identity fixedLink(const QString& path, uint owner = kUser, TerminalKind kind = TerminalKind::PtySlave,
                   int terminalOf = 0) {
    Identity id{path, {}, {}, 0, 0, true};
    id.linkOwner = owner;
    id.terminal = kind;
    id.terminalOf = terminalOf;
    return id;
}

Identity inUse(Identity id, int pid) {
    id.terminalOf = pid;
    return id;
}

// This machine's kind of /proc/tty/drivers.
const QByteArray kDrivers =
    "/dev/tty             /dev/tty        5       0 system:/dev/tty\n"
    "/dev/console         /dev/console    5       1 system:console\n"
    "/dev/ptmx            /dev/ptmx       5       2 system\n"
    "/dev/vc/0            /dev/vc/0       4       0 system:vtmaster\n"
    "usbserial            /dev/ttyUSB   188 0-511 serial\n"
    "serial               /dev/ttyS       4 64-111 serial\n"
    "pty_slave            /dev/pts      136 0-1048575 pty:slave\n"
    "pty_master           /dev/ptm      128 0-1048575 pty:master\n"
    "unknown              /dev/tty        4 1-63 console\n";

// The flags of a user process, and of a kernel thread (PF_KTHREAD), as kthreadd's stat shows them.
constexpr quint32 kUserFlags = 4194560;
constexpr quint32 kKernelThreadFlags = 0x208040;

// A /proc/PID/stat line whose controlling terminal is `tty`, in the kernel's encoding.
QByteArray statLine(int pid, const QByteArray& command, DeviceNumber tty, quint32 flags = kUserFlags) {
    const quint32 nr = (tty.minor & 0xff) | (tty.major << 8) | ((tty.minor & ~0xffu) << 12);
    return QByteArray::number(pid) + " (" + command + ") S 1 " + QByteArray::number(pid) + " " +
           QByteArray::number(pid) + " " + QByteArray::number(nr) + " -1 " + QByteArray::number(flags) +
           " 0 0 0 0\n";
}

const QString kById = QStringLiteral("/dev/serial/by-id/usb-1a86_USB_Serial_A1B2-if00-port0");
const QString kOtherById = QStringLiteral("/dev/serial/by-id/usb-1a86_USB_Serial_C3D4-if00-port0");

}  // namespace

class TestDeviceIdentity : public QObject {
    Q_OBJECT

private slots:
    void sameDevice_data();
    void sameDevice();
    void identifyReadsTheSystemsNames();
    void terminalKinds_data();
    void terminalKinds();
    void statLines_data();
    void statLines();
    void terminalUseFromProc();
    void kernelThreadsAreNotRead_data();
    void kernelThreadsAreNotRead();
    void identifyTellsALinksOwnerAndItsTerminalsUse();
};

void TestDeviceIdentity::sameDevice_data() {
    QTest::addColumn<Identity>("remembered");
    QTest::addColumn<Identity>("candidate");
    QTest::addColumn<bool>("same");
    const Identity robot = usb("/dev/ttyUSB0", kById, "A1B2", 0x1a86, 0x7523);
    // The robot plugged into another socket: another path, the same names.
    QTest::newRow("by-id link, new path")
        << robot << usb("/dev/ttyUSB1", kById, "A1B2", 0x1a86, 0x7523) << true;
    QTest::newRow("by-id link, same path") << robot << robot << true;
    // Another adapter of the same make at the robot's old path.
    QTest::newRow("same path, other by-id link")
        << robot << usb("/dev/ttyUSB0", kOtherById, "C3D4", 0x1a86, 0x7523) << false;
    QTest::newRow("same path, other serial number, no links")
        << usb("/dev/ttyUSB0", {}, "A1B2", 0x1a86, 0x7523) << usb("/dev/ttyUSB0", {}, "C3D4", 0x1a86, 0x7523)
        << false;
    // The system has not yet made the link or read the numbers: not now, at a later look.
    QTest::newRow("by-id link not there yet") << robot << usb("/dev/ttyUSB0", {}, {}, 0, 0) << false;
    QTest::newRow("serial number not read yet") << usb("/dev/ttyUSB0", {}, "A1B2", 0x1a86, 0x7523)
                                                << usb("/dev/ttyUSB0", {}, {}, 0x1a86, 0x7523) << false;
    QTest::newRow("serial number, vendor, product, new path")
        << usb("/dev/ttyUSB0", {}, "A1B2", 0x1a86, 0x7523) << usb("/dev/ttyUSB3", {}, "A1B2", 0x1a86, 0x7523)
        << true;
    QTest::newRow("same serial number, other product")
        << usb("/dev/ttyUSB0", {}, "A1B2", 0x1a86, 0x7523) << usb("/dev/ttyUSB0", {}, "A1B2", 0x1a86, 0x55d4)
        << false;
    // An adapter without a serial number can only be known by where it is.
    QTest::newRow("no serial number, same path, same make")
        << usb("/dev/ttyUSB0", {}, {}, 0x1a86, 0x7523) << usb("/dev/ttyUSB0", {}, {}, 0x1a86, 0x7523) << true;
    QTest::newRow("no serial number, new path") << usb("/dev/ttyUSB0", {}, {}, 0x1a86, 0x7523)
                                                << usb("/dev/ttyUSB1", {}, {}, 0x1a86, 0x7523) << false;
    QTest::newRow("no serial number, same path, other make")
        << usb("/dev/ttyUSB0", {}, {}, 0x1a86, 0x7523) << usb("/dev/ttyUSB0", {}, {}, 0x0403, 0x6001)
        << false;
    // A pseudo-terminal behind a fixed link (the virtual robot, a bridge): its path is its name.
    QTest::newRow("fixed link, back again") << fixedLink("/tmp/robot") << fixedLink("/tmp/robot") << true;
    // Anyone may make a link of that name in /tmp while the robot is away.
    QTest::newRow("fixed link made again by another user")
        << fixedLink("/tmp/robot") << fixedLink("/tmp/robot", 1001) << false;
    // A shell's or an editor's terminal, or one whose use could not be read, is never taken.
    QTest::newRow("fixed link to a shell's terminal")
        << fixedLink("/tmp/robot") << fixedLink("/tmp/robot", kUser, TerminalKind::PtySlave, 4242) << false;
    QTest::newRow("fixed link, use of its terminal unknown")
        << fixedLink("/tmp/robot") << fixedLink("/tmp/robot", kUser, TerminalKind::PtySlave, -1) << false;
    QTest::newRow("fixed link to something that is no terminal")
        << fixedLink("/tmp/robot") << fixedLink("/tmp/robot", kUser, TerminalKind::None) << false;
    QTest::newRow("fixed link to a console")
        << fixedLink("/tmp/robot") << fixedLink("/tmp/robot", kUser, TerminalKind::Other) << false;
    QTest::newRow("fixed link, now to a serial line")
        << fixedLink("/tmp/robot") << fixedLink("/tmp/robot", kUser, TerminalKind::Serial) << false;
    Identity replaced = fixedLink("/tmp/robot");
    replaced.pathIsLink = false;
    QTest::newRow("fixed link, now a device node of that name")
        << fixedLink("/tmp/robot") << replaced << false;
    QTest::newRow("by-id link equal, now someone's terminal") << robot << inUse(robot, 77) << false;
    QTest::newRow("serial number equal, use unknown")
        << usb("/dev/ttyUSB0", {}, "A1B2", 0x1a86, 0x7523)
        << inUse(usb("/dev/ttyUSB3", {}, "A1B2", 0x1a86, 0x7523), -1) << false;
    QTest::newRow("fixed link, another pseudo-terminal elsewhere")
        << fixedLink("/tmp/robot") << usb("/dev/pts/7", {}, {}, 0, 0) << false;
    QTest::newRow("fixed link, now a USB adapter")
        << fixedLink("/tmp/robot") << usb("/tmp/robot", kById, "A1B2", 0x1a86, 0x7523) << false;
    // The kernel gives a closed pseudo-terminal's number to the next one opened, by anyone.
    QTest::newRow("bare pseudo-terminal, its number again")
        << usb("/dev/pts/3", {}, {}, 0, 0) << usb("/dev/pts/3", {}, {}, 0, 0) << false;
    QTest::newRow("USB adapter, now something without names")
        << robot << usb("/dev/ttyUSB0", {}, {}, 0, 0) << false;
}

void TestDeviceIdentity::sameDevice() {
    QFETCH(Identity, remembered);
    QFETCH(Identity, candidate);
    QFETCH(bool, same);
    QCOMPARE(deviceidentity::sameDevice(remembered, candidate), same);
}

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

// A small copy of what the system shows: two adapters in /dev with by-id links, and sysfs from
// the tty class down to the USB device that holds the numbers (one adapter has no serial number).
void TestDeviceIdentity::identifyReadsTheSystemsNames() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir root(dir.path());
    for (const char* folder : {"dev/serial/by-id", "sys/class/tty", "sys/devices/usb1/1-1/1-1:1.0/ttyUSB1",
                               "sys/devices/usb1/1-2/1-2:1.0/ttyUSB2"})
        QVERIFY(root.mkpath(folder));
    const QString device = root.filePath("dev/ttyUSB1");
    const QString other = root.filePath("dev/ttyUSB2");
    const QString pty = root.filePath("dev/pts7");
    for (const QString& p : {device, other, pty}) QVERIFY(writeFile(p, {}));
    QVERIFY(writeFile(root.filePath("sys/devices/usb1/1-1/idVendor"), "1a86\n"));
    QVERIFY(writeFile(root.filePath("sys/devices/usb1/1-1/idProduct"), "7523\n"));
    QVERIFY(writeFile(root.filePath("sys/devices/usb1/1-1/serial"), "A1B2\n"));
    QVERIFY(writeFile(root.filePath("sys/devices/usb1/1-2/idVendor"), "0403\n"));
    QVERIFY(writeFile(root.filePath("sys/devices/usb1/1-2/idProduct"), "6001\n"));
    for (const char* tty : {"ttyUSB1", "ttyUSB2"}) {
        QVERIFY(root.mkpath(QStringLiteral("sys/class/tty/%1").arg(tty)));
        const QString port = QStringLiteral("sys/devices/usb1/%1/%1:1.0/%2")
                                 .arg(tty == QLatin1String("ttyUSB1") ? "1-1" : "1-2", tty);
        QVERIFY(QFile::link(root.filePath(port),
                            root.filePath(QStringLiteral("sys/class/tty/%1/device").arg(tty))));
    }
    const QString link = root.filePath("dev/serial/by-id/usb-1a86_USB_Serial_A1B2-if00-port0");
    QVERIFY(QFile::link(device, link));
    deviceidentity::SystemPaths system;
    system.byIdDir = root.filePath("dev/serial/by-id");
    system.ttyClassDir = root.filePath("sys/class/tty");

    const Identity robot = deviceidentity::identify(device, system);
    QCOMPARE(robot.path, device);
    QCOMPARE(robot.stableName, link);
    QCOMPARE(robot.serialNumber, QStringLiteral("A1B2"));
    QCOMPARE(robot.vendorId, quint16(0x1a86));
    QCOMPARE(robot.productId, quint16(0x7523));
    QVERIFY(!robot.pathIsLink);
    QVERIFY(robot.recognisable());
    // Through a link of its own (a path given on the command line) the device is the same.
    const QString alias = root.filePath("robot");
    QVERIFY(QFile::link(device, alias));
    const Identity viaAlias = deviceidentity::identify(alias, system);
    QCOMPARE(viaAlias.path, alias);
    QCOMPARE(viaAlias.stableName, link);
    QCOMPARE(viaAlias.serialNumber, QStringLiteral("A1B2"));
    QVERIFY(viaAlias.pathIsLink);

    const Identity plain = deviceidentity::identify(other, system);
    QCOMPARE(plain.stableName, QString());
    QCOMPARE(plain.serialNumber, QString());
    QCOMPARE(plain.vendorId, quint16(0x0403));
    QCOMPARE(plain.productId, quint16(0x6001));

    // No sysfs entry, no link (a pseudo-terminal); gone altogether.
    const Identity bare = deviceidentity::identify(pty, system);
    QVERIFY(bare.stableName.isEmpty() && bare.serialNumber.isEmpty() && !bare.hasUsbIds());
    QVERIFY(!bare.recognisable());
    const QString ptyLink = root.filePath("robot-pty");
    QVERIFY(QFile::link(pty, ptyLink));
    QVERIFY(deviceidentity::identify(ptyLink, system).recognisable());
    QCOMPARE(deviceidentity::identify(root.filePath("dev/ttyUSB9"), system).stableName, QString());
    // The link removed (the device unplugged and its link not yet made again): no stable name.
    QVERIFY(QFile::remove(link));
    QCOMPARE(deviceidentity::byIdLink(device, system.byIdDir), QString());
}

void TestDeviceIdentity::terminalKinds_data() {
    QTest::addColumn<QByteArray>("drivers");
    QTest::addColumn<uint>("major");
    QTest::addColumn<uint>("minor");
    QTest::addColumn<TerminalKind>("kind");
    QTest::newRow("pseudo-terminal") << kDrivers << 136u << 7u << TerminalKind::PtySlave;
    QTest::newRow("pseudo-terminal above 255") << kDrivers << 136u << 70000u << TerminalKind::PtySlave;
    QTest::newRow("USB adapter") << kDrivers << 188u << 0u << TerminalKind::Serial;
    QTest::newRow("UART") << kDrivers << 4u << 64u << TerminalKind::Serial;
    QTest::newRow("virtual console") << kDrivers << 4u << 1u << TerminalKind::Other;
    QTest::newRow("/dev/tty") << kDrivers << 5u << 0u << TerminalKind::Other;
    QTest::newRow("pseudo-terminal master") << kDrivers << 128u << 3u << TerminalKind::Other;
    QTest::newRow("no terminal (/dev/null)") << kDrivers << 1u << 3u << TerminalKind::None;
    QTest::newRow("past a driver's range") << kDrivers << 4u << 112u << TerminalKind::None;
    QTest::newRow("a single minor") << QByteArray("serial_8250 /dev/ttyS 4 64 serial\n") << 4u << 64u
                                    << TerminalKind::Serial;
    QTest::newRow("a torn line") << QByteArray("pty_slave /dev/pts 136\n") << 136u << 1u
                                 << TerminalKind::None;
    // Without the drivers' list the numbers the kernel has long used.
    QTest::newRow("unlisted: pseudo-terminal") << QByteArray() << 136u << 2u << TerminalKind::PtySlave;
    QTest::newRow("unlisted: ACM adapter") << QByteArray() << 166u << 0u << TerminalKind::Serial;
    QTest::newRow("unlisted: console") << QByteArray() << 4u << 1u << TerminalKind::Other;
    QTest::newRow("unlisted: another device") << QByteArray() << 1u << 3u << TerminalKind::None;
}

void TestDeviceIdentity::terminalKinds() {
    QFETCH(QByteArray, drivers);
    QFETCH(uint, major);
    QFETCH(uint, minor);
    QFETCH(TerminalKind, kind);
    QCOMPARE(deviceidentity::terminalKind(DeviceNumber{major, minor}, drivers), kind);
}

void TestDeviceIdentity::statLines_data() {
    QTest::addColumn<QByteArray>("stat");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<uint>("major");
    QTest::addColumn<uint>("minor");
    QTest::addColumn<QString>("command");
    QTest::newRow("a shell on pts/3") << statLine(812, "bash", {136, 3}) << true << 136u << 3u << "bash";
    QTest::newRow("pts/300: the minor's high bits")
        << statLine(9, "vim", {136, 300}) << true << 136u << 300u << "vim";
    QTest::newRow("no terminal") << statLine(1, "init", {0, 0}) << true << 0u << 0u << "init";
    // A name may hold spaces and parentheses; the fields count from the last one.
    QTest::newRow("a name with ') 5 6 ('")
        << statLine(44, "a) 5 6 (b", {188, 1}) << true << 188u << 1u << "a) 5 6 (b";
    QTest::newRow("cut short") << QByteArray("44 (cat) S 1 44") << false << 0u << 0u << "";
    QTest::newRow("not a stat line") << QByteArray("hello") << false << 0u << 0u << "";
    QTest::newRow("empty") << QByteArray() << false << 0u << 0u << "";
}

void TestDeviceIdentity::statLines() {
    QFETCH(QByteArray, stat);
    QFETCH(bool, ok);
    DeviceNumber tty{99, 99};
    QString read;
    QCOMPARE(deviceidentity::readStat(stat, &tty, &read), ok);
    if (!ok) return;
    QFETCH(uint, major);
    QFETCH(uint, minor);
    QFETCH(QString, command);
    QCOMPARE(tty.major, major);
    QCOMPARE(tty.minor, minor);
    QCOMPARE(read, command);
}

// A /proc of three processes, one of them a shell on pts/5; a process that ended while the folder
// was read; and one whose stat cannot be read, which leaves the answer unknown.
void TestDeviceIdentity::terminalUseFromProc() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir proc(dir.path());
    for (const char* folder : {"1", "300", "812", "913", "self", "tty"}) QVERIFY(proc.mkpath(folder));
    QVERIFY(writeFile(proc.filePath("1/stat"), statLine(1, "init", {0, 0})));
    QVERIFY(writeFile(proc.filePath("300/stat"), statLine(300, "socat", {0, 0})));
    QVERIFY(writeFile(proc.filePath("812/stat"), statLine(812, "bash", {136, 5})));
    // 913 ended: its folder is empty.
    const DeviceNumber shells{136, 5};
    deviceidentity::TerminalUse use = deviceidentity::terminalUse(shells, dir.path());
    QVERIFY(use.known());
    QCOMPARE(use.pid, 812);
    QCOMPARE(use.command, QStringLiteral("bash"));
    use = deviceidentity::terminalUse(DeviceNumber{136, 6}, dir.path());
    QVERIFY(use.known());
    QCOMPARE(use.pid, 0);

    QVERIFY(proc.mkpath("400/stat"));  // a read that fails, as with no descriptor left
    use = deviceidentity::terminalUse(DeviceNumber{136, 6}, dir.path());
    QVERIFY(!use.known());
    QCOMPARE(use.pid, 0);
    QVERIFY(!deviceidentity::terminalUse(shells, dir.filePath("none")).known());
}

void TestDeviceIdentity::kernelThreadsAreNotRead_data() {
    QTest::addColumn<quint32>("pid2Flags");
    QTest::addColumn<bool>("childrenListed");
    QTest::addColumn<bool>("known");
    // Process 400's stat cannot be read, which leaves the answer unknown unless 400 is passed over
    // unread; 812, a shell on pts/5, is read either way.
    QTest::newRow("the kernel's thread daemon lists 400") << kKernelThreadFlags << true << true;
    QTest::newRow("PID 2 is an ordinary process (a container)") << kUserFlags << true << false;
    QTest::newRow("no list of its children") << kKernelThreadFlags << false << false;
}

void TestDeviceIdentity::kernelThreadsAreNotRead() {
    QFETCH(quint32, pid2Flags);
    QFETCH(bool, childrenListed);
    QFETCH(bool, known);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir proc(dir.path());
    QVERIFY(proc.mkpath("2/task/2"));
    QVERIFY(proc.mkpath("400/stat"));  // a folder: reading it fails
    QVERIFY(proc.mkpath("812"));
    QVERIFY(writeFile(proc.filePath("2/stat"), statLine(2, "kthreadd", {0, 0}, pid2Flags)));
    if (childrenListed) QVERIFY(writeFile(proc.filePath("2/task/2/children"), "3 400 "));
    QVERIFY(writeFile(proc.filePath("812/stat"), statLine(812, "bash", {136, 5})));
    // A terminal no one has: every process is looked at, and 400 only when it is not left out.
    const deviceidentity::TerminalUse use = deviceidentity::terminalUse(DeviceNumber{136, 6}, dir.path());
    QCOMPARE(use.known(), known);
    QCOMPARE(use.pid, 0);
    if (known) QCOMPARE(deviceidentity::terminalUse(DeviceNumber{136, 5}, dir.path()).pid, 812);
}

// A real pseudo-terminal behind a link of this user's, and a copy of /proc in which a shell has it
// as its terminal or no process has.
void TestDeviceIdentity::identifyTellsALinksOwnerAndItsTerminalsUse() {
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    struct stat st {};
    QCOMPARE(::stat(pty.slavePath().toLocal8Bit().constData(), &st), 0);
    const DeviceNumber number{::major(st.st_rdev), ::minor(st.st_rdev)};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir root(dir.path());
    QVERIFY(root.mkpath("proc/tty") && root.mkpath("proc/1"));
    QVERIFY(writeFile(root.filePath("proc/tty/drivers"), kDrivers));
    QVERIFY(writeFile(root.filePath("proc/1/stat"), statLine(1, "init", {0, 0})));
    const QString link = root.filePath("robot");
    QVERIFY(QFile::link(pty.slavePath(), link));
    deviceidentity::SystemPaths system;
    system.procDir = root.filePath("proc");

    const Identity free = deviceidentity::identify(link, system);
    QVERIFY(free.pathIsLink);
    QCOMPARE(free.linkOwner, uint(::getuid()));
    QCOMPARE(free.terminal, TerminalKind::PtySlave);
    QCOMPARE(free.terminalOf, 0);
    QVERIFY(deviceidentity::sameDevice(free, deviceidentity::identify(link, system)));
    QCOMPARE(deviceidentity::terminalAt(link, system.procDir), TerminalKind::PtySlave);
    QCOMPARE(deviceidentity::terminalAt(root.filePath("proc/1/stat"), system.procDir), TerminalKind::None);

    QVERIFY(root.mkpath("proc/2230"));
    QVERIFY(writeFile(root.filePath("proc/2230/stat"), statLine(2230, "zsh", number)));
    const Identity shell = deviceidentity::identify(link, system);
    QCOMPARE(shell.terminalOf, 2230);
    QVERIFY(!deviceidentity::sameDevice(free, shell));
}

QTEST_MAIN(TestDeviceIdentity)
#include "test_deviceidentity.moc"
