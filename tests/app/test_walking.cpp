// The arithmetic of walking without a window: the speeds from held keys and the pad, the release
// half of a key scan, and whole input sequences with the exact walking messages they give.
#include <QtTest>

#include "app/walking.h"
#include "link/protocol.h"

using walking::Controls;
using walking::Motion;

// QTest looks a data column's type up by its metatype, so addColumn<Motion> and QFETCH(Motion,
// ...) depend on this line. The macro has to stand at global scope, outside the anonymous
// namespace below.
Q_DECLARE_METATYPE(Motion)

namespace {

// Keys are written as one string with spaces between them: "W A" becomes the set of W and A.
// Skipping empty parts matters for "", which must give an empty set and not a set holding one
// empty key.
QSet<QString> keySet(const QString& keys) {
    const QStringList list = keys.split(' ', Qt::SkipEmptyParts);
    return QSet<QString>(list.begin(), list.end());
}

// The defaults describe plain keyboard walking: no pad button, no turn button, the walking tab in
// front. The controller's part is left at its default here; controllerHold() fills it in itself.
Controls controls(const QString& held, int pad = 0, bool turnButton = false, bool walkingTab = true) {
    Controls c;
    c.heldKeys = keySet(held);
    c.padIndex = pad;
    c.turnButtonHeld = turnButton;
    c.onWalkingTab = walkingTab;
    return c;
}

// Text for failure messages. The tests compare two Motion values inside QVERIFY2, which by itself
// would report only that the condition was false, not the speeds.
QString show(const Motion& m) { return QStringLiteral("(%1, %2, %3)").arg(m.x).arg(m.y).arg(m.rotate); }

// The main window's handling in miniature, so that a sequence of input gives the messages the
// window sends: keys tracked in the order first seen, a key scan as a release half then a press
// half, and the de-duplication of the walking message.
//   hold K / letgo K     a key event (ignored while the opposite key of its axis is tracked)
//   scan                 one key scan: every key let go leaves, release half, press half
//   pad I down / pad up  a pad button (1 to 4) pressed, or released
//   stop                 the pad's stop button
//   joy X Y              the joystick at (X, Y); joy 0 0 is let go
//   left down / right down / turn up   a turn button
//   tab I                the current tab
//   away                 the window stops being active: all stops, keys forgotten
class Walker {
public:
    // State carries over from step to step and the output keeps growing, so one Walker serves one
    // sequence. "joy 0 50" reaches apply() as the three words joy, 0 and 50.
    QByteArray run(const QStringList& steps) {
        for (const QString& step : steps) apply(step.split(' '));
        return wire_;
    }

private:
    // The first word selects the branch and the rest are read by position with at(), so a step has
    // to carry all the words its branch reads.
    void apply(const QStringList& p) {
        const QString& verb = p.at(0);
        if (verb == "hold" || verb == "letgo") {
            // The check covers releases as well as presses, and it looks at tracked keys,
            // including those already let go but not yet scanned. With W tracked, both "hold S"
            // and "letgo S" end here and leave no trace, so the next scan cannot report S as
            // released.
            if (walking::isExcluded(p.at(1), QSet<QString>(tracked_.begin(), tracked_.end()))) return;
            // A key enters the list once and keeps its first place however often it repeats. A
            // release adds it too, so a "letgo" of an untracked key is still seen by the next scan
            // as released.
            if (!tracked_.contains(p.at(1))) tracked_.append(p.at(1));
            // Pressing a key again before the scan cancels its pending release: it stays tracked
            // and that scan has no release half for it.
            if (verb == "hold")
                letGo_.remove(p.at(1));
            else
                letGo_.insert(p.at(1));
        } else if (verb == "scan") {
            // Released keys are gathered in the order they were tracked, not the order they were
            // let go: after "hold S", "hold A", "letgo A", "letgo S" the list is S, A. They are
            // collected first because removing them inside this loop would change the list being
            // walked.
            QStringList released;
            for (const QString& key : tracked_)
                if (letGo_.contains(key)) released.append(key);
            // The keys must be gone before current() is called below, so that afterKeyRelease()
            // sees as held only what is still down. When A of W+A is let go it gets released = A
            // and held = W.
            for (const QString& key : released) tracked_.removeAll(key);
            letGo_.clear();
            // The release half runs first and its result becomes the input of the press half. Both
            // may send in one scan: letting Q go under W gives C|0|50|0 here and C|0|25|0 from the
            // next line.
            if (!released.isEmpty()) send(walking::afterKeyRelease(m_, released, current()));
            // With no key tracked this half is skipped, which is what lets the speeds of the pad
            // or the joystick stand between scans.
            if (!tracked_.isEmpty() && tab_ == 0) send(walking::fromHeldKeys(m_, current()));
        } else if (verb == "pad") {
            // The direction is the third word, so a release names its button too, as in "pad 1
            // up"; the number has no effect there.
            if (p.at(2) == "down") {
                // The index is kept after the press because later key scans need it: with button 1
                // down, holding A gives the diagonal (-12.5, 12.5) instead of (-25, 0).
                pad_ = p.at(1).toInt();
                send(walking::padPressed(m_, pad_));
            } else {
                pad_ = 0;
                send(walking::padReleased(m_));
            }
        } else if (verb == "stop") {
            // This bypasses send() and leaves prev_ alone, with two effects. Two stops in a row
            // both reach the wire. And if W is still held, the next scan computes C|0|25|0 again,
            // which equals prev_ and is not sent, so the walk stays stopped until the keys change.
            m_ = Motion{};
            wire_ += "C|0|0|0&";
        } else if (verb == "joy") {
            // The position is used directly as the two speeds and the current turn is kept, so
            // moving the joystick does not end a turn.
            send({p.at(1).toDouble(), p.at(2).toDouble(), m_.rotate});
        } else if (verb == "left" || verb == "right") {
            // Besides sending the turn code, 1 for left and 2 for right, the flag has to stay set:
            // without it the next scan with a walking key would reset the turn to 0.
            turnHeld_ = true;
            send({m_.x, m_.y, verb == "left" ? 1 : 2});
        } else if (verb == "turn") {
            turnHeld_ = false;
            send({m_.x, m_.y, 0});
        } else if (verb == "tab") {
            // Changing the tab sends nothing by itself. It takes effect at the next scan, through
            // the press half's condition and through onWalkingTab in current().
            tab_ = p.at(1).toInt();
        } else if (verb == "away") {
            // Keys are dropped without a release half, so nothing is doubled on the way to the
            // stop. The pad index, the turn button flag and the tab keep their values.
            tracked_.clear();
            letGo_.clear();
            send(Motion{});
        } else {
            // Called as a function, this records the failure and lets the remaining steps run, so
            // a misspelt step cannot pass unnoticed as a step that does nothing.
            QTest::qFail(qPrintable("unknown step " + p.join(' ')), __FILE__, __LINE__);
        }
    }

