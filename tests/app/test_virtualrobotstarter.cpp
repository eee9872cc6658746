// Starting the virtual robot for --virtual-robot: where its program is looked for, the port read
// from what it prints, and each way it can fail to come up, reported once with the reason.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "app/virtualrobotstarter.h"
#include "testpaths.h"

class TestVirtualRobotStarter : public QObject {
    Q_OBJECT

private slots:
    void portIn_data();
    void portIn();
    void programFoundBesideOrInBuildTree();
    void startsTheRobotAndTellsItsPort();
    void failures_data();
    void failures();
};

void TestVirtualRobotStarter::portIn_data() {
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("port");
    QTest::newRow("first line") << QByteArray("pty: /dev/pts/7\ntcp: 9023\n") << "/dev/pts/7";
    QTest::newRow("after other lines") << QByteArray("warming up\npty: /dev/pts/12\n") << "/dev/pts/12";
    // Half a line may still grow ("/dev/pts/1" of "/dev/pts/17").
    QTest::newRow("line not ended") << QByteArray("pty: /dev/pts/1") << "";
    QTest::newRow("none") << QByteArray("tcp: 9023\nudp: 9027\n") << "";
    QTest::newRow("empty") << QByteArray() << "";
}

void TestVirtualRobotStarter::portIn() {
    QFETCH(QByteArray, output);
    QFETCH(QString, port);
    QCOMPARE(VirtualRobotStarter::portIn(output), port);
}

void TestVirtualRobotStarter::programFoundBesideOrInBuildTree() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(QStringLiteral("bin")) && dir.mkpath(QStringLiteral("app")) &&
            dir.mkpath(QStringLiteral("sim")));
    const auto makeProgram = [&](const QString& path, bool executable) {
        QFile f(dir.filePath(path));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(executable ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
    };
    // Installed: beside the program.
    makeProgram(QStringLiteral("bin/vantorik-sim"), true);
    QCOMPARE(VirtualRobotStarter::findProgram(dir.filePath(QStringLiteral("bin"))),
             dir.filePath(QStringLiteral("bin/vantorik-sim")));
    // The build tree: the program in app/, the robot in sim/; a file that cannot run is passed over.
    makeProgram(QStringLiteral("app/vantorik-sim"), false);
    makeProgram(QStringLiteral("sim/vantorik-sim"), true);
    QCOMPARE(VirtualRobotStarter::findProgram(dir.filePath(QStringLiteral("app"))),
             dir.filePath(QStringLiteral("sim/vantorik-sim")));
}

void TestVirtualRobotStarter::startsTheRobotAndTellsItsPort() {
    QString port;
    {
        VirtualRobotStarter robot;
        QSignalSpy ready(&robot, &VirtualRobotStarter::ready);
        QSignalSpy failed(&robot, &VirtualRobotStarter::failed);
        robot.start(testpaths::simPath());
        QVERIFY(ready.wait(20000));
        port = ready.first().first().toString();
        QVERIFY2(port.startsWith(QLatin1String("/dev/pts/")), qPrintable(port));
        QCOMPARE(robot.portPath(), port);
        QVERIFY(QFile::exists(port));
        QCOMPARE(failed.count(), 0);
    }
    // Ended with its owner: its pseudo-terminal is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(port), 10000);
}

void TestVirtualRobotStarter::failures_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not found") << ""
                               << "vantorik-sim was not found beside the program or on the PATH";
    QTest::newRow("cannot start") << "/nonexistent/vantorik-sim"
                                  << "/nonexistent/vantorik-sim: ";
    // A robot that ends before printing its port, as one whose port could not be opened.
    QTest::newRow("ends at once") << "/bin/false"
                                  << "/bin/false ended with status 1";
}

void TestVirtualRobotStarter::failures() {
    QFETCH(QString, program);
    QFETCH(QString, reason);
    VirtualRobotStarter robot;
    QSignalSpy ready(&robot, &VirtualRobotStarter::ready);
    QSignalSpy failed(&robot, &VirtualRobotStarter::failed);
    robot.start(program);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    QVERIFY2(failed.first().first().toString().startsWith(reason),
             qPrintable(failed.first().first().toString()));
    // Told once, however the process then ends: its end, once in, tells nothing more.
    QTRY_VERIFY_WITH_TIMEOUT(!robot.isRunning(), 10000);
    QCoreApplication::processEvents();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(ready.count(), 0);
}

QTEST_GUILESS_MAIN(TestVirtualRobotStarter)
#include "test_virtualrobotstarter.moc"
