// The action list's rules without a window: each edit's result, the row it marks, its one undo
// step, and the refusals that leave the list and its history as they were.
#include <QtTest>
#include <functional>

#include "model/actionfile.h"
#include "model/actionlist.h"

namespace {

using List = QVector<ActionInfo>;
using Outcome = ActionList::Outcome;
using Op = std::function<ActionList::Result(ActionList&)>;

// Positions climb by 11 per servo, so no two servos in a pose hold the same value and a swapped or
// shifted servo shows up in a comparison. pose(1000, 600) runs from 600 at index 0 to 787 at index
// 17. No range is checked, which lets the refusal rows build bad durations.
ActionInfo pose(int duration, int first) {
    ActionInfo action;
    action.duration = duration;
    for (int i = 0; i < ActionInfo::kServoCount; ++i) action.servoPos[i] = first + 11 * i;
    return action;
}

// Works on its own copy, so the shared constants stay as they are. The index counts from 0 (17 is
// servo 18) and the position is not checked, so out-of-range poses can be built here too.
ActionInfo withPosition(ActionInfo action, int index, int position) {
    action.servoPos[index] = position;
    return action;
}

ActionInfo eased(ActionInfo action, Curve::Kind kind) {
    action.curve = Curve::named(kind);
    return action;
}

// Works out the expected mirror image apart from ActionList::mirror(), so the two can be compared.
// Each servo takes 3000 minus its partner's position, which maps 500 to 2500 onto itself.
ActionInfo mirrored(const ActionInfo& action) {
    ActionInfo m = action;
    for (int id = 1; id <= 9; ++id) {
        // Pairs ids 1-3 with 16-18, 4-6 with 13-15 and 7-9 with 10-12, so nine passes cover 18
        // servos.
        const int other = id <= 3 ? id + 15 : id <= 6 ? id + 9 : id + 3;
        // Both writes read from the untouched original, not from m; otherwise the second would
        // mirror a value already mirrored. For kA, servo 1 becomes 3000 - 765 = 2235 and servo 16
        // becomes 3000 - 600 = 2400.
        m.servoPos[id - 1] = 3000 - action.servoPos[other - 1];
        m.servoPos[other - 1] = 3000 - action.servoPos[id - 1];
    }
    return m;
}

const ActionInfo kA = pose(1000, 600);
const ActionInfo kB = pose(500, 700);
const ActionInfo kC = pose(800, 800);
const ActionInfo kD = pose(300, 900);
const ActionInfo kNew = pose(250, 1200);
// Must stay below the four poses: objects in one source file are initialized in the order they are
// defined. The durations 1000, 500, 800 and 300 differ, so a wrong order of rows is visible.
const List kStart{kA, kB, kC, kD};

// A list of `start` with row `marked` marked and no history.
ActionList listOf(const List& start, int marked) {
    // The rows go in first and the mark second, so that the mark names a row that exists.
    ActionList list;
    list.reset(start);
    list.setMarkedRow(marked);
    return list;
}

}  // namespace

// Lets the type travel through QTest's data columns, which hold their values as QVariant. The
// macro specializes a global Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Op)
Q_DECLARE_METATYPE(Outcome)

class TestActionList : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data: the data slot fills the
    // table, then the test slot runs once per row. Renaming one without the other breaks the pair.
    void edits_data();
    void edits();
    void refusals_data();
    void refusals();
    void newEditDropsWhatCouldBeRedone();
    void modifiedAgainstTheLastFile();
};

