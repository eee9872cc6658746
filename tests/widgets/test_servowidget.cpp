// The servo card: its two position controls kept in step, the doubled change report that the
// editor relies on (also for changes made in code), the offset slider, and the card's looks.
#include <QLabel>
#include <QWheelEvent>
#include <QtTest>
#include <memory>

#include "widgets/offsetslider.h"
#include "widgets/padlockbutton.h"
#include "widgets/servowidget.h"
#include "widgets/slider.h"
#include "widgets/spinbox.h"

namespace {

// The widget is owned here; the raw pointers are to its children, which die with it. A child that
// is not found leaves its pointer null.
struct Card {
    std::unique_ptr<ServoWidget> widget;
    Slider* slider;
    SpinBox* spin;
    OffsetSlider* offset;
    QLabel* title;
    QLabel* offsetLabel;
};

// A card as the editor sets it up: ID first, then the default range, shown so that the controls
// behave as on screen.
Card makeCard(int id = 7) {
    Card card;
    card.widget = std::make_unique<ServoWidget>();
    // The ID is set before the range because each report carries it; the spies that tests attach
    // later see none of this setup.
    card.widget->setId(id);
    // Without arguments the range is 500 to 2500, which puts the position at its midpoint, 1500.
    card.widget->setRange();
    card.widget->show();
    card.slider = card.widget->findChild<Slider*>(QStringLiteral("angleSlider"));
    card.spin = card.widget->findChild<SpinBox*>(QStringLiteral("angleSpinBox"));
    card.offset = card.widget->findChild<OffsetSlider*>(QStringLiteral("offsetSlider"));
    card.title = card.widget->findChild<QLabel*>(QStringLiteral("titleLabel"));
    card.offsetLabel = card.widget->findChild<QLabel*>(QStringLiteral("offsetValueLabel"));
    // Handing the card over moves the owning pointer, not the widget itself, so the pointers to
    // the controls stay good.
    return card;
}

// Every emission carries the card's ID and the same value.
bool allEmissionsAre(const QSignalSpy& spy, int id, int value) {
    // An empty spy passes this loop, so a caller has to check the number of emissions as well.
    for (const QList<QVariant>& args : spy) {
        if (args.at(0).toInt() != id || args.at(1).toInt() != value) return false;
    }
    return true;
}

// An angle of 120 is one notch; a positive one turns up and a negative one down. The event is
// handled before this returns, so callers may compare straight away.
void sendWheel(QWidget* target, int angleY) {
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(pos, target->mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, angleY), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// The ways a position can change: by the slider, by the spin box, or by code, the last with an
// equal, a new and two out-of-range values.
enum class Change {
    SliderRight,
    SliderPageUp,
    SliderWheelUp,
    SpinUp,
    SpinPageDown,
    SpinWheelDown,
    CodeSame,
    CodeNew,
    CodeAboveMax,
    CodeBelowMin,
};

}  // namespace

// Lets the enum travel through the test table, which stores its cells by meta type. It has to
// stand at global scope and before the first column of this type.
Q_DECLARE_METATYPE(Change)

class TestServoWidget : public QObject {
    Q_OBJECT

private slots:
    void setupShowsIdAndCentre();
    void setRangeMidpoint_data();
    void setRangeMidpoint();
    void setRangeReportsInPairs();
    void everyPositionChangeIsReportedTwice_data();
    void everyPositionChangeIsReportedTwice();
    void typingIntoSpinBoxReportsOnlyAcceptableValues();
    void repeatedClampedValueReportsNothing();
    void offsetReportsOnceAndShowsValue();
    void spinBoxValueNeedChange();
    void layoutAndPainting();
    void padlockLocksThePositionControls();
    void deferredCardBuildsOnFirstUse_data();
    void deferredCardBuildsOnFirstUse();
    void deferredCardInShownWindowShowsItsControls();
};

void TestServoWidget::setupShowsIdAndCentre() {
    Card card = makeCard(7);
    // The pointers are checked before anything else, since the lines below dereference them.
    QVERIFY(card.slider && card.spin && card.offset && card.title && card.offsetLabel);
    QVERIFY(card.widget->findChild<QLabel*>(QStringLiteral("leftLabel")));
    QVERIFY(card.widget->findChild<QLabel*>(QStringLiteral("rightLabel")));
    QCOMPARE(card.title->text(), QStringLiteral("ID:7"));
    QCOMPARE(card.widget->getAngleValue(), 1500);
    QCOMPARE(card.slider->value(), 1500);
    // The spin box works in doubles and the slider in ints, hence the different literals; its text
    // still shows no decimals.
    QCOMPARE(card.spin->value(), 1500.0);
    QCOMPARE(card.spin->text(), QStringLiteral("1500"));
    QCOMPARE(card.slider->minimum(), card.spin->minimum());
    QCOMPARE(card.slider->maximum(), card.spin->maximum());
    QCOMPARE(card.slider->maximum(), 2500);
    QCOMPARE(card.widget->getOffsetValue(), 0);
    QCOMPARE(card.offsetLabel->text(), QStringLiteral("0"));
    QCOMPARE(card.offset->minimum(), -100);
    QCOMPARE(card.offset->maximum(), 100);
    QCOMPARE(card.slider->pageStep(), 10);
    QCOMPARE(card.offset->pageStep(), 1);
}

void TestServoWidget::setRangeMidpoint_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("mid");
    QTest::newRow("defaults") << 500 << 2500 << 1500;
    // 501 + 2500 is 3001, and integer division by 2 drops the half.
    QTest::newRow("odd sum truncates") << 501 << 2500 << 1500;
    // -3 / 2 gives -1 in C++; rounding down would give -2.
    QTest::newRow("negative truncates toward zero") << -3 << 0 << -1;
    QTest::newRow("above the spin box default") << 1000 << 3000 << 2000;
}

