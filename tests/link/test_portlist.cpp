// The port list: the system's ports, then the extra paths that exist at the moment of listing.
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "link/portlist.h"

// Sets extra port paths inside a temporary directory and compares the port list before, during and
// after files exist there. The configured paths are shared state that outlives a test, so cleanup
// empties them after each one. Plain files do for devices here, because a path is listed as soon
// as something exists at it.
class TestPortList : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { portlist::setExtraPorts({}); }
    void extraPathListedOnlyWhileItExists();
    void extrasFollowSystemPortsOnceEach();
};

void TestPortList::extraPathListedOnlyWhileItExists() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("ttyROBOT");
    portlist::setExtraPorts({path});
    QCOMPARE(portlist::extraPorts(), QStringList{path});
    // The path stays configured while absent; each listing looks at the file system anew.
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

    // Not in alphabetical order, with a repeat, an empty path and, if the machine has one, a
    // system port: only b and a may follow the system's ports, in the order given.
    QStringList extras{b, a, b, QString()};
    if (!system.isEmpty()) extras.append(system.first());
    portlist::setExtraPorts(extras);

    const QStringList listed = portlist::availablePorts();
    QCOMPARE(listed.mid(0, system.size()), system);
    QCOMPARE(listed.mid(system.size()), (QStringList{b, a}));
}

QTEST_GUILESS_MAIN(TestPortList)
#include "test_portlist.moc"
