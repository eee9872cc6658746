// The two connections' states without a window: the transitions by tables, then the objects on a
// pseudo-terminal and on loopback, and the send fan-out choosing the open link.
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "app/robotlinks.h"
#include "pseudoterminal.h"
#include "testtime.h"

using serialstate::State;
using SerialEvent = serialstate::Event;
using WifiState = wifistate::State;
using WifiEvent = wifistate::Event;

// QTest::addColumn and QFETCH keep each table cell by its meta-type, so the four enums are
// registered here, at global scope and by their full names, before the first table uses them.
Q_DECLARE_METATYPE(serialstate::State)
Q_DECLARE_METATYPE(serialstate::Event)
Q_DECLARE_METATYPE(wifistate::State)
Q_DECLARE_METATYPE(wifistate::Event)

class TestLinkStates : public QObject {
    Q_OBJECT

private slots:
    void serialTransitions_data();
    void serialTransitions();
    void wifiTransitions_data();
    void wifiTransitions();
    void serialOpensAndClosesOnTheUsersWord();
    void serialRefusalLeavesItClosed();
    void fanOutWritesToTheOpenSerialPort();
    void receivedReportBecomesVoltageText();
    void wifiRetriesALostRobotAndTakesItBack();
    void wifiRetryDropsTheRobotWhileSerialIsOpen();
};

// Each row is one step of the pure function: state, event, canWait, expected state. canWait
// decides the outcome only where an open port is lost: true leads to Waiting, false straight to
// Closed. The other rows pass true, so they also show that it does not turn other events into a
// wait.
void TestLinkStates::serialTransitions_data() {
    QTest::addColumn<State>("now");
    QTest::addColumn<SerialEvent>("event");
    QTest::addColumn<bool>("canWait");
    QTest::addColumn<State>("after");
    QTest::newRow("closed, opened") << State::Closed << SerialEvent::Opened << true << State::Open;
    QTest::newRow("open, user closes") << State::Open << SerialEvent::UserClosed << true << State::Closed;
    QTest::newRow("open, device lost, named")
        << State::Open << SerialEvent::PortLost << true << State::Waiting;
    QTest::newRow("open, device lost, bare terminal")
        << State::Open << SerialEvent::PortLost << false << State::Closed;
    // An event that arrives after the state has moved on must change nothing. A loss reported when
    // already closed must not start a wait, even with canWait true.
    QTest::newRow("closed, stale loss") << State::Closed << SerialEvent::PortLost << true << State::Closed;
    QTest::newRow("waiting, device back") << State::Waiting << SerialEvent::DeviceBack << true << State::Open;
    QTest::newRow("closed, late return") << State::Closed << SerialEvent::DeviceBack << true << State::Closed;
    QTest::newRow("waiting, user ends the wait")
        << State::Waiting << SerialEvent::UserClosed << true << State::Closed;
    // The other link coming up ends a mere wait but leaves an open port alone, as the next row
    // shows.
    QTest::newRow("waiting, WiFi connects")
        << State::Waiting << SerialEvent::OtherLinkUp << true << State::Closed;
    QTest::newRow("open, WiFi cannot take it")
        << State::Open << SerialEvent::OtherLinkUp << true << State::Open;
}

// Runs once per row. The names and types in QFETCH must match the columns, since they are looked
// up by name at run time.
void TestLinkStates::serialTransitions() {
    QFETCH(State, now);
    QFETCH(SerialEvent, event);
    QFETCH(bool, canWait);
    QFETCH(State, after);
    QCOMPARE(serialstate::next(now, event, canWait), after);
}

