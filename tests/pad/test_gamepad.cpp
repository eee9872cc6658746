// The game controller: what sticks, shoulders and triggers mean (tables against the on-screen
// joystick's own numbers), and the poller against SDL's virtual joystick: plugging, readings,
// unplugging, and which controller is used when there are two.
#include <QSignalSpy>
#include <QtTest>

#include "pad/gamepadmapping.h"
#include "pad/gamepadpoller.h"
#include "virtualpad.h"

using Pair = QPair<int, int>;

class TestGamepad : public QObject {
    Q_OBJECT

private slots:
    void stickValues_data();
    void stickValues();
    void stickKnobStaysOnTheDisc();
    void turnCode_data();
    void turnCode();
    void heightDirection_data();
    void heightDirection();

    void pollerPlugReadUnplug();
    void firstControllerIsUsed();
    void readingAtRestIsNotReported();
    void restingControllerIsReadLessOften();
    void ownerPacesARestingController();
};

void TestGamepad::stickValues_data() {
    QTest::addColumn<int>("ax");
    QTest::addColumn<int>("ay");
    QTest::addColumn<int>("maxValue");
    QTest::addColumn<Pair>("values");

    QTest::newRow("at rest") << 0 << 0 << 50 << Pair(0, 0);
    QTest::newRow("drift inside the dead zone") << 5000 << -5000 << 50 << Pair(0, 0);
    QTest::newRow("on the dead zone's edge") << 7849 << 0 << 50 << Pair(0, 0);
    QTest::newRow("just beyond it: the knob's first pixel gives 0 too") << 8200 << 0 << 50 << Pair(0, 0);
    QTest::newRow("just beyond it leftward: one pixel gives -1") << -8200 << 0 << 50 << Pair(-1, 0);
    QTest::newRow("full right") << 32767 << 0 << 50 << Pair(50, 0);
    QTest::newRow("full left") << -32768 << 0 << 50 << Pair(-50, 0);
    QTest::newRow("full forward (up)") << 0 << -32768 << 50 << Pair(0, 50);
    QTest::newRow("full back (down)") << 0 << 32767 << 50 << Pair(0, -50);
    QTest::newRow("half right") << 20308 << 0 << 50 << Pair(25, 0);
    QTest::newRow("corner of the gate: on the rim, as a drag far up-right")
        << 32767 << -32768 << 50 << Pair(35, 36);
    QTest::newRow("corner down-right") << 32767 << 32767 << 50 << Pair(35, -35);
    QTest::newRow("maxValue 30") << 32767 << 0 << 30 << Pair(30, 0);
}

void TestGamepad::stickValues() {
    QFETCH(int, ax);
    QFETCH(int, ay);
    QFETCH(int, maxValue);
    QFETCH(Pair, values);
    QCOMPARE(gamepad::stickValues(ax, ay, maxValue), values);
}

void TestGamepad::stickKnobStaysOnTheDisc() {
    // Every stick position puts the knob on the disc, or on the view's own rim point, which its
    // truncation can leave a fraction of a pixel outside (up and left).
    const JoystickDisc disc;
    for (int ax = -32768; ax <= 32767; ax += 1023)
        for (int ay = -32768; ay <= 32767; ay += 1023) {
            const QPoint knob = gamepad::stickKnob(ax, ay);
            QVERIFY2(disc.distance(knob) < disc.radius() + 1,
                     qPrintable(QStringLiteral("%1,%2").arg(ax).arg(ay)));
        }
}

void TestGamepad::turnCode_data() {
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("code");
    QTest::newRow("none") << false << false << 1 << 0;
    QTest::newRow("left") << true << false << 0 << 1;
    QTest::newRow("right") << false << true << 0 << 2;
    QTest::newRow("right added while left turns: left keeps on") << true << true << 1 << 1;
    QTest::newRow("left added while right turns: right keeps on") << true << true << 2 << 2;
    QTest::newRow("both at once from rest") << true << true << 0 << 0;
    QTest::newRow("the first let go: the other turns") << false << true << 1 << 2;
}

void TestGamepad::turnCode() {
    QFETCH(bool, left);
    QFETCH(bool, right);
    QFETCH(int, previous);
    QFETCH(int, code);
    QCOMPARE(gamepad::turnCode(left, right, previous), code);
}

void TestGamepad::heightDirection_data() {
    QTest::addColumn<int>("leftTrigger");
    QTest::addColumn<int>("rightTrigger");
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("direction");
    QTest::newRow("neither") << 0 << 0 << 0 << 0;
    QTest::newRow("left past half lowers") << 20000 << 0 << 0 << -1;
    QTest::newRow("right past half raises") << 0 << 32767 << 0 << 1;
    QTest::newRow("left below half does not start") << 12000 << 0 << 0 << 0;
    QTest::newRow("left held, eased below half: still held") << 12000 << 0 << -1 << -1;
    QTest::newRow("left eased below a quarter: let go") << 8000 << 0 << -1 << 0;
    QTest::newRow("right held, left added: right wins") << 32767 << 32767 << 1 << 1;
    QTest::newRow("both at once from rest") << 32767 << 32767 << 0 << 0;
}

void TestGamepad::heightDirection() {
    QFETCH(int, leftTrigger);
    QFETCH(int, rightTrigger);
    QFETCH(int, previous);
    QFETCH(int, direction);
    QCOMPARE(gamepad::heightDirection(leftTrigger, rightTrigger, previous), direction);
}