    // A fresh snapshot at each call, so the moment of calling matters: in a scan it has to come
    // after the released keys are removed. The controller's part stays at its default, so these
    // sequences run without a held stick or shoulder.
    Controls current() const {
        Controls c;
        c.heldKeys = QSet<QString>(tracked_.begin(), tracked_.end());
        c.padIndex = pad_;
        c.turnButtonHeld = turnHeld_;
        c.onWalkingTab = tab_ == 0;
        return c;
    }

    void send(const Motion& m) {
        // The motion is stored even when no message follows. The next step computes from what was
        // last reached, not from what was last sent.
        m_ = m;
        // Duplicates are judged by the text, in which the expected messages show the fraction
        // dropped: 12.5 is written as 12 and -12.5 as -12. Two motions that differ only in their
        // fraction therefore count as the same message.
        const QString cmd = protocol::walkCmd(m.x, m.y, m.rotate);
        if (cmd == prev_) return;
        prev_ = cmd;
        wire_ += protocol::frame(cmd);
    }

    // Keeps the halves exactly. Doubling 12.5 gets back to 25, while a speed read back from the
    // sent text, 12, would reach only 24.
    Motion m_;
    // Keys seen and not yet dropped by a scan; one that was let go stays in here until the next
    // "scan".
    QStringList tracked_;
    // Keys let go since the last scan, each of them also in tracked_; emptied by every scan and by
    // "away".
    QSet<QString> letGo_;
    // The pressed pad button, 1 to 4, or 0 for none.
    int pad_ = 0;
    bool turnHeld_ = false;
    // 0 is the walking tab; the other values just switch the press half off.
    int tab_ = 0;
    // The window stops all walking while it is not yet active, so the stop is the last text sent.
    QString prev_ = QStringLiteral("C|0|0|0");
    // All messages of the sequence back to back, each closed with "&", which is what the rows
    // compare.
    QByteArray wire_;
};

}  // namespace