// Losing the robot leads to Retrying and not to Closed. The one Closed event serves both for
// giving up a retry and for disconnecting while open, and both end in Closed.
void TestLinkStates::wifiTransitions_data() {
    QTest::addColumn<WifiState>("now");
    QTest::addColumn<WifiEvent>("event");
    QTest::addColumn<WifiState>("after");
    QTest::newRow("closed, connected") << WifiState::Closed << WifiEvent::Connected << WifiState::Open;
    QTest::newRow("open, lost") << WifiState::Open << WifiEvent::Lost << WifiState::Retrying;
    QTest::newRow("retrying, taken back") << WifiState::Retrying << WifiEvent::Connected << WifiState::Open;
    QTest::newRow("retrying, gave up or stopped")
        << WifiState::Retrying << WifiEvent::Closed << WifiState::Closed;
    QTest::newRow("open, user disconnects") << WifiState::Open << WifiEvent::Closed << WifiState::Closed;
    // Without this rule a loss reported after the user disconnected would start retrying again.
    QTest::newRow("closed, late loss") << WifiState::Closed << WifiEvent::Lost << WifiState::Closed;
}

void TestLinkStates::wifiTransitions() {
    QFETCH(WifiState, now);
    QFETCH(WifiEvent, event);
    QFETCH(WifiState, after);
    QCOMPARE(wifistate::next(now, event), after);
}

void TestLinkStates::serialOpensAndClosesOnTheUsersWord() {
    PseudoTerminal pty(PseudoTerminal::Raw);
    QVERIFY(pty.isOpen());
    SerialConnection serial;
    QStringList changes;
    // The signal gives the new state first, but the text is written as before>now, so opening a
    // closed port reads "0>1".
    connect(&serial, &SerialConnection::stateChanged, this, [&](State now, State before) {
        changes << QStringLiteral("%1>%2").arg(int(before)).arg(int(now));
    });
    QString refusal;
    QVERIFY2(serial.open(pty.slavePath(), &refusal), qPrintable(refusal));
    QCOMPARE(serial.state(), State::Open);
    // Ending a wait that is not there changes nothing.
    serial.stopWaiting();
    // The port is open here, and closing it this way must end in Closed, not in Waiting as a lost
    // device would.
    serial.handleDisconnect();
    QCOMPARE(serial.state(), State::Closed);
    QVERIFY(!serial.isOpen());
    // Exactly two entries: the call to stopWaiting above must not have emitted a change either.
    QCOMPARE(changes, (QStringList{"0>1", "1>0"}));
}

void TestLinkStates::serialRefusalLeavesItClosed() {
    SerialConnection serial;
    QSignalSpy changed(&serial, &SerialConnection::stateChanged);
    QString refusal;
    QVERIFY(!serial.open(QStringLiteral("/dev/no-such-robot"), &refusal));
    QVERIFY(!refusal.isEmpty());
    QCOMPARE(serial.state(), State::Closed);
    // A refused open must not pass through Open for a moment, so no signal at all is allowed, not
    // just the right final state.
    QCOMPARE(changed.count(), 0);
}

void TestLinkStates::fanOutWritesToTheOpenSerialPort() {
    PseudoTerminal pty(PseudoTerminal::Raw);
    QVERIFY(pty.isOpen());
    RobotLinks links;
    // Closed links drop the command.
    links.sendCmd(QStringLiteral("C|0|0|0"));
    QString refusal;
    QVERIFY2(links.openSerial(pty.slavePath(), &refusal), qPrintable(refusal));
    links.sendCmd(QStringLiteral("C|0|25|0"));
    QByteArray got;
    // A read may return only part of the command, so the pieces are gathered over the polls. The
    // link adds the closing "&" itself.
    QTRY_VERIFY_WITH_TIMEOUT((got += pty.readAvailable()).contains("C|0|25|0&"), testtime::scaled(5000));
    // Checked after the later command has arrived: had the first been queued instead of dropped,
    // it would have come out ahead of it.
    QVERIFY(!got.contains("C|0|0|0"));
    links.serial().handleDisconnect();
}

