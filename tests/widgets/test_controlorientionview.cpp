/*
 * Checks the direction pad: its layout, its signals, its texts and the normal or highlighted look
 * of its five buttons. One index runs through the tests: 0 is the centre, then up, down, left and
 * right. Signal tests show the pad, send mouse events to its window and compare the log that
 * init() fills from the three pad signals. Look tests draw a button into an image and compare one
 * pixel with the two known fill colours. Tests that need no mouse routing work on a pad that is
 * never shown.
 */
#include <QBitmap>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "widgets/controlbutton.h"
#include "widgets/controlorientionview.h"

// The pad is driven through its window, so that presses are routed by the real hit test and the
// buttons' picture masks decide which button a press reaches.
class TestControlOrientionView : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void leftClickSignalOrder_data();
    void leftClickSignalOrder();
    void otherMouseButtonsEmitNothing_data();
    void otherMouseButtonsEmitNothing();
    void dragOffAndBack();
    void maskRoutesPressesOnTransparentCorners_data();
    void maskRoutesPressesOnTransparentCorners();
    void spaceBarActsLikeAClick();
    void setLanguage_data();
    void setLanguage();
    void setBtnStatusByKey_data();
    void setBtnStatusByKey();
    void resetBtnStyle();
    void hoverShowsHighlightOnlyInNormalLook_data();
    void hoverShowsHighlightOnlyInNormalLook();

private:
    ControlButton* button(int index) const;
    void showPad();
    // 'N' for the normal picture, 'H' for the highlighted one, '?' for anything else.
    char lookOf(int index) const;
    QString looks() const;

    std::unique_ptr<ControlOrientionView> pad;
    // The three signals write to this one list, so a comparison checks their order as well as
    // their number.
    QStringList log;
};

namespace {

// A point well inside each button's shape and clear of its text, in pad coordinates, by index.
const QPoint shapePoints[] = {{130, 105}, {100, 20}, {100, 240}, {20, 100}, {240, 100}};

// lookOf() compares with these two colours exactly, so the sample points must lie on plain fill,
// away from text and smoothed edges.
const QColor normalFill(110, 118, 139);
const QColor heldFill(132, 151, 198);

}  // namespace

void TestControlOrientionView::init() {
    pad = std::make_unique<ControlOrientionView>();
    // The test object lives through all tests, so entries from the previous one would otherwise
    // remain.
    log.clear();
    // The connections end with the pad, which cleanup() destroys after each test, so the lambdas
    // never pile up on this object.
    connect(pad.get(), &ControlOrientionView::controlPressedSignal, this,
            [this](int i) { log << QStringLiteral("pressed %1").arg(i); });
    connect(pad.get(), &ControlOrientionView::controlReleasedSignal, this,
            [this](int i) { log << QStringLiteral("released %1").arg(i); });
    connect(pad.get(), &ControlOrientionView::controlClickSignal, this,
            [this](int i) { log << QStringLiteral("click %1").arg(i); });
}

void TestControlOrientionView::cleanup() { pad.reset(); }

// Needed before any test uses windowHandle(), which is null until the pad has a native window.
void TestControlOrientionView::showPad() {
    pad->show();
    QVERIFY(QTest::qWaitForWindowExposed(pad.get()));
}

// The order of this array defines the index used throughout. There is no range check, so callers
// must pass 0 to 4.
ControlButton* TestControlOrientionView::button(int index) const {
    ControlButton* const buttons[] = {pad->centerBtn, pad->upBtn, pad->downBtn, pad->leftBtn, pad->rightBtn};
    return buttons[index];
}

char TestControlOrientionView::lookOf(int index) const {
    ControlButton* b = button(index);
    // Sample points are in pad coordinates while the grabbed image starts at the button's own
    // corner: for the up button, (100, 20) - (44, 0) = (56, 20). grab() draws a hidden widget too,
    // so the pad need not be shown.
    const QColor color = b->grab().toImage().pixelColor(shapePoints[index] - b->pos());
    if (color == normalFill) return 'N';
    if (color == heldFill) return 'H';
    qWarning() << "unexpected colour" << color.name() << "on button" << index;
    return '?';
}

