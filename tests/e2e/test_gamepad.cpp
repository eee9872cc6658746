// Driving with a game controller (SDL's virtual joystick, attached here) against the virtual robot
// over the serial port: the exact bytes on the wire for sticks, shoulders, triggers and buttons on
// both tabs, with the keys, the mouse and a controller pulled out mid-walk.
#include <QtTest>

#include "editor/actiondocument.h"
#include "editor/actioneditdlg.h"
#include "editor/editorpreview.h"
#include "editor/servopanel.h"
#include "link/protocol.h"
#include "livewindow.h"
#include "pad/gamepadpoller.h"
#include "preview/posepanel.h"
#include "preview/robotpreviewwindow.h"
#include "ui/toasttip.h"
#include "virtualpad.h"

namespace {

using G = GamepadState;

G::Button buttonOf(const QString& name) {
    static const QHash<QString, G::Button> names{
        {"A", G::South}, {"B", G::East}, {"LB", G::LeftShoulder}, {"RB", G::RightShoulder}, {"X", G::West}};
    return names.value(name, G::ButtonCount);
}

Qt::Key keyOf(const QString& name) { return static_cast<Qt::Key>(Qt::Key_A + (name.at(0).toLatin1() - 'A')); }

QByteArray heights(int from, int to) {
    QByteArray bytes;
    for (int z = from; z != to + (to > from ? 1 : -1); z += to > from ? 1 : -1)
        bytes += "F|0|0|0|0|0|" + QByteArray::number(z) + "&";
    return bytes;
}

}  // namespace

class GamepadEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void inputSequences_data();
    void inputSequences();

    void knobsFollowTheSticks();
    void triggersMoveTheHeight();
    void plugWhileRunningShowsInTheStatusGroup();
    void firstPushOutOfRestReachesTheRobot();
    void unplugMidWalkStopsOnceWithAToast();
    void unplugMidPoseLetsGo();
    void nothingWhileTheEditorShows();
    void posesTheBodyInTheEditorsPreview();

private:
    void run(const QString& step);
    // Waits until the window has read what the test set on the controller.
    bool settle();
    void reactivateAfterToast();

    std::unique_ptr<VirtualPad> pad;
    std::unique_ptr<LiveWindow> live;
};

void GamepadEndToEnd::init() {
    pad = std::make_unique<VirtualPad>();
    live = std::make_unique<LiveWindow>();
    QVERIFY2(live->start(), "window not connected to the virtual robot");
    QVERIFY(live->window().gamepadPoller()->isAvailable());
    QVERIFY(pad->plug());
    QTRY_VERIFY(live->window().gamepadPoller()->isConnected());
}

void GamepadEndToEnd::cleanup() {
    live.reset();
    pad.reset();
}

bool GamepadEndToEnd::settle() {
    GamepadPoller* poller = live->window().gamepadPoller();
    return QTest::qWaitFor([&] { return poller->state() == pad->expected(); }, 5000);
}

// The offscreen platform activates every window it shows, the toast included, where a window
// manager leaves the activation alone: take it back once the toast's activation has arrived.
void GamepadEndToEnd::reactivateAfterToast() {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QTRY_VERIFY(QApplication::activeWindow() == live->window().toast());
    QVERIFY(live->activate());
}

// One step of a scenario:
//   left X Y / right X Y      a stick at (X, Y), controller units, y growing downward
//   press B / release B       a button: A, B, X, LB, RB
//   hold K / letgo K / scans N   keys, as in the walking tests
//   tab I                     choose tab I
void GamepadEndToEnd::run(const QString& step) {
    const QStringList p = step.split(' ');
    const QString& verb = p.at(0);
    if (verb == "left" || verb == "right") {
        const bool left = verb == "left";
        pad->setAxis(left ? G::LeftX : G::RightX, p.at(1).toInt());
        pad->setAxis(left ? G::LeftY : G::RightY, p.at(2).toInt());
        QVERIFY(settle());
    } else if (verb == "press" || verb == "release") {
        pad->setButton(buttonOf(p.at(1)), verb == "press");
        QVERIFY(settle());
    } else if (verb == "hold") {
        live->hold(keyOf(p.at(1)));
    } else if (verb == "letgo") {
        live->letGo(keyOf(p.at(1)));
    } else if (verb == "scans") {
        QVERIFY(live->waitScans(p.at(1).toInt()));
    } else if (verb == "tab") {
        live->window().tabWidget->setCurrentIndex(p.at(1).toInt());
    } else {
        QFAIL(qPrintable("unknown step " + step));
    }
}