void TestServoWidget::setRangeMidpoint() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, mid);
    // A fresh card: the controls start with their own default ranges, which setRange must leave
    // behind on both of them.
    ServoWidget widget;
    // Both controls must take the new limits before the midpoint is set, or an old limit could
    // hold the value back.
    widget.setRange(min, max);
    auto* slider = widget.findChild<Slider*>(QStringLiteral("angleSlider"));
    auto* spin = widget.findChild<SpinBox*>(QStringLiteral("angleSpinBox"));
    QCOMPARE(widget.getAngleValue(), mid);
    QCOMPARE(spin->value(), double(mid));
    QCOMPARE(slider->minimum(), min);
    QCOMPARE(slider->maximum(), max);
    QCOMPARE(spin->minimum(), double(min));
    QCOMPARE(spin->maximum(), double(max));
}

void TestServoWidget::setRangeReportsInPairs() {
    Card card = makeCard(7);
    // Attached after makeCard(), so the reports from the setup are not counted.
    QSignalSpy spy(card.widget.get(), &ServoWidget::angleChangeSignal);
    // 1500 is clamped to 1600 by the new range, then moved to the midpoint 2100: two changes.
    card.widget->setRange(1600, 2600);
    QCOMPARE(spy.size(), 4);
    // The two reports of one change are the same in ID and value, and they come next to each
    // other.
    QCOMPARE(spy.at(0), spy.at(1));
    QCOMPARE(spy.at(0).at(1).toInt(), 1600);
    QCOMPARE(spy.at(2), spy.at(3));
    QCOMPARE(spy.at(3).at(1).toInt(), 2100);
    QCOMPARE(card.spin->value(), 2100.0);

    spy.clear();
    // The limits are unchanged and the position is already (1600 + 2600) / 2 = 2100, so there is
    // nothing to report.
    card.widget->setRange(1600, 2600);
    QCOMPARE(spy.size(), 0);
}