// Every edit that changes the list: the list after it, the row it marks, and one undo step that
// gives back the list and the row marked before (and redo the result again).
void TestActionList::edits_data() {
    QTest::addColumn<Op>("op");
    QTest::addColumn<List>("after");
    QTest::addColumn<int>("markAfter");

    // An operation returns the Result of its last call, and edits() compares the row in it with
    // markAfter. Every operation here starts from kStart with row 1 marked.
    QTest::newRow("add appends, marks it")
        << Op([](ActionList& l) { return l.add(kNew); }) << List{kA, kB, kC, kD, kNew} << 4;
    // Both ends of the range add() takes, in two calls and therefore two undo steps. The first
    // call's Result is dropped, but a refusal there would still show as a missing row.
    QTest::newRow("add duration 0 and 65535") << Op([](ActionList& l) {
        l.add(pose(0, 1000));
        return l.add(pose(65535, 1000));
    }) << List{kA, kB, kC, kD, pose(0, 1000), pose(65535, 1000)}
                                              << 5;
    QTest::newRow("insert before the row")
        << Op([](ActionList& l) { return l.insert(2, kNew); }) << List{kA, kB, kNew, kC, kD} << 2;
    // A row that does not exist, whether -1 or past the end, makes insert() put the action at
    // index 0. insertRows() treats -1 the other way and appends.
    QTest::newRow("insert with no row goes first")
        << Op([](ActionList& l) { return l.insert(-1, kNew); }) << List{kNew, kA, kB, kC, kD} << 0;
    QTest::newRow("insert past the end goes first")
        << Op([](ActionList& l) { return l.insert(9, kNew); }) << List{kNew, kA, kB, kC, kD} << 0;
    QTest::newRow("update keeps the mark")
        << Op([](ActionList& l) { return l.update(1, kNew); }) << List{kA, kNew, kC, kD} << 1;
    // kC slides into index 1, so the mark keeps its number while the action under it changes.
    QTest::newRow("remove a middle row marks its successor")
        << Op([](ActionList& l) { return l.remove(1); }) << List{kA, kC, kD} << 1;
    // Index 3 no longer exists afterwards, so the mark falls back to 2.
    QTest::newRow("remove the last row marks the new last")
        << Op([](ActionList& l) { return l.remove(3); }) << List{kA, kB, kC} << 2;
    QTest::newRow("move up") << Op([](ActionList& l) { return l.move(2, -1); }) << List{kA, kC, kB, kD} << 1;
    // The second argument is a step relative to the row, and the mark travels with the moved
    // action: 2 + 1 = 3.
    QTest::newRow("move down") << Op([](ActionList& l) { return l.move(2, 1); }) << List{kA, kB, kD, kC} << 3;
    // An edit in the table has a wider limit than add(), insert() and update(), which refuse 65536
    // or 70000 ms. The mark stays on row 1 although row 0 is the one edited.
    QTest::newRow("table duration up to 3,000,000")
        << Op([](ActionList& l) { return l.setDuration(0, 3000000); }) << List{pose(3000000, 600), kB, kC, kD}
        << 1;
    QTest::newRow("table position keeps the mark")
        << Op([](ActionList& l) { return l.setPosition(2, 17, 2500); })
        << List{kA, kB, withPosition(kC, 17, 2500), kD} << 1;
    QTest::newRow("paste before the row, marks the first") << Op([](ActionList& l) {
        return l.insertRows(1, {kNew, kNew});
    }) << List{kA, kNew, kNew, kB, kC, kD} << 1;
    QTest::newRow("paste with no row goes last")
        << Op([](ActionList& l) { return l.insertRows(-1, {kNew}); }) << List{kA, kB, kC, kD, kNew} << 4;
    // The indices refer to the list before the cut, in whatever order they come. Rows 2 and 0 go,
    // kB and kD stay, and the mark lands on 0, the place of the lowest row removed.
    QTest::newRow("cut rows out of order") << Op([](ActionList& l) {
        return l.removeRows({2, 0});
    }) << List{kB, kD} << 0;
    // The lowest row removed is 2, but two rows are left, so the mark moves back to 1.
    QTest::newRow("cut to the end marks the new last") << Op([](ActionList& l) {
        return l.removeRows({2, 3});
    }) << List{kA, kB} << 1;
    QTest::newRow("cut everything marks nothing") << Op([](ActionList& l) {
        return l.removeRows({0, 1, 2, 3});
    }) << List{} << -1;
    QTest::newRow("mirror rows") << Op([](ActionList& l) {
        return l.mirror({0, 3});
    }) << List{mirrored(kA), kB, kC, mirrored(kD)}
                                 << 1;
    QTest::newRow("curve of several rows in one step") << Op([](ActionList& l) {
        return l.setCurve({2, 0}, Curve::named(Curve::Kind::EaseIn));
    }) << List{eased(kA, Curve::Kind::EaseIn), kB, eased(kC, Curve::Kind::EaseIn), kD}
                                                       << 1;
    // kNew brings its duration and positions, but the row's own ease-out survives the update.
    // Setting the curve first makes this a two-step operation.
    QTest::newRow("update keeps the row's curve") << Op([](ActionList& l) {
        l.setCurve({1}, Curve::named(Curve::Kind::EaseOut));
        return l.update(1, kNew);
    }) << List{kA, eased(kNew, Curve::Kind::EaseOut), kC, kD}
                                                  << 1;
    // Bit 4 is servo 5, which keeps 644 in kA. Its partner, servo 14, is still mirrored from it
    // and becomes 3000 - 644 = 2356, so keeping a servo holds back one side of the pair.
    QTest::newRow("mirror rows, a kept servo keeps each row's own")
        << Op([](ActionList& l) {
               return l.mirror({0, 3}, std::bitset<ActionInfo::kServoCount>().set(4));
           })
        << List{withPosition(mirrored(kA), 4, kA.servoPos[4]), kB, kC,
                withPosition(mirrored(kD), 4, kD.servoPos[4])}
        << 1;
    // The factor is in thousandths: 1500 turns 500 into 750 and 300 into 450. Rows 0 and 2 are not
    // named and keep their durations.
    QTest::newRow("scale durations of several rows in one step") << Op([](ActionList& l) {
        return l.scaleDurations({3, 1}, 1500);
    }) << List{kA, pose(750, 700), kC, pose(450, 900)} << 1;
    QTest::newRow("reverse a block, curves go with their rows") << Op([](ActionList& l) {
        l.setCurve({0}, Curve::named(Curve::Kind::EaseIn));
        return l.reverseRows({0, 1, 2});
    }) << List{kC, kB, eased(kA, Curve::Kind::EaseIn), kD} << 1;
    // The named rows trade places among themselves: kA and kD swap, while kB and kC between them
    // do not move.
    QTest::newRow("reverse scattered rows among their places") << Op([](ActionList& l) {
        return l.reverseRows({3, 0});
    }) << List{kD, kB, kC, kA} << 1;
    QTest::newRow("join appends, marks the first")
        << Op([](ActionList& l) { return l.join({kNew}); }) << List{kA, kB, kC, kD, kNew} << 0;
    // Opening a file is an edit like the others here: it can be undone, which brings kStart and
    // its mark back.
    QTest::newRow("open replaces, marks the first")
        << Op([](ActionList& l) { return l.replace({kNew}); }) << List{kNew} << 0;
}

