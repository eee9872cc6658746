// Body attitude from the two joysticks and the sliders, against the virtual robot over the serial
// port: the attitude messages (a drag's last one and the order of those that went out; a newer
// attitude replaces one still waiting), the two height sliders kept in step, and the attention
// buttons.
#include <QApplication>
#include <QRegularExpression>
#include <QStyleOptionSlider>
#include <QtTest>

#include "livewindow.h"

namespace {

// The event names no changed button and gives `button` as held, which is how a drag looks. It goes
// straight to the widget, so points outside its area arrive too.
void dragTo(QWidget* widget, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Where the slider draws its handle now, under the window's slider style.
QPoint handleCentre(QSlider* s) {
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.orientation = s->orientation();
    opt.minimum = s->minimum();
    opt.maximum = s->maximum();
    opt.tickPosition = s->tickPosition();
    opt.tickInterval = s->tickInterval();
    // A vertical slider that is not inverted has its minimum at the bottom, which the style calls
    // upside down. With the wrong flag the centre would be mirrored along the groove and the press
    // would miss the handle.
    opt.upsideDown = s->orientation() == Qt::Horizontal ? s->invertedAppearance() : !s->invertedAppearance();
    opt.sliderPosition = s->sliderPosition();
    opt.sliderValue = s->value();
    opt.singleStep = s->singleStep();
    opt.pageStep = s->pageStep();
    opt.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s).center();
}

// Drags the handle with the mouse one pixel at a time until the slider shows `target`.
bool dragSlider(QSlider* s, int target) {
    QPoint at = handleCentre(s);
    QTest::mousePress(s, Qt::LeftButton, {}, at);
    // A press beside the handle starts no drag, so the helper gives up here instead of making 1000
    // useless moves.
    if (!s->isSliderDown()) return false;
    // Going from 0 to 10 on a slider that is not inverted gives -1, since y falls towards the top;
    // going from 10 to 0 gives 1. An inverted slider swaps the two.
    const int step = (target > s->value()) == !s->invertedAppearance() ? -1 : 1;  // up is larger
    // Larger steps could jump over values that heights() expects; the limit ends a drag that never
    // reaches the target.
    for (int i = 0; i < 1000 && s->value() != target; ++i) {
        at.ry() += step;
        dragTo(s, at);
    }
    QTest::mouseRelease(s, Qt::LeftButton, {}, at);
    return s->value() == target;
}

// Whether the robot received `all` as a live attitude may: some of the messages in their order,
// the last always (a newer attitude replaces one still waiting for the line).
bool lastAndInOrder(const QByteArray& sent, const QByteArray& all) {
    if (all.isEmpty() || sent.isEmpty()) return sent == all;
    const QList<QByteArray> got = sent.split('&');
    const QList<QByteArray> wanted = all.split('&');
    if (got.constLast() != "" || got.at(got.size() - 2) != wanted.at(wanted.size() - 2)) return false;
    int next = 0;
    for (int i = 0; i + 1 < got.size(); ++i) {
        while (next + 1 < wanted.size() && wanted.at(next) != got.at(i)) ++next;
        if (next + 1 >= wanted.size()) return false;
        ++next;
    }
    return true;
}

// Both ends are included, and the loop stops one past `to` in the direction of travel: heights(1,
// 10) gives ten messages, and so does heights(9, 0). Equal ends give one message.
QByteArray heights(int from, int to) {
    QByteArray bytes;
    for (int h = from; h != to + (to > from ? 1 : -1); h += to > from ? 1 : -1)
        bytes += "F|0|0|0|0|0|" + QByteArray::number(h) + "&";
    return bytes;
}

}  // namespace

// Each test has its own robot and window, so no slider value or recorded byte carries over. Most
// checks compare the whole record, so an extra message fails as surely as a missing one. The six
// numbers after F are yaw, roll, pitch, x, y and height.
class AttitudeEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void heightDragSendsEachValueOnceAndMovesTheOtherSlider();
    void joysticks_data();
    void joysticks();
    void yawSliderEnds();
    void attentionSendsOnlyItsText();
    void attentionThenTheSameHeightAgain();
    void strayMouseAndFocusChanges();

private:
    std::unique_ptr<LiveWindow> live;
};

void AttitudeEndToEnd::init() {
    live = std::make_unique<LiveWindow>();
    QVERIFY2(live->start(), "window not connected to the virtual robot");
    // The joysticks, zMoveSlider and zRotateSlider are used on this tab; verticalSlider and
    // attentionBtn are used on tab 0.
    live->window().tabWidget->setCurrentIndex(1);
}