// QTest runs a slot once for each row of the slot with the same name and the suffix _data. Most
// slots call one function of the walking arithmetic with hand-made input; inputSequences() alone
// runs the Walker, where the functions feed each other and the text sent counts.
class WalkingTest : public QObject {
    Q_OBJECT

private slots:
    void speedsFromHeldKeys_data();
    void speedsFromHeldKeys();
    void keyRelease_data();
    void keyRelease();
    void exclusion_data();
    void exclusion();
    void padButtons();
    void controllerHold_data();
    void controllerHold();
    void joystickLetGoUnderKeys_data();
    void joystickLetGoUnderKeys();
    void inputSequences_data();
    void inputSequences();
};

void WalkingTest::speedsFromHeldKeys_data() {
    QTest::addColumn<Motion>("before");
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("pad");
    QTest::addColumn<bool>("turnButton");
    QTest::addColumn<Motion>("after");

    const Motion none;
    // M is a key's full speed on one axis, H the half that each axis gets on a diagonal.
    const double M = 25, H = 12.5;
    QTest::newRow("W") << none << "W" << 0 << false << Motion{0, M, 0};
    QTest::newRow("W, pad forward") << none << "W" << 1 << false << Motion{0, M, 0};
    // The pad supplies the axis on which no key is held. W gives forward and button 3 gives left,
    // so both axes get half speed: (-12.5, 12.5). In the row above, button 1 lies on W's own axis
    // and changes nothing.
    QTest::newRow("W, pad left") << none << "W" << 3 << false << Motion{-H, H, 0};
    QTest::newRow("W, pad right") << none << "W" << 4 << false << Motion{H, H, 0};
    QTest::newRow("W and A") << none << "W A" << 0 << false << Motion{-H, H, 0};
    // Two held keys already settle both axes, so the pad is ignored even where it points the other
    // way: the result stays to the left.
    QTest::newRow("W and A, pad right") << none << "W A" << 4 << false << Motion{-H, H, 0};
    QTest::newRow("W and D") << none << "W D" << 2 << false << Motion{H, H, 0};
    QTest::newRow("S") << none << "S" << 0 << false << Motion{0, -M, 0};
    QTest::newRow("S, pad left") << none << "S" << 3 << false << Motion{-H, -H, 0};
    QTest::newRow("S, pad right") << none << "S" << 4 << false << Motion{H, -H, 0};
    QTest::newRow("S and A") << none << "S A" << 0 << false << Motion{-H, -H, 0};
    QTest::newRow("S and D") << none << "S D" << 0 << false << Motion{H, -H, 0};
    QTest::newRow("A") << none << "A" << 0 << false << Motion{-M, 0, 0};
    // Key against pad on the same axis: the key wins and keeps its full 25, with no diagonal.
    QTest::newRow("A, pad right") << none << "A" << 4 << false << Motion{-M, 0, 0};
    QTest::newRow("A, pad forward") << none << "A" << 1 << false << Motion{-H, H, 0};
    QTest::newRow("A, pad backward") << none << "A" << 2 << false << Motion{-H, -H, 0};
    QTest::newRow("D") << none << "D" << 0 << false << Motion{M, 0, 0};
    QTest::newRow("D, pad forward") << none << "D" << 1 << false << Motion{H, H, 0};
    QTest::newRow("D, pad backward") << none << "D" << 2 << false << Motion{H, -H, 0};
    // Without a walking key the pad's or the joystick's speeds stand.
    QTest::newRow("joystick speeds stand under Q")
        << Motion{30, -40, 0} << "Q" << 0 << false << Motion{30, -40, 1};
    // X and SHIFT neither walk nor turn. The 25 already there stays untouched although a pad
    // button is down; it is not recomputed.
    QTest::newRow("stray keys keep the speeds")
        << Motion{0, 25, 0} << "X SHIFT" << 1 << false << Motion{0, 25, 0};
    // A walking key replaces both speeds, not just its own axis: the joystick's 50 forward is gone
    // and only -25 sideways remains.
    QTest::newRow("A overrides the joystick") << Motion{0, 50, 0} << "A" << 0 << false << Motion{-M, 0, 0};
    // Turning.
    QTest::newRow("E turns right") << none << "E" << 0 << false << Motion{0, 0, 2};
    QTest::newRow("Q and W") << none << "W Q" << 0 << false << Motion{0, M, 1};
    // A turn left over in the input is cleared when neither a turn key nor a turn button is held.
    // The next row differs only in having the button held, and there the code 2 survives.
    QTest::newRow("no turn key ends a turn") << Motion{0, 0, 1} << "W" << 0 << false << Motion{0, M, 0};
    QTest::newRow("turn button keeps its code") << Motion{0, 0, 2} << "W" << 0 << true << Motion{0, M, 2};
    QTest::newRow("Q over the right turn button") << Motion{0, 0, 2} << "Q" << 0 << true << Motion{0, 0, 1};
}