// The report carries millivolts: "A|7400&" gives "7.4V". The "K&" message must add no text, so the
// list holds one entry.
void TestLinkStates::receivedReportBecomesVoltageText() {
    RobotLinks links;
    QStringList texts;
    connect(&links, &RobotLinks::voltageText, this, [&](const QString& text) { texts << text; });
    links.handleRecvMsg(QStringLiteral("A|7400&"));
    links.handleRecvMsg(QStringLiteral("K&"));
    QCOMPARE(texts, QStringList{"7.4V"});
}

void TestLinkStates::wifiRetriesALostRobotAndTakesItBack() {
    QTcpServer robot;
    // Port 0 lets the system pick a free one, which is handed to connectTo below. The server goes
    // on listening throughout, so the retry has something to reach.
    QVERIFY(robot.listen(QHostAddress::LocalHost, 0));
    WifiConnection wifi;
    QStringList events;
    connect(&wifi, &WifiConnection::stateChanged, this, [&](WifiState now, WifiState before) {
        events << QStringLiteral("%1>%2").arg(int(before)).arg(int(now));
    });
    connect(&wifi, &WifiConnection::restored, this, [&] { events << QStringLiteral("restored"); });
    connect(&wifi, &WifiConnection::returned, this, [&](const QString& ip) { events << "returned " + ip; });
    QVERIFY(wifi.connectTo(QStringLiteral("127.0.0.1"), QStringLiteral("R1"), robot.serverPort()));
    QCOMPARE(wifi.state(), WifiState::Open);
    // connectTo already reports Open, but the server object notices the connection only once the
    // event loop turns.
    QTRY_VERIFY_WITH_TIMEOUT(robot.hasPendingConnections(), testtime::scaled(5000));
    QTcpSocket* first = robot.nextPendingConnection();
    first->write("A|7400&");
    first->flush();
    // The robot ends the connection: the address is retried, and the retry's connection taken back.
    first->close();
    QTRY_COMPARE_WITH_TIMEOUT(wifi.state(), WifiState::Retrying, testtime::scaled(5000));
    QVERIFY(wifi.isRetrying());
    QTRY_COMPARE_WITH_TIMEOUT(wifi.state(), WifiState::Open, testtime::scaled(10000));
    // With Closed 0, Open 1 and Retrying 2, this fixes the order of the signals too: restored
    // comes before the change back to Open, and returned, with the address, after it.
    QCOMPARE(events, (QStringList{"0>1", "1>2", "restored", "2>1", "returned 127.0.0.1"}));
    wifi.wifiDisconnected();
    QCOMPARE(wifi.state(), WifiState::Closed);
    QVERIFY(!wifi.isRetrying());
}

void TestLinkStates::wifiRetryDropsTheRobotWhileSerialIsOpen() {
    QTcpServer robot;
    QVERIFY(robot.listen(QHostAddress::LocalHost, 0));
    WifiConnection wifi;
    QVERIFY(wifi.connectTo(QStringLiteral("127.0.0.1"), QStringLiteral("R1"), robot.serverPort()));
    QTRY_VERIFY_WITH_TIMEOUT(robot.hasPendingConnections(), testtime::scaled(5000));
    robot.nextPendingConnection()->close();
    QTRY_COMPARE_WITH_TIMEOUT(wifi.state(), WifiState::Retrying, testtime::scaled(5000));
    // Watched from Retrying on, so that any signal counted would come from the retry.
    QSignalSpy restored(&wifi, &WifiConnection::restored);
    // Set while the retry is still running. The server is listening, so without this the retry
    // would end in Open, as in the test before.
    wifi.setOtherLinkUp(true);
    QTRY_COMPARE_WITH_TIMEOUT(wifi.state(), WifiState::Closed, testtime::scaled(10000));
    QCOMPARE(restored.count(), 0);
    QVERIFY(!wifi.isConnected());
}

// Sockets, timers and the QTRY polls need an event loop but no window, so a core application is
// enough.
QTEST_GUILESS_MAIN(TestLinkStates)
#include "test_linkstates.moc"