void AttitudeEndToEnd::cleanup() { live.reset(); }

void AttitudeEndToEnd::heightDragSendsEachValueOnceAndMovesTheOtherSlider() {
    MainWindow& w = live->window();
    QVERIFY(dragSlider(w.zMoveSlider, 10));
    QCOMPARE(w.verticalSlider->value(), 10);
    QByteArray sent = live->sent();
    QVERIFY2(lastAndInOrder(sent, heights(1, 10)), sent.constData());

    live->forget();
    w.tabWidget->setCurrentIndex(0);
    QVERIFY(dragSlider(w.verticalSlider, 0));
    QCOMPARE(w.zMoveSlider->value(), 0);
    sent = live->sent();
    QVERIFY2(lastAndInOrder(sent, heights(9, 0)), sent.constData());
}

void AttitudeEndToEnd::joysticks_data() {
    QTest::addColumn<bool>("tilt");           // the tilt joystick, else the shift joystick
    QTest::addColumn<QList<QPoint>>("path");  // press, then drag
    QTest::addColumn<QByteArray>("wire");     // including the release

    // The centre is at 125, 125 and the rim 100 pixels from it, so two pixels make one unit: 100
    // pixels to the left give 50.
    QTest::newRow("tilt fully left is pitch 50")
        << true << QList<QPoint>{{25, 125}} << QByteArray("F|0|0|50|0|0|0&F|0|0|0|0|0|0&");
    QTest::newRow("tilt fully up is roll 50")
        << true << QList<QPoint>{{125, 25}} << QByteArray("F|0|50|0|0|0|0&F|0|0|0|0|0|0&");
    QTest::newRow("shift fully right is x 50")
        << false << QList<QPoint>{{225, 125}} << QByteArray("F|0|0|0|50|0|0&F|0|0|0|0|0|0&");
    QTest::newRow("shift fully down is y -50")
        << false << QList<QPoint>{{125, 225}} << QByteArray("F|0|0|0|0|-50|0&F|0|0|0|0|0|0&");
    // One pixel is half a unit and counts as 0. As the value never left zero, the release sends
    // nothing either.
    QTest::newRow("less than one unit sends nothing")
        << true << QList<QPoint>{{126, 126}, {125, 126}, {126, 125}} << QByteArray();
    // Offsets of 2 and 3 pixels both give one unit, so the two drags repeat the values of the
    // press and are not sent.
    QTest::newRow("moves within one value step send once")
        << false << QList<QPoint>{{127, 127}, {127, 128}, {128, 127}}
        << QByteArray("F|0|0|0|1|-1|0&F|0|0|0|0|0|0&");
    // The point 300, 125 is 175 pixels to the right and is held at 50. The last point lies 275
    // pixels right and 275 up, so the rim point is at 45 degrees, with about 50 / 1.414 = 35.4 on
    // each axis, sent as 36 and -35.
    QTest::newRow("tilt dragged far beyond the widget stays on the rim")
        << true << QList<QPoint>{{125, 125}, {300, 125}, {400, -150}}
        << QByteArray("F|0|0|-50|0|0|0&F|0|36|-35|0|0|0&F|0|0|0|0|0|0&");
}

void AttitudeEndToEnd::joysticks() {
    QFETCH(bool, tilt);
    QFETCH(QList<QPoint>, path);
    QFETCH(QByteArray, wire);
    QWidget* stick = tilt ? live->window().rotateWidget : live->window().moveWidget;
    QTest::mousePress(stick, Qt::LeftButton, {}, path.first());
    for (int i = 1; i < path.size(); ++i) dragTo(stick, path.at(i));
    QTest::mouseRelease(stick, Qt::LeftButton, {}, path.last());
    const QByteArray sent = live->sent();
    QVERIFY2(lastAndInOrder(sent, wire), sent.constData());
}

void AttitudeEndToEnd::yawSliderEnds() {
    MainWindow& w = live->window();
    w.zRotateSlider->setFocus();
    QTest::keyClick(w.zRotateSlider, Qt::Key_End);
    QTest::keyClick(w.zRotateSlider, Qt::Key_Home);
    QTest::keyClick(w.zRotateSlider, Qt::Key_Home);
    const QByteArray sent = live->sent();
    QVERIFY2(lastAndInOrder(sent, "F|20|0|0|0|0|0&F|-20|0|0|0|0|0&"), sent.constData());
}

