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
    void restingControllerIsWatchedNotRead();
    void stoppedWhileRestingStaysStopped();
    void ownerPacesTheSearch();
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

void TestGamepad::restingControllerIsWatchedNotRead() {
    VirtualPad pad;
    GamepadPoller poller;
    QSignalSpy changed(&poller, &GamepadPoller::stateChanged);
    poller.start();
    QCOMPARE(poller.interval(), GamepadPoller::kSearchIntervalMs);
    QVERIFY(pad.plug());
    QTRY_COMPARE(poller.interval(), GamepadPoller::kReadIntervalMs);
    QTRY_VERIFY_WITH_TIMEOUT(poller.isResting(), 5000);
    QCOMPARE(poller.interval(), 0);
    // At rest the watch checks on its own thread and this one reads nothing, though its event
    // loop runs all the while.
    const int reads = poller.reads();
    const int checks = poller.watchChecks();
    QTRY_VERIFY(poller.watchChecks() >= checks + 10);
    QCOMPARE(poller.reads(), reads);
    QCOMPARE(changed.count(), 0);

    // The first move is read here as it is, and the timer reads again.
    pad.setAxis(GamepadState::LeftX, 20000);
    pad.setButton(GamepadState::South, true);
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<GamepadState>(), pad.expected());
    QVERIFY(!poller.isResting());
    QCOMPARE(poller.interval(), GamepadPoller::kReadIntervalMs);

    // Pulled out while resting: found gone, and the search starts again.
    QTRY_VERIFY_WITH_TIMEOUT(poller.isResting(), 5000);
    pad.unplug();
    QTRY_COMPARE(poller.interval(), GamepadPoller::kSearchIntervalMs);
    QVERIFY(!poller.isConnected());
    QVERIFY(!poller.isResting());
}

void TestGamepad::stoppedWhileRestingStaysStopped() {
    VirtualPad pad;
    QVERIFY(pad.plug());
    GamepadPoller poller;
    QSignalSpy changed(&poller, &GamepadPoller::stateChanged);
    poller.start();
    QTRY_VERIFY_WITH_TIMEOUT(poller.isResting(), 5000);
    poller.stop();
    QVERIFY(!poller.isResting());
    const int checks = poller.watchChecks();
    pad.setAxis(GamepadState::LeftY, -30000);
    // The watch would have seen this within a few of its checks; the poller waits for its owner.
    QTest::qWait(10 * RestWatch::kCheckIntervalMs);
    QCOMPARE(poller.watchChecks(), checks);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(poller.interval(), 0);
}

void TestGamepad::ownerPacesTheSearch() {
    VirtualPad pad;
    GamepadPoller poller;
    QSignalSpy connected(&poller, &GamepadPoller::connectedChanged);
    poller.setOwnerPacedSearch(true);
    poller.start();
    // No timer of its own while it looks for a controller: the owner's calls search.
    QCOMPARE(poller.interval(), 0);
    QVERIFY(pad.plug());
    poller.searchPoll();
    QCOMPARE(connected.count(), 1);
    QCOMPARE(poller.interval(), GamepadPoller::kReadIntervalMs);
    // At rest, and while the timer reads, the owner's calls read nothing.
    QTRY_VERIFY_WITH_TIMEOUT(poller.isResting(), 5000);
    const int reads = poller.reads();
    poller.searchPoll();
    QCOMPARE(poller.reads(), reads);
    // Gone: the owner searches again, or the poller's own timer once handed back.
    pad.unplug();
    QTRY_COMPARE(connected.count(), 2);
    QCOMPARE(poller.interval(), 0);
    poller.setOwnerPacedSearch(false);
    QCOMPARE(poller.interval(), GamepadPoller::kSearchIntervalMs);
    poller.setOwnerPacedSearch(true);
    QCOMPARE(poller.interval(), 0);
    // Stopped by its owner, it stays stopped.
    poller.stop();
    QVERIFY(pad.plug());
    poller.searchPoll();
    QCOMPARE(connected.count(), 2);
}

QTEST_GUILESS_MAIN(TestGamepad)
#include "test_gamepad.moc"