// One letter per button in index order, so "NHNNN" means that only the up button is highlighted.
QString TestControlOrientionView::looks() const {
    QString result;
    for (int i = 0; i < 5; ++i) result += QLatin1Char(lookOf(i));
    return result;
}

// The rectangles overlap: up reaches x = 214 while right starts at x = 170, so both cover the area
// from (170, 44) to (214, 89). Which button gets a press there is left to the masks.
void TestControlOrientionView::layout_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("center") << 0 << QRect(85, 85, 90, 90);
    QTest::newRow("up") << 1 << QRect(44, 0, 171, 90);
    QTest::newRow("down") << 2 << QRect(44, 170, 171, 90);
    QTest::newRow("left") << 3 << QRect(0, 44, 90, 171);
    QTest::newRow("right") << 4 << QRect(170, 44, 90, 171);
}

void TestControlOrientionView::layout() {
    QFETCH(int, index);
    QFETCH(QRect, geometry);

    QCOMPARE(pad->minimumSize(), QSize(260, 260));
    QCOMPARE(pad->maximumSize(), QSize(260, 260));
    ControlButton* b = button(index);
    QCOMPARE(b->geometry(), geometry);
    QCOMPARE(b->minimumSize(), geometry.size());
    QCOMPARE(b->maximumSize(), geometry.size());
    QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
    // Only the centre button carries an object name; the arrows must have an empty one.
    QCOMPARE(b->objectName(), index == 0 ? QStringLiteral("0") : QString());
    QVERIFY2(!b->mask().isEmpty(), "the picture's alpha mask is the click area");
    // Also guards the other tests: a sample point outside the mask would send their clicks to the
    // wrong place.
    QVERIFY(b->mask().contains(shapePoints[index] - b->pos()));
}

void TestControlOrientionView::leftClickSignalOrder_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("expected");

    // The centre button reports no press or release, only the finished click.
    QTest::newRow("stop clicks only") << 0 << QStringList{"click 0"};
    for (int i = 1; i <= 4; ++i) {
        QTest::addRow("arrow %d", i) << i
                                     << QStringList{QStringLiteral("pressed %1").arg(i),
                                                    QStringLiteral("released %1").arg(i),
                                                    QStringLiteral("click %1").arg(i)};
    }
}

void TestControlOrientionView::leftClickSignalOrder() {
    QFETCH(int, index);
    QFETCH(QStringList, expected);
    showPad();

    QTest::mousePress(pad->windowHandle(), Qt::LeftButton, Qt::NoModifier, shapePoints[index]);
    // After the press alone, an arrow has logged its first entry and the centre nothing yet.
    QCOMPARE(log, index == 0 ? QStringList() : expected.mid(0, 1));
    QTest::mouseRelease(pad->windowHandle(), Qt::LeftButton, Qt::NoModifier, shapePoints[index]);
    QCOMPARE(log, expected);
}

void TestControlOrientionView::otherMouseButtonsEmitNothing_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("mouseButton");

    for (int i = 0; i <= 4; ++i) {
        QTest::addRow("right on %d", i) << i << int(Qt::RightButton);
        QTest::addRow("middle on %d", i) << i << int(Qt::MiddleButton);
    }
}

// A full click with each of these buttons must leave the log empty, so not even a press may be
// reported.
void TestControlOrientionView::otherMouseButtonsEmitNothing() {
    QFETCH(int, index);
    QFETCH(int, mouseButton);
    showPad();

    QTest::mouseClick(pad->windowHandle(), Qt::MouseButton(mouseButton), Qt::NoModifier, shapePoints[index]);
    QCOMPARE(log, QStringList());
}

