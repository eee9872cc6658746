// The port list: the system's ports, then the extra paths that exist at the moment of listing.
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "link/portlist.h"

// The extra paths are state shared by the whole process: setExtraPorts stores them and
// availablePorts reads them at each call. The sorting, the labels and the built-in check work on
// their arguments alone.
class TestPortList : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this after each test function, also after a failed one, so the paths of one test
    // do not show up in the list of the next.
    void cleanup() { portlist::setExtraPorts({}); }
    void extraPathListedOnlyWhileItExists();
    void extrasFollowSystemPortsOnceEach();
    void builtInUarts_data();
    void builtInUarts();
    void choosingOrder_data();
    void choosingOrder();
    void choiceLabels();
};

void TestPortList::extraPathListedOnlyWhileItExists() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("ttyROBOT");
    portlist::setExtraPorts({path});
    // The path is remembered although nothing exists there yet; the check for existence belongs to
    // availablePorts.
    QCOMPARE(portlist::extraPorts(), QStringList{path});
    QVERIFY(!portlist::availablePorts().contains(path));

    QFile f(path);
    // An empty plain file is enough, since an extra path is listed for existing and not for being
    // a serial device.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(portlist::availablePorts().contains(path));

    // What the watchdog sees when the virtual robot goes away.
    QVERIFY(QFile::remove(path));
    QVERIFY(!portlist::availablePorts().contains(path));
}

void TestPortList::extrasFollowSystemPortsOnceEach() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString a = dir.filePath("a");
    const QString b = dir.filePath("b");
    for (const QString& p : {a, b}) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The expected front of the list comes from the machine itself, so the test holds with real
    // ports attached and with none.
    QStringList system;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        system.append(info.systemLocation());

    // The order given is kept, the second b is dropped and the empty path is skipped, which leaves
    // b, a.
    QStringList extras{b, a, b, QString()};
    // A system port that is also named as an extra must stay in its place among the system's ports
    // and not appear a second time.
    if (!system.isEmpty()) extras.append(system.first());
    portlist::setExtraPorts(extras);

    const QStringList listed = portlist::availablePorts();
    QCOMPARE(listed.mid(0, system.size()), system);
    QCOMPARE(listed.mid(system.size()), (QStringList{b, a}));
}

// A computer's own serial port (often its console) is asked only when named.
void TestPortList::builtInUarts_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("describesDevice");
    QTest::addColumn<bool>("builtIn");
    QTest::newRow("UART") << "/dev/ttyS0" << false << true;
    QTest::newRow("UART 12") << "/dev/ttyS12" << false << true;
    // The name has the same form as the rows above; a device description from the system is all
    // that turns the answer round.
    QTest::newRow("UART with a device the system names") << "/dev/ttyS4" << true << false;
    QTest::newRow("USB adapter") << "/dev/ttyUSB0" << false << false;
    QTest::newRow("ACM adapter") << "/dev/ttyACM0" << false << false;
    // After "ttyS" only digits make a built-in port, so the letters in "SAC0" rule it out.
    QTest::newRow("another name beginning ttyS") << "/dev/ttySAC0" << false << false;
    QTest::newRow("elsewhere") << "/tmp/ttyS0" << false << false;
}

void TestPortList::builtInUarts() {
    QFETCH(QString, path);
    QFETCH(bool, describesDevice);
    QFETCH(bool, builtIn);
    QCOMPARE(portlist::isBuiltInUart(path, describesDevice), builtIn);
}

// Lets a whole vector of choices be a data column that QFETCH can read back.
Q_DECLARE_METATYPE(QVector<portlist::PortChoice>)

namespace {

portlist::PortChoice usb(const char* path, const char* description = "USB-Serial CH340") {
    return {QString::fromLatin1(path), QString::fromLatin1(description), portlist::PortKind::UsbAdapter};
}
portlist::PortChoice other(const char* path) {
    return {QString::fromLatin1(path), {}, portlist::PortKind::Other};
}
portlist::PortChoice builtIn(const char* path) {
    return {QString::fromLatin1(path), QStringLiteral("ttyS"), portlist::PortKind::BuiltIn};
}

// Reduces the entries to their paths, so that choosingOrder compares the order alone; whether the
// entries stayed whole is checked separately.
QStringList pathsOf(const QVector<portlist::PortChoice>& ports) {
    QStringList paths;
    for (const auto& p : ports) paths << p.path;
    return paths;
}

}  // namespace

// The kind decides first: USB adapters, then other ports, then built-in ones. Within a kind the
// path decides, with runs of digits compared by value.
void TestPortList::choosingOrder_data() {
    using Ports = QVector<portlist::PortChoice>;
    QTest::addColumn<Ports>("listed");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("built-in ports after a USB adapter")
        << Ports{builtIn("/dev/ttyS0"), builtIn("/dev/ttyS1"), usb("/dev/ttyUSB0")}
        << QStringList{"/dev/ttyUSB0", "/dev/ttyS0", "/dev/ttyS1"};
    QTest::newRow("pseudo-terminals between adapters and built-in ports")
        << Ports{builtIn("/dev/ttyS0"), other("/dev/pts/3"), usb("/dev/ttyACM0", "FT232R USB UART")}
        << QStringList{"/dev/ttyACM0", "/dev/pts/3", "/dev/ttyS0"};
    // Compared as plain text, "ttyUSB10" would come before "ttyUSB2", because '1' sorts before
    // '2'.
    QTest::newRow("numbers compared as numbers")
        << Ports{usb("/dev/ttyUSB10"), usb("/dev/ttyUSB2"), builtIn("/dev/ttyS10"), builtIn("/dev/ttyS9")}
        << QStringList{"/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyS9", "/dev/ttyS10"};
    // The letters differ before any digit is reached, so ACM1 goes first although its number is
    // higher.
    QTest::newRow("ACM before USB by name")
        << Ports{usb("/dev/ttyUSB0"), usb("/dev/ttyACM1")} << QStringList{"/dev/ttyACM1", "/dev/ttyUSB0"};
    QTest::newRow("empty") << Ports{} << QStringList{};
}

void TestPortList::choosingOrder() {
    QFETCH(QVector<portlist::PortChoice>, listed);
    QFETCH(QStringList, shown);
    const auto sorted = portlist::sortedForChoosing(listed);
    QCOMPARE(pathsOf(sorted), shown);
    // Sorting moves whole entries: each description stays with its port.
    for (const auto& port : sorted) QVERIFY(listed.contains(port));
}

void TestPortList::choiceLabels() {
    // Two blanks part the path from the description.
    QCOMPARE(portlist::choiceLabel(usb("/dev/ttyUSB0")), QString("/dev/ttyUSB0  USB-Serial CH340"));
    // A port the system describes with nothing but blanks shows its path alone, so that a test's or a
    // user's path is found as typed.
    QCOMPARE(portlist::choiceLabel({"/dev/pts/4", "  ", portlist::PortKind::Other}), QString("/dev/pts/4"));
    QCOMPARE(portlist::choiceLabel(other("/dev/pts/4")), QString("/dev/pts/4"));
}

QTEST_GUILESS_MAIN(TestPortList)
#include "test_portlist.moc"
