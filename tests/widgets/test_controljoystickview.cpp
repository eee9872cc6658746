/*
 * Checks how the joystick widget turns mouse input into a knob position and a pair of integers.
 * Most tests describe the input as a list of steps in the joystick's own coordinates; run() shifts
 * them by the widget's offset and sends them to the host window, while a signal spy records each
 * emitted pair. The results are then compared with emitted() and pointerPosition(). The expected
 * numbers rest on a square of 250 pixels with its centre at (125, 125) and a rim radius of 100. A
 * new host, view and spy are built for each test and data row.
 */
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "widgets/controljoystickview.h"

namespace {

// One mouse action to replay. The button matters for presses and releases only; run() does not use
// it for moves.
struct Step {
    enum Kind { Press, Move, Release };
    Kind kind;
    QPoint pos;  // in joystick coordinates
    Qt::MouseButton button;
};

Step press(int x, int y, Qt::MouseButton button = Qt::LeftButton) { return {Step::Press, {x, y}, button}; }
Step move(int x, int y) { return {Step::Move, {x, y}, Qt::NoButton}; }
Step release(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    return {Step::Release, {x, y}, button};
}

using Pair = QPair<int, int>;

}  // namespace

// Lets these vectors be stored in a QVariant, as test data columns require. The macro must stand
// outside any namespace, and it cannot take a type with a comma in it, which is why the pair type
// has a short alias.
Q_DECLARE_METATYPE(QVector<Step>)
Q_DECLARE_METATYPE(QVector<Pair>)

// The joystick sits in a larger window, as in the main window, so that drags far beyond its own
// square travel through the real event routing (mouse grab included) instead of direct calls.
class TestControlJoyStickView : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void construction();
    void calcDegree_data();
    void calcDegree();
    void insideOnTheRim_data();
    void insideOnTheRim();
    void dragPlacesKnob_data();
    void dragPlacesKnob();
    void mouseSequences_data();
    void mouseSequences();
    void maxValueAppliesToNextEmission();
    void knobPlacedByAnotherInput();
    void painting();

private:
    void run(const QVector<Step>& steps);
    QVector<Pair> emitted() const;

    // Places the joystick so that far drags still land inside the 700 x 700 host: (-150, -150)
    // becomes (50, 50) and (400, 400) becomes (600, 600).
    const QPoint offset{200, 200};
    std::unique_ptr<QWidget> host;
    // Owned by the host through the Qt parent relation, so it must not be deleted separately.
    ControlJoyStickView* view = nullptr;
    std::unique_ptr<QSignalSpy> spy;
};

void TestControlJoyStickView::init() {
    host = std::make_unique<QWidget>();
    host->resize(700, 700);
    view = new ControlJoyStickView(host.get());
    view->move(offset);
    spy = std::make_unique<QSignalSpy>(view, &ControlJoyStickView::pitchRollSignal);
    host->show();
    // The host has a window handle for run() to send events to only once it has been shown.
    QVERIFY(QTest::qWaitForWindowExposed(host.get()));
}

void TestControlJoyStickView::cleanup() {
    // The spy goes before the view it watches. Resetting the host then deletes the view, so the
    // pointer left over is cleared last.
    spy.reset();
    host.reset();
    view = nullptr;
}

// Replays the steps in order through the host's native window. It may be called several times in
// one test; the button state and the recorded signals carry on from the previous call.
void TestControlJoyStickView::run(const QVector<Step>& steps) {
    QWindow* window = host->windowHandle();
    for (const Step& step : steps) {
        const QPoint at = step.pos + offset;
        switch (step.kind) {
            case Step::Press:
                QTest::mousePress(window, step.button, Qt::NoModifier, at);
                break;
            case Step::Move:
                QTest::mouseMove(window, at);
                break;
            case Step::Release:
                QTest::mouseRelease(window, step.button, Qt::NoModifier, at);
                break;
        }
    }
}

