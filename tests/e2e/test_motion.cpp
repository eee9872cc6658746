// Walking from the keys, the direction pad, the joystick and the turn buttons, against the virtual
// robot over the serial port: the exact bytes on the wire for sequences of input, the looks the
// keys give the pad and the orange buttons, and input that must send nothing new.
#include <QApplication>
#include <QRegularExpression>
#include <QtTest>

#include "livewindow.h"
#include "widgets/controlbutton.h"

namespace {

// A point on the shape of each pad button, in the button's own coordinates (index 1 to 4).
QPoint padPoint(int index) {
    switch (index) {
        case 1:
            return {86, 30};
        case 2:
            return {86, 60};
        case 3:
            return {30, 86};
        case 4:
            return {60, 86};
        default:
            return {45, 45};
    }
}

ControlButton* padButton(MainWindow& w, int index) {
    ControlOrientionView* pad = w.orientionView;
    const QList<ControlButton*> buttons{pad->centerBtn, pad->upBtn, pad->downBtn, pad->leftBtn,
                                        pad->rightBtn};
    return buttons.value(index);
}

Qt::Key keyOf(const QString& name) {
    if (name == "Shift") return Qt::Key_Shift;
    if (name == "Space") return Qt::Key_Space;
    return static_cast<Qt::Key>(Qt::Key_A + (name.at(0).toLatin1() - 'A'));
}

// A mouse move with a button held. QTest's own move does not carry the held button on every
// platform, and widgets without mouse tracking only see moves that do.
void dragTo(QWidget* widget, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

bool heldLook(QPushButton* button) { return !button->styleSheet().contains(QLatin1String(":hover")); }

// Every message is a walking message with speeds the controls can give.
bool onlyWalkingMessages(const QByteArray& bytes, QString* bad) {
    static const QRegularExpression walk(QStringLiteral("^C\\|(-?\\d+)\\|(-?\\d+)\\|([012])$"));
    const QStringList messages = QString::fromLatin1(bytes).split('&', Qt::SkipEmptyParts);
    for (const QString& m : messages) {
        const auto match = walk.match(m);
        if (!match.hasMatch() || qAbs(match.captured(1).toInt()) > 50 ||
            qAbs(match.captured(2).toInt()) > 50) {
            *bad = m;
            return false;
        }
    }
    return bytes.isEmpty() || bytes.endsWith('&');
}

}  // namespace

class MotionEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void inputSequences_data();
    void inputSequences();

    void heldKeysShowOnPadAndTurnButton();
    void inactiveWindowStopsAndForgetsKeys();
    void keysThroughTheFocusedPad();
    void strayKeysSendNothing_data();
    void strayKeysSendNothing();
    void strayMouseOnControls();
    void focusLostInTheMiddleOfADrag();

private:
    void run(const QString& step);
    std::unique_ptr<LiveWindow> live;
};

void MotionEndToEnd::init() {
    live = std::make_unique<LiveWindow>();
    QVERIFY2(live->start(), "window not connected to the virtual robot");
}

void MotionEndToEnd::cleanup() { live.reset(); }

// One step of a scenario:
//   hold K / letgo K / tap K    a key held with auto-repeat, let go, or pressed and released once
//   scans N                     wait for N key scans
//   pad I down / pad I up       mouse press and release on pad button I; stop: click the centre
//   joy X Y down / joy up       mouse on the walking joystick at (X, Y)
//   left down / left up         the turn-left button; right down / right up likewise
//   tab I                       choose tab I
void MotionEndToEnd::run(const QString& step) {
    MainWindow& w = live->window();
    const QStringList p = step.split(' ');
    const QString& verb = p.at(0);
    if (verb == "hold") {
        live->hold(keyOf(p.at(1)));
    } else if (verb == "letgo") {
        live->letGo(keyOf(p.at(1)));
    } else if (verb == "tap") {
        live->press(keyOf(p.at(1)));
        live->release(keyOf(p.at(1)));
    } else if (verb == "scans") {
        QVERIFY(live->waitScans(p.at(1).toInt()));
    } else if (verb == "pad") {
        QPushButton* b = padButton(w, p.at(1).toInt());
        const QPoint at = padPoint(p.at(1).toInt());
        if (p.at(2) == "down")
            QTest::mousePress(b, Qt::LeftButton, {}, at);
        else
            QTest::mouseRelease(b, Qt::LeftButton, {}, at);
    } else if (verb == "stop") {
        QTest::mouseClick(w.orientionView->centerBtn, Qt::LeftButton, {}, padPoint(0));
    } else if (verb == "joy") {
        if (p.at(1) == "up")
            QTest::mouseRelease(w.moveView, Qt::LeftButton, {}, QPoint(125, 125));
        else
            QTest::mousePress(w.moveView, Qt::LeftButton, {}, QPoint(p.at(1).toInt(), p.at(2).toInt()));
    } else if (verb == "left" || verb == "right") {
        QPushButton* b = verb == "left" ? w.turnLeftBtn : w.turnRightBtn;
        if (p.at(1) == "down")
            QTest::mousePress(b, Qt::LeftButton);
        else
            QTest::mouseRelease(b, Qt::LeftButton);
    } else if (verb == "tab") {
        w.tabWidget->setCurrentIndex(p.at(1).toInt());
    } else {
        QFAIL(qPrintable("unknown step " + step));
    }
}

