// The editor table's model over the action list: Qt's own model checks, every kind of list change
// told as a splice (the table equals the list afterwards, and each step of the notification shows
// a consistent table), the marker as a role, and a typed duration handed on, not taken.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>
#include <functional>

#include "editor/actiontablemodel.h"
#include "model/actionlist.h"

namespace {

using List = QVector<ActionInfo>;
using Op = std::function<ActionList::Result(ActionList&)>;

// Steps of 11 give each servo of a row its own value, for example 600, 611, 622 up to 787 for a
// first of 600, so a column shifted by one shows up in a comparison.
ActionInfo pose(int duration, int first) {
    ActionInfo action;
    action.duration = duration;
    for (int i = 0; i < ActionInfo::kServoCount; ++i) action.servoPos[i] = first + 11 * i;
    return action;
}

// Neighbouring rows differ in both duration and positions: poses(4, 100) has durations 100 to 103
// and first servos 600 to 603. The checks that tell rows apart by duration rely on this.
List poses(int count, int base) {
    List list;
    for (int i = 0; i < count; ++i) list << pose(base + i, 600 + i);
    return list;
}

// Every row's cells as the table shows them, one line per row.
QStringList shown(const QAbstractItemModel& model) {
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        // Starts at column 1 because column 0 holds the marker and has no text.
        for (int c = 1; c < model.columnCount(); ++c) cells << model.index(r, c).data().toString();
        rows << cells.join(QLatin1Char(','));
    }
    return rows;
}

// Builds the same lines straight from the list, without the model: row number from 1, duration,
// then the positions. shown() has to match it exactly.
QStringList expected(const List& list) {
    QStringList rows;
    for (int r = 0; r < list.size(); ++r) {
        QStringList cells{QString::number(r + 1), QString::number(list[r].duration)};
        for (int p : list[r].servoPos) cells << QString::number(p);
        rows << cells.join(QLatin1Char(','));
    }
    return rows;
}

// Records, around each insertion and removal, the durations next to the rows that come or go, so
// that they can be compared once the rows have come or gone.
class Neighbours {
public:
    // The list is already changed when the model begins to notify, so a model that simply read the
    // list by row number would show wrong rows in the "about to" signals. The connections have no
    // context object and capture this, so the model must not change its rows after this object is
    // gone.
    explicit Neighbours(QAbstractItemModel* model) : model(model) {
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted,
                         [this](const QModelIndex&, int start, int) {
                             // The two rows between which the new ones will come. For an insertion
                             // at 2 into durations 100 to 103 this is 101 and 102.
                             before = QStringList{duration(start - 1), duration(start)};
                         });
        QObject::connect(model, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex&, int start, int end) {
                             // The same two rows, now on either side of the inserted block: for
                             // one row inserted at 2 they are rows 1 and 3, and must still read
                             // 101 and 102.
                             after = QStringList{duration(start - 1), duration(end + 1)};
                             check();
                         });
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved,
                         [this](const QModelIndex&, int start, int end) {
                             // The rows just outside the block that goes; once it is gone they are
                             // adjacent, at start - 1 and start.
                             before = QStringList{duration(start - 1), duration(end + 1)};
                         });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int start, int) {
            after = QStringList{duration(start - 1), duration(start)};
            check();
        });
    }
    // Collected instead of failed on the spot, since a QCOMPARE inside a signal handler would only
    // leave the handler. A test compares this with an empty list at its end.
    QStringList mismatches;

private:
    QString duration(int row) const {
        // A row before the first or after the last reads "-", so changes at the edges of the table
        // are compared like the others.
        return row >= 0 && row < model->rowCount()
                   ? model->index(row, ActionTableModel::kDurationColumn).data().toString()
                   : QStringLiteral("-");
    }
    void check() {
        if (before != after)
            mismatches << before.join(QLatin1Char('/')) + QStringLiteral(" became ") +
                              after.join(QLatin1Char('/'));
    }
    QAbstractItemModel* model;
    QStringList before, after;
};

}  // namespace

// Lets a std::function be stored in a QVariant, which the test data column of this type needs. The
// macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Op)

class TestActionTableModel : public QObject {
    Q_OBJECT

private slots:
    void splices_data();
    void splices();
    void undoAndRedoAreSplicesToo();
    void spliceThatDoesNotFitReloads();
    void marker();
    void typedDurationIsHandedOn();
    void headers();
    void cellLook();
};