// Unpacks the recorded arguments into pairs, horizontal first and vertical second. The spy is not
// cleared between calls of run(), so the result covers everything emitted since init.
QVector<Pair> TestControlJoyStickView::emitted() const {
    QVector<Pair> pairs;
    for (const QList<QVariant>& args : *spy) pairs.append({args.at(0).toInt(), args.at(1).toInt()});
    return pairs;
}

void TestControlJoyStickView::construction() {
    ControlJoyStickView fresh;
    QCOMPARE(fresh.geometry(), QRect(0, 0, 250, 250));
    QCOMPARE(fresh.maxValue, 50);
    QCOMPARE(fresh.pointerPosition(), QPoint(125, 125));
    QCOMPARE(fresh.focusPolicy(), Qt::StrongFocus);
    QCOMPARE(fresh.windowTitle(), QStringLiteral("游戏摇杆"));
}

// The expected values follow maxValue minus (coordinate - 25) * maxValue / 100, with the product
// cut toward zero. For 124 and 50 that is 49.5, cut to 49, giving 1; for 126 it is 50.5, cut to
// 50, giving 0. The result is therefore not symmetric about the centre.
void TestControlJoyStickView::calcDegree_data() {
    QTest::addColumn<int>("maxValue");
    QTest::addColumn<int>("coordinate");
    QTest::addColumn<int>("value");

    QTest::newRow("top/left rim") << 50 << 25 << 50;
    QTest::newRow("centre") << 50 << 125 << 0;
    QTest::newRow("one past centre truncates to 0") << 50 << 126 << 0;
    QTest::newRow("one before centre") << 50 << 124 << 1;
    QTest::newRow("bottom/right rim") << 50 << 225 << -50;
    QTest::newRow("odd pixel truncates toward zero") << 50 << 54 << 36;
    // The product is -0.5 here and is cut to 0, so the value stays at the maximum of 50 instead of
    // passing it.
    QTest::newRow("inexact rim pixel 24 truncates toward zero") << 50 << 24 << 50;
    QTest::newRow("max 30, rim") << 30 << 225 << -30;
    QTest::newRow("max 30, one before centre") << 30 << 124 << 1;
    QTest::newRow("max 30, centre") << 30 << 125 << 0;
}

void TestControlJoyStickView::calcDegree() {
    QFETCH(int, maxValue);
    QFETCH(int, coordinate);
    QFETCH(int, value);
    view->maxValue = maxValue;
    QCOMPARE(view->calc_degree(coordinate), value);
}

// The rim itself belongs to the inside. From the centre, (185, 45) is 60 across and 80 up, exactly
// 100 away; one pixel further, 61² + 80² = 10121 exceeds 100² = 10000.
void TestControlJoyStickView::insideOnTheRim_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("inside");

    QTest::newRow("centre") << QPoint(125, 125) << true;
    QTest::newRow("right rim") << QPoint(225, 125) << true;
    QTest::newRow("just past right rim") << QPoint(226, 125) << false;
    QTest::newRow("top rim") << QPoint(125, 25) << true;
    QTest::newRow("diagonal rim 60/80") << QPoint(185, 45) << true;
    QTest::newRow("just past diagonal rim") << QPoint(186, 45) << false;
    QTest::newRow("corner of the square") << QPoint(5, 5) << false;
}

void TestControlJoyStickView::insideOnTheRim() {
    QFETCH(QPoint, point);
    QFETCH(bool, inside);
    QCOMPARE(view->is_inside_joystick(point), inside);
}