void TestServoWidget::everyPositionChangeIsReportedTwice_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("expected");  // the position afterwards
    QTest::addColumn<int>("emissions");

    // A slider turns one notch into as many single steps as the platform's scroll lines setting
    // says, so the expected value is worked out from it instead of being fixed.
    const int wheelStep = QApplication::wheelScrollLines();
    QTest::newRow("slider key right") << Change::SliderRight << 1501 << 2;
    QTest::newRow("slider page up") << Change::SliderPageUp << 1510 << 2;
    QTest::newRow("slider wheel") << Change::SliderWheelUp << 1500 + wheelStep << 2;
    QTest::newRow("spin box arrow key") << Change::SpinUp << 1501 << 2;
    QTest::newRow("spin box page down") << Change::SpinPageDown << 1490 << 2;
    // The spin box moves one single step for a notch, whatever the scroll lines setting.
    QTest::newRow("spin box wheel") << Change::SpinWheelDown << 1499 << 2;
    QTest::newRow("code, same value") << Change::CodeSame << 1500 << 0;
    QTest::newRow("code, new value") << Change::CodeNew << 1501 << 2;
    // The test asks for 3000 here and -20 in the next row. Both are held to the range first, so
    // the reports carry the limit and not the number asked for.
    QTest::newRow("code, above range") << Change::CodeAboveMax << 2500 << 2;
    QTest::newRow("code, below range") << Change::CodeBelowMin << 500 << 2;
}

void TestServoWidget::everyPositionChangeIsReportedTwice() {
    QFETCH(Change, change);
    QFETCH(int, expected);
    QFETCH(int, emissions);

    Card card = makeCard(7);
    QSignalSpy spy(card.widget.get(), &ServoWidget::angleChangeSignal);
    switch (change) {
        case Change::SliderRight:
            QTest::keyClick(card.slider, Qt::Key_Right);
            break;
        case Change::SliderPageUp:
            QTest::keyClick(card.slider, Qt::Key_PageUp);
            break;
        case Change::SliderWheelUp:
            sendWheel(card.slider, 120);
            break;
        case Change::SpinUp:
            QTest::keyClick(card.spin, Qt::Key_Up);
            break;
        case Change::SpinPageDown:
            QTest::keyClick(card.spin, Qt::Key_PageDown);
            break;
        case Change::SpinWheelDown:
            sendWheel(card.spin, -120);
            break;
        case Change::CodeSame:
            card.widget->setAngleValue(1500);
            break;
        case Change::CodeNew:
            card.widget->setAngleValue(1501);
            break;
        case Change::CodeAboveMax:
            card.widget->setAngleValue(3000);
            break;
        case Change::CodeBelowMin:
            card.widget->setAngleValue(-20);
            break;
    }
    // The count comes first: for the row with no change the spy is empty, and the check of the
    // values alone would pass on any empty spy.
    QCOMPARE(spy.size(), emissions);
    QVERIFY(allEmissionsAre(spy, 7, expected));
    QCOMPARE(card.widget->getAngleValue(), expected);
    QCOMPARE(card.spin->value(), double(expected));
}

void TestServoWidget::typingIntoSpinBoxReportsOnlyAcceptableValues() {
    Card card = makeCard(7);
    QSignalSpy spy(card.widget.get(), &ServoWidget::angleChangeSignal);
    // With the old number selected, the first digit replaces 1500 instead of being added to it.
    card.spin->selectAll();
    // The counts are running totals: the pair arrives with the last digit, when 2000 lies within
    // 500 to 2500.
    const QList<int> countsAfterEachDigit{0, 0, 0, 2};  // 2, 20 and 200 are below the range
    const QString digits = QStringLiteral("2000");
    for (int i = 0; i < digits.size(); ++i) {
        QTest::keyClick(card.spin, digits.at(i).toLatin1());
        QCOMPARE(spy.size(), countsAfterEachDigit.at(i));
    }
    QVERIFY(allEmissionsAre(spy, 7, 2000));
    QCOMPARE(card.slider->value(), 2000);
}

void TestServoWidget::repeatedClampedValueReportsNothing() {
    Card card = makeCard(7);
    QSignalSpy spy(card.widget.get(), &ServoWidget::angleChangeSignal);
    card.widget->setAngleValue(3000);
    QCOMPARE(spy.size(), 2);
    // The comparison is with the value after clamping: 3000 again ends on 2500, where the card
    // already stands, and so does 2500 itself.
    card.widget->setAngleValue(3000);
    card.widget->setAngleValue(2500);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(card.slider->value(), 2500);
    QCOMPARE(card.spin->value(), 2500.0);
}

