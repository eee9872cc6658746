// The WiFi link after the robot went away on its own (it restarted, the connection was reset, its
// link went down, it hung), in the private network: shown closed at once (within seconds when
// nothing tells), the same address tried every second with the time left shown, the stop message
// first once it is back, and a way to stop trying.
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

#include "app/mainwindow.h"
#include "app/robotlinks.h"
#include "link/clientsocket.h"
#include "link/silencewatch.h"
#include "netlab.h"
#include "netsteps.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"
#include "virtualrobot.h"

namespace {

QString en(const char* key) {
    return LanguageTool::getTranslateStr(QStringLiteral("en"), QLatin1String(key));
}

bool showsImage(const QLabel* label, const char* path) {
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    return !shown.isNull() && shown.toImage() == QPixmap(QLatin1String(path)).toImage();
}

// The seconds left that the retry line shows, -1 when it shows none.
int secondsShown(const MainWindow& w) {
    const QString text = w.wifiRetryLabel->text();
    const QRegularExpression number(QStringLiteral("(\\d+) s left"));
    const QRegularExpressionMatch match = number.match(text);
    return !w.wifiRetryLabel->isHidden() && match.hasMatch() ? match.captured(1).toInt() : -1;
}

}  // namespace

class WifiReconnect : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void outageIsRetriedUntilTheRobotListensAgain();
    void stopRetryingEndsIt();
    void robotThatFallsSilentIsRetried_data();
    void robotThatFallsSilentIsRetried();
    void peerThatAcceptsAndClosesEndsAfterTheMinute();

private:
    bool connectToRobot(const QStringList& simArgs = {});
    // Waits until the window shows the connection closed and retried.
    bool showsRetrying() { return showsRetryingWithin(5000); }
    bool showsRetryingWithin(int ms);

    NetLab lab;
    std::unique_ptr<VirtualRobot> robot;
    std::unique_ptr<MainWindow> window;
};

void WifiReconnect::initTestCase() {
    QString why;
    if (!lab.create(&why)) QSKIP(qPrintable(why));
    QVERIFY2(lab.enterAppSideOnly(&why), qPrintable(why));
}

void WifiReconnect::cleanupTestCase() { lab.destroy(); }

void WifiReconnect::cleanup() {
    window.reset();
    robot.reset();
}

bool WifiReconnect::connectToRobot(const QStringList& simArgs) {
    robot = netsteps::startRobot(lab.robotSideB(), simArgs);
    if (!robot) return false;
    window = std::make_unique<MainWindow>();
    netsteps::setLanguage(*window, QStringLiteral("en"));
    return netsteps::scanAndConnect(*window);
}

bool WifiReconnect::showsRetryingWithin(int ms) {
    MainWindow& w = *window;
    if (!QTest::qWaitFor([&] { return !w.robotLinks()->wifi().isConnected(); }, ms)) return false;
    return w.robotLinks()->wifi().isRetrying() && w.wifiConnectBtn->text() == en("stop_retrying") &&
           showsImage(w.wifiConnectImg, ":/images/disconnect.png") && w.deviceIPLabel->text().isEmpty() &&
           !w.robotLinks()->wifi().client()->isConnected() && !w.wifiRetryLabel->isHidden() &&
           w.wifiRetryLabel->text().contains(QLatin1String(NetLab::kRobotAddressB)) && secondsShown(w) > 0 &&
           secondsShown(w) <= 60;
}