void WalkingTest::speedsFromHeldKeys() {
    QFETCH(Motion, before);
    QFETCH(QString, held);
    QFETCH(int, pad);
    QFETCH(bool, turnButton);
    QFETCH(Motion, after);
    // The expected halves are exact in binary floating point, so the rows can be compared without
    // a tolerance.
    const Motion got = walking::fromHeldKeys(before, controls(held, pad, turnButton));
    QVERIFY2(got == after, qPrintable(show(got) + " != " + show(after)));
    // Off the walking tab nothing changes.
    const Motion off = walking::fromHeldKeys(before, controls(held, pad, turnButton, false));
    QVERIFY2(off == before, qPrintable(show(off)));
}

// The released key's axis becomes 0 and the other is doubled, which undoes the halving of a
// diagonal: (-12.5, 12.5) without A is (0, 25). The doubling does not check whether the speed was
// halved, hence the 50 when Q is let go under W. It does need a walking key among the released or
// the held ones.
void WalkingTest::keyRelease_data() {
    QTest::addColumn<Motion>("before");
    QTest::addColumn<QString>("released");
    QTest::addColumn<QString>("stillHeld");
    QTest::addColumn<bool>("walkingTab");
    QTest::addColumn<Motion>("after");

    QTest::newRow("W alone") << Motion{0, 25, 0} << "W"
                             << "" << true << Motion{0, 0, 0};
    QTest::newRow("A of W+A doubles W") << Motion{-12.5, 12.5, 0} << "A"
                                        << "W" << true << Motion{0, 25, 0};
    QTest::newRow("W of W+D doubles D") << Motion{12.5, 12.5, 0} << "W"
                                        << "D" << true << Motion{25, 0, 0};
    QTest::newRow("Q under W doubles in passing") << Motion{0, 25, 1} << "Q"
                                                  << "W" << true << Motion{0, 50, 0};
    QTest::newRow("E alone") << Motion{0, 0, 2} << "E"
                             << "" << true << Motion{0, 0, 0};
    // Both axes are cleared before anything could be doubled, so letting both keys go at once ends
    // in a full stop.
    QTest::newRow("A and S in one scan") << Motion{-12.5, -12.5, 0} << "A S"
                                         << "" << true << Motion{0, 0, 0};
    // A key let go under the pad: the pad's axis is doubled, since a walking key was released.
    QTest::newRow("A under the pad forward") << Motion{-12.5, 12.5, 0} << "A"
                                             << "" << true << Motion{0, 25, 0};
    // A stray key must not double what the pad or the joystick gave.
    QTest::newRow("X under the pad") << Motion{0, 25, 0} << "X"
                                     << "" << true << Motion{0, 25, 0};
    QTest::newRow("SHIFT under the joystick") << Motion{0, 25, 0} << "SHIFT"
                                              << "" << true << Motion{0, 25, 0};
    // Off the walking tab the released key still ends its axis, but nothing doubles.
    QTest::newRow("W on page 1") << Motion{0, 25, 0} << "W"
                                 << "" << false << Motion{0, 0, 0};
    // Here the remaining axis keeps its 12.5. In the sequences this shows as C|0|12|0, a walk at
    // half speed.
    QTest::newRow("A on page 1 after W+A") << Motion{-12.5, 12.5, 0} << "A"
                                           << "W" << false << Motion{0, 12.5, 0};
    QTest::newRow("Q on page 1") << Motion{0, 25, 1} << "Q"
                                 << "W" << false << Motion{0, 25, 0};
}