void TestServoWidget::offsetReportsOnceAndShowsValue() {
    Card card = makeCard(7);
    QSignalSpy offsetSpy(card.widget.get(), &ServoWidget::offsetChangeSignal);
    QSignalSpy angleSpy(card.widget.get(), &ServoWidget::angleChangeSignal);

    card.widget->setOffsetValue(-12);
    QCOMPARE(offsetSpy.size(), 1);
    // An offset change is reported once, unlike a position change, with the ID first and then the
    // value.
    QCOMPARE(offsetSpy.at(0), (QList<QVariant>{7, -12}));
    QCOMPARE(card.offsetLabel->text(), QStringLiteral("-12"));

    // 150 is held to the limit of 100, and the report and the label both show the held value.
    card.widget->setOffsetValue(150);
    QCOMPARE(offsetSpy.size(), 2);
    QCOMPARE(offsetSpy.at(1), (QList<QVariant>{7, 100}));
    QCOMPARE(card.offsetLabel->text(), QStringLiteral("100"));
    QCOMPARE(card.widget->getOffsetValue(), 100);

    // The same request again ends on 100 once more, so the count stays at 2.
    card.widget->setOffsetValue(150);
    QCOMPARE(offsetSpy.size(), 2);

    // The user's own move goes the same way.
    QTest::keyClick(card.offset, Qt::Key_Left);
    QCOMPARE(offsetSpy.size(), 3);
    QCOMPARE(offsetSpy.at(2), (QList<QVariant>{7, 99}));
    QCOMPARE(card.offsetLabel->text(), QStringLiteral("99"));

    // The offset is kept apart from the position: none of the moves above reported or changed the
    // angle.
    QCOMPARE(angleSpy.size(), 0);
    QCOMPARE(card.widget->getAngleValue(), 1500);
}

void TestServoWidget::spinBoxValueNeedChange() {
    Card card = makeCard(7);
    // This signal is not the one for a changed value. It tells when a value is ready to be acted
    // on, so the value and the count are checked separately below.
    QSignalSpy spy(card.spin, &SpinBox::valueNeedChange);

    // Keyboard steps without the mouse held: nothing until editing finishes.
    QTest::keyClick(card.spin, Qt::Key_Up);
    QCOMPARE(card.spin->value(), 1501.0);
    QCOMPARE(spy.size(), 0);
    // Return ends the editing, and the step made before it is now announced, once.
    QTest::keyClick(card.spin, Qt::Key_Return);
    QCOMPARE(spy.size(), 1);

    // A press on the up arrow steps at once, while the mouse is held.
    const QPoint upArrow(card.spin->width() - 4, 4);
    // A press and a release instead of a click, because the held state has to be seen between the
    // two.
    QTest::mousePress(card.spin, Qt::LeftButton, Qt::NoModifier, upArrow);
    QVERIFY(card.spin->isPressed());
    QCOMPARE(card.spin->value(), 1502.0);
    // One emission from Return and one from the press.
    QCOMPARE(spy.size(), 2);
    QTest::mouseRelease(card.spin, Qt::LeftButton, Qt::NoModifier, upArrow);
    QVERIFY(!card.spin->isPressed());
    QCOMPARE(card.widget->getAngleValue(), 1502);
}