void WifiReconnect::outageIsRetriedUntilTheRobotListensAgain() {
    QVERIFY(connectToRobot());
    MainWindow& w = *window;
    w.attentionBtn->click();
    QTRY_COMPARE(robot->tcpWire(), QByteArray("F|0|0|0|0|0|0&"));
    const int mark = robot->tcpWire().size();

    // The robot restarts: every connection reset, nothing listening for a while.
    robot->command(QStringLiteral("tcp-outage 2500"));
    QVERIFY(showsRetrying());
    // Sending meanwhile goes nowhere and hurts nothing.
    w.attentionBtn->click();
    // The time left counts down.
    const int first = secondsShown(w);
    QTRY_VERIFY_WITH_TIMEOUT(secondsShown(w) >= 0 && secondsShown(w) < first, 5000);
    QVERIFY(w.robotLinks()->wifi().isRetrying());

    // Back as after a connect, the stop message first.
    QTRY_VERIFY_WITH_TIMEOUT(w.robotLinks()->wifi().isConnected(), 10000);
    QVERIFY(!w.robotLinks()->wifi().isRetrying());
    QVERIFY(w.wifiRetryLabel->isHidden());
    QCOMPARE(w.wifiConnectBtn->text(), en("disconnect"));
    QVERIFY(showsImage(w.wifiConnectImg, ":/images/connect.png"));
    QCOMPARE(w.deviceIPLabel->text(), QString(NetLab::kRobotAddressB));
    QVERIFY(!w.deviceIPLabel->isHidden());
    QCOMPARE(w.toast()->text(), en("wifi_reconnected").replace("{}", NetLab::kRobotAddressB));
    w.sendCmd(QStringLiteral("Z|after"));
    QTRY_COMPARE(robot->tcpWire().mid(mark), QByteArray("C|0|0|0&Z|after&"));
    // Both directions.
    robot->command(QStringLiteral("say A|8100&"));
    QTRY_COMPARE(w.voltageLabel->text(), QStringLiteral("8.1V"));
}

void WifiReconnect::stopRetryingEndsIt() {
    QVERIFY(connectToRobot());
    MainWindow& w = *window;
    robot->command(QStringLiteral("tcp-outage 1500"));
    QVERIFY(showsRetrying());
    w.wifiConnectBtn->click();
    // Idle: nothing retried, the list empty, the address line back.
    QVERIFY(!w.robotLinks()->wifi().isRetrying());
    QVERIFY(!w.robotLinks()->wifi().isConnected());
    QCOMPARE(w.wifiConnectBtn->text(), en("connect"));
    QVERIFY(w.wifiRetryLabel->isHidden());
    QVERIFY(!w.label_6->isHidden());
    QCOMPARE(w.deviceListBox->count(), 0);
    QVERIFY(w.scanBtn->isEnabled());
    // The robot listening again is not taken: waited for past its return and two retry periods.
    // A connection made meanwhile ends the wait at once and fails.
    QVERIFY(!QTest::qWaitFor([&w] { return w.robotLinks()->wifi().isConnected(); }, 3500));
    QVERIFY(!w.robotLinks()->wifi().client()->isConnected());
    // A scan and connect as ever.
    QVERIFY(!netsteps::scan(w).isEmpty());
    QCOMPARE(w.deviceListBox->count(), 1);
    w.wifiConnectBtn->click();
    QVERIFY(w.robotLinks()->wifi().isConnected());
}

// Nothing tells the window that the robot is gone: its link went down (no reset, no close ever
// arrives), or it hung while its network stack still answers. It reports its battery every 200 ms,
// so five seconds without a byte (or keepalive, for the dead link) end the connection.
void WifiReconnect::robotThatFallsSilentIsRetried_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("its link down") << QStringLiteral("link");
    QTest::newRow("hung, its stack answering") << QStringLiteral("hung");
}

