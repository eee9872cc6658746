// Retrying a robot's address on loopback: an attempt a second until one connects or the span is
// over, and nothing handed over once stopped.
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QtTest>

#include "app/wifiretry.h"

namespace {

// A loopback port on which nothing listens (taken, then given back).
quint16 closedPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

}  // namespace

class TestWifiRetry : public QObject {
    Q_OBJECT

private slots:
    void connectsOnceTheRobotListens();
    void givesUpAfterItsSpan();
    void stoppedRetryHandsNothingOver();
};

void TestWifiRetry::connectsOnceTheRobotListens() {
    const quint16 port = closedPort();
    QVERIFY(port != 0);
    WifiRetry retry;
    QSignalSpy connected(&retry, &WifiRetry::connected);
    QSignalSpy countdown(&retry, &WifiRetry::countdown);
    retry.start(QStringLiteral("127.0.0.1"), port);
    QVERIFY(retry.active());
    QCOMPARE(retry.secondsLeft(), 60);
    // Refused at first: still retrying, the time left counting down.
    QTRY_VERIFY_WITH_TIMEOUT(countdown.count() >= 2, 5000);
    QVERIFY(connected.isEmpty());
    QVERIFY(retry.active());
    QVERIFY(countdown.last().at(0).toInt() < countdown.first().at(0).toInt());

    QTcpServer robot;
    QVERIFY(robot.listen(QHostAddress::LocalHost, port));
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, 5000);
    QVERIFY(!retry.active());
    const int fd = connected.first().at(0).toInt();
    QVERIFY(fd >= 0);
    // A connected socket, now the receiver's.
    QTRY_VERIFY(robot.hasPendingConnections());
    QCOMPARE(::send(fd, "C|0|0|0&", 8, MSG_NOSIGNAL), ssize_t(8));
    ::close(fd);
}

void TestWifiRetry::givesUpAfterItsSpan() {
    const quint16 port = closedPort();
    QVERIFY(port != 0);
    WifiRetry retry;
    QSignalSpy gaveUp(&retry, &WifiRetry::gaveUp);
    QSignalSpy countdown(&retry, &WifiRetry::countdown);
    QElapsedTimer clock;
    clock.start();
    retry.start(QStringLiteral("127.0.0.1"), port, 2500);
    QTRY_COMPARE_WITH_TIMEOUT(gaveUp.count(), 1, 10000);
    QVERIFY(clock.elapsed() >= 2500);
    QVERIFY(!retry.active());
    QCOMPARE(retry.secondsLeft(), 0);
    QVERIFY(countdown.count() >= 2);
}

void TestWifiRetry::stoppedRetryHandsNothingOver() {
    QTcpServer robot;
    QVERIFY(robot.listen(QHostAddress::LocalHost, 0));
    WifiRetry retry;
    QSignalSpy connected(&retry, &WifiRetry::connected);
    QSignalSpy countdown(&retry, &WifiRetry::countdown);
    // Stopped once the first attempt is under way (the stop is queued before the attempt's
    // result can be): whatever it makes is closed, not handed over.
    QObject::connect(
        &retry, &WifiRetry::countdown, &retry, [&retry] { retry.stop(); }, Qt::QueuedConnection);
    retry.start(QStringLiteral("127.0.0.1"), robot.serverPort());
    QTRY_COMPARE_WITH_TIMEOUT(countdown.count(), 1, 5000);
    QTRY_VERIFY(!retry.active());
    QTRY_VERIFY_WITH_TIMEOUT(robot.hasPendingConnections(), 5000);  // the attempt did connect
    // Nothing may be handed over: a hand-over ends the wait at once and fails.
    QVERIFY(!connected.wait(500));
    QCOMPARE(countdown.count(), 1);
}

QTEST_MAIN(TestWifiRetry)
#include "test_wifiretry.moc"