void TestControlOrientionView::dragOffAndBack() {
    showPad();
    QWindow* window = pad->windowHandle();

    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, shapePoints[4]);
    // Leaving the button with the mouse button still down already reports a release, so whoever
    // follows these signals sees the hold end at once.
    QTest::mouseMove(window, QPoint(240, 250));  // below the right button's rectangle
    QCOMPARE(log, (QStringList{"pressed 4", "released 4"}));

    // Coming back without letting go counts as a new press.
    QTest::mouseMove(window, shapePoints[4]);
    QCOMPARE(log, (QStringList{"pressed 4", "released 4", "pressed 4"}));

    QTest::mouseMove(window, QPoint(240, 250));
    // Letting go outside adds neither a click nor a second release, because the release was
    // reported when the pointer left.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(240, 250));
    QCOMPARE(log, (QStringList{"pressed 4", "released 4", "pressed 4", "released 4"}));
}

void TestControlOrientionView::maskRoutesPressesOnTransparentCorners_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("coveringButton");
    QTest::addColumn<QStringList>("expected");

    // Both points lie in the right button's rectangle, which is above the up button's, but outside
    // the right button's shape.
    QTest::newRow("reaches the up button beneath")
        << QPoint(180, 60) << 4 << QStringList{"pressed 1", "released 1", "click 1"};
    // At x = 255 the point lies beyond the up button, which ends at x = 214, so no other button is
    // beneath.
    QTest::newRow("reaches no button") << QPoint(255, 50) << 4 << QStringList();
    QTest::newRow("between the disc and a segment")
        << QPoint(96, 96) << 0 << QStringList();  // in the disc's square, inside the ring's hole
}