void MotionEndToEnd::inputSequences_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("wire");

    // The arithmetic of walking has its own table (tests/app/test_walking.cpp); these rows check
    // that each input reaches it and that its result reaches the wire.

    QTest::newRow("W held sends once, release stops")
        << QStringList{"hold W", "scans 3", "letgo W", "scans 2"} << QByteArray("C|0|25|0&C|0|0|0&");
    QTest::newRow("W then A, releasing A goes back to full speed once")
        << QStringList{"hold W", "scans 2", "hold A", "scans 2", "letgo A", "scans 3", "letgo W", "scans 2"}
        << QByteArray("C|0|25|0&C|-12|12|0&C|0|25|0&C|0|0|0&");
    QTest::newRow("W and Q, releasing Q doubles in passing")
        << QStringList{"hold W", "scans 2", "hold Q", "scans 2", "letgo Q", "scans 2", "letgo W", "scans 2"}
        << QByteArray("C|0|25|0&C|0|25|1&C|0|50|0&C|0|25|0&C|0|0|0&");
    QTest::newRow("S while W is held is ignored")
        << QStringList{"hold W", "scans 2", "hold S", "scans 2", "letgo S", "scans 2", "letgo W", "scans 2"}
        << QByteArray("C|0|25|0&C|0|0|0&");
    QTest::newRow("stop button always sends")
        << QStringList{"stop", "stop"} << QByteArray("C|0|0|0&C|0|0|0&");
    QTest::newRow("pad forward and key A")
        << QStringList{"pad 1 down", "hold A", "scans 2", "letgo A", "scans 2", "pad 1 up"}
        << QByteArray("C|0|25|0&C|-12|12|0&C|0|25|0&C|0|0|0&");
    QTest::newRow("pad buttons") << QStringList{"pad 1 down", "pad 1 up",   "pad 2 down",
                                                "pad 2 up",   "pad 4 down", "pad 4 up"}
                                 << QByteArray("C|0|25|0&C|0|0|0&C|0|-25|0&C|0|0|0&C|25|0|0&C|0|0|0&");
    QTest::newRow("joystick at its right rim")
        << QStringList{"joy 225 125 down", "joy up"} << QByteArray("C|50|0|0&C|0|0|0&");
    QTest::newRow("joystick less than one step from the centre sends nothing")
        << QStringList{"joy 126 126 down", "joy up"} << QByteArray();
    QTest::newRow("turn buttons") << QStringList{"left down", "left up", "right down", "right up"}
                                  << QByteArray("C|0|0|1&C|0|0|0&C|0|0|2&C|0|0|0&");
    QTest::newRow("turn button held keeps turning under W")
        << QStringList{"left down", "hold W", "scans 2", "letgo W", "scans 2", "left up"}
        << QByteArray("C|0|0|1&C|0|25|1&C|0|0|1&C|0|0|0&");
    QTest::newRow("keys on page 1 send nothing")
        << QStringList{"tab 1",   "hold W",  "scans 2", "hold A", "scans 2",
                       "letgo A", "letgo W", "scans 2", "tap Q",  "scans 2"}
        << QByteArray();
    // The walk that W started must end when W is let go, even on another tab.
    QTest::newRow("W let go on page 1 stops the walk")
        << QStringList{"hold W", "scans 2", "tab 1", "letgo W", "scans 2", "tab 0", "scans 2"}
        << QByteArray("C|0|25|0&C|0|0|0&");
    // An unrelated key must not double the speed that the pad or the joystick gives.
    QTest::newRow("stray keys under the pad keep its speed")
        << QStringList{"pad 1 down", "tap X",     "scans 2", "tap Shift",
                       "scans 2",    "tap Space", "scans 2", "pad 1 up"}
        << QByteArray("C|0|25|0&C|0|0|0&");
}

