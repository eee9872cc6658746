// The wheel over a slider, spin box, drop-down or the duration field changes it only once the user
// has chosen it (by a click into it or by Tab); until then the page that holds it scrolls.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

#include "wheelturn.h"
#include "widgets/numberedit.h"
#include "widgets/offsetslider.h"
#include "widgets/slider.h"
#include "widgets/spinbox.h"
#include "widgets/wheelguard.h"

namespace {

// One control of a kind, with its value as text so that every kind compares alike.
struct Control {
    // The widget belongs to the parent passed to make(), and value captures a raw pointer to it,
    // so a Control must not be used once that parent is gone.
    QWidget* widget = nullptr;
    std::function<QString()> value;
};

// Builds the control named by a data row's kind and pairs it with a reader for its value. Kinds
// are matched by exact text, so a new kind needs both a row and a branch here.
Control make(const QString& kind, QWidget* parent) {
    if (kind == QLatin1String("slider") || kind == QLatin1String("card slider") ||
        kind == QLatin1String("offset slider")) {
        QSlider* slider = kind == QLatin1String("slider")        ? new QSlider(Qt::Horizontal, parent)
                          : kind == QLatin1String("card slider") ? new Slider(parent)
                                                                 : new OffsetSlider(parent);
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 100);
        // Starting at 50 in 0 to 100 leaves room for a wheel turn in either direction.
        slider->setValue(50);
        return {slider, [slider] { return QString::number(slider->value()); }};
    }
    if (kind == QLatin1String("spin box")) {
        auto* spin = new QSpinBox(parent);
        spin->setRange(0, 100);
        spin->setValue(50);
        return {spin, [spin] { return QString::number(spin->value()); }};
    }
    if (kind == QLatin1String("card spin box")) {
        auto* spin = new SpinBox(parent);
        // The range must come first: a new spin box tops out at 99, so setting 1500 before
        // widening it would be clamped.
        spin->setRange(500, 2500);
        spin->setValue(1500);
        return {spin, [spin] { return QString::number(spin->value()); }};
    }
    if (kind == QLatin1String("drop-down")) {
        auto* box = new QComboBox(parent);
        box->addItems({"a", "b", "c"});
        // The middle entry leaves one on each side; from "c" a downward turn would have nowhere to
        // go and the value could not change.
        box->setCurrentIndex(1);
        return {box, [box] { return box->currentText(); }};
    }
    // Any kind not matched above ends here; "duration field" arrives this way, and so would a
    // misspelt name.
    auto* edit = new NumberEdit(parent);
    return {edit, [edit] { return edit->text(); }};
}

}  // namespace

class TestWheelGuard : public QObject {
    Q_OBJECT

private slots:
    void wheelNeedsFocus_data();
    void wheelNeedsFocus();
    void scrollBarsKeepTheWheel();
};

void TestWheelGuard::wheelNeedsFocus_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("byClick");  // else by Tab
    for (const char* kind : {"slider", "card slider", "offset slider", "drop-down"})
        QTest::newRow(kind) << QString::fromLatin1(kind) << false;
    for (const char* kind : {"spin box", "card spin box", "duration field"}) {
        // The row name carries the way of choosing, as in "spin box, tab", while the kind column
        // keeps the bare name that make() compares.
        QTest::newRow(qPrintable(QStringLiteral("%1, tab").arg(QLatin1String(kind))))
            << QString::fromLatin1(kind) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, click").arg(QLatin1String(kind))))
            << QString::fromLatin1(kind) << true;
    }
}

void TestWheelGuard::wheelNeedsFocus() {
    QFETCH(QString, kind);
    QFETCH(bool, byClick);
    // A page taller than its window, the control at its top.
    QScrollArea area;
    area.resize(300, 200);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // Created before the control, this field precedes it in the tab order, so a single Tab from
    // here reaches the control.
    auto* before = new QLineEdit(page);
    layout->addWidget(before);
    const Control control = make(kind, page);
    layout->addWidget(control.widget);
    // The spacing alone exceeds the 200 pixel window height, which gives the scroll bar a range to
    // move in.
    layout->addSpacing(1000);
    area.setWidget(page);
    WheelGuard::guardControls(&area);
    area.show();
    // A widget gets keyboard focus only in the active window, so the focus checks below depend on
    // this and the wait.
    QApplication::setActiveWindow(&area);
    QVERIFY(QTest::qWaitForWindowActive(&area));
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());
    QScrollBar* scroll = area.verticalScrollBar();
    QCOMPARE(scroll->value(), 0);
    const QString start = control.value();

    // Not chosen: the page scrolls, the control keeps its value and does not take the focus.
    turnWheel(control.widget, QPoint(0, -120));
    QCOMPARE(control.value(), start);
    QVERIFY(!control.widget->hasFocus());
    QVERIFY(scroll->value() > 0);
    // Back to the top, so that the final comparison with 0 shows whether the second turn scrolled
    // the page.
    scroll->setValue(0);

    if (byClick) {
        QTest::mouseClick(control.widget, Qt::LeftButton, Qt::NoModifier, control.widget->rect().center());
    } else {
        QTest::keyClick(before, Qt::Key_Tab);
    }
    QTRY_VERIFY(control.widget->hasFocus());
    // Read afresh after the focus has arrived, so a change made by the click itself is not
    // credited to the wheel.
    const QString chosen = control.value();
    turnWheel(control.widget, QPoint(0, -120));
    QVERIFY2(control.value() != chosen, qPrintable(control.value()));
    QCOMPARE(scroll->value(), 0);
}

// The bar starts at 0 without focus, so a downward turn must raise its value even after
// guardControls() has run over its window.
void TestWheelGuard::scrollBarsKeepTheWheel() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QScrollBar(Qt::Vertical, &window);
    bar->setRange(0, 100);
    layout->addWidget(bar);
    WheelGuard::guardControls(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!bar->hasFocus());
    turnWheel(bar, QPoint(0, -120));
    QVERIFY(bar->value() > 0);
}

QTEST_MAIN(TestWheelGuard)
#include "test_wheelguard.moc"