void WalkingTest::keyRelease() {
    QFETCH(Motion, before);
    QFETCH(QString, released);
    QFETCH(QString, stillHeld);
    QFETCH(bool, walkingTab);
    QFETCH(Motion, after);
    const Motion got = walking::afterKeyRelease(before, released.split(' ', Qt::SkipEmptyParts),
                                                controls(stillHeld, 0, false, walkingTab));
    QVERIFY2(got == after, qPrintable(show(got) + " != " + show(after)));
}

// Opposites are W and S, A and D, Q and E. Other tracked keys make no difference, as in the second
// row, where A stands beside S.
void WalkingTest::exclusion_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("tracked");
    QTest::addColumn<bool>("excluded");
    QTest::newRow("S while W") << "S"
                               << "W" << true;
    QTest::newRow("W while S") << "W"
                               << "S A" << true;
    QTest::newRow("D while A") << "D"
                               << "A" << true;
    QTest::newRow("E while Q") << "E"
                               << "X Q" << true;
    QTest::newRow("Q while E") << "Q"
                               << "E" << true;
    // A key is not its own opposite, so a repeated press of a held key goes through.
    QTest::newRow("W while W") << "W"
                               << "W" << false;
    QTest::newRow("A while W") << "A"
                               << "W" << false;
    QTest::newRow("X while anything") << "X"
                                      << "W A S D Q E" << false;
    QTest::newRow("empty text") << ""
                                << "" << false;
}

void WalkingTest::exclusion() {
    QFETCH(QString, key);
    QFETCH(QString, tracked);
    QFETCH(bool, excluded);
    QCOMPARE(walking::isExcluded(key, keySet(tracked)), excluded);
}

