// Choosing rows by clicks as in any table: Shift+click takes a range, Ctrl+click adds or takes out a
// row, on any cell and on a row's number; copy, cut, mirror and export take what is chosen; a plain
// click on the first column still loads the row's pose. Positions are edited in place.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "editor/actiontablemodel.h"
#include "editor/editoractions.h"
#include "editor/servopanel.h"
#include "editorfixture.h"
#include "model/actionfile.h"
#include "widgets/servowidget.h"

namespace {

// Row r holds servo 1 at 1000 + 10 r, so that a loaded pose tells its row.
QVector<ActionInfo> fiveRows() {
    QVector<ActionInfo> rows;
    for (int r = 0; r < 5; ++r) {
        ActionInfo action;
        // Each row gets its own duration, 100 to 500 ms, so comparing whole rows tells which ones
        // a tool took. Servos 2 and up keep what a new ActionInfo holds.
        action.duration = 100 * (r + 1);
        action.servoPos[0] = 1000 + 10 * r;
        rows << action;
    }
    return rows;
}

// The defaults make {2, 5} a plain left click; a modifier or button is named just where a case
// needs it.
struct Click {
    int row;
    int column;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    Qt::MouseButton button = Qt::LeftButton;
};
using Clicks = QList<Click>;

// visualRect gives viewport coordinates, so the click has to go to the viewport and not to the
// view itself. The cell must be scrolled into sight, or the point falls outside.
void click(ActionEditDlg& dlg, const Click& c) {
    QTableView* view = dlg.tableWidget;
    const QPoint at = view->visualRect(view->model()->index(c.row, c.column)).center();
    QTest::mouseClick(view->viewport(), c.button, c.modifiers, at);
}

// The table must hold the ActionTableModel directly: behind a proxy model the cast would give
// null. Callers compare the answer with ascending lists.
QList<int> chosen(const ActionEditDlg& dlg) {
    return qobject_cast<const ActionTableModel*>(dlg.tableWidget->model())
        ->chosenRows(dlg.tableWidget->selectionModel());
}

// A shown editor holding the five rows, with the cards away from every row's pose.
struct ShownEditor {
    TestEditor dlg{QStringLiteral("en")};
    // Gives false when the window is not exposed in time. Callers check this before clicking,
    // since cell positions count only once the table is laid out.
    bool show() {
        dlg.parts().list->setActions(fiveRows());
        // 2000 lies outside the rows' 1000 to 1040, so the card keeps it unless a click loads a
        // pose.
        dlg.parts().cards->cards()[0]->setAngleValue(2000);
        dlg.show();
        return QTest::qWaitForWindowExposed(&dlg);
    }
};

}  // namespace

// Lets QtTest hold a click list in a data column. The macro has to stand at global scope, before
// addColumn and QFETCH use the type.
Q_DECLARE_METATYPE(Clicks)

class TestTableClicks : public QObject {
    Q_OBJECT

private slots:
    void clicksChooseRows_data();
    void clicksChooseRows();
    void toolsTakeTheChosenRows();
    void positionEditedInPlace_data();
    void positionEditedInPlace();
};

void TestTableClicks::clicksChooseRows_data() {
    QTest::addColumn<Clicks>("clicks");
    QTest::addColumn<QList<int>>("rows");
    // In each case this is the row of the last plain left click: Shift, Ctrl and the right button
    // move the choice but not the mark.
    QTest::addColumn<int>("marked");
    QTest::addColumn<int>("cardOne");  // servo 1 on its card afterwards: a loaded pose shows here
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("plain click") << Clicks{{2, 5}} << QList<int>{2} << 2 << 2000;
    // The two clicks fall in different columns on purpose: the range counts rows, whatever cell is
    // hit.
    QTest::newRow("shift: a range") << Clicks{{1, 5}, {3, 7, shift}} << QList<int>{1, 2, 3} << 1 << 2000;
    QTest::newRow("shift: a range upward")
        << Clicks{{3, 4}, {0, 4, shift}} << QList<int>{0, 1, 2, 3} << 3 << 2000;
    QTest::newRow("ctrl: a set") << Clicks{{0, 4}, {2, 4, ctrl}, {4, 9, ctrl}} << QList<int>{0, 2, 4} << 0
                                 << 2000;
    // Rows 0 to 2 are chosen first, then Ctrl takes row 1 out, which leaves a gap: 0 and 2.
    QTest::newRow("ctrl: a row out of a range")
        << Clicks{{0, 4}, {2, 4, shift}, {1, 6, ctrl}} << QList<int>{0, 2} << 0 << 2000;
    // Column 1 shows the row's number and must choose rows just as the servo cells do.
    QTest::newRow("number: a range") << Clicks{{1, 1}, {3, 1, shift}} << QList<int>{1, 2, 3} << 1 << 2000;
    QTest::newRow("number: a row out")
        << Clicks{{1, 1}, {3, 1, shift}, {2, 1, ctrl}} << QList<int>{1, 3} << 1 << 2000;
    QTest::newRow("plain click after a range")
        << Clicks{{0, 4}, {2, 4, shift}, {4, 6}} << QList<int>{4} << 4 << 2000;
    // Row 2 holds servo 1 at 1000 + 10 * 2 = 1020, so the card leaves 2000. The two cases after
    // this hit the same column with a modifier and must leave it at 2000.
    QTest::newRow("first column loads the pose") << Clicks{{2, 0}} << QList<int>{2} << 2 << 1020;
    QTest::newRow("ctrl on the first column loads nothing")
        << Clicks{{0, 4}, {2, 0, ctrl}} << QList<int>{0, 2} << 0 << 2000;
    QTest::newRow("shift on the first column loads nothing")
        << Clicks{{4, 3}, {3, 0, shift}} << QList<int>{3, 4} << 4 << 2000;
    // Row 2 is inside the range 1 to 3. A right press that chose like a left one would cut the
    // range down to that row.
    QTest::newRow("right press keeps the rows")
        << Clicks{{1, 4}, {3, 4, shift}, {2, 4, none, Qt::RightButton}} << QList<int>{1, 2, 3} << 1 << 2000;
}