void GamepadEndToEnd::inputSequences_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("wire");

    QTest::newRow("left stick forward and back to rest")
        << QStringList{"left 0 -32768", "left 0 0"} << QByteArray("C|0|50|0&C|0|0|0&");
    QTest::newRow("stick drift inside the dead zone sends nothing")
        << QStringList{"left 5000 -3000", "left -4000 6000", "left 0 0"} << QByteArray();
    QTest::newRow("half right, full right, a corner: the joystick's own numbers")
        << QStringList{"left 20308 0", "left 32767 0", "left 32767 -32768", "left 0 0"}
        << QByteArray("C|25|0|0&C|50|0|0&C|35|36|0&C|0|0|0&");
    QTest::newRow("a small move within one value sends nothing new")
        << QStringList{"left 0 -32768", "left 300 -32768", "left 0 0"} << QByteArray("C|0|50|0&C|0|0|0&");
    QTest::newRow("shoulders turn") << QStringList{"press LB", "release LB", "press RB", "release RB"}
                                    << QByteArray("C|0|0|1&C|0|0|0&C|0|0|2&C|0|0|0&");
    QTest::newRow("both shoulders: the first held keeps turning")
        << QStringList{"press LB", "press RB", "release LB", "release RB"}
        << QByteArray("C|0|0|1&C|0|0|2&C|0|0|0&");
    QTest::newRow("walking and turning together")
        << QStringList{"left 0 -32768", "press RB", "release RB", "left 0 0"}
        << QByteArray("C|0|50|0&C|0|50|2&C|0|50|0&C|0|0|0&");
    QTest::newRow("B stops, always, and the held stick waits until it moves")
        << QStringList{"left 0 -32768", "press B",       "release B", "press B",
                       "release B",     "left 0 -20308", "left 0 0"}
        << QByteArray("C|0|50|0&C|0|0|0&C|0|0|0&C|0|25|0&C|0|0|0&");
    QTest::newRow("A is the attention button")
        << QStringList{"press A", "release A"} << QByteArray("F|0|0|0|0|0|0&");
    QTest::newRow("attitude tab: left stick shifts, right stick tilts")
        << QStringList{"tab 1", "left 32767 0", "right -32768 0", "right 0 -32768", "left 0 0", "right 0 0"}
        << QByteArray("F|0|0|0|50|0|0&F|0|0|50|50|0|0&F|0|50|0|50|0|0&F|0|50|0|0|0|0&F|0|0|0|0|0|0&");
    QTest::newRow("shoulders do not turn on the attitude tab")
        << QStringList{"tab 1", "press LB", "release LB"} << QByteArray();
    QTest::newRow("changing tab lets go of what the stick held")
        << QStringList{"left 0 -32768", "tab 1", "left 0 -32767", "tab 0"}
        << QByteArray("C|0|50|0&C|0|0|0&F|0|0|0|0|50|0&F|0|0|0|0|0|0&");
    // Keys and controller: the last to change wins, and letting go of one falls back to what
    // the other still holds, never to a value nobody holds.
    QTest::newRow("key A over the held stick, let go: the stick walks on")
        << QStringList{"left 0 -32768", "hold A", "scans 2", "letgo A", "scans 2", "left 0 0"}
        << QByteArray("C|0|50|0&C|-25|0|0&C|0|50|0&C|0|0|0&");
    QTest::newRow("stick over the held key W, let go: W walks on at once")
        << QStringList{"hold W", "scans 2", "left -32768 0", "left 0 0", "scans 1", "letgo W", "scans 2"}
        << QByteArray("C|0|25|0&C|-50|0|0&C|0|25|0&C|0|0|0&");
    QTest::newRow("Q let go while a shoulder turns: the shoulder turns on")
        << QStringList{"press LB", "hold E", "scans 2", "letgo E", "scans 2", "release LB"}
        << QByteArray("C|0|0|1&C|0|0|2&C|0|0|1&C|0|0|0&");
}