void TestControlOrientionView::maskRoutesPressesOnTransparentCorners() {
    QFETCH(QPoint, point);
    QFETCH(int, coveringButton);
    QFETCH(QStringList, expected);
    showPad();

    ControlButton* cover = button(coveringButton);
    // These two checks confirm what the row relies on: the point is in the button's rectangle but
    // outside its mask. Without them, a changed layout could let the test pass for another reason.
    QVERIFY(cover->geometry().contains(point));
    QVERIFY(!cover->mask().contains(point - cover->pos()));

    QTest::mouseClick(pad->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
    QCOMPARE(log, expected);
}

// The keys go straight to the button instead of through the window. As in any Qt push button,
// Space presses on key down and clicks on key up, which gives the same three signals as the mouse.
void TestControlOrientionView::spaceBarActsLikeAClick() {
    showPad();
    pad->downBtn->setFocus();
    QTest::keyPress(pad->downBtn, Qt::Key_Space);
    QCOMPARE(log, QStringList{"pressed 2"});
    QTest::keyRelease(pad->downBtn, Qt::Key_Space);
    QCOMPARE(log, (QStringList{"pressed 2", "released 2", "click 2"}));
}

// Only the exact code "cn" selects Chinese; everything else, the empty code and "CN" included,
// gives English. The texts are listed in index order.
void TestControlOrientionView::setLanguage_data() {
    QTest::addColumn<QString>("lan");
    QTest::addColumn<QStringList>("texts");

    const QStringList chinese{"急停", "前进(W)", "后退(S)", "左移(A)", "右移(D)"};
    const QStringList english{"Stop", "Forward(W)", "Backward(S)", "Left(A)", "Right(D)"};
    QTest::newRow("cn") << "cn" << chinese;
    QTest::newRow("en") << "en" << english;
    QTest::newRow("unknown code") << "de" << english;
    QTest::newRow("empty code") << "" << english;
    QTest::newRow("upper-case CN is not cn") << "CN" << english;
}

void TestControlOrientionView::setLanguage() {
    QFETCH(QString, lan);
    QFETCH(QStringList, texts);

    // Start from the other language so that a no-op cannot pass.
    pad->setLanguage(texts.first() == QStringLiteral("Stop") ? "cn" : "en");
    pad->setLanguage(lan);
    for (int i = 0; i < 5; ++i) QCOMPARE(button(i)->text(), texts.at(i));
}

// Only the capitals W, S, A and D have an effect. Each key changes its own button alone, so two
// can be held at once, and ignored keys leave the looks as they were.
void TestControlOrientionView::setBtnStatusByKey_data() {
    QTest::addColumn<QStringList>("calls");  // "W" uses the default flag, "W=0" passes false
    QTest::addColumn<QString>("expected");   // looks of centre, up, down, left, right

    QTest::newRow("fresh pad") << QStringList() << "NNNNN";
    QTest::newRow("W") << QStringList{"W"} << "NHNNN";
    QTest::newRow("S") << QStringList{"S"} << "NNHNN";
    QTest::newRow("A") << QStringList{"A"} << "NNNHN";
    QTest::newRow("D") << QStringList{"D"} << "NNNNH";
    QTest::newRow("W then W released") << QStringList{"W", "W=0"} << "NNNNN";
    QTest::newRow("W and A together") << QStringList{"W", "A"} << "NHNHN";
    QTest::newRow("release of a normal button") << QStringList{"S=0"} << "NNNNN";
    QTest::newRow("lower case is ignored") << QStringList{"w", "d"} << "NNNNN";
    QTest::newRow("no key") << QStringList{"no"} << "NNNNN";
    QTest::newRow("Q, E and empty are ignored") << QStringList{"Q", "E", ""} << "NNNNN";
    QTest::newRow("ignored key leaves held look") << QStringList{"D", "no", "d=0"} << "NNNNH";
}

void TestControlOrientionView::setBtnStatusByKey() {
    QFETCH(QStringList, calls);
    QFETCH(QString, expected);

    for (const QString& call : calls) {
        if (call.endsWith(QLatin1String("=0"))) {
            // Cuts off the two characters "=0" and passes false: "W=0" becomes a release of "W",
            // while a plain "W" relies on the default flag.
            pad->setBtnStatusByKey(call.chopped(2), false);
        } else {
            pad->setBtnStatusByKey(call);
        }
    }
    QCOMPARE(looks(), expected);
}

void TestControlOrientionView::resetBtnStyle() {
    for (const char* key : {"W", "S", "A", "D"}) pad->setBtnStatusByKey(key);
    // No key reaches the centre button, so it is highlighted directly. That way the reset is seen
    // to cover all five.
    pad->centerBtn->setPressedStyle();
    QCOMPARE(looks(), QStringLiteral("HHHHH"));

    pad->resetBtnStyle();
    QCOMPARE(looks(), QStringLiteral("NNNNN"));
}

// The highlight is expected when the button is held, hovered or both; only a button that is
// neither shows the normal picture.
void TestControlOrientionView::hoverShowsHighlightOnlyInNormalLook_data() {
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<char>("look");

    QTest::newRow("normal") << false << false << 'N';
    QTest::newRow("normal, hovered") << false << true << 'H';
    QTest::newRow("held") << true << false << 'H';
    QTest::newRow("held, hovered") << true << true << 'H';
}

void TestControlOrientionView::hoverShowsHighlightOnlyInNormalLook() {
    QFETCH(bool, held);
    QFETCH(bool, hovered);
    QFETCH(char, look);

    showPad();
    // Set before the pointer moves, so the hover arrives at a button that already has the held
    // look.
    if (held) pad->setBtnStatusByKey("W");
    // The first move that reaches a new window only enters the window; a move to the pointer's
    // current position is dropped altogether. Two distinct moves on no button settle both.
    QTest::mouseMove(pad->windowHandle(), QPoint(5, 5));
    QTest::mouseMove(pad->windowHandle(), QPoint(6, 6));
    // Makes sure the rows without hover really start with the pointer off the button, wherever it
    // was before.
    QVERIFY(!pad->upBtn->underMouse());
    if (hovered) {
        QTest::mouseMove(pad->windowHandle(), shapePoints[1]);
        // Waits until Qt has registered the pointer over the button, since the look is read right
        // afterwards.
        QTRY_VERIFY(pad->upBtn->underMouse());
    }
    QCOMPARE(lookOf(1), look);
}

QTEST_MAIN(TestControlOrientionView)
#include "test_controlorientionview.moc"