void MotionEndToEnd::inputSequences() {
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, wire);
    for (const QString& step : steps) {
        run(step);
        if (QTest::currentTestFailed()) return;
    }
    QCOMPARE(live->sent(), wire);
}

void MotionEndToEnd::heldKeysShowOnPadAndTurnButton() {
    MainWindow& w = live->window();
    live->hold(Qt::Key_W);
    live->hold(Qt::Key_Q);
    QVERIFY(live->waitScans(2));
    QVERIFY(heldLook(w.orientionView->upBtn));
    QVERIFY(!heldLook(w.orientionView->downBtn));
    QVERIFY(w.turnLeftBtn->styleSheet().contains("#FF7800"));
    QVERIFY(!w.turnLeftBtn->styleSheet().contains(":hover"));
    QVERIFY(w.turnRightBtn->styleSheet().contains(":hover"));

    live->letGo(Qt::Key_Q);
    QVERIFY(live->waitScans(2));
    QVERIFY(heldLook(w.orientionView->upBtn));
    QVERIFY(w.turnLeftBtn->styleSheet().contains(":hover"));

    live->letGo(Qt::Key_W);
    QVERIFY(live->waitScans(2));
    QVERIFY(!heldLook(w.orientionView->upBtn));
    QVERIFY(live->sent().endsWith("C|0|25|0&C|0|0|0&"));
}

void MotionEndToEnd::inactiveWindowStopsAndForgetsKeys() {
    MainWindow& w = live->window();
    live->hold(Qt::Key_W);
    QVERIFY(live->waitScans(2));
    QVERIFY(heldLook(w.orientionView->upBtn));
    QCOMPARE(live->sent(), QByteArray("C|0|25|0&"));

    // The keyboard now types into the other window: no more events for W reach this one.
    live->stopRepeat(Qt::Key_W);
    QVERIFY(live->deactivate());
    QTRY_COMPARE_WITH_TIMEOUT(live->sent(), QByteArray("C|0|25|0&C|0|0|0&"), 3000);
    QTRY_VERIFY(!heldLook(w.orientionView->upBtn));

    // Back in this window, W is forgotten: nothing walks again.
    QVERIFY(live->activate());
    QVERIFY(live->waitScans(3));
    QCOMPARE(live->sent(), QByteArray("C|0|25|0&C|0|0|0&"));
}

void MotionEndToEnd::keysThroughTheFocusedPad() {
    // The way a keyboard reaches the window: the pad has the focus and passes the keys on.
    MainWindow& w = live->window();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.orientionView));
    live->hold(Qt::Key_D, w.orientionView);
    QVERIFY(live->waitScans(2));
    live->letGo(Qt::Key_D);
    QVERIFY(live->waitScans(2));
    QCOMPARE(live->sent(), QByteArray("C|25|0|0&C|0|0|0&"));
}

void MotionEndToEnd::strayKeysSendNothing_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::newRow("Shift") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << QString();
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << QString("\x1b");
    QTest::newRow("F1") << int(Qt::Key_F1) << 0 << QString();
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << QString("\t");
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << QString("\r");
    QTest::newRow("Space") << int(Qt::Key_Space) << 0 << QString(" ");
    QTest::newRow("arrow up") << int(Qt::Key_Up) << 0 << QString();
    QTest::newRow("digit") << int(Qt::Key_5) << 0 << QString("5");
    QTest::newRow("X") << int(Qt::Key_X) << 0 << QString("x");
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier) << QString("\x17");
    QTest::newRow("accented letter") << int(Qt::Key_Eacute) << 0 << QString::fromUtf8("é");
    QTest::newRow("two characters") << int(Qt::Key_unknown) << 0 << QString::fromUtf8("ww");
}

