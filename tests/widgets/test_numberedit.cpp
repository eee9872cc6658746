// The duration field: which keys it takes, its steps within the limits, the focusing click, and the
// wheel.
#include <QClipboard>
#include <QDialog>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include "widgets/numberedit.h"

namespace {

// The cursor column of keys_data() holds a position from 0 up, so both marks are negative and
// cannot collide with a real one.
constexpr int kCursorAtEnd = -1;
constexpr int kSelectAll = -2;

// Builds the wheel event by hand and aims it at the middle of the widget, which need not be shown
// or lie under the mouse.
void sendWheel(QWidget* target, QPoint angle) {
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    // The pixel delta stays null, so the angle is the one measure of movement that the widget
    // gets.
    QWheelEvent event(pos, target->mapToGlobal(pos.toPoint()), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns and takes no ownership, so the event may live on the
    // stack and the caller can check the result at once.
    QApplication::sendEvent(target, &event);
}

}  // namespace

class TestNumberEdit : public QObject {
    Q_OBJECT

private slots:
    void construction();
    // QtTest pairs the two by name: a slot ending in _data fills the table, and the slot without
    // the ending runs once for each row.
    void keys_data();
    void keys();
    void keysGoNoFurther();
    void pasteTakesDigitsOnly();
    void focusingClickSelects();
    void wheel_data();
    void wheel();
    void replacedLimits();
};

void TestNumberEdit::construction() {
    NumberEdit promoted;  // as a form creates it
    QCOMPARE(promoted.text(), QStringLiteral("1000"));
    QCOMPARE(promoted.getMaxValue(), 30000);
    QCOMPARE(promoted.getMinValue(), 30);
    // An input method commits its text through an event of its own, not through key presses, so
    // the field must have it switched off.
    QVERIFY(!promoted.testAttribute(Qt::WA_InputMethodEnabled));
    // The alignment may hold a vertical flag as well, so the horizontal bit is masked out before
    // the comparison.
    QCOMPARE(promoted.alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

    // A lone argument replaces the starting number and leaves both limits at their defaults.
    NumberEdit given(250);
    QCOMPARE(given.text(), QStringLiteral("250"));
    QCOMPARE(given.getMaxValue(), 30000);
    QCOMPARE(given.getMinValue(), 30);
}

// Each row gives a text set from code, a cursor place, the events to replay and the text
// afterwards. The arrow keys move by 10 and the page keys by 100, which the limits can cut short.
void TestNumberEdit::keys_data() {
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("cursor");  // position, kCursorAtEnd or kSelectAll
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<QString>("expected");

    // Records the clicks in order without sending them; keys() replays them on a fresh field.
    auto keys = [](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> list) {
        QTestEventList events;
        for (const auto& k : list) events.addKeyClick(k.first, k.second);
        return events;
    };
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { return keys({{k, m}}); };
    auto typing = [](const char* text) {
        QTestEventList events;
        events.addKeyClicks(QString::fromLatin1(text));
        return events;
    };

    // Steps.
    QTest::newRow("up") << "1000" << kCursorAtEnd << key(Qt::Key_Up) << "1010";
    QTest::newRow("down") << "1000" << kCursorAtEnd << key(Qt::Key_Down) << "990";
    QTest::newRow("page up") << "1000" << kCursorAtEnd << key(Qt::Key_PageUp) << "1100";
    QTest::newRow("page down") << "1000" << kCursorAtEnd << key(Qt::Key_PageDown) << "900";
    QTest::newRow("up at max") << "30000" << kCursorAtEnd << key(Qt::Key_Up) << "30000";
    // 29995 + 10 would be 30005, so the step is cut to end on the maximum.
    QTest::newRow("up stops at max") << "29995" << kCursorAtEnd << key(Qt::Key_Up) << "30000";
    QTest::newRow("page up stops at max") << "29950" << kCursorAtEnd << key(Qt::Key_PageUp) << "30000";
    // A number already past the maximum is not pulled back to it: a step up leaves 99999 as it is.
    QTest::newRow("up above max") << "99999" << kCursorAtEnd << key(Qt::Key_Up) << "99999";
    QTest::newRow("down at min") << "30" << kCursorAtEnd << key(Qt::Key_Down) << "30";
    QTest::newRow("down stops at min") << "35" << kCursorAtEnd << key(Qt::Key_Down) << "30";
    // 100 - 100 would be 0, below the minimum of 30, so the step ends on 30.
    QTest::newRow("page down stops at min") << "100" << kCursorAtEnd << key(Qt::Key_PageDown) << "30";
    QTest::newRow("down below min") << "5" << kCursorAtEnd << key(Qt::Key_Down) << "5";
    // Below the minimum a step up is a plain addition: 5 + 10 gives 15, with no jump to 30.
    QTest::newRow("up below min") << "5" << kCursorAtEnd << key(Qt::Key_Up) << "15";
    QTest::newRow("leading zeros") << "007" << kCursorAtEnd << key(Qt::Key_Up) << "17";
    // The number cannot go lower, yet the text is written anew from its value, which drops the
    // leading zeros.
    QTest::newRow("rewritten at the limit") << "0030" << kCursorAtEnd << key(Qt::Key_Down) << "30";
    // Text set from code may carry a sign and blanks; it is read as 45, and the step writes a bare
    // 35.
    QTest::newRow("sign and blanks") << " +45 " << kCursorAtEnd << key(Qt::Key_Down) << "35";
    QTest::newRow("empty up") << "" << kCursorAtEnd << key(Qt::Key_Up) << "";
    QTest::newRow("empty page down") << "" << kCursorAtEnd << key(Qt::Key_PageDown) << "";
    // Text that cannot be read as a number is left alone by a step, not replaced by 0 or a limit.
    QTest::newRow("set text is no number") << "12a" << kCursorAtEnd << key(Qt::Key_Up) << "12a";
    // The number must be held in more than 32 bits here. It is also far above the maximum, and a
    // step down still takes off just 10 instead of dropping to 30000.
    QTest::newRow("beyond 32 bits") << "9999999999" << kCursorAtEnd << key(Qt::Key_Down) << "9999999989";

    // Digits, at most seven of them.
    QTest::newRow("typed past max") << "" << kCursorAtEnd << typing("99999") << "99999";
    QTest::newRow("an eighth digit") << "" << kCursorAtEnd << typing("123456789") << "1234567";
    // An insertion that would make eight digits is refused; it neither overwrites a digit nor
    // pushes the last one out.
    QTest::newRow("a digit into seven") << "1234567" << 0 << typing("9") << "1234567";
    // Keypad digits arrive with a modifier set, so a check that accepts digits with no modifier
    // alone would lose them.
    QTest::newRow("keypad digit") << "1" << kCursorAtEnd << key(Qt::Key_7, Qt::KeypadModifier) << "17";
    QTest::newRow("digit replaces selection") << "1000" << kSelectAll << key(Qt::Key_5) << "5";
    QTest::newRow("letter") << "1000" << kCursorAtEnd << key(Qt::Key_A) << "1000";
    QTest::newRow("minus") << "1000" << kCursorAtEnd << key(Qt::Key_Minus) << "1000";
    QTest::newRow("plus") << "1000" << kCursorAtEnd << key(Qt::Key_Plus) << "1000";
    QTest::newRow("space") << "1000" << kCursorAtEnd << key(Qt::Key_Space) << "1000";

    // Editing as in any line edit.
    QTest::newRow("backspace") << "1000" << kCursorAtEnd << key(Qt::Key_Backspace) << "100";
    QTest::newRow("backspace at start") << "1000" << 0 << key(Qt::Key_Backspace) << "1000";
    QTest::newRow("backspace on selection") << "1000" << kSelectAll << key(Qt::Key_Backspace) << "";
    // Plain editing does not tidy the number: the zeros left behind stay until a step rewrites the
    // text.
    QTest::newRow("delete") << "1000" << 0 << key(Qt::Key_Delete) << "000";
    QTest::newRow("delete at end") << "1000" << kCursorAtEnd << key(Qt::Key_Delete) << "1000";
    // The cursor goes from 4 to 3, so the 5 lands before the last zero: 100, 5, 0.
    QTest::newRow("left then digit") << "1000" << kCursorAtEnd << keys({{Qt::Key_Left, {}}, {Qt::Key_5, {}}})
                                     << "10050";
    QTest::newRow("right then digit")
        << "1000" << 0 << keys({{Qt::Key_Right, {}}, {Qt::Key_9, {}}}) << "19000";
    QTest::newRow("home") << "12" << kCursorAtEnd << keys({{Qt::Key_Home, {}}, {Qt::Key_3, {}}}) << "312";
    QTest::newRow("end") << "12" << 0 << keys({{Qt::Key_End, {}}, {Qt::Key_3, {}}}) << "123";
    QTest::newRow("select all") << "12" << kCursorAtEnd
                                << keys({{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_3, {}}}) << "3";
    QTest::newRow("shift left selects")
        << "12" << kCursorAtEnd << keys({{Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_3, {}}}) << "13";
    // With the cursor at 2, the selection back to the start is "12", and deleting it leaves "50".
    QTest::newRow("shift home selects")
        << "1250" << 2 << keys({{Qt::Key_Home, Qt::ShiftModifier}, {Qt::Key_Delete, {}}}) << "50";
    QTest::newRow("shift end selects")
        << "1250" << 1 << keys({{Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_8, {}}}) << "18";
    QTest::newRow("cut") << "12" << kSelectAll << key(Qt::Key_X, Qt::ControlModifier) << "";
    // Setting the text clears the undo history, so the typed 3 is the one thing to take back.
    QTest::newRow("undo") << "12" << kCursorAtEnd << keys({{Qt::Key_3, {}}, {Qt::Key_Z, Qt::ControlModifier}})
                          << "12";
}

void TestNumberEdit::keys() {
    QFETCH(QString, initial);
    QFETCH(int, cursor);
    QFETCH(QTestEventList, events);
    QFETCH(QString, expected);

    NumberEdit edit;
    edit.setText(initial);
    if (cursor == kSelectAll) {
        edit.selectAll();
    } else {
        // The mark for the end becomes the length of the text, which is 0 for an empty one.
        edit.setCursorPosition(cursor == kCursorAtEnd ? initial.size() : cursor);
    }
    events.simulate(&edit);
    QCOMPARE(edit.text(), expected);
}

void TestNumberEdit::keysGoNoFurther() {
    // Inside a dialog, Escape would close it and Enter press its default button if the field let
    // them through.
    QDialog dialog;
    // The field has to be a child of the dialog, because a key press that a widget ignores is
    // passed on to its parent.
    auto* edit = new NumberEdit(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    dialog.show();
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_F1}) {
        // The event is made here rather than by QTest::keyClick so that its accepted flag can be
        // read after delivery.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(edit, &event);
        QVERIFY(event.isAccepted());
    }
    QCOMPARE(rejected.size(), 0);
    QCOMPARE(accepted.size(), 0);
    QVERIFY(dialog.isVisible());
    QCOMPARE(edit->text(), QStringLiteral("1000"));
}

void TestNumberEdit::pasteTakesDigitsOnly() {
    // Paste and drag and drop go through the same check as typing: a text that would not be up to
    // seven digits is not taken at all.
    NumberEdit edit;
    QApplication::clipboard()->setText(QStringLiteral("x7"));
    // Reading the text back shows whether the clipboard works. Without one, the refusals below
    // would pass with nothing having been pasted.
    if (QApplication::clipboard()->text() != QStringLiteral("x7")) QSKIP("no clipboard on this platform");
    edit.setCursorPosition(4);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("1000"));
    edit.paste();
    QCOMPARE(edit.text(), QStringLiteral("1000"));
    // 1000 and 1234 together make eight digits, so the whole paste is refused, not cut down to
    // seven.
    QApplication::clipboard()->setText(QStringLiteral("1234"));
    edit.paste();
    QCOMPARE(edit.text(), QStringLiteral("1000"));
    // Three more digits make exactly seven, the longest text allowed.
    QApplication::clipboard()->setText(QStringLiteral("250"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("1000250"));
}

// A click that gives the field the focus selects its number, so that typing replaces it; a click
// into the focused field places the cursor, and a drag over part of the number keeps that part.
void TestNumberEdit::focusingClickSelects() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    auto* edit = new NumberEdit(&window);
    layout->addWidget(other);
    layout->addWidget(edit);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The other field takes the focus first, so that the click below really is the one that brings
    // it to the number field.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());