// Another input let go while the game controller still holds its stick or a shoulder.
void WalkingTest::controllerHold_data() {
    // The flag "stick" stands for one fixed deflection, (-35, 36), which the test fills in. "turn"
    // is the shoulder's turn code, 0 for none.
    QTest::addColumn<Motion>("before");
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("stick");
    QTest::addColumn<int>("turn");
    QTest::addColumn<bool>("walkingTab");
    QTest::addColumn<Motion>("after");

    QTest::newRow("stopped, stick held: the stick walks on")
        << Motion{} << "" << true << 0 << true << Motion{-35, 36, 0};
    QTest::newRow("stopped, shoulder held: it turns on")
        << Motion{} << "" << false << 2 << true << Motion{0, 0, 2};
    QTest::newRow("nothing held: stays stopped") << Motion{} << "" << false << 0 << true << Motion{};
    QTest::newRow("a key still walks: the key's speeds stand")
        << Motion{0, 25, 0} << "W" << true << 0 << true << Motion{0, 25, 0};
    QTest::newRow("a key walks and nothing moves yet: the key scan decides")
        << Motion{} << "W" << true << 0 << true << Motion{};
    // Speeds and turn are settled separately: the 25 sideways is kept over the stick's values,
    // while the missing turn is filled in from the shoulder.
    QTest::newRow("still walking from something else: kept")
        << Motion{25, 0, 0} << "" << true << 1 << true << Motion{25, 0, 1};
    // The result has no turn at all, neither Q's nor the shoulder's: with a turn key held, the
    // motion comes back as it went in.
    QTest::newRow("Q held keeps its own turn") << Motion{} << "Q" << false << 2 << true << Motion{};
    QTest::newRow("off the walking tab: nothing") << Motion{} << "" << true << 1 << false << Motion{};
}

void WalkingTest::controllerHold() {
    QFETCH(Motion, before);
    QFETCH(QString, held);
    QFETCH(bool, stick);
    QFETCH(int, turn);
    QFETCH(bool, walkingTab);
    QFETCH(Motion, after);
    Controls c = controls(held, 0, false, walkingTab);
    c.controller.stick = stick;
    // The two numbers differ in size and sign, so swapped axes or a lost sign would fail the row.
    c.controller.x = stick ? -35 : 0;
    c.controller.y = stick ? 36 : 0;
    c.controller.turn = turn;
    const Motion got = walking::withControllerHold(before, c);
    QVERIFY2(got == after, qPrintable(show(got) + " != " + show(after)));
}

void WalkingTest::joystickLetGoUnderKeys_data() {
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("v");
    QTest::addColumn<Motion>("after");
    QTest::newRow("moved under W: the joystick wins") << "W" << -50 << 0 << Motion{-50, 0, 0};
    QTest::newRow("let go under W: W at once") << "W" << 0 << 0 << Motion{0, 25, 0};
    QTest::newRow("let go under A and W: the diagonal") << "W A" << 0 << 0 << Motion{-12.5, 12.5, 0};
    QTest::newRow("let go under a stray key: stop") << "X" << 0 << 0 << Motion{};
    QTest::newRow("let go with nothing held: stop") << "" << 0 << 0 << Motion{};
}

void WalkingTest::joystickLetGoUnderKeys() {
    QFETCH(QString, held);
    QFETCH(int, h);
    QFETCH(int, v);
    QFETCH(Motion, after);
    // Starting from (30, 30) makes leftovers visible: whatever the row, both old speeds must be
    // gone. The zero position with W held yields (0, 25) directly, without waiting for a key scan.
    const Motion got = walking::joystickMoved(Motion{30, 30, 0}, h, v, controls(held));
    QVERIFY2(got == after, qPrintable(show(got) + " != " + show(after)));
}

void WalkingTest::padButtons() {
    const Motion turning{0, 0, 1};
    // The expected value needs its own parentheses, because the preprocessor would otherwise split
    // the macro's argument at the commas between the braces.
    QVERIFY(walking::padPressed(turning, 1) == (Motion{0, 25, 1}));
    QVERIFY(walking::padPressed(turning, 2) == (Motion{0, -25, 1}));
    QVERIFY(walking::padPressed(turning, 3) == (Motion{-25, 0, 1}));
    QVERIFY(walking::padPressed(turning, 4) == (Motion{25, 0, 1}));
    // The other axis is left as it was; the stop button (0) is no press.
    QVERIFY(walking::padPressed(Motion{-25, 0, 0}, 1) == (Motion{-25, 25, 0}));
    // 3 and 4 are speeds no button gives, so this passes only if the motion really comes back
    // unchanged.
    QVERIFY(walking::padPressed(Motion{3, 4, 0}, 0) == (Motion{3, 4, 0}));
    // A release clears both axes, even the half that came from a key, and leaves the turn alone.
    QVERIFY(walking::padReleased(Motion{-12.5, 12.5, 2}) == (Motion{0, 0, 2}));
}