// The expected signals follow the net change in length: a longer list gives one insertion, a
// shorter one gives one removal, and an equal length gives neither, however many rows were
// rewritten.
void TestActionTableModel::splices_data() {
    QTest::addColumn<List>("start");
    QTest::addColumn<Op>("op");
    QTest::addColumn<int>("insertions");  // rowsInserted signals expected
    QTest::addColumn<int>("removals");    // rowsRemoved signals expected

    const List four = poses(4, 100);
    const ActionInfo added = pose(250, 1200);
    // The Op parameter turns each lambda into the exact type of the "op" column; a lambda streamed
    // directly would have its own type and not match the column.
    const auto row = [](const char* name, List start, Op op, int insertions, int removals) {
        QTest::newRow(name) << start << op << insertions << removals;
    };
    row(
        "add to an empty list", {}, [=](ActionList& l) { return l.add(added); }, 1, 0);
    row(
        "add at the end", four, [=](ActionList& l) { return l.add(added); }, 1, 0);
    row(
        "insert at the top", four, [=](ActionList& l) { return l.insert(0, added); }, 1, 0);
    row(
        "insert in the middle", four, [=](ActionList& l) { return l.insert(2, added); }, 1, 0);
    row(
        "update a row", four, [=](ActionList& l) { return l.update(1, added); }, 0, 0);
    row(
        "remove the first", four, [](ActionList& l) { return l.remove(0); }, 0, 1);
    row(
        "remove in the middle", four, [](ActionList& l) { return l.remove(2); }, 0, 1);
    row(
        "remove the last", four, [](ActionList& l) { return l.remove(3); }, 0, 1);
    row(
        "remove the only row", {pose(5, 700)}, [](ActionList& l) { return l.remove(0); }, 0, 1);
    // A move is told as changed contents of the rows involved, not as a removal and an insertion.
    row(
        "move up", four, [](ActionList& l) { return l.move(2, -1); }, 0, 0);
    row(
        "move down", four, [](ActionList& l) { return l.move(0, 1); }, 0, 0);
    row(
        "a typed duration", four, [](ActionList& l) { return l.setDuration(3, 2999999); }, 0, 0);
    row(
        "paste many in the middle", four, [](ActionList& l) { return l.insertRows(1, poses(300, 7000)); }, 1,
        0);
    // The two removed rows are not adjacent, yet the views get one removal: four rows become two,
    // and rows that stay are rewritten where needed.
    row(
        "cut rows apart", four,
        [](ActionList& l) {
            return l.removeRows({0, 2});
        },
        0, 1);
    row(
        "cut all", four,
        [](ActionList& l) {
            return l.removeRows({0, 1, 2, 3});
        },
        0, 1);
    row(
        "mirror two rows", four,
        [](ActionList& l) {
            return l.mirror({1, 2});
        },
        0, 0);
    row(
        "join a file", four, [](ActionList& l) { return l.join(poses(3, 900)); }, 1, 0);
    // Four rows become nine, so five are inserted in one block and the rest is told as changed
    // data.
    row(
        "open a longer file", four, [](ActionList& l) { return l.replace(poses(9, 900)); }, 1, 0);
    row(
        "open a shorter file", four, [](ActionList& l) { return l.replace(poses(2, 900)); }, 0, 1);
    row(
        "open a file of the same length", four, [](ActionList& l) { return l.replace(poses(4, 900)); }, 0, 0);
    // The first and last rows stay the same while the two between them become three, so one
    // insertion is enough.
    row(
        "open a file sharing head and tail", four,
        [=](ActionList& l) {
            return l.replace({four[0], added, added, added, four[3]});
        },
        1, 0);
}

// The order matters: the model and its watchers are set up on the starting list, the operation
// changes the list, and only then does splice() tell the model what happened.
void TestActionTableModel::splices() {
    QFETCH(List, start);
    QFETCH(Op, op);
    QFETCH(int, insertions);
    QFETCH(int, removals);

    ActionList list;
    list.reset(start);
    ActionTableModel model(&list);
    // Checks the model's consistency on every signal and reports a violation as a failure of the
    // running test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A view, as the editor has, with a current cell and a selection to keep in step.
    QTableView view;
    view.setModel(&model);
    // The last row is current, so rows inserted or removed above it force the view to move its
    // current index. An empty list has no cell to choose.
    if (!start.isEmpty()) view.setCurrentIndex(model.index(start.size() - 1, 2));
    Neighbours neighbours(&model);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    const ActionList::Result result = op(list);
    // Only the result of a successful operation describes a change that can be passed to splice().
    QVERIFY(result.ok());
    model.splice(result.first, result.removed, result.inserted);

    QCOMPARE(shown(model), expected(list.actions()));
    QCOMPARE(neighbours.mismatches, QStringList());
    QCOMPARE(inserted.count(), insertions);
    QCOMPARE(removed.count(), removals);
    // A reset would also end with the right cells, but it makes a view drop its current cell and
    // selection.
    QCOMPARE(reset.count(), 0);
}

