// The port list: the system's ports, then the extra paths that exist at the moment of listing.
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "link/portlist.h"

class TestPortList : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { portlist::setExtraPorts({}); }
    void extraPathListedOnlyWhileItExists();
    void extrasFollowSystemPortsOnceEach();
    void builtInUarts_data();
    void builtInUarts();
};

void TestPortList::extraPathListedOnlyWhileItExists() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("ttyROBOT");
    portlist::setExtraPorts({path});
    QCOMPARE(portlist::extraPorts(), QStringList{path});
    QVERIFY(!portlist::availablePorts().contains(path));

    QFile f(path);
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
    QStringList system;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        system.append(info.systemLocation());

    QStringList extras{b, a, b, QString()};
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
    QTest::newRow("UART with a device the system names") << "/dev/ttyS4" << true << false;
    QTest::newRow("USB adapter") << "/dev/ttyUSB0" << false << false;
    QTest::newRow("ACM adapter") << "/dev/ttyACM0" << false << false;
    QTest::newRow("another name beginning ttyS") << "/dev/ttySAC0" << false << false;
    QTest::newRow("elsewhere") << "/tmp/ttyS0" << false << false;
}

void TestPortList::builtInUarts() {
    QFETCH(QString, path);
    QFETCH(bool, describesDevice);
    QFETCH(bool, builtIn);
    QCOMPARE(portlist::isBuiltInUart(path, describesDevice), builtIn);
}

QTEST_GUILESS_MAIN(TestPortList)
#include "test_portlist.moc"