    const QPoint middle = edit->rect().center();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, middle);
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->selectedText(), QStringLiteral("1000"));
    QTest::keyClicks(edit, QStringLiteral("250"));
    QCOMPARE(edit->text(), QStringLiteral("250"));

    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, middle);
    QVERIFY(!edit->hasSelectedText());

    // Tab brings the focus with the number selected too.
    other->setFocus();
    // Tab follows the order in which the two fields were created, from the plain one to the number
    // field.
    QTest::keyClick(other, Qt::Key_Tab);
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(edit->selectedText(), QStringLiteral("250"));
}

void TestNumberEdit::wheel_data() {
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<QString>("expected");
    QTest::newRow("away from the user") << QPoint(0, 120) << "1010";
    QTest::newRow("toward the user") << QPoint(0, -120) << "990";
    // The vertical part is 0 here, and the row expects a step down, not an unchanged number.
    QTest::newRow("sideways") << QPoint(120, 0) << "990";
    // 720 is six notches of 120, but one event counts as one step whatever its size.
    QTest::newRow("large turn is one step") << QPoint(0, 720) << "1010";
    QTest::newRow("fine turn is one step") << QPoint(0, 1) << "1010";
}

void TestNumberEdit::wheel() {
    QFETCH(QPoint, angle);
    QFETCH(QString, expected);
    NumberEdit edit;
    sendWheel(&edit, angle);
    QCOMPARE(edit.text(), expected);
}

void TestNumberEdit::replacedLimits() {
    // The order is number, maximum, minimum. The twenty steps are far more than the way from 50 to
    // 60 needs, so they also press against the limit.
    NumberEdit edit(50, 60, 40);
    for (int i = 0; i < 20; ++i) edit.addValue();
    QCOMPARE(edit.text(), QStringLiteral("60"));

    // Replaces the number and both limits together, in the constructor's order. A range narrower
    // than one step of 10 makes each later step end on a limit.
    edit.setTextInitEdit(10, 12, 8);
    QCOMPARE(edit.text(), QStringLiteral("10"));
    for (int i = 0; i < 5; ++i) edit.minusValue();
    QCOMPARE(edit.text(), QStringLiteral("8"));
    for (int i = 0; i < 5; ++i) edit.addValue();
    QCOMPARE(edit.text(), QStringLiteral("12"));

    // Text set this way is neither tidied nor held to the limits: the zeros stay, and 42 is above
    // the maximum of 12.
    edit.setTextEdit(QStringLiteral("0042"));
    QCOMPARE(edit.text(), QStringLiteral("0042"));
}

QTEST_MAIN(TestNumberEdit)
#include "test_numberedit.moc"