void TestServoWidget::layoutAndPainting() {
    Card card = makeCard(7);
    QCOMPARE(card.widget->size(), QSize(100, 85));
    QCOMPARE(card.widget->minimumSize(), QSize(100, 85));
    // Equal minimum and maximum sizes fix the card, so no layout around it can stretch or squeeze
    // it.
    QCOMPARE(card.widget->maximumSize(), QSize(100, 85));
    // The position slider spans the card but for its rounded edge.
    QCOMPARE(card.slider->size(), QSize(96, 20));
    QCOMPARE(card.spin->size(), QSize(60, 20));
    QCOMPARE(card.offset->size(), QSize(58, 20));
    QVERIFY(card.title->height() <= 12);
    // The offset's value is drawn whole and large enough to read, every value of its range.
    QVERIFY2(card.offsetLabel->font().pixelSize() >= 11,
             qPrintable(QString::number(card.offsetLabel->font().pixelSize())));
    for (const char* value : {"-100", "100", "-7"})
        QVERIFY2(card.offsetLabel->fontMetrics().horizontalAdvance(QLatin1String(value)) <=
                     card.offsetLabel->width(),
                 value);

    // Top to bottom: title, slider, spin box row, offset row; all of them centred.
    QVERIFY(card.title->geometry().bottom() < card.slider->geometry().top());
    QVERIFY(card.slider->geometry().bottom() < card.spin->geometry().top());
    QVERIFY(card.spin->geometry().bottom() < card.offset->geometry().top());
    // The card's columns run from 0 to 99, and QRect halves 0 + 99 down to 49. The slider, 96
    // wide, covers 2 to 97 and has the same centre.
    QCOMPARE(card.slider->geometry().center().x(), 49);
    QVERIFY(qAbs(card.spin->geometry().center().x() - 49) <= 1);
    // Label and slider share this row, so its middle is taken from the left edge of the one to the
    // right edge of the other.
    const int offsetRowMiddle = (card.offsetLabel->geometry().left() + card.offset->geometry().right()) / 2;
    QVERIFY2(qAbs(offsetRowMiddle - 49) <= 2, qPrintable(QString::number(offsetRowMiddle)));
    QVERIFY(card.offsetLabel->geometry().right() < card.offset->geometry().left());
    QCOMPARE(card.title->geometry().top(), 3);

    // Rounded orange at alpha 200, and nothing in the corners so that the picture shows through.
    const QImage image = card.widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor corner = image.pixelColor(0, 0);
    QCOMPARE(corner.alpha(), 0);
    // Column 1 lies left of the position slider, which begins at column 2, and halfway down it is
    // clear of the rounded corners.
    const QColor body = image.pixelColor(1, image.height() / 2);
    QCOMPARE(body.alpha(), 200);
    // A half transparent colour can lose a little to rounding when it is painted and converted,
    // hence the margin of 2.
    QVERIFY(qAbs(body.red() - 255) <= 2 && qAbs(body.green() - 165) <= 2 && body.blue() <= 2);
}

QTEST_MAIN(TestServoWidget)
void TestServoWidget::deferredCardBuildsOnFirstUse_data() {
    // The number picks a case in the switch of the test itself, so the rows and the cases must be
    // kept in step.
    QTest::addColumn<int>("use");
    QTest::newRow("build") << 0;
    QTest::newRow("setId") << 1;
    QTest::newRow("setRange") << 2;
    QTest::newRow("getAngleValue") << 3;
    QTest::newRow("setOffsetValue") << 4;
    QTest::newRow("angleChangd") << 5;
}

void TestServoWidget::deferredCardBuildsOnFirstUse() {
    QFETCH(int, use);
    std::unique_ptr<ServoWidget> card;
    {
        // Cards made while this object lives put off building their controls. The inner block ends
        // its life right after the one card is made, so later cards are not affected.
        ServoWidget::DeferBuild defer;
        card = std::make_unique<ServoWidget>();
    }
    QVERIFY(!card->isBuilt());
    QVERIFY(!card->findChild<Slider*>());
    QSignalSpy angle(card.get(), &ServoWidget::angleChangeSignal);
    switch (use) {
        case 0:
            card->build();
            break;
        case 1:
            card->setId(3);
            break;
        case 2:
            card->setRange();
            break;
        case 3:
            // Even reading the position builds the controls. No range has been set on this card,
            // so the value is 0 and not the 1500 of a card from makeCard().
            QCOMPARE(card->getAngleValue(), 0);
            break;
        case 4:
            card->setOffsetValue(5);
            break;
        case 5:
            // The slot is called directly, as a control would trigger it. 50 lies below the usual
            // 500 but is kept, since setRange() has not run.
            card->angleChangd(50);
            break;
    }
    QVERIFY(card->isBuilt());
    QVERIFY(card->findChild<Slider*>(QStringLiteral("angleSlider")));
    QVERIFY(card->findChild<SpinBox*>(QStringLiteral("angleSpinBox")));
    QVERIFY(card->findChild<OffsetSlider*>(QStringLiteral("offsetSlider")));
    // What the first use asked for took effect on the controls it built.
    if (use == 4) QCOMPARE(card->getOffsetValue(), 5);
    if (use == 5) {
        QCOMPARE(card->getAngleValue(), 50);
        // At least one report is asked for; the exact number is left to the tests of a card that
        // is set up in full.
        QVERIFY(!angle.isEmpty());
    }
    // Built once: a second build makes no second set of controls.
    card->build();
    QCOMPARE(card->findChildren<Slider*>(QStringLiteral("angleSlider")).size(), 1);
}