void TestTableClicks::clicksChooseRows() {
    QFETCH(Clicks, clicks);
    QFETCH(QList<int>, rows);
    QFETCH(int, marked);
    QFETCH(int, cardOne);
    ShownEditor shown;
    QVERIFY(shown.show());
    // The clicks share one editor and run in order, as a Shift or Ctrl click builds on the choice
    // before it.
    for (const Click& c : clicks) click(shown.dlg, c);
    QCOMPARE(chosen(shown.dlg), rows);
    QCOMPARE(shown.dlg.parts().document->markedRow(), marked);
    QCOMPARE(shown.dlg.parts().cards->cards()[0]->getAngleValue(), cardOne);
}

// The order matters: copy and export leave the list alone, mirror changes rows in place, and cut
// comes last because it removes them.
void TestTableClicks::toolsTakeTheChosenRows() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QVector<ActionInfo> start = fiveRows();
    ShownEditor shown;
    QVERIFY(shown.show());
    TestEditor& dlg = shown.dlg;
    // Traced: row 0, then 0 to 2, then 4 added, then 1 taken out, which leaves 0, 2 and 4.
    const Clicks clicks{
        {0, 4}, {2, 4, Qt::ShiftModifier}, {4, 1, Qt::ControlModifier}, {1, 5, Qt::ControlModifier}};
    for (const Click& c : clicks) click(dlg, c);
    QCOMPARE(chosen(dlg), (QList<int>{0, 2, 4}));

    dlg.parts().actions->copy->trigger();
    // The clipboard text is read back with the action file parser, so the copy must be a complete
    // action file and not loose cells.
    const ActionFileResult copied = parseActionFile(QApplication::clipboard()->text().toUtf8());
    QVERIFY(copied.ok());
    QCOMPARE(copied.actions, (QVector<ActionInfo>{start[0], start[2], start[4]}));

    // Set before the signal, so that the export lands in the temporary folder.
    dlg.csvPath = dir.filePath(QStringLiteral("chosen.csv"));
    emit dlg.parts().actions->exportCsvRequested(true);
    QFile csv(dlg.csvPath);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // trimmed() drops the line end after the last row; otherwise split would count an empty extra
    // line.
    QCOMPARE(csv.readAll().trimmed().split('\n').size(), 1 + 3);  // a header and the three rows

    dlg.parts().actions->mirrorRows->trigger();
    const QVector<ActionInfo>& now = dlg.parts().document->actions();
    for (int r : {1, 3}) QCOMPARE(now[r], start[r]);
    for (int r : {0, 2, 4}) QVERIFY(now[r] != start[r]);

    dlg.parts().actions->cut->trigger();
    // Rows 1 and 3 are what is left, and mirroring did not touch them, so they still equal the
    // starting rows.
    QCOMPARE(dlg.parts().document->actions(), (QVector<ActionInfo>{start[1], start[3]}));
}

void TestTableClicks::positionEditedInPlace_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kept");  // servo 5's position of row 1 afterwards
    QTest::newRow("in range") << "2100" << 2100;
    QTest::newRow("lowest") << "500" << 500;
    QTest::newRow("highest") << "2500" << 2500;
    // 499 and 2501 are one step outside the accepted 500 to 2500. The cell then keeps 1500, the
    // position it had.
    QTest::newRow("below the range") << "499" << 1500;
    QTest::newRow("above the range") << "2501" << 1500;
    // The text is typed key by key: the minus is turned away alone and the digits after it still
    // make 700.
    QTest::newRow("a sign is refused") << "-700" << 700;
}

void TestTableClicks::positionEditedInPlace() {
    QFETCH(QString, typed);
    QFETCH(int, kept);
    ShownEditor shown;
    QVERIFY(shown.show());
    TestEditor& dlg = shown.dlg;
    QTableView* view = dlg.tableWidget;
    // Taken before the edit, so steps already in the history do not count.
    const int steps = dlg.parts().document->list().undoCount();
    // servoPos counts from 0, so the column four after the first servo's is servo 5, servoPos[4].
    const QModelIndex cell = view->model()->index(1, ActionTableModel::kFirstServoColumn + 4);
    const QPoint at = view->visualRect(cell).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QLineEdit* editor = nullptr;
    // The editor is the first QLineEdit found under the view, so the table must hold no other.
    QTRY_VERIFY((editor = view->findChild<QLineEdit*>()) != nullptr);
    QTRY_VERIFY(editor->hasFocus());
    // The typed digits must replace the old position; without this they could be added to it.
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // Leaving the cell: an unacceptable text is dropped, not written.
    view->setFocus();
    QCOMPARE(dlg.parts().document->actions()[1].servoPos[4], kept);
    QCOMPARE(cell.data().toString(), QString::number(kept));
    QCOMPARE(dlg.parts().document->actions()[0], fiveRows()[0]);
    // A refused text must leave no undo step either, or undo would seem to do nothing.
    if (kept == fiveRows()[1].servoPos[4]) {
        QCOMPARE(dlg.parts().document->list().undoCount(), steps);
        return;
    }
    // One step, taken back by one undo.
    QCOMPARE(dlg.parts().document->list().undoCount(), steps + 1);
    dlg.parts().actions->undo->trigger();
    QCOMPARE(dlg.parts().document->actions(), fiveRows());
}

QTEST_MAIN(TestTableClicks)
#include "test_tableclicks.moc"