void TestActionTableModel::undoAndRedoAreSplicesToo() {
    ActionList list;
    list.reset(poses(5, 100));
    ActionTableModel model(&list);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Neighbours neighbours(&model);
    // Checks the whole table after each step, so that an error which a later step would cover is
    // still seen. A failed check leaves only this lambda; the test runs on, marked as failed.
    const auto tell = [&](const ActionList::Result& r) {
        QVERIFY(r.ok());
        model.splice(r.first, r.removed, r.inserted);
        QCOMPARE(shown(model), expected(list.actions()));
    };
    tell(list.insertRows(2, poses(40, 5000)));
    // The list has 45 rows after the paste, so this takes the first two and the last and leaves
    // 42.
    tell(list.removeRows({0, 1, 44}));
    tell(list.move(3, 1));
    tell(list.replace(poses(2, 900)));
    // One undo for each of the four operations, back to the starting five rows; the redos then
    // lead forward again to the two rows of the replacement.
    for (int i = 0; i < 4; ++i) tell(list.undo());
    QCOMPARE(list.actions(), poses(5, 100));
    for (int i = 0; i < 4; ++i) tell(list.redo());
    QCOMPARE(list.actions(), poses(2, 900));
    QCOMPARE(neighbours.mismatches, QStringList());
}

// A splice that cannot have come from the rows the views know (the list was put in place
// without one) is not half-applied: the views are told everything anew.
void TestActionTableModel::spliceThatDoesNotFitReloads() {
    ActionList list;
    list.reset(poses(3, 100));
    ActionTableModel model(&list);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Changes the list behind the model's back: the model still knows three rows while the list
    // has eight.
    list.reset(poses(8, 300));
    const ActionList::Result r = list.add(pose(1, 500));
    // The result tells of one added row, which would make 3 + 1 = 4 rows for the model, while the
    // list now holds nine. The numbers cannot agree, so the model has to reset.
    model.splice(r.first, r.removed, r.inserted);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(shown(model), expected(list.actions()));
    // Asking for a reload resets the views even when the table already matches the list.
    model.reload();
    QCOMPARE(reset.count(), 2);
}

void TestActionTableModel::marker() {
    ActionList list;
    list.reset(poses(4, 100));
    ActionTableModel model(&list);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Lists the rows that carry the marker role and the exact cells that show an icon. Several
    // cells of one row may answer the role, so duplicates are folded; the icon entries keep their
    // column and would reveal a second icon.
    const auto markedCells = [&] {
        QStringList cells;
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c) {
                const QModelIndex i = model.index(r, c);
                if (i.data(ActionTableModel::MarkerRole).toBool()) cells << QStringLiteral("%1").arg(r);
                if (i.data(Qt::DecorationRole).isValid()) cells << QStringLiteral("icon %1,%2").arg(r).arg(c);
            }
        cells.removeDuplicates();
        return cells;
    };
    QCOMPARE(model.markedRow(), -1);
    QCOMPARE(markedCells(), QStringList());

    model.setMarkedRow(2);
    QCOMPARE(markedCells(), QStringList({"2", "icon 2,0"}));
    // No row was marked before, so only the newly marked row is told as changed.
    QCOMPARE(changed.count(), 1);
    model.setMarkedRow(2);  // no change, no signal
    QCOMPARE(changed.count(), 1);
    model.setMarkedRow(0);  // the row it leaves and the row it takes
    QCOMPARE(changed.count(), 3);
    QCOMPARE(markedCells(), QStringList({"0", "icon 0,0"}));

    // One past the last of the four rows, the usual "none", and a row far outside: each clears the
    // marker instead of being stored. Row 1 is marked first in each round, so there is a marker to
    // clear.
    for (int outside : {4, -1, 99}) {
        model.setMarkedRow(1);
        model.setMarkedRow(outside);
        QCOMPARE(model.markedRow(), -1);
        QCOMPARE(markedCells(), QStringList());
    }
    // A marked row that goes takes the marker with it.
    model.setMarkedRow(3);
    // The list knows nothing of the marker, so the model can only drop it on learning of the
    // removal through splice().
    const ActionList::Result r = list.remove(3);
    model.splice(r.first, r.removed, r.inserted);
    QCOMPARE(model.markedRow(), -1);
}