void GamepadEndToEnd::inputSequences() {
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, wire);
    for (const QString& step : steps) {
        run(step);
        if (QTest::currentTestFailed()) return;
    }
    QCOMPARE(live->sent(), wire);
}

void GamepadEndToEnd::knobsFollowTheSticks() {
    MainWindow& w = live->window();
    run("left 0 -32768");
    QCOMPARE(w.moveView->pointerPosition(), QPoint(125, 25));
    run("left 0 0");
    QCOMPARE(w.moveView->pointerPosition(), QPoint(125, 125));
    run("tab 1");
    run("left 32767 0");
    run("right 0 32767");
    QCOMPARE(w.moveWidget->pointerPosition(), QPoint(225, 125));
    QCOMPARE(w.rotateWidget->pointerPosition(), QPoint(125, 225));
    QCOMPARE(w.moveView->pointerPosition(), QPoint(125, 125));
}

void GamepadEndToEnd::triggersMoveTheHeight() {
    MainWindow& w = live->window();
    run("tab 1");
    pad->setAxis(G::RightTrigger, 32767);
    QTRY_VERIFY(w.zMoveSlider->value() >= 3);
    pad->setAxis(G::RightTrigger, 0);
    QVERIFY(settle());
    const int top = w.zMoveSlider->value();
    QCOMPARE(w.verticalSlider->value(), top);
    QCOMPARE(live->sent(), heights(1, top));
    live->forget();

    // Held to the bottom: stops at 0, and the steps beyond it send nothing.
    pad->setAxis(G::LeftTrigger, 32767);
    QTRY_COMPARE(w.zMoveSlider->value(), 0);
    pad->setAxis(G::LeftTrigger, 0);
    QVERIFY(settle());
    QCOMPARE(live->sent(), heights(top - 1, 0));
}

void GamepadEndToEnd::plugWhileRunningShowsInTheStatusGroup() {
    MainWindow& w = live->window();
    QCOMPARE(w.gamepadLabel->text(), QStringLiteral("Controller connected"));
    pad->unplug();
    QTRY_COMPARE(w.gamepadLabel->text(), QStringLiteral("No controller"));
    reactivateAfterToast();
    QVERIFY(pad->plug("second life"));
    QTRY_COMPARE(w.gamepadLabel->text(), QStringLiteral("Controller connected"));
    QCOMPARE(w.gamepadImg->toolTip(), QStringLiteral("second life"));
    // Used at once.
    run("left 0 32767");
    run("left 0 0");
    QCOMPARE(live->sent(), QByteArray("C|0|-50|0&C|0|0|0&"));
}

void GamepadEndToEnd::firstPushOutOfRestReachesTheRobot() {
    GamepadPoller* poller = live->window().gamepadPoller();
    QTRY_VERIFY_WITH_TIMEOUT(poller->isResting(), 5000);
    // At rest the window's thread does not read the controller (the key scans still run): the
    // watch checks it on a thread of its own.
    const int reads = poller->reads();
    const int checks = poller->watchChecks();
    QTRY_VERIFY(poller->watchChecks() >= checks + 10);
    QVERIFY(live->waitScans(1));
    QCOMPARE(poller->reads(), reads);
    QCOMPARE(live->sent(), QByteArray());
    // The first push is read at once and goes out as the stick's message.
    pad->setAxis(G::LeftY, -32768);
    QTRY_COMPARE(live->sent(), QByteArray("C|0|50|0&"));
    QVERIFY(!poller->isResting());
    run("left 0 0");
    QCOMPARE(live->sent(), QByteArray("C|0|50|0&C|0|0|0&"));
}

