// Retrying a robot's address on loopback: an attempt a second until one connects or the span is
// over, nothing handed over once stopped, and a connection that does not hold counted as a failed
// attempt of the same span.
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "app/wifiretry.h"
#include "link/clientsocket.h"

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

Q_DECLARE_METATYPE(wifiretry::AfterLoss)

class TestWifiRetry : public QObject {
    Q_OBJECT

private slots:
    void connectsOnceTheRobotListens();
    void givesUpAfterItsSpan();
    void stoppedRetryHandsNothingOver();
    void afterLoss_data();
    void afterLoss();
    void peerThatAcceptsAndClosesEndsTheSpan();
    void connectionThatHeldStartsANewSpan();

private:
    // Wires a retry to a client as the window does: a hand-over is received on, and a lost
    // connection is reported back with whether the robot said anything.
    void wire(WifiRetry& retry, ClientSocket& client, quint16 port, int spanMs, QObject* context,
              QList<wifiretry::AfterLoss>* losses);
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

void TestWifiRetry::afterLoss_data() {
    using wifiretry::AfterLoss;
    QTest::addColumn<bool>("madeByRetry");
    QTest::addColumn<qint64>("heldMs");
    QTest::addColumn<bool>("heardFrom");
    QTest::addColumn<qint64>("minuteLeftMs");
    QTest::addColumn<AfterLoss>("next");
    const qint64 hold = wifiretry::kHoldMs;
    QTest::newRow("the user's connection")
        << false << qint64(0) << false << qint64(0) << AfterLoss::NewMinute;
    QTest::newRow("the user's, long and talking")
        << false << qint64(600000) << true << qint64(0) << AfterLoss::NewMinute;
    QTest::newRow("a retry's that held and talked")
        << true << hold << true << qint64(0) << AfterLoss::NewMinute;
    QTest::newRow("accepted and closed at once")
        << true << qint64(5) << false << qint64(40000) << AfterLoss::SameMinute;
    QTest::newRow("talked but did not hold")
        << true << hold - 1 << true << qint64(40000) << AfterLoss::SameMinute;
    QTest::newRow("held but never said anything")
        << true << qint64(20000) << false << qint64(40000) << AfterLoss::SameMinute;
    QTest::newRow("did not hold, the minute over")
        << true << qint64(5) << false << qint64(0) << AfterLoss::GiveUp;
    QTest::newRow("silent past the minute")
        << true << qint64(120000) << false << qint64(0) << AfterLoss::GiveUp;
}

void TestWifiRetry::afterLoss() {
    QFETCH(bool, madeByRetry);
    QFETCH(qint64, heldMs);
    QFETCH(bool, heardFrom);
    QFETCH(qint64, minuteLeftMs);
    QFETCH(wifiretry::AfterLoss, next);
    QCOMPARE(wifiretry::afterLoss(madeByRetry, heldMs, heardFrom, minuteLeftMs), next);
}

void TestWifiRetry::wire(WifiRetry& retry, ClientSocket& client, quint16 port, int spanMs, QObject* context,
                         QList<wifiretry::AfterLoss>* losses) {
    const QString ip = QStringLiteral("127.0.0.1");
    QObject::connect(&retry, &WifiRetry::connected, context, [&client, ip, port](int fd) {
        client.adopt(fd, ip, port);
        client.startReceiveThread();
    });
    QObject::connect(
        &client, &ClientSocket::disconnected, context,
        [&retry, &client, ip, port, spanMs, losses] {
            client.disconnect_to_server();
            losses->append(retry.connectionLost(ip, port, client.silenceWatch().heardSinceStart(), spanMs));
        },
        Qt::QueuedConnection);
}

void TestWifiRetry::peerThatAcceptsAndClosesEndsTheSpan() {
    QTcpServer peer;
    QVERIFY(peer.listen(QHostAddress::LocalHost, 0));
    int accepted = 0;
    QObject::connect(&peer, &QTcpServer::newConnection, &peer, [&peer, &accepted] {
        while (QTcpSocket* socket = peer.nextPendingConnection()) {
            ++accepted;
            socket->close();
            socket->deleteLater();
        }
    });
    QObject context;
    QList<wifiretry::AfterLoss> losses;
    ClientSocket client;
    WifiRetry retry;
    const int span = 3000;
    wire(retry, client, peer.serverPort(), span, &context, &losses);
    QSignalSpy connected(&retry, &WifiRetry::connected);
    QSignalSpy gaveUp(&retry, &WifiRetry::gaveUp);
    QElapsedTimer clock;
    clock.start();
    retry.start(QStringLiteral("127.0.0.1"), peer.serverPort(), span);
    QVERIFY(gaveUp.wait(span + 10000));
    // Each accepted connection was one attempt of the same span, which then ended as any other.
    QVERIFY2(clock.elapsed() >= span, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(connected.count() >= 1);
    QVERIFY2(connected.count() <= span / WifiRetry::kPeriodMs + 1,
             qPrintable(QString::number(connected.count())));
    // Every loss but one that came after the span was over went on with the same span.
    QVERIFY(!losses.isEmpty());
    for (int i = 0; i < losses.size(); ++i)
        QVERIFY(losses.at(i) == wifiretry::AfterLoss::SameMinute ||
                (i + 1 == losses.size() && losses.at(i) == wifiretry::AfterLoss::GiveUp));
    QVERIFY(!retry.active());
    // Idle for good: no attempt after the span (a connection ends the wait at once and fails).
    const int before = accepted;
    QVERIFY(!QTest::qWaitFor([&] { return accepted > before; }, 2 * WifiRetry::kPeriodMs + 500));
    QCOMPARE(gaveUp.count(), 1);
}

void TestWifiRetry::connectionThatHeldStartsANewSpan() {
    QTcpServer peer;
    QVERIFY(peer.listen(QHostAddress::LocalHost, 0));
    QTcpSocket* robot = nullptr;
    QObject::connect(&peer, &QTcpServer::newConnection, &peer, [&peer, &robot] {
        robot = peer.nextPendingConnection();
        robot->write("A|7400&");
    });
    QObject context;
    QList<wifiretry::AfterLoss> losses;
    ClientSocket client;
    WifiRetry retry;
    wire(retry, client, peer.serverPort(), WifiRetry::kSpanMs, &context, &losses);
    QSignalSpy connected(&retry, &WifiRetry::connected);
    retry.start(QStringLiteral("127.0.0.1"), peer.serverPort(), 3000);
    QVERIFY(connected.wait(5000));
    QTRY_VERIFY(robot != nullptr);
    // Past the hold, the robot ends it: a new minute of its own. The wait is the hold itself (a
    // connection that stood for its 3 s), not a wait for something to happen.
    QTest::qWait(static_cast<int>(wifiretry::kHoldMs) + 200);
    robot->disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(losses.size(), 1, 5000);
    QVERIFY(losses.first() == wifiretry::AfterLoss::NewMinute);
    QVERIFY(retry.active());
    QVERIFY(retry.secondsLeft() > 55);
    retry.stop();
}

QTEST_MAIN(TestWifiRetry)
#include "test_wifiretry.moc"