void TestServoWidget::deferredCardInShownWindowShowsItsControls() {
    // A card whose window was polished and shown before its controls were made: they show with
    // their sheets, as those of a card built at once.
    QWidget window;
    ServoWidget* deferred;
    {
        ServoWidget::DeferBuild defer;
        deferred = new ServoWidget(&window);
    }
    // Made after the block has ended, so its controls exist from the start; it is the pattern that
    // the deferred card is compared with.
    auto* atOnce = new ServoWidget(&window);
    // Cards are 100 wide, so a shift of 110 keeps the two from overlapping inside the window of
    // 220.
    atOnce->move(110, 0);
    window.resize(220, 90);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Children added to a parent that is already visible stay hidden until they are shown, so
    // building has to see to that itself.
    deferred->build();
    for (ServoWidget* card : {deferred, atOnce}) {
        auto* slider = card->findChild<Slider*>(QStringLiteral("angleSlider"));
        QVERIFY(slider);
        QVERIFY(slider->isVisible());
        // Qt sets this attribute once the style has prepared the widget, which is also when a
        // style sheet takes hold.
        QVERIFY(slider->testAttribute(Qt::WA_WState_Polished));
        QVERIFY(card->findChild<QLabel*>(QStringLiteral("titleLabel"))->isVisible());
    }
    // Equal font sizes show that the late title got the same styling as the early one.
    QCOMPARE(deferred->findChild<QLabel*>(QStringLiteral("titleLabel"))->font().pixelSize(),
             atOnce->findChild<QLabel*>(QStringLiteral("titleLabel"))->font().pixelSize());
}

#include "test_servowidget.moc"

void TestServoWidget::padlockLocksThePositionControls() {
    Card card = makeCard(5);
    PadlockButton* padlock = card.widget->lockButton();
    QVERIFY(padlock && padlock->isVisible());
    // In the card's top right corner, clear of the title.
    QVERIFY(card.widget->rect().contains(padlock->geometry()));
    QVERIFY(!padlock->geometry().intersects(card.title->geometry()));
    QSignalSpy locked(card.widget.get(), &ServoWidget::lockChangeSignal);
    QSignalSpy moved(card.widget.get(), &ServoWidget::angleChangeSignal);
    // The colour is taken before the lock, at the same bare spot of the card that
    // layoutAndPainting() samples: 85 / 2 = 42.
    const QColor open = card.widget->grab().toImage().pixelColor(1, 42);

    QTest::mouseClick(padlock, Qt::LeftButton);
    QCOMPARE(locked.count(), 1);
    // The report carries the ID and the new state, true for locked.
    QCOMPARE(locked.first(), (QList<QVariant>{5, true}));
    QVERIFY(card.widget->isLocked());
    QVERIFY(!card.slider->isEnabled() && !card.spin->isEnabled());
    // Neither the wheel nor a drag moves a locked card; the card is drawn paler.
    sendWheel(card.slider, 120);
    // Column 90 is near the right end of the 96 pixel slider, far from the handle at the centre,
    // so an enabled slider would have something to react to.
    QTest::mouseClick(card.slider, Qt::LeftButton, Qt::NoModifier, QPoint(90, 10));
    QCOMPARE(card.widget->getAngleValue(), 1500);
    QCOMPARE(moved.count(), 0);
    QVERIFY(card.widget->grab().toImage().pixelColor(1, 42) != open);
    // Code still sets it (a row shown), and a lock set from code is not reported back.
    card.widget->setAngleValue(1700);
    // Disabling a control keeps the user's input out but not a value set by code, and the spin box
    // still follows.
    QCOMPARE(card.spin->value(), 1700.0);
    card.widget->setLocked(false);
    QCOMPARE(locked.count(), 1);
    // Unlocking from code has to bring the padlock's own state along with the controls, or the
    // next click would toggle it the wrong way.
    QVERIFY(card.slider->isEnabled() && card.spin->isEnabled() && !padlock->isChecked());
}