// The table never writes the list: a committed duration or position is handed on as a request, and
// the list's owner decides. Only a whole number in a duration or position cell is one.
void TestActionTableModel::typedDurationIsHandedOn() {
    ActionList list;
    list.reset(poses(3, 100));
    ActionTableModel model(&list);
    QSignalSpy edited(&model, &ActionTableModel::durationEdited);
    QSignalSpy positioned(&model, &ActionTableModel::positionEdited);
    // True means that the text was accepted as a request, not that the value was stored: the cell
    // still reads 101 afterwards, until the owner changes the list and splices the result in.
    QVERIFY(model.setData(model.index(1, ActionTableModel::kDurationColumn), QStringLiteral("250")));
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.at(0).at(0).toInt(), 1);
    QCOMPARE(edited.at(0).at(1).toInt(), 250);
    QCOMPARE(list.actions(), poses(3, 100));
    QCOMPARE(model.index(1, ActionTableModel::kDurationColumn).data().toString(), QStringLiteral("101"));

    // The whole text has to be a number; the leading 12 is not taken on its own.
    QVERIFY(!model.setData(model.index(1, ActionTableModel::kDurationColumn), QStringLiteral("12a")));
    QVERIFY(model.setData(model.index(2, ActionTableModel::kFirstServoColumn + 4), QStringLiteral("1600")));
    QCOMPARE(positioned.count(), 1);
    // The signal carries the row, the servo's index from 0 and the value. The three leading
    // columns are already subtracted, so column 7 arrives as index 4.
    QCOMPARE(positioned.at(0), (QList<QVariant>{2, 4, 1600}));
    QCOMPARE(list.actions(), poses(3, 100));
    QVERIFY(!model.setData(model.index(1, ActionTableModel::kFirstServoColumn), QStringLiteral("15x")));
    // The row number follows from the row's place and cannot be typed.
    QVERIFY(!model.setData(model.index(1, ActionTableModel::kNumberColumn), QStringLiteral("7")));
    QVERIFY(!model.setData(model.index(1, ActionTableModel::kDurationColumn), QStringLiteral("7"),
                           Qt::DecorationRole));
    // Still one each from the accepted edits above, so the refused ones sent no signal.
    QCOMPARE(edited.count(), 1);
    QCOMPARE(positioned.count(), 1);
}

void TestActionTableModel::headers() {
    ActionList list;
    ActionTableModel model(&list);
    // Marker, number and duration, then 18 servos. The columns are there even when the list is
    // empty.
    QCOMPARE(model.columnCount(), 21);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral(" "));
    // Servo id n heads column n + 2, so the ids run from column 3 to column 20.
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("ID:1"));
    QCOMPARE(model.headerData(20, Qt::Horizontal).toString(), QStringLiteral("ID:18"));
    QSignalSpy changed(&model, &QAbstractItemModel::headerDataChanged);
    // Titles can be replaced from outside, and the signal is what makes a view redraw its header.
    QVERIFY(model.setHeaderData(2, Qt::Horizontal, QStringLiteral("Duration")));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Duration"));
    QCOMPARE(changed.count(), 1);
    // Column 20 is the last, so 21 is refused.
    QVERIFY(!model.setHeaderData(21, Qt::Horizontal, QStringLiteral("x")));
}

// Which cells can be chosen and edited, and how they are aligned.
void TestActionTableModel::cellLook() {
    ActionList list;
    list.reset(poses(2, 100));
    ActionTableModel model(&list);
    model.setMarkedRow(1);
    // The checks mask with these three flags, so the model may add others to a cell without
    // failing here.
    const Qt::ItemFlags cell = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    // The number and the marked row's marker are chosen with their row like any cell.
    QVERIFY((model.flags(model.index(0, 1)) & cell) == cell);
    QVERIFY((model.flags(model.index(1, 0)) & cell) == cell);
    QVERIFY((model.flags(model.index(0, 0)) & cell) == cell);
    QVERIFY((model.flags(model.index(0, 2)) & cell) == cell);
    QVERIFY((model.flags(model.index(1, 20)) & cell) == cell);
    for (int c = 1; c < 21; ++c)
        QCOMPARE(model.index(0, c).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    // Column 0 is the exception to the centred cells: its content sits at the right edge, next to
    // the row number.
    QCOMPARE(model.index(1, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    // Row 0 is unmarked, and its marker cell gives no value at all rather than an empty text.
    QVERIFY(!model.index(0, 0).data().isValid());
}

// The tests create a QTableView, so the main() made here has to set up a QApplication, which
// QTEST_MAIN does when Qt Widgets is in use.
QTEST_MAIN(TestActionTableModel)
#include "test_actiontablemodel.moc"