void TestActionList::edits() {
    QFETCH(Op, op);
    QFETCH(List, after);
    QFETCH(int, markAfter);

    ActionList list = listOf(kStart, 1);
    const ActionList::Result result = op(list);
    QCOMPARE(result.outcome, Outcome::Done);
    QCOMPARE(list.actions(), after);
    QCOMPARE(result.row, markAfter);
    QCOMPARE(list.markedRow(), markAfter);
    QVERIFY(list.canUndo());

    // Undo all the steps the operation made, then redo them.
    const int steps = list.undoCount();
    for (int i = 0; i < steps; ++i) QVERIFY(list.undo().ok());
    QCOMPARE(list.actions(), kStart);
    QCOMPARE(list.markedRow(), 1);
    // With the counted steps undone nothing may be left, which shows that listOf() started without
    // a history.
    QVERIFY(!list.canUndo());
    for (int i = 0; i < steps; ++i) QVERIFY(list.redo().ok());
    QCOMPARE(list.actions(), after);
    QCOMPARE(list.markedRow(), markAfter);
    QVERIFY(!list.canRedo());
}

// What each edit refuses: the list, its mark and its history stay as they were.
void TestActionList::refusals_data() {
    QTest::addColumn<List>("start");
    QTest::addColumn<Op>("op");
    QTest::addColumn<Outcome>("outcome");

    // A list at the limit and one a single row below it. With room for one, a paste or join of two
    // must add neither.
    const List full(actionfile::kMaxActions, kA);
    const List roomForOne(actionfile::kMaxActions - 1, kA);
    QTest::newRow("add to a full list")
        << full << Op([](ActionList& l) { return l.add(kNew); }) << Outcome::ListFull;
    QTest::newRow("insert into a full list")
        << full << Op([](ActionList& l) { return l.insert(0, kNew); }) << Outcome::ListFull;
    QTest::newRow("paste two with room for one") << roomForOne << Op([](ActionList& l) {
        return l.insertRows(0, {kNew, kNew});
    }) << Outcome::ListFull;
    QTest::newRow("join two with room for one") << roomForOne << Op([](ActionList& l) {
        return l.join({kNew, kNew});
    }) << Outcome::ListFull;
    // Fixes the order of the checks: the action is wrong as well, but the full list is what gets
    // reported.
    QTest::newRow("full list refuses a bad duration as full")
        << full << Op([](ActionList& l) { return l.add(pose(-1, 1000)); }) << Outcome::ListFull;

    QTest::newRow("add without a duration")
        << kStart << Op([](ActionList& l) { return l.add(pose(-1, 1000)); }) << Outcome::DurationInvalid;
    QTest::newRow("add 65536 ms") << kStart << Op([](ActionList& l) { return l.add(pose(65536, 1000)); })
                                  << Outcome::DurationInvalid;
    QTest::newRow("insert 70000 ms") << kStart
                                     << Op([](ActionList& l) { return l.insert(1, pose(70000, 1000)); })
                                     << Outcome::DurationInvalid;
    QTest::newRow("update 70000 ms") << kStart
                                     << Op([](ActionList& l) { return l.update(1, pose(70000, 1000)); })
                                     << Outcome::DurationInvalid;
    // The lower limits differ too: add() accepts a duration of 0, setDuration() does not.
    QTest::newRow("table duration 0")
        << kStart << Op([](ActionList& l) { return l.setDuration(1, 0); }) << Outcome::DurationInvalid;
    QTest::newRow("table duration 3,000,001")
        << kStart << Op([](ActionList& l) { return l.setDuration(1, 3000001); }) << Outcome::DurationInvalid;

    QTest::newRow("add position 499")
        << kStart << Op([](ActionList& l) { return l.add(withPosition(kNew, 0, 499)); })
        << Outcome::PositionInvalid;
    QTest::newRow("update position 2501")
        << kStart << Op([](ActionList& l) { return l.update(0, withPosition(kNew, 17, 2501)); })
        << Outcome::PositionInvalid;
    // A pose with the wrong number of servos counts as a bad position. The lambda needs no
    // capture, because kNew lives at namespace scope.
    QTest::newRow("paste a pose of 17 servos") << kStart << Op([](ActionList& l) {
        ActionInfo short17 = kNew;
        short17.servoPos.removeLast();
        return l.insertRows(0, {short17});
    }) << Outcome::PositionInvalid;
    QTest::newRow("table position 499")
        << kStart << Op([](ActionList& l) { return l.setPosition(1, 0, 499); }) << Outcome::PositionInvalid;
    QTest::newRow("table position 2501")
        << kStart << Op([](ActionList& l) { return l.setPosition(1, 17, 2501); }) << Outcome::PositionInvalid;
    QTest::newRow("join a position of 2501")
        << kStart << Op([](ActionList& l) { return l.join({withPosition(kNew, 3, 2501)}); })
        << Outcome::PositionInvalid;
    // Row 0 could be mirrored, but row 1 would give 3000 - 3100 = -100, outside 500 to 2500. The
    // refusal must leave row 0 unmirrored as well.
    QTest::newRow("mirror a pose that cannot be mirrored, all or none")
        << List{kA, withPosition(kB, 4, 3100)} << Op([](ActionList& l) {
               return l.mirror({0, 1});
           })
        << Outcome::MirrorRefused;

    // kStart has rows 0 to 3. One missing row cancels the whole call, so row 1 gets no curve
    // either, and the outcome is Unchanged, not an error of its own.
    QTest::newRow("curve without a row") << kStart << Op([](ActionList& l) {
        return l.setCurve({1, 4}, Curve::named(Curve::Kind::EaseIn));
    }) << Outcome::Unchanged;
    // The poses never set a curve, so they already hold the default one, and an edit without
    // effect must add no undo step.
    QTest::newRow("curve as it already is") << kStart << Op([](ActionList& l) {
        return l.setCurve({0, 1}, Curve());
    }) << Outcome::Unchanged;
    QTest::newRow("scale with a row that is not there") << kStart << Op([](ActionList& l) {
        return l.scaleDurations({0, 4}, 2000);
    }) << Outcome::Unchanged;
    // 4001 thousandths is just over four times. Unlike a bad duration, a factor out of range is
    // reported as Unchanged.
    QTest::newRow("scale by a factor past 4x")
        << kStart << Op([](ActionList& l) { return l.scaleDurations({0}, 4001); }) << Outcome::Unchanged;
    QTest::newRow("scale by 1x") << kStart << Op([](ActionList& l) {
        return l.scaleDurations({0, 1}, 1000);
    }) << Outcome::Unchanged;
    QTest::newRow("reverse one row") << kStart << Op([](ActionList& l) { return l.reverseRows({2}); })
                                     << Outcome::Unchanged;
    QTest::newRow("reverse with a row that is not there") << kStart << Op([](ActionList& l) {
        return l.reverseRows({0, -1});
    }) << Outcome::Unchanged;
    QTest::newRow("update without a row")
        << kStart << Op([](ActionList& l) { return l.update(4, kNew); }) << Outcome::Unchanged;
    QTest::newRow("remove without a row")
        << kStart << Op([](ActionList& l) { return l.remove(-1); }) << Outcome::Unchanged;
    QTest::newRow("move the first row up")
        << kStart << Op([](ActionList& l) { return l.move(0, -1); }) << Outcome::Unchanged;
    QTest::newRow("move the last row down")
        << kStart << Op([](ActionList& l) { return l.move(3, 1); }) << Outcome::Unchanged;
    // Row 2 already has 800. Row 0 would not do here with its 1000, since refusals() has set it to
    // 1234 by the time this runs.
    QTest::newRow("the same duration again")
        << kStart << Op([](ActionList& l) { return l.setDuration(2, 800); }) << Outcome::Unchanged;
    QTest::newRow("the same position again")
        << kStart << Op([](ActionList& l) { return l.setPosition(0, 0, 600); }) << Outcome::Unchanged;
    // Index 18 is one past the last servo. The servo is what is missing, so the outcome is
    // Unchanged and not PositionInvalid.
    QTest::newRow("a position of servo 19")
        << kStart << Op([](ActionList& l) { return l.setPosition(0, 18, 1500); }) << Outcome::Unchanged;
    QTest::newRow("cut a row that is not there") << kStart << Op([](ActionList& l) {
        return l.removeRows({1, 4});
    }) << Outcome::Unchanged;
    QTest::newRow("redo with nothing undone")
        << kStart << Op([](ActionList& l) { return l.redo(); }) << Outcome::Unchanged;
}

