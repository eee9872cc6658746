// The main window's discovery of a classroom in a private network of namespaces: fifty virtual
// robots, each at an address of its own, answer one scan together, and the list holds every one
// of them once, each entry beside its own robot's address. How long the event loop stalls
// meanwhile is measured in bench/bench_discoverywindow.
#include <QHash>
#include <QSet>
#include <QtTest>

#include "app/mainwindow.h"
#include "classroom.h"
#include "link/robotdiscovery.h"
#include "netlab.h"
#include "netsteps.h"
#include "testtime.h"

namespace {

constexpr int kRobots = 50;

}  // namespace

class TestDiscoveryClassroom : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyRobotListedOnceBesideItsAddress();

private:
    NetLab lab;
    Classroom robots;
    QHash<QString, QString> entryOfAddress;
};

void TestDiscoveryClassroom::initTestCase() {
    QString why;
    if (!lab.create(&why)) QSKIP(qPrintable(why));
    // The one guard that matters: from here on, a broadcast can reach nothing but the lab.
    QVERIFY2(lab.enterAppSideOnly(&why), qPrintable(why));
    QVERIFY2(robots.start(lab, kRobots, &why), qPrintable(why));
    for (int i = 0; i < kRobots; ++i)
        entryOfAddress.insert(NetLab::robotSideAddress(i),
                              QStringLiteral("VANTORIK:") + Classroom::robotId(i));
}

void TestDiscoveryClassroom::cleanupTestCase() {
    robots.stop();
    lab.destroy();
}

void TestDiscoveryClassroom::everyRobotListedOnceBesideItsAddress() {
    MainWindow window;
    window.show();
    // Twice: the second discovery empties the list and fills it again from the same answers.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(!netsteps::scan(window).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!window.robotDiscovery()->listening(), testtime::scaled(5000));
        const QStringList listed = netsteps::listedDevices(window);
        const QStringList addresses = window.robotDiscovery()->list().addresses();
        QCOMPARE(listed.size(), kRobots);
        QCOMPARE(addresses.size(), kRobots);
        QCOMPARE(QSet<QString>(addresses.begin(), addresses.end()).size(), kRobots);
        for (int i = 0; i < kRobots; ++i)
            QVERIFY2(
                entryOfAddress.value(addresses.at(i)) == listed.at(i),
                qPrintable(QStringLiteral("entry %1: %2 from %3").arg(i).arg(listed.at(i), addresses.at(i))));
        QCOMPARE(window.deviceListBox->currentIndex(), 0);
    }
}

QTEST_MAIN(TestDiscoveryClassroom)
#include "test_discoveryclassroom.moc"