void MotionEndToEnd::strayKeysSendNothing() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    MainWindow& w = live->window();
    // Pressed, auto-repeated, released, and released again without a press.
    for (bool autoRepeat : {false, true, true, false}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text, autoRepeat);
        QApplication::sendEvent(&w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text, autoRepeat);
        QApplication::sendEvent(&w, &release);
    }
    QKeyEvent lone(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text);
    QApplication::sendEvent(&w, &lone);
    QVERIFY(live->waitScans(2));
    QCOMPARE(live->sent(), QByteArray());
    QVERIFY(!heldLook(w.turnLeftBtn) && !heldLook(w.turnRightBtn));
}

void MotionEndToEnd::strayMouseOnControls() {
    MainWindow& w = live->window();
    // Right and middle buttons on the pad act on nothing.
    for (int i = 0; i <= 4; ++i) {
        for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
            QTest::mousePress(padButton(w, i), b, {}, padPoint(i));
            QTest::mouseRelease(padButton(w, i), b, {}, padPoint(i));
        }
    }
    QCOMPARE(live->sent(), QByteArray());

    // A press outside the joystick's base, a drag far beyond the widget on every side, and a
    // release: the knob stays on the rim and the speeds stay within the walking range.
    QTest::mousePress(w.moveView, Qt::LeftButton, {}, QPoint(2, 2));
    for (const QPoint& p : {QPoint(5000, 125), QPoint(-5000, -5000), QPoint(125, 99999), QPoint(-1, 0)})
        dragTo(w.moveView, p);
    QTest::mouseRelease(w.moveView, Qt::LeftButton, {}, QPoint(-3000, 40));
    // A press on the pad dragged away from its button and released elsewhere.
    QTest::mousePress(w.orientionView->rightBtn, Qt::LeftButton, {}, padPoint(4));
    dragTo(w.orientionView->rightBtn, QPoint(900, -900));
    QTest::mouseRelease(w.orientionView->rightBtn, Qt::LeftButton, {}, QPoint(900, -900));
    // Other mouse buttons on the joystick act as the left one does.
    QTest::mousePress(w.moveView, Qt::RightButton, {}, QPoint(225, 125));
    QTest::mouseRelease(w.moveView, Qt::RightButton, {}, QPoint(225, 125));

    const QByteArray bytes = live->sent();
    QString bad;
    QVERIFY2(onlyWalkingMessages(bytes, &bad), qPrintable(bad));
    // The knob on the rim towards each pointer position, then let go; the pad's right button,
    // then off it; the joystick's right rim with the right button.
    QCOMPARE(bytes, QByteArray("C|50|0|0&C|-36|36|0&C|0|-50|0&C|-36|36|0&C|0|0|0&"
                               "C|25|0|0&C|0|0|0&C|50|0|0&C|0|0|0&"));
}

void MotionEndToEnd::focusLostInTheMiddleOfADrag() {
    MainWindow& w = live->window();
    QTest::mousePress(w.moveView, Qt::LeftButton, {}, QPoint(125, 40));
    dragTo(w.moveView, QPoint(130, 30));
    // Focus goes elsewhere in the window, then to another window, while the button is held.
    w.comConnectBtn->setFocus();
    dragTo(w.moveView, QPoint(140, 30));
    QVERIFY(live->deactivate());
    QTRY_VERIFY_WITH_TIMEOUT(live->sent().endsWith("C|0|0|0&"), 3000);
    dragTo(w.moveView, QPoint(300, 300));
    QTest::mouseRelease(w.moveView, Qt::LeftButton, {}, QPoint(300, 300));
    QVERIFY(live->activate());
    QVERIFY(live->waitScans(1));

    const QByteArray bytes = live->sent();
    QString bad;
    QVERIFY2(onlyWalkingMessages(bytes, &bad), qPrintable(bad));
    QVERIFY2(bytes.endsWith("C|0|0|0&"), bytes.constData());
    QVERIFY(w.serialPort()->isOpen());
}

QTEST_MAIN(MotionEndToEnd)
#include "test_motion.moc"