void GamepadEndToEnd::unplugMidWalkStopsOnceWithAToast() {
    MainWindow& w = live->window();
    run("left 0 -32768");
    run("press LB");
    pad->unplug();
    QTRY_VERIFY(!w.gamepadPoller()->isConnected());
    QCOMPARE(live->sent(), QByteArray("C|0|50|0&C|0|50|1&C|0|0|0&"));
    QCOMPARE(w.toast()->kind(), QString());
    QCOMPARE(w.toast()->text(), QStringLiteral("Controller unplugged: the robot stops"));
    QCOMPARE(w.moveView->pointerPosition(), QPoint(125, 125));
    reactivateAfterToast();
    // And stays stopped: the key scans find nothing to send.
    QVERIFY(live->waitScans(2));
    QCOMPARE(live->sent(), QByteArray("C|0|50|0&C|0|50|1&C|0|0|0&"));
}

void GamepadEndToEnd::unplugMidPoseLetsGo() {
    MainWindow& w = live->window();
    run("tab 1");
    run("left 32767 0");
    pad->unplug();
    QTRY_VERIFY(!w.gamepadPoller()->isConnected());
    QCOMPARE(live->sent(), QByteArray("F|0|0|0|50|0|0&F|0|0|0|0|0|0&"));
    QCOMPARE(w.moveWidget->pointerPosition(), QPoint(125, 125));
}

void GamepadEndToEnd::nothingWhileTheEditorShows() {
    MainWindow& w = live->window();
    w.tabWidget->setCurrentIndex(2);
    QTRY_VERIFY(w.editorDialog()->isVisible());
    // The editor reads the robot's positions when it shows, from its own thread: that read is
    // the editor's, and must be out before the wire is looked at.
    QTRY_VERIFY(live->sim().wire().contains("M&"));
    live->forget();
    run("left 0 -32768");
    run("press A");
    run("press LB");
    pad->setAxis(G::RightTrigger, 32767);
    QVERIFY(settle());
    QCOMPARE(w.moveView->pointerPosition(), QPoint(125, 125));
    QCOMPARE(w.zMoveSlider->value(), 0);
    // The tick sends its one stop while the window is inactive; the controller adds nothing.
    const QByteArray wire = live->sent();
    QVERIFY2(wire.isEmpty() || wire == "C|0|0|0&", wire.constData());
}

// With the editor's preview open, the left stick shifts the body in its pose panel, and the robot
// gets the pose as the cards then hold it, in one live move of all servos.
void GamepadEndToEnd::posesTheBodyInTheEditorsPreview() {
    MainWindow& w = live->window();
    w.tabWidget->setCurrentIndex(2);
    QTRY_VERIFY(w.editorDialog()->isVisible());
    QTRY_VERIFY(live->sim().wire().contains("M&"));
    ActionEditDlg* dlg = w.editorDialog();
    dlg->parts().preview->open(QStringLiteral("cn"), dlg->parts().document->actions());
    live->forget();
    run("left 0 -32768");
    PosePanel* panel = dlg->parts().preview->window()->posePanel();
    QTRY_COMPARE(panel->edit().body().x, PosePanel::kRange[PosePanel::X]);
    const QByteArray framed =
        (protocol::moveServosCmd(0, dlg->parts().cards->pose()) + QLatin1Char('&')).toUtf8();
    QTRY_VERIFY(live->sent().endsWith(framed));
    // The main window's own controls stay where they were.
    QCOMPARE(w.moveView->pointerPosition(), QPoint(125, 125));
}

QTEST_MAIN(GamepadEndToEnd)
#include "test_gamepad.moc"