// Press near the centre, drag to the pointer, release: the knob position and the emitted pair of the
// drag, then the spring back.
void TestControlJoyStickView::dragPlacesKnob_data() {
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("knob");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");

    QTest::newRow("centre") << QPoint(125, 125) << QPoint(125, 125) << 0 << 0;
    QTest::newRow("126,126") << QPoint(126, 126) << QPoint(126, 126) << 0 << 0;
    QTest::newRow("124,124") << QPoint(124, 124) << QPoint(124, 124) << -1 << 1;
    QTest::newRow("127,127") << QPoint(127, 127) << QPoint(127, 127) << 1 << -1;
    QTest::newRow("right rim") << QPoint(225, 125) << QPoint(225, 125) << 50 << 0;
    QTest::newRow("left rim") << QPoint(25, 125) << QPoint(25, 125) << -50 << 0;
    QTest::newRow("top rim") << QPoint(125, 25) << QPoint(125, 25) << 0 << 50;
    QTest::newRow("bottom rim") << QPoint(125, 225) << QPoint(125, 225) << 0 << -50;
    // A pointer outside the rim is pulled back along the line to the centre. On the diagonal the
    // rim lies 70.71 away on each axis, so x = 195.71 is cut to 195 and y = 54.29 to 54.
    QTest::newRow("far up right") << QPoint(400, -150) << QPoint(195, 54) << 35 << 36;
    QTest::newRow("far down right") << QPoint(400, 400) << QPoint(195, 195) << 35 << -35;
    QTest::newRow("far up left") << QPoint(-150, -150) << QPoint(54, 54) << -36 << 36;
    QTest::newRow("beyond right edge, exact") << QPoint(300, 125) << QPoint(225, 125) << 50 << 0;
    // The exact rim point is (225, 125) in this row and the next, but the expected knob is one
    // pixel short on one axis. These rows pin the rounding, so a different order of the
    // floating-point arithmetic could change them.
    QTest::newRow("beyond right edge, x rounds down") << QPoint(241, 125) << QPoint(224, 125) << 49 << 0;
    QTest::newRow("beyond right edge, y rounds down") << QPoint(345, 125) << QPoint(225, 124) << 50 << 1;
}

void TestControlJoyStickView::dragPlacesKnob() {
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, knob);
    QFETCH(int, horizontal);
    QFETCH(int, vertical);

    run({press(130, 130), move(pointer.x(), pointer.y())});
    QCOMPARE(view->pointerPosition(), knob);
    // The first pair comes from the press at (130, 130): 105 * 50 / 100 = 52.5 is cut to 52, and
    // 50 - 52 = -2. The horizontal value has its sign turned round, so right and up are positive.
    QCOMPARE(emitted(), (QVector<Pair>{{2, -2}, {horizontal, vertical}}));

    run({release(pointer.x(), pointer.y())});
    QCOMPARE(view->pointerPosition(), QPoint(125, 125));
    QCOMPARE(emitted().last(), Pair(0, 0));
    // One emission each for press, move and release.
    QCOMPARE(spy->count(), 3);
}