void AttitudeEndToEnd::attentionSendsOnlyItsText() {
    MainWindow& w = live->window();
    w.zMoveSlider->setValue(7);
    w.zRotateSlider->setValue(-4);
    // Drops the messages for 7 and -4, leaving only what the button causes. The sliders going back
    // to 0 must not send messages of their own.
    live->forget();

    QTest::mouseClick(w.attention2Btn, Qt::LeftButton);
    QCOMPARE(live->sent(), QByteArray("F|0|0|0|0|0|0&"));
    QCOMPARE(w.zMoveSlider->value(), 0);
    QCOMPARE(w.verticalSlider->value(), 0);
    QCOMPARE(w.zRotateSlider->value(), 0);

    // Again, and from the other tab's button: the same text each time.
    w.tabWidget->setCurrentIndex(0);
    QTest::mouseClick(w.attentionBtn, Qt::LeftButton);
    QTest::mouseClick(w.attentionBtn, Qt::LeftButton);
    // The first click's text is still in the record, hence three. Unlike a slider value, the
    // attention text goes out even when it repeats the last message.
    QCOMPARE(live->sent(), QByteArray("F|0|0|0|0|0|0&F|0|0|0|0|0|0&F|0|0|0|0|0|0&"));
}

void AttitudeEndToEnd::attentionThenTheSameHeightAgain() {
    // The robot stands at height 0 after the attention text, so going back to the height it had
    // before must reach it, here with one page step of the slider.
    MainWindow& w = live->window();
    w.zMoveSlider->setFocus();
    QTest::keyClick(w.zMoveSlider, Qt::Key_PageUp);
    QCOMPARE(w.zMoveSlider->value(), 10);
    QTest::mouseClick(w.attention2Btn, Qt::LeftButton);
    QCOMPARE(w.zMoveSlider->value(), 0);
    QTest::keyClick(w.zMoveSlider, Qt::Key_PageUp);
    QTest::keyClick(w.zMoveSlider, Qt::Key_PageUp);
    // The attention text is no live move: it neither replaces the height before it nor is replaced.
    const QByteArray sent = live->sent();
    const QByteArray before = "F|0|0|0|0|0|10&F|0|0|0|0|0|0&";
    QVERIFY2(sent.startsWith(before), sent.constData());
    QVERIFY2(lastAndInOrder(sent.mid(before.size()), "F|0|0|0|0|0|10&F|0|0|0|0|0|20&"), sent.constData());
}

void AttitudeEndToEnd::strayMouseAndFocusChanges() {
    MainWindow& w = live->window();
    // Other buttons, presses outside the base, a drag across both widgets' edges, focus moving
    // and the window losing activation in the middle of a drag.
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(w.moveWidget, b, {}, QPoint(240, 5));
        dragTo(w.moveWidget, QPoint(-800, 9000), b);
        // Waits until the robot has it (sent() flushes): the release that follows would replace a
        // move still waiting.
        live->sent();
        QTest::mouseRelease(w.moveWidget, b, {}, QPoint(-800, 9000));
    }
    QTest::mousePress(w.rotateWidget, Qt::LeftButton, {}, QPoint(60, 60));
    w.zMoveSlider->setFocus();
    dragTo(w.rotateWidget, QPoint(125, -400));
    QVERIFY(live->deactivate());
    dragTo(w.rotateWidget, QPoint(-400, 125));
    QTest::mouseRelease(w.rotateWidget, Qt::LeftButton, {}, QPoint(-400, 125));
    QVERIFY(live->activate());
    QTest::mouseClick(w.zMoveSlider, Qt::RightButton);

    const QByteArray bytes = live->sent();
    static const QRegularExpression attitude(
        QStringLiteral("^F\\|0\\|(-?\\d+)\\|(-?\\d+)\\|(-?\\d+)\\|(-?\\d+)\\|0$"));
    for (const QString& m : QString::fromLatin1(bytes).split('&', Qt::SkipEmptyParts)) {
        const auto match = attitude.match(m);
        QVERIFY2(match.hasMatch(), qPrintable(m));
        for (int i = 1; i <= 4; ++i) QVERIFY2(qAbs(match.captured(i).toInt()) <= 50, qPrintable(m));
    }
    QVERIFY2(bytes.contains("F|0|0|0|-"), bytes.constData());  // the shift joystick moved left
    QVERIFY2(bytes.endsWith("F|0|0|0|0|0|0&"), bytes.constData());
}

QTEST_MAIN(AttitudeEndToEnd)
#include "test_attitude.moc"
