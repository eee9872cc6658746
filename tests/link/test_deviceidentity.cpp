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
    return Identity{path, byId, serial, vid, pid};
}

const QString kById = QStringLiteral("/dev/serial/by-id/usb-1a86_USB_Serial_A1B2-if00-port0");
const QString kOtherById = QStringLiteral("/dev/serial/by-id/usb-1a86_USB_Serial_C3D4-if00-port0");

}  // namespace

class TestDeviceIdentity : public QObject {
    Q_OBJECT

private slots:
    void sameDevice_data();
    void sameDevice();
    void byIdLinkLeadsToTheDevice();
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
    QTest::newRow("fixed link, back again")
        << usb("/tmp/robot", {}, {}, 0, 0) << usb("/tmp/robot", {}, {}, 0, 0) << true;
    QTest::newRow("fixed link, another pseudo-terminal elsewhere")
        << usb("/tmp/robot", {}, {}, 0, 0) << usb("/dev/pts/7", {}, {}, 0, 0) << false;
    QTest::newRow("fixed link, now a USB adapter")
        << usb("/tmp/robot", {}, {}, 0, 0) << usb("/tmp/robot", kById, "A1B2", 0x1a86, 0x7523) << false;
    QTest::newRow("USB adapter, now something without names")
        << robot << usb("/dev/ttyUSB0", {}, {}, 0, 0) << false;
}

void TestDeviceIdentity::sameDevice() {
    QFETCH(Identity, remembered);
    QFETCH(Identity, candidate);
    QFETCH(bool, same);
    QCOMPARE(deviceidentity::sameDevice(remembered, candidate), same);
}

void TestDeviceIdentity::byIdLinkLeadsToTheDevice() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath("by-id"));
    const QString device = dir.filePath("ttyUSB1");
    const QString other = dir.filePath("ttyUSB2");
    for (const QString& p : {device, other}) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString link = dir.filePath("by-id/usb-1a86_USB_Serial_A1B2-if00-port0");
    QVERIFY(QFile::link(device, link));
    QVERIFY(QFile::link(other, dir.filePath("by-id/usb-0403_FT232R_C3D4-if00-port0")));
    const QString byId = dir.filePath("by-id");

    QCOMPARE(deviceidentity::byIdLink(device, byId), link);
    // Through a link of its own (a path given on the command line) the device is the same.
    const QString alias = dir.filePath("robot");
    QVERIFY(QFile::link(device, alias));
    QCOMPARE(deviceidentity::byIdLink(alias, byId), link);
    QCOMPARE(deviceidentity::identify(alias, byId).stableName, link);
    QCOMPARE(deviceidentity::identify(alias, byId).path, alias);
    // Gone, or never linked: no name.
    QCOMPARE(deviceidentity::byIdLink(dir.filePath("ttyUSB9"), byId), QString());
    QVERIFY(QFile::remove(link));
    QCOMPARE(deviceidentity::byIdLink(device, byId), QString());
}

QTEST_MAIN(TestDeviceIdentity)
#include "test_deviceidentity.moc"
