// What editing the action list relies on beyond the file: the splice that undo and redo replay,
// the clipboard text, and the mirror table.
#include <QtTest>
#include <functional>

#include "model/actionclipboard.h"
#include "model/listchange.h"
#include "model/posemirror.h"

namespace {

using List = QVector<ActionInfo>;
using Edit = std::function<void(List&)>;

ActionInfo pose(int duration, int first) {
    ActionInfo action;
    action.duration = duration;
    // The step of 11 puts servo 18 at first + 187, so a `first` of 2313 ends exactly at 2500.
    for (int i = 0; i < ActionInfo::kServoCount; ++i) action.servoPos[i] = first + 11 * i;
    return action;
}

// The list edits of the editor, as plain operations on the list.
Edit add(int duration, int first) {
    // The captures are copies because the edit runs long after this function has returned, when
    // its parameters are gone. The other edits below rely on the same.
    return [=](List& l) { l.append(pose(duration, first)); };
}
Edit insertAt(int row, int duration, int first) {
    // A `row` equal to the size of the list appends; the "twin rows" case does this.
    return [=](List& l) { l.insert(row, pose(duration, first)); };
}
Edit removeAt(int row) {
    return [=](List& l) { l.remove(row); };
}
Edit moveUp(int row) {
    // Needs a row above, so `row` must be at least 1. moveDown() likewise needs a row below.
    return [=](List& l) { std::swap(l[row], l[row - 1]); };
}
Edit moveDown(int row) {
    return [=](List& l) { std::swap(l[row], l[row + 1]); };
}
Edit setDuration(int row, int duration) {
    return [=](List& l) { l[row].duration = duration; };
}
Edit update(int row, int first) {
    // Only the positions are taken from the new pose; the 0 is a filler and the row keeps its
    // duration.
    return [=](List& l) { l[row].servoPos = pose(0, first).servoPos; };
}
Edit replaceAll(const List& file) {
    return [=](List& l) { l = file; };
}
Edit join(const List& file) {
    return [=](List& l) { l += file; };
}
Edit mirror(int row) {
    // Source and target are the same vector, so this also shows that mirrorPositions() can work in
    // place. A failing QVERIFY returns from the lambda alone, but the failure still counts against
    // the running test.
    return [=](List& l) { QVERIFY(posemirror::mirrorPositions(l[row].servoPos, &l[row].servoPos)); };
}
Edit cutRows(QVector<int> rows) {
    return [=](List& l) {
        // Rows go from the last to the first, so that a removal does not shift the ones still to
        // come. `rows` must therefore be ascending: {0, 2, 3} on four rows removes 3, 2 and 0 and
        // leaves the old row 1.
        for (int i = rows.size() - 1; i >= 0; --i) l.remove(rows[i]);
    };
}

// The rows all differ, so a splice at the wrong place cannot pass unnoticed. Cases that want equal
// neighbours add a copy of the last row, pose(300, 900).
const List kStart{pose(1000, 600), pose(500, 700), pose(800, 800), pose(300, 900)};

}  // namespace

// Lets a test table hold the edits in a column and QFETCH read them back. It has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QVector<Edit>)

class TestListEditing : public QObject {
    Q_OBJECT

private slots:
    void undoRedoReplaysEveryEdit_data();
    void undoRedoReplaysEveryEdit();
    void changeIsTheSmallestSplice();
    void changeRefusesAForeignList();
    void clipboardRoundTrip_data();
    void clipboardRoundTrip();
    void clipboardRefuses_data();
    void clipboardRefuses();
    void mirrorTable_data();
    void mirrorTable();
    void mirrorRefusesWhatCannotBeReflected();
};