void TestGamepad::pollerPlugReadUnplug() {
    VirtualPad pad;
    GamepadPoller poller;
    QVERIFY(poller.isAvailable());
    QSignalSpy connected(&poller, &GamepadPoller::connectedChanged);
    QSignalSpy changed(&poller, &GamepadPoller::stateChanged);
    poller.start();
    QVERIFY(!poller.isConnected());

    QVERIFY(pad.plug("first pad"));
    QVERIFY(connected.wait(2000));
    QCOMPARE(connected.takeFirst(), (QVariantList{true, QStringLiteral("first pad")}));
    QVERIFY(poller.isConnected());

    pad.setAxis(GamepadState::LeftY, -32768);
    pad.setButton(GamepadState::East, true);
    QVERIFY(changed.wait(2000));
    const auto reading = changed.takeLast().at(0).value<GamepadState>();
    QCOMPARE(reading.axis(GamepadState::LeftY), -32768);
    QVERIFY(reading.pressed(GamepadState::East));
    QVERIFY(!reading.pressed(GamepadState::South));

    pad.unplug();
    QVERIFY(connected.wait(2000));
    QCOMPARE(connected.takeFirst(), (QVariantList{false, QStringLiteral("first pad")}));
    QVERIFY(!poller.isConnected());
    QCOMPARE(poller.state(), GamepadState());

    // Plugged in again while the program runs: used at once.
    QVERIFY(pad.plug("first pad"));
    QVERIFY(connected.wait(2000));
    QVERIFY(poller.isConnected());
}

void TestGamepad::firstControllerIsUsed() {
    VirtualPad first, second;
    QVERIFY(first.plug("first pad"));
    QVERIFY(second.plug("second pad"));
    GamepadPoller poller;
    poller.start();
    QCOMPARE(poller.name(), QStringLiteral("first pad"));

    QSignalSpy changed(&poller, &GamepadPoller::stateChanged);
    second.setButton(GamepadState::South, true);
    poller.poll();
    QCOMPARE(changed.count(), 0);

    QSignalSpy connected(&poller, &GamepadPoller::connectedChanged);
    first.unplug();
    poller.poll();
    QCOMPARE(connected.count(), 2);
    QCOMPARE(connected.at(0), (QVariantList{false, QStringLiteral("first pad")}));
    QCOMPARE(connected.at(1), (QVariantList{true, QStringLiteral("second pad")}));
    // The second pad's held button is its first reading.
    QCOMPARE(changed.count(), 1);
    QVERIFY(poller.state().pressed(GamepadState::South));
}

void TestGamepad::readingAtRestIsNotReported() {
    VirtualPad pad;
    QVERIFY(pad.plug());
    GamepadPoller poller;
    QSignalSpy changed(&poller, &GamepadPoller::stateChanged);
    poller.start();
    for (int i = 0; i < 5; ++i) poller.poll();
    QCOMPARE(changed.count(), 0);
    pad.setAxis(GamepadState::RightTrigger, 30000);
    poller.poll();
    poller.poll();
    QCOMPARE(changed.count(), 1);
}

void TestGamepad::restingControllerIsReadLessOften() {
    VirtualPad pad;
    GamepadPoller poller;
    poller.start();
    QCOMPARE(poller.interval(), GamepadPoller::kSearchIntervalMs);
    QVERIFY(pad.plug());
    QTRY_COMPARE(poller.interval(), GamepadPoller::kReadIntervalMs);
    QTRY_COMPARE_WITH_TIMEOUT(poller.interval(), GamepadPoller::kRestIntervalMs, 5000);
    pad.setAxis(GamepadState::LeftX, 20000);
    QTRY_COMPARE(poller.interval(), GamepadPoller::kReadIntervalMs);
    pad.unplug();
    QTRY_COMPARE(poller.interval(), GamepadPoller::kSearchIntervalMs);
}

void TestGamepad::ownerPacesARestingController() {
    VirtualPad pad;
    GamepadPoller poller;
    QSignalSpy connected(&poller, &GamepadPoller::connectedChanged);
    QSignalSpy changed(&poller, &GamepadPoller::stateChanged);
    poller.setOwnerPacedRest(true);
    poller.start();
    // No timer of its own while it looks for a controller: the owner's calls search.
    QCOMPARE(poller.interval(), 0);
    QVERIFY(pad.plug());
    poller.restPoll();
    QCOMPARE(connected.count(), 1);
    QCOMPARE(poller.interval(), GamepadPoller::kReadIntervalMs);
    // Settled: the timer stops and a resting reading is taken only when the owner asks.
    QTRY_COMPARE_WITH_TIMEOUT(poller.interval(), 0, 5000);
    pad.setAxis(GamepadState::LeftX, 20000);
    poller.restPoll();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(poller.interval(), GamepadPoller::kReadIntervalMs);
    // While the timer reads, the owner's calls add nothing.
    pad.setAxis(GamepadState::LeftX, -20000);
    poller.restPoll();
    QCOMPARE(changed.count(), 1);
    QTRY_COMPARE(changed.count(), 2);
    // Handed back: the poller's own rest pace, then its search once the controller is gone.
    QTRY_COMPARE_WITH_TIMEOUT(poller.interval(), 0, 5000);
    poller.setOwnerPacedRest(false);
    QCOMPARE(poller.interval(), GamepadPoller::kRestIntervalMs);
    pad.unplug();
    QTRY_COMPARE(poller.interval(), GamepadPoller::kSearchIntervalMs);
    poller.setOwnerPacedRest(true);
    QCOMPARE(poller.interval(), 0);
    // Stopped by its owner, it stays stopped.
    poller.stop();
    QVERIFY(pad.plug());
    poller.restPoll();
    QCOMPARE(connected.count(), 2);
}

QTEST_GUILESS_MAIN(TestGamepad)
#include "test_gamepad.moc"