void WalkingTest::inputSequences_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("wire");

    // Three scans under a steady W compute the same text and send it once. The scan after the
    // release has nothing tracked and sends nothing.
    QTest::newRow("W held sends once, release stops")
        << QStringList{"hold W", "scan", "scan", "scan", "letgo W", "scan", "scan"}
        << QByteArray("C|0|25|0&C|0|0|0&");
    // Letting A go turns (-12.5, 12.5) into (0, 25) in the release half; the press half computes
    // the same for W, so C|0|25|0 is sent once and not twice.
    QTest::newRow("W then A, releasing A goes back to full speed once")
        << QStringList{"hold W", "scan", "hold A", "scan", "letgo A", "scan", "scan", "letgo W", "scan"}
        << QByteArray("C|0|25|0&C|-12|12|0&C|0|25|0&C|0|0|0&");
    QTest::newRow("W then D") << QStringList{"hold W",  "scan", "hold D",  "scan",
                                             "letgo W", "scan", "letgo D", "scan"}
                              << QByteArray("C|0|25|0&C|12|12|0&C|25|0|0&C|0|0|0&");
    QTest::newRow("S then A, both let go in one scan")
        << QStringList{"hold S", "scan", "hold A", "scan", "letgo A", "letgo S", "scan"}
        << QByteArray("C|0|-25|0&C|-12|-12|0&C|0|0|0&");
    QTest::newRow("W and Q, releasing Q doubles in passing")
        << QStringList{"hold W", "scan", "hold Q", "scan", "letgo Q", "scan", "letgo W", "scan"}
        << QByteArray("C|0|25|0&C|0|25|1&C|0|50|0&C|0|25|0&C|0|0|0&");
    QTest::newRow("E alone turns right")
        << QStringList{"hold E", "scan", "letgo E", "scan"} << QByteArray("C|0|0|2&C|0|0|0&");
    QTest::newRow("S while W is held is ignored")
        << QStringList{"hold W", "scan", "hold S", "scan", "letgo S", "scan", "letgo W", "scan"}
        << QByteArray("C|0|25|0&C|0|0|0&");
    QTest::newRow("S counts once W has been dropped")
        << QStringList{"hold W", "scan", "letgo W", "scan", "hold S", "scan", "letgo S", "scan"}
        << QByteArray("C|0|25|0&C|0|0|0&C|0|-25|0&C|0|0|0&");
    // W is still tracked when S is pressed, so S is dropped for good: even after W has gone, a
    // later scan does not pick it up.
    QTest::newRow("S let go before the scan that drops W is still ignored")
        << QStringList{"hold W", "scan", "letgo W", "hold S", "scan", "scan"}
        << QByteArray("C|0|25|0&C|0|0|0&");
    QTest::newRow("stop button always sends")
        << QStringList{"stop", "stop"} << QByteArray("C|0|0|0&C|0|0|0&");
    QTest::newRow("stop while W is held stays stopped until W changes")
        << QStringList{"hold W", "scan", "stop", "scan", "letgo W", "scan"}
        << QByteArray("C|0|25|0&C|0|0|0&C|0|0|0&");
    // When A is let go no key is left and the press half is skipped. The doubling in the release
    // half is what brings the pad back from 12.5 to its full 25.
    QTest::newRow("pad forward and key A")
        << QStringList{"pad 1 down", "hold A", "scan", "letgo A", "scan", "pad 1 up"}
        << QByteArray("C|0|25|0&C|-12|12|0&C|0|25|0&C|0|0|0&");
    QTest::newRow("pad left and key W")
        << QStringList{"pad 3 down", "hold W", "scan", "letgo W", "scan", "pad 3 up"}
        << QByteArray("C|-25|0|0&C|-12|12|0&C|-25|0|0&C|0|0|0&");
    QTest::newRow("pad backward and key D")
        << QStringList{"pad 2 down", "hold D", "scan", "letgo D", "scan", "pad 2 up"}
        << QByteArray("C|0|-25|0&C|12|-12|0&C|0|-25|0&C|0|0|0&");
    QTest::newRow("pad buttons") << QStringList{"pad 1 down", "pad 1 up",   "pad 2 down",
                                                "pad 2 up",   "pad 4 down", "pad 4 up"}
                                 << QByteArray("C|0|25|0&C|0|0|0&C|0|-25|0&C|0|0|0&C|25|0|0&C|0|0|0&");
    QTest::newRow("joystick fully forward")
        << QStringList{"joy 0 50", "joy 0 0"} << QByteArray("C|0|50|0&C|0|0|0&");
    // Letting A go clears x, and y is already 0, so the robot stops although the joystick has not
    // moved back. The final "joy 0 0" then repeats the last text and is not sent.
    QTest::newRow("key A overrides the joystick")
        << QStringList{"joy 0 50", "hold A", "scan", "letgo A", "scan", "joy 0 0"}
        << QByteArray("C|0|50|0&C|-25|0|0&C|0|0|0&");
    QTest::newRow("turn buttons") << QStringList{"left down", "turn up", "right down", "turn up"}
                                  << QByteArray("C|0|0|1&C|0|0|0&C|0|0|2&C|0|0|0&");
    QTest::newRow("turn button held keeps turning under W")
        << QStringList{"left down", "hold W", "scan", "letgo W", "scan", "turn up"}
        << QByteArray("C|0|0|1&C|0|25|1&C|0|0|1&C|0|0|0&");
    // The expected output is empty because the release half still runs on page 1 but only ever
    // yields C|0|0|0, the text prev_ starts with.
    QTest::newRow("keys on page 1 send nothing")
        << QStringList{"tab 1",   "hold W", "scan",   "hold A",  "scan", "letgo A",
                       "letgo W", "scan",   "hold Q", "letgo Q", "scan"}
        << QByteArray();
    QTest::newRow("W let go on page 1 stops the walk")
        << QStringList{"hold W", "scan", "tab 1", "letgo W", "scan", "tab 0", "scan"}
        << QByteArray("C|0|25|0&C|0|0|0&");
    QTest::newRow("A let go on page 1 after W+A leaves W at half speed, never faster")
        << QStringList{"hold W", "scan", "hold A", "scan", "tab 1", "letgo A", "scan", "letgo W", "scan"}
        << QByteArray("C|0|25|0&C|-12|12|0&C|0|12|0&C|0|0|0&");
    QTest::newRow("stray keys under the pad keep its speed")
        << QStringList{"pad 1 down", "hold X", "letgo X", "scan", "hold SHIFT", "letgo SHIFT",
                       "scan",       "hold 5", "letgo 5", "scan", "pad 1 up"}
        << QByteArray("C|0|25|0&C|0|0|0&");
    QTest::newRow("stray key under the joystick keeps its speed")
        << QStringList{"joy 0 25", "hold X", "letgo X", "scan", "joy 0 0"} << QByteArray("C|0|25|0&C|0|0|0&");
    QTest::newRow("stray key under W doubles in passing, as Q does")
        << QStringList{"hold W", "scan", "hold X", "letgo X", "scan", "letgo W", "scan"}
        << QByteArray("C|0|25|0&C|0|50|0&C|0|25|0&C|0|0|0&");
    // The second "away" gives the same stop and is swallowed as a duplicate. The scan after it
    // finds no keys, so W does not start the walk again.
    QTest::newRow("leaving the window stops once and forgets the keys")
        << QStringList{"hold W", "scan", "away", "away", "scan"} << QByteArray("C|0|25|0&C|0|0|0&");
}

void WalkingTest::inputSequences() {
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, wire);
    Walker walker;
    QCOMPARE(walker.run(steps), wire);
}

QTEST_MAIN(WalkingTest)
#include "test_walking.moc"
