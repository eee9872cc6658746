// Telling a robot that comes back from another device that appears: the identity rules by table,
// and the by-id link found for a device path.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "link/deviceidentity.h"

using deviceidentity::Identity;

Q_DECLARE_METATYPE(Identity)

namespace {

Identity usb(const QString& path, const QString& byId, const QString& serial, quint16 vid, quint16 pid) {
    return Identity{path, byId, serial, vid, pid, false};
}

Identity fixedLink(const QString& path) { return Identity{path, {}, {}, 0, 0, true}; }

const QString kById = QStringLiteral("/dev/serial/by-id/usb-1a86_USB_Serial_A1B2-if00-port0");
const QString kOtherById = QStringLiteral("/dev/serial/by-id/usb-1a86_USB_Serial_C3D4-if00-port0");

}  // namespace

class TestDeviceIdentity : public QObject {
    Q_OBJECT

private slots:
    void sameDevice_data();
    void sameDevice();
    void identifyReadsTheSystemsNames();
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

QTEST_MAIN(TestDeviceIdentity)
#include "test_deviceidentity.moc"