void TestListEditing::undoRedoReplaysEveryEdit_data() {
    QTest::addColumn<QVector<Edit>>("edits");
    const List file{pose(40, 1200), pose(50, 1300)};
    // The first edit empties the list, so the add is recorded against a list without rows.
    QTest::newRow("add to empty") << QVector<Edit>{[](List& l) { l.clear(); }, add(1000, 1500)};
    QTest::newRow("add") << QVector<Edit>{add(1000, 1500)};
    QTest::newRow("insert top") << QVector<Edit>{insertAt(0, 30, 500)};
    QTest::newRow("insert middle") << QVector<Edit>{insertAt(2, 30, 500)};
    QTest::newRow("update") << QVector<Edit>{update(1, 2000)};
    QTest::newRow("delete first") << QVector<Edit>{removeAt(0)};
    QTest::newRow("delete last") << QVector<Edit>{removeAt(3)};
    QTest::newRow("move up") << QVector<Edit>{moveUp(3)};
    QTest::newRow("move down") << QVector<Edit>{moveDown(0)};
    QTest::newRow("duration") << QVector<Edit>{setDuration(2, 3000000)};
    QTest::newRow("open") << QVector<Edit>{replaceAll(file)};
    QTest::newRow("join") << QVector<Edit>{join(file)};
    QTest::newRow("mirror") << QVector<Edit>{mirror(1)};
    QTest::newRow("cut scattered rows") << QVector<Edit>{cutRows({0, 2, 3})};
    // Copies of rows 1 and 2 go in before row 2: 0 1 2 3 becomes 0 1 1 2 2 3. The new rows equal
    // their neighbours, so the splice has to find its place among twins.
    QTest::newRow("paste copies") << QVector<Edit>{[](List& l) { l = l.mid(0, 2) + l.mid(1, 2) + l.mid(2); }};
    // A pose that equals its neighbour: the splice must still land on the right row.
    QTest::newRow("twin rows") << QVector<Edit>{add(300, 900), add(300, 900), removeAt(3),
                                                insertAt(4, 300, 900)};
    // Each index must fit the list as it is at that step. The size runs from 4 to 5, 6, 8 after
    // the join, 7, then 2 after the replacement, 3 and finally 1.
    QTest::newRow("long sequence") << QVector<Edit>{
        add(10, 510),    insertAt(1, 20, 520), moveDown(1),  setDuration(0, 1),
        update(4, 2500), join(file),           removeAt(2),  moveUp(5),
        mirror(0),       replaceAll(file),     add(70, 570), cutRows({0, 1})};
    QTest::newRow("to empty and back")
        << QVector<Edit>{cutRows({0, 1, 2, 3}), join(file), removeAt(0), removeAt(0)};
}

void TestListEditing::undoRedoReplaysEveryEdit() {
    QFETCH(QVector<Edit>, edits);
    List list = kStart;
    // states[i] is the list before edit i and states[i + 1] the list after it, so there is one
    // more state than there are changes.
    QVector<List> states{list};
    QVector<ListChange> done;
    for (const Edit& edit : edits) {
        // The edit works on `list` itself, so the old rows have to be kept aside for between().
        List before = list;
        edit(list);
        done.append(ListChange::between(before, list));
        states.append(list);
    }
    // Newest first, since a change fits only the list that it left behind.
    for (int i = done.size() - 1; i >= 0; --i) {
        QVERIFY(done[i].revert(list));
        QCOMPARE(list, states[i]);
    }
    QCOMPARE(list, kStart);
    for (int i = 0; i < done.size(); ++i) {
        QVERIFY(done[i].apply(list));
        QCOMPARE(list, states[i + 1]);
    }
}

// One altered row gives a splice of one row out and one in at index 2; the equal rows on both
// sides stay out of it. Equal lists give an empty change.
void TestListEditing::changeIsTheSmallestSplice() {
    List after = kStart;
    after[2].duration = 1;
    ListChange change = ListChange::between(kStart, after);
    QCOMPARE(change.first, 2);
    QCOMPARE(change.removed, List{kStart[2]});
    QCOMPARE(change.inserted, List{after[2]});
    QVERIFY(ListChange::between(kStart, kStart).isEmpty());
}

void TestListEditing::changeRefusesAForeignList() {
    List after = kStart;
    after.remove(1);
    const ListChange change = ListChange::between(kStart, after);
    // The change was made between lists of four and three rows, and this one has two rows, none of
    // them from kStart. Both directions must refuse and leave the list untouched.
    List other{pose(1, 1), pose(2, 2)};
    const List untouched = other;
    QVERIFY(!change.revert(other));
    QVERIFY(!change.apply(other));
    QCOMPARE(other, untouched);
}

void TestListEditing::clipboardRoundTrip_data() {
    QTest::addColumn<List>("actions");
    QTest::newRow("one row") << List{pose(1000, 500)};
    // The first two rows hold duration 0 with position 500, and duration 65535 with positions up
    // to 2313 + 187 = 2500.
    QTest::newRow("several rows, bounds") << List{pose(0, 500), pose(65535, 2313), pose(30, 1500)};
}

void TestListEditing::clipboardRoundTrip() {
    QFETCH(List, actions);
    const QString text = actionclipboard::toText(actions);
    QCOMPARE(text.toUtf8(), writeActionFile(actions));  // the file's own layout, nothing added
    const ActionFileResult back = actionclipboard::fromText(text);
    QVERIFY2(back.ok(), qPrintable(back.error));
    QCOMPARE(back.actions, actions);
    // Text editors add line ends and indentation of their own.
    const ActionFileResult edited =
        actionclipboard::fromText(QStringLiteral("\n  ") + text + QStringLiteral("\r\n"));
    QVERIFY2(edited.ok(), qPrintable(edited.error));
    QCOMPARE(edited.actions, actions);
}