void WifiReconnect::robotThatFallsSilentIsRetried() {
    QFETCH(QString, how);
    QVERIFY(connectToRobot({"--battery-interval", "200"}));
    MainWindow& w = *window;
    QTRY_COMPARE(w.voltageLabel->text(), QStringLiteral("7.4V"));
    // A second report, so that the window has seen how often the robot reports.
    robot->command(QStringLiteral("battery 7500"));
    QTRY_COMPARE(w.voltageLabel->text(), QStringLiteral("7.5V"));
    const QString side = lab.robotSideB();
    const bool link = how == QLatin1String("link");
    QString error;
    QElapsedTimer clock;
    clock.start();
    if (link)
        QVERIFY2(NetLab::ip({"-n", side, "link", "set", "eth0", "down"}, &error), qPrintable(error));
    else
        robot->command(QStringLiteral("silent on"));
    // Live control goes on meanwhile, into the void.
    for (int i = 0; i < 5; ++i) w.attentionBtn->click();
    QVERIFY(showsRetryingWithin(20000));
    qInfo("%s: shown closed and retried after %lld ms", qPrintable(how), clock.elapsed());
    QVERIFY(clock.elapsed() >= SilenceWatch::kMinSpanMs - 1000);

    // Back: taken again as after a reset. A hung robot's stack takes the retry's connection
    // before the robot speaks again; such a connection does not count, so the minute goes on.
    robot->command(QStringLiteral("battery 8100"));
    if (!link) {
        // The hung robot's stack takes the retry's connection, and the robot still says nothing:
        // watched from the first moment, it ends as the last one did, as a failed attempt of the
        // same minute, which goes on counting down.
        QTRY_VERIFY_WITH_TIMEOUT(w.robotLinks()->wifi().isConnected(), 10000);
        QVERIFY(showsRetryingWithin(20000));
        QVERIFY2(secondsShown(w) <= 60 - SilenceWatch::kMinSpanMs / 1000,
                 qPrintable(w.wifiRetryLabel->text()));
    }
    if (link)
        QVERIFY2(NetLab::ip({"-n", side, "link", "set", "eth0", "up"}, &error), qPrintable(error));
    else
        robot->command(QStringLiteral("silent off"));
    QTRY_VERIFY_WITH_TIMEOUT(
        w.robotLinks()->wifi().isConnected() && w.voltageLabel->text() == QStringLiteral("8.1V"), 20000);
    QCOMPARE(w.toast()->text(), en("wifi_reconnected").replace("{}", NetLab::kRobotAddressB));
    QCOMPARE(w.wifiConnectBtn->text(), en("disconnect"));
    QVERIFY(w.wifiRetryLabel->isHidden());
}

// Where the robot was, something accepts every connection and closes it at once. Each such
// connection is a failed attempt of the one minute, which ends idle with its toast.
void WifiReconnect::peerThatAcceptsAndClosesEndsAfterTheMinute() {
    QVERIFY(connectToRobot());
    MainWindow& w = *window;
    robot.reset();
    QVERIFY(showsRetrying());
    QElapsedTimer clock;
    clock.start();
    QVERIFY(lab.enter(lab.robotSideB()));
    QTcpServer peer;
    const bool listening = peer.listen(QHostAddress(QLatin1String(NetLab::kRobotAddressB)), 9023);
    QVERIFY(lab.enter(lab.appSide()));
    QVERIFY2(listening, qPrintable(peer.errorString()));
    int accepted = 0;
    connect(&peer, &QTcpServer::newConnection, &peer, [&peer, &accepted] {
        while (QTcpSocket* socket = peer.nextPendingConnection()) {
            ++accepted;
            socket->close();
            socket->deleteLater();
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(!w.robotLinks()->wifi().isRetrying() && !w.robotLinks()->wifi().isConnected(),
                             90000);
    const qint64 elapsed = clock.elapsed();
    qInfo("%d connections accepted and closed; idle after %lld ms", accepted, elapsed);
    QVERIFY(accepted >= 1);
    QVERIFY2(elapsed < 70000, qPrintable(QString::number(elapsed)));
    QVERIFY(accepted <= 61);
    QCOMPARE(w.toast()->text(), en("wifi_retry_gave_up"));
    QCOMPARE(w.wifiConnectBtn->text(), en("connect"));
    QVERIFY(w.wifiRetryLabel->isHidden());
    QCOMPARE(w.deviceListBox->count(), 0);
    // Idle for good: a further connection ends the wait at once and fails.
    const int before = accepted;
    QVERIFY(!QTest::qWaitFor([&] { return accepted > before; }, 2500));
}

QTEST_MAIN(WifiReconnect)
#include "test_wifireconnect.moc"