void TestActionList::refusals() {
    QFETCH(List, start);
    QFETCH(Op, op);
    QFETCH(Outcome, outcome);

    ActionList list = listOf(start, 1);
    // 1234 differs from the first row's 1000, so this is a real edit and leaves one step. Without
    // it, a refusal that cleared the history would look the same as one that left it alone.
    QVERIFY(list.setDuration(0, 1234).ok());  // a step that must stay in the history
    // Taken after the edit above, so the comparison shows only what the refused operation did.
    const List before = list.actions();
    const int steps = list.undoCount();
    const int marked = list.markedRow();

    QCOMPARE(op(list).outcome, outcome);
    QCOMPARE(list.actions(), before);
    QCOMPARE(list.undoCount(), steps);
    QCOMPARE(list.markedRow(), marked);
}

void TestActionList::newEditDropsWhatCouldBeRedone() {
    ActionList list = listOf(kStart, 0);
    QVERIFY(list.add(kNew).ok());
    QVERIFY(list.remove(0).ok());
    QVERIFY(list.undo().ok());
    QVERIFY(list.canRedo());
    // The undone remove() is waiting to be redone; this move must discard it, since it was made on
    // a different list.
    QVERIFY(list.move(0, 1).ok());
    QVERIFY(!list.canRedo());
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into more macro arguments.
    QCOMPARE(list.actions(), (List{kB, kA, kC, kD, kNew}));
    // The first undo takes back the move, the second the add. The remove is no longer part of the
    // history.
    QVERIFY(list.undo().ok());
    QVERIFY(list.undo().ok());
    QCOMPARE(list.actions(), kStart);
}

void TestActionList::modifiedAgainstTheLastFile() {
    ActionList list;
    QVERIFY(!list.isModified());
    QVERIFY(list.add(kA).ok());
    QVERIFY(list.isModified());
    QVERIFY(list.undo().ok());
    QVERIFY(!list.isModified());  // back to the empty list it started from

    QVERIFY(list.replace(kStart).ok());
    QVERIFY(!list.isModified());  // an opened file is clean
    QVERIFY(list.setDuration(0, 1234).ok());
    QVERIFY(list.isModified());
    // Hands over the rows that were saved; from here on these, and not the opened kStart, are what
    // the list is measured against.
    list.markClean(list.actions());  // saved
    QVERIFY(!list.isModified());
    QVERIFY(list.undo().ok());
    QVERIFY(list.isModified());  // the file holds the edit the list no longer does
    QVERIFY(list.join({kNew}).ok());
    QVERIFY(list.isModified());
}

// Runs without an application object, so nothing tested here may need an event loop. The moc file
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestActionList)
#include "test_actionlist.moc"