void TestListEditing::clipboardRefuses_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("prose") << QStringLiteral("hello robot");
    // Valid JSON taken alone, and also a table row of a single cell, yet neither form may accept
    // it.
    QTest::newRow("a number") << QStringLiteral("1500");
    // A well-formed file with an empty list counts as a refusal, so a paste cannot succeed with
    // nothing to insert.
    QTest::newRow("no actions") << QStringLiteral(R"({"robot": "Vantorik", "Actions": []})");
    QTest::newRow("other robot") << QStringLiteral(
        R"({"robot": "Other", "Actions": [{"Duration": 1, "Servos": []}]})");
    QTest::newRow("short pose") << QStringLiteral(
        R"({"robot": "Vantorik", "Actions": [{"Duration": 1, "Servos": [1500, 1500]}]})");
    QTest::newRow("cut off") << actionclipboard::toText({pose(1000, 500)}).left(120);
}

void TestListEditing::clipboardRefuses() {
    QFETCH(QString, text);
    const ActionFileResult result = actionclipboard::fromText(text);
    QVERIFY(!result.ok());
    QVERIFY(result.actions.isEmpty());
    QVERIFY(!result.error.isEmpty());
}

void TestListEditing::mirrorTable_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // Left leg joint -> right leg joint at the mirrored place of the robot picture.
    QTest::newRow("upper, body") << 1 << 16;
    QTest::newRow("upper, middle") << 2 << 17;
    QTest::newRow("upper, end") << 3 << 18;
    // Ids 1 to 9 are on the left and 10 to 18 on the right, but the distance is not constant: 15
    // for the upper leg, 9 for the middle and 3 for the lower. A single offset cannot replace the
    // table.
    QTest::newRow("middle, body") << 4 << 13;
    QTest::newRow("middle, middle") << 5 << 14;
    QTest::newRow("middle, end") << 6 << 15;
    QTest::newRow("lower, body") << 7 << 10;
    QTest::newRow("lower, middle") << 8 << 11;
    QTest::newRow("lower, end") << 9 << 12;
}

void TestListEditing::mirrorTable() {
    QFETCH(int, left);
    QFETCH(int, right);
    QCOMPARE(posemirror::partner(left), right);
    QCOMPARE(posemirror::partner(right), left);

    QVector<int> positions(ActionInfo::kServoCount, 1500);
    positions[left - 1] = 700;
    positions[right - 1] = 2400;
    QVector<int> mirrored;
    QVERIFY(posemirror::mirrorPositions(positions, &mirrored));
    // A position changes side and is reflected about 1500: 700 on the left becomes 2300 on the
    // right, and 2400 on the right becomes 600 on the left.
    QCOMPARE(mirrored[right - 1], 3000 - 700);
    QCOMPARE(mirrored[left - 1], 3000 - 2400);
    // The other servos swap places too, but 1500 is its own reflection, so they look unchanged.
    for (int id = 1; id <= ActionInfo::kServoCount; ++id)
        if (id != left && id != right) QCOMPARE(mirrored[id - 1], 1500);

    QVector<int> twice;
    QVERIFY(posemirror::mirrorPositions(mirrored, &twice));
    QCOMPARE(twice, positions);
}

void TestListEditing::mirrorRefusesWhatCannotBeReflected() {
    // Every id has exactly one partner, on the other side.
    QSet<int> seen;
    for (const posemirror::Pair& pair : posemirror::kPairs) {
        QVERIFY(pair.left >= 1 && pair.left <= 9);
        QVERIFY(pair.right >= 10 && pair.right <= 18);
        seen << pair.left << pair.right;
    }
    // The set drops repeats, so eighteen ids within the two ranges mean that no servo is left
    // without a pair.
    QCOMPARE(seen.size(), ActionInfo::kServoCount);

    // Reflecting a pose of 1500s cannot give 42, so a refused call that wrote anything to `out`
    // would be noticed.
    const QVector<int> keep(ActionInfo::kServoCount, 42);
    QVector<int> out = keep;
    QVector<int> tooFar(ActionInfo::kServoCount, 1500);
    tooFar[4] = 3001;  // a file may hold up to 65535; its reflection would be negative
    QVERIFY(!posemirror::mirrorPositions(tooFar, &out));
    QVERIFY(!posemirror::mirrorPositions(QVector<int>(17, 1500), &out));
    QCOMPARE(out, keep);
    QVector<int> edges(ActionInfo::kServoCount, 0);
    // 0 and 3000 are the outermost positions with a reflection in range. Servo 1 at 3000 gives
    // servo 16 (index 15) 0, and the 0 of servo 16 gives servo 1 3000.
    edges[0] = 3000;
    QVERIFY(posemirror::mirrorPositions(edges, &out));
    QCOMPARE(out[15], 0);
    QCOMPARE(out[0], 3000);
}

QTEST_GUILESS_MAIN(TestListEditing)
#include "test_listediting.moc"