void TestControlJoyStickView::mouseSequences_data() {
    QTest::addColumn<QVector<Step>>("steps");
    QTest::addColumn<QVector<Pair>>("expected");
    QTest::addColumn<QPoint>("knob");

    QTest::newRow("press on the rim counts as inside")
        << QVector<Step>{press(185, 45)} << QVector<Pair>{{30, 40}} << QPoint(185, 45);
    QTest::newRow("press just outside the rim emits nothing")
        << QVector<Step>{press(186, 45)} << QVector<Pair>{} << QPoint(125, 125);
    QTest::newRow("press at centre, release") << QVector<Step>{press(125, 125), release(125, 125)}
                                              << QVector<Pair>{{0, 0}, {0, 0}} << QPoint(125, 125);
    // A press outside the rim emits nothing but still starts a drag. The first move, to (4, 4),
    // already places the knob at the rim point (54, 54), which gives (-36, 36).
    QTest::newRow("press in a corner, drag to rim, then inside, release")
        << QVector<Step>{press(5, 5), move(4, 4), move(100, 100), release(100, 100)}
        << QVector<Pair>{{-36, 36}, {-13, 13}, {0, 0}} << QPoint(125, 125);
    QTest::newRow("press in a corner, release still emits")
        << QVector<Step>{press(240, 240), release(240, 240)} << QVector<Pair>{{0, 0}} << QPoint(125, 125);
    // At a maximum of 50 one step of the value covers two pixels, so these four neighbouring
    // positions share the pair (12, 13) while the knob itself moves.
    QTest::newRow("every move emits, even an unchanged pair")
        << QVector<Step>{press(150, 100), move(149, 100), move(149, 99), move(150, 99)}
        << QVector<Pair>{{12, 13}, {12, 13}, {12, 13}, {12, 13}} << QPoint(150, 99);
    QTest::newRow("right button works like the left")
        << QVector<Step>{press(225, 125, Qt::RightButton), move(25, 125), release(25, 125, Qt::RightButton)}
        << QVector<Pair>{{50, 0}, {-50, 0}, {0, 0}} << QPoint(125, 125);
    // The second press emits again while the first button is held. Each of the two releases then
    // reports (0, 0), although the first of them leaves a button down.
    QTest::newRow("each released button emits once")
        << QVector<Step>{press(125, 25), press(125, 25, Qt::RightButton), release(125, 25, Qt::RightButton),
                         release(125, 25)}
        << QVector<Pair>{{0, 50}, {0, 50}, {0, 0}, {0, 0}} << QPoint(125, 125);
}

void TestControlJoyStickView::mouseSequences() {
    QFETCH(QVector<Step>, steps);
    QFETCH(QVector<Pair>, expected);
    QFETCH(QPoint, knob);

    run(steps);
    QCOMPARE(emitted(), expected);
    QCOMPARE(view->pointerPosition(), knob);
}

void TestControlJoyStickView::maxValueAppliesToNextEmission() {
    run({press(225, 125)});
    // Takes effect from the next mouse action and emits nothing by itself: four actions give four
    // pairs. The rim, reported as 50 before, is now 30, and 124 gives 1, reported as -1 on the
    // horizontal axis.
    view->maxValue = 30;
    run({move(124, 125), move(300, 125), release(300, 125)});
    QCOMPARE(emitted(), (QVector<Pair>{{50, 0}, {-1, 0}, {30, 0}, {0, 0}}));
}

void TestControlJoyStickView::knobPlacedByAnotherInput() {
    // A controller places the knob: shown there and reported as a drag to the same pixel would
    // be; beyond the rim it lands on the drag's rim point; the centre reports a let-go.
    view->setKnob(QPoint(195, 54));
    QCOMPARE(view->pointerPosition(), QPoint(195, 54));
    view->setKnob(QPoint(345, 125));
    QCOMPARE(view->pointerPosition(), QPoint(225, 124));
    view->setKnob(QPoint(125, 125));
    QCOMPARE(emitted(), (QVector<Pair>{{35, 36}, {50, 1}, {0, 0}}));
}

void TestControlJoyStickView::painting() {
    const QColor base(110, 118, 139);
    const QColor knob(244, 160, 27);

    QImage image = view->grab().toImage();
    // 65 pixels left of the centre and 35 below it: inside the disc, but away from the knob and
    // both bars of the cross.
    QCOMPARE(image.pixelColor(60, 160), base);
    QCOMPARE(image.pixelColor(125 + 3, 125 + 3), knob);

    // Knob on the vertical bar of the cross: the cross is drawn over it, lightening the knob.
    run({press(125, 60)});
    image = view->grab().toImage();
    // The same spot showed the knob before the press, so the base colour here proves that the knob
    // has moved away and left nothing behind.
    QCOMPARE(image.pixelColor(125 + 3, 125 + 3), base);
    QCOMPARE(image.pixelColor(125 + 4, 60 + 4), knob);
    QVERIFY2(image.pixelColor(125, 60).green() > knob.green() + 20,
             qPrintable(image.pixelColor(125, 60).name()));
}

QTEST_MAIN(TestControlJoyStickView)
#include "test_controljoystickview.moc"
