// Undo and redo of every list change, rows on the clipboard, mirrored poses, the question before
// unsaved work is dropped, and the recent files.
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/mainwindow.h"
#include "editor/actioneditdlg.h"
#include "editor/editoractions.h"
#include "editor/rowtools.h"
#include "editor/servopanel.h"
#include "editorfixture.h"
#include "link/protocol.h"
#include "link/serialport.h"
#include "model/actionclipboard.h"
#include "model/actionfile.h"
#include "model/actiontable.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"
#include "widgets/servowidget.h"

namespace {

using Answer = EditorPrompts::UnsavedAnswer;

// Builds a pose whose positions climb by 13 from the first servo on: pose(500, 700) holds 700,
// 713, 726 and so on. Every servo gets its own value, so a test that compares whole actions also
// notices two swapped positions.
ActionInfo pose(int duration, int first) {
    ActionInfo action;
    action.duration = duration;
    for (int i = 0; i < ActionInfo::kServoCount; ++i) action.servoPos[i] = first + 13 * i;
    return action;
}

// Writes the bytes and reports success only when all of them were taken; a short write counts as a
// failure. The file is flushed and closed when the local QFile goes out of scope, so callers can
// open the path straight away.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The table as the user sees it: one line per row, number, duration and positions.
QStringList tableText(const ActionEditDlg& dlg) {
    QStringList rows;
    for (int r = 0; r < dlg.tableWidget->model()->rowCount(); ++r) {
        QStringList cells;
        // Starts at column 1, so column 0 is left out of the comparison. Column 1 holds the row
        // number, column 2 the duration, and the positions follow.
        for (int c = 1; c < dlg.tableWidget->model()->columnCount(); ++c) {
            cells << cellText(dlg, r, c);
        }
        rows << cells.join(QLatin1Char(','));
    }
    return rows;
}

// Builds from a list of actions the lines that tableText reads from the view, so the two can be
// compared directly. Row numbers count from one: for kFile the second line starts
// "2,50,1300,1313".
QStringList expectedText(const QVector<ActionInfo>& list) {
    QStringList rows;
    for (int r = 0; r < list.size(); ++r) {
        QStringList cells{QString::number(r + 1), QString::number(list[r].duration)};
        for (int p : list[r].servoPos) cells << QString::number(p);
        rows << cells.join(QLatin1Char(','));
    }
    return rows;
}

// Selects exactly these whole rows, which need not be adjacent. The list must not be empty,
// because its first entry becomes the current row.
void selectRows(ActionEditDlg& dlg, const QList<int>& rows) {
    dlg.tableWidget->clearSelection();
    // NoUpdate moves the current cell without touching the selection. The loop below then adds row
    // after row with Select, which keeps what earlier passes selected.
    setCurrentCell(dlg, rows.first(), 1, QItemSelectionModel::NoUpdate);
    for (int row : rows)
        dlg.tableWidget->selectionModel()->select(dlg.tableWidget->model()->index(row, 1),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The list most tests start from: four rows with 2600 ms in total. Durations and positions differ
// from row to row, so a wrong order or a wrongly removed row shows up in a comparison.
const QVector<ActionInfo> kStart{pose(1000, 600), pose(500, 700), pose(800, 800), pose(300, 900)};
// The second list, for joining, pasting and opening over the first. Its first action runs 1200,
// 1213, ..., 1291, 1304 and never hits 1300, which lets pasteRefusesOtherText_data change the
// second action alone by replacing the text "1300,".
const QVector<ActionInfo> kFile{pose(40, 1200), pose(50, 1300)};

}  // namespace

// Tests the editor through its public handlers and parts, with prompts answered ahead by the
// TestEditor fixture. Each test builds its own editors; the files below are shared, and what
// carries over between tests in settings and clipboard is cleared by init.
class TestActionEditDlgComforts : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once before the first test and init before every test function,
    // again for each data row. The other slots run in the order they are declared here, not in the
    // order they are defined below.
    void initTestCase();
    void init();
    // A slot with the _data suffix is not a test itself: Qt Test runs it first to fill the table,
    // then calls the slot of the same name once per row.
    void undoRedoEveryOperation_data();
    void undoRedoEveryOperation();
    void undoSendsNothingAndRefusesDuringOnlineRun();
    void shortcutsReachTheHandlers();
    void clipboardRoundTrip();
    void pasteRefusesOtherText_data();
    void pasteRefusesOtherText();
    void pasteStopsAtTheListLimit();
    void cutAndPasteScatteredRows();
    void mirrorRowAndSliders();
    void modifiedMarkFollowsTheList();
    void openOverChangedList_data();
    void openOverChangedList();
    void recentFilesAndLastFolder();
    void programCloseAsks();
    void menusInBothLanguages();
    void curveMenuSetsTheChosenRowsInOneStep();
    void spreadsheetRowsBesideTheFileText();
    void csvExportAndImport();
    void csvImportRefusedWhole();

private:
    // Holds the test files and the redirected settings, and removes them all when the test object
    // is destroyed.
    QTemporaryDir dir;
    // Written once in initTestCase with kStart and read by most tests. A test that saves must use
    // another path, or later tests would open a changed list.
    QString startPath;
    // Holds kFile under the same rule as startPath: tests read it but do not write it.
    QString filePath;
};

void TestActionEditDlgComforts::initTestCase() {
    QVERIFY(dir.isValid());
    // Sends user settings in INI format into the temporary directory, so a run neither reads nor
    // changes the settings of whoever starts it. QSettings applies the path only to objects
    // created afterwards, so this must come before the first editor.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
    startPath = dir.filePath(QStringLiteral("start.rob"));
    filePath = dir.filePath(QStringLiteral("file.rob"));
    QVERIFY(writeFile(startPath, writeActionFile(kStart)));
    QVERIFY(writeFile(filePath, writeActionFile(kFile)));
}

void TestActionEditDlgComforts::init() {
    // Removes the recent files and last folder stored by the test before; recentFilesAndLastFolder
    // relies on starting with an empty list.
    QFile::remove(dir.filePath(QStringLiteral("settings/vantorik/vantorik.ini")));
    QApplication::clipboard()->clear();
}

// Qt Test stores table cells as QVariant, so each column type that Qt does not know itself has to
// be declared as a metatype before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(EditorPrompts::UnsavedAnswer)
using Operation = std::function<void(TestEditor&)>;
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(QVector<Operation>)

void TestActionEditDlgComforts::undoRedoEveryOperation_data() {
    // Each row is a list of operations that the test applies, in order, to the four rows of
    // kStart. An operation has to change the list, since the test insists on that after each one.
    QTest::addColumn<QVector<Operation>>("operations");
    // Copied into a local so that the operations hold the path by value. They run long after this
    // function has returned.
    const QString file = filePath;
    const Operation open = [file](TestEditor& d) {
        // In the "sequence" row the list is already changed when the file is opened, so the
        // question about unsaved work comes up; Discard lets the open go on.
        d.answers = {Answer::Discard};
        d.openPath = file;
        d.openFileClick();
    };
    const Operation join = [file](TestEditor& d) {
        d.openPath = file;
        d.integFileClick();
    };
    // Types into column 2, the duration cell, as a user would, so the edit takes the table's own
    // path into the list.
    const auto duration = [](int row, int value) {
        return Operation([=](TestEditor& d) { typeInCell(d, row, 2, QString::number(value)); });
    };
    // Puts the rows on the clipboard as text and pastes above the given row. A negative row takes
    // the current cell away instead, and the paste then goes to the end of the list.
    const auto paste = [](int row, QVector<ActionInfo> rows) {
        return Operation([=](TestEditor& d) {
            QApplication::clipboard()->setText(actionclipboard::toText(rows));
            if (row >= 0)
                d.parts().list->setSelectCurrentRow(row);
            else
                setCurrentCell(d, -1, -1);
            d.parts().tools->paste();
        });
    };
    const auto cut = [](QList<int> rows) {
        return Operation([=](TestEditor& d) {
            selectRows(d, rows);
            d.parts().tools->cut();
        });
    };
    const auto mirror = [](int row) {
        return Operation([=](TestEditor& d) {
            d.parts().list->setSelectCurrentRow(row);
            d.parts().tools->mirror();
        });
    };
    // Sets each card 17 above the one before it, while pose steps by 13. A pose taken from the
    // sliders therefore never equals a row that came from a file, and add, update and insert
    // always change the list.
    const auto setSliders = [](TestEditor& d, int first) {
        d.parts().cards->holdLiveMoves(true);
        for (int i = 0; i < d.parts().cards->cards().size(); ++i)
            d.parts().cards->cards()[i]->setAngleValue(first + 17 * i);
        d.parts().cards->holdLiveMoves(false);
    };
    const auto add = [=](int ms, int first) {
        return Operation([=](TestEditor& d) {
            d.lineEdit_time->setText(QString::number(ms));
            setSliders(d, first);
            d.addAction();
        });
    };
    // Runs one of the editor's handlers at a row, with the duration entry and the sliders filled
    // in beforehand. For deletes and moves the slider values play no part, so those rows simply
    // pass 0.
    const auto atRow = [=](int row, int first, void (ActionEditDlg::*handler)()) {
        return Operation([=](TestEditor& d) {
            d.lineEdit_time->setText(QStringLiteral("321"));
            setSliders(d, first);
            d.parts().list->setSelectCurrentRow(row);
            (d.*handler)();
        });
    };
    QTest::newRow("add") << QVector<Operation>{add(700, 520)};
    QTest::newRow("update") << QVector<Operation>{atRow(1, 530, &ActionEditDlg::updateAction)};
    QTest::newRow("insert") << QVector<Operation>{atRow(2, 540, &ActionEditDlg::insertAction)};
    QTest::newRow("insert top") << QVector<Operation>{atRow(0, 540, &ActionEditDlg::insertAction)};
    QTest::newRow("delete") << QVector<Operation>{atRow(1, 0, &ActionEditDlg::deleteAction)};
    QTest::newRow("delete last") << QVector<Operation>{atRow(3, 0, &ActionEditDlg::deleteAction)};
    QTest::newRow("move up") << QVector<Operation>{atRow(2, 0, &ActionEditDlg::moveUpAction)};
    QTest::newRow("move down") << QVector<Operation>{atRow(0, 0, &ActionEditDlg::moveDownAction)};
    QTest::newRow("reset then add") << QVector<Operation>{[](TestEditor& d) {
        d.resetServos();
        d.addAction();
    }};
    // Loads row 3 into the sliders, then selects row 0 and updates it, so row 0 ends up with the
    // pose that starts at 900. This works only because selecting a row leaves the sliders alone;
    // otherwise the update would write row 0's own pose back.
    QTest::newRow("row load then update") << QVector<Operation>{[](TestEditor& d) {
        d.parts().list->updateSlidersByValue(3);
        d.parts().list->setSelectCurrentRow(0);
        d.updateAction();
    }};
    QTest::newRow("open") << QVector<Operation>{open};
    QTest::newRow("join") << QVector<Operation>{join};
    // 3000000 ms is more than the robot takes, yet the list keeps the number as typed, and undo
    // and redo must carry it unshortened.
    QTest::newRow("duration") << QVector<Operation>{duration(1, 3000000)};
    QTest::newRow("paste above row") << QVector<Operation>{paste(2, {pose(7, 1111)})};
    QTest::newRow("paste at end") << QVector<Operation>{paste(-1, {pose(7, 1111), pose(8, 1222)})};
    QTest::newRow("cut") << QVector<Operation>{cut({0, 3})};
    QTest::newRow("mirror") << QVector<Operation>{mirror(2)};
    // Goes through an empty list in the middle, the one state in which no row may be marked, and
    // then pastes into it.
    QTest::newRow("cut all then paste") << QVector<Operation>{cut({0, 1, 2, 3}), paste(-1, {pose(9, 999)})};
    // Fourteen steps in a row. The size goes from 4 to 5 (add), 7 (join), 8 (insert), 6 (cut), 8
    // (paste), 7 (delete), 2 (open) and 4 (join). Every row index used here depends on these
    // sizes, so recount them when a step is added or removed.
    QTest::newRow("sequence") << QVector<Operation>{add(30, 600),
                                                    join,
                                                    atRow(6, 700, &ActionEditDlg::insertAction),
                                                    duration(0, 5),
                                                    atRow(0, 0, &ActionEditDlg::moveDownAction),
                                                    mirror(5),
                                                    cut({1, 2}),
                                                    atRow(3, 800, &ActionEditDlg::updateAction),
                                                    paste(1, kFile),
                                                    atRow(4, 0, &ActionEditDlg::deleteAction),
                                                    open,
                                                    atRow(1, 0, &ActionEditDlg::moveUpAction),
                                                    duration(1, 77),
                                                    join};
}

// Applies the operations while recording the list after each one, then walks the whole history
// back and forward again. At every stop the document, the visible table and, on the way back, the
// total time must agree with the recording.
void TestActionEditDlgComforts::undoRedoEveryOperation() {
    QFETCH(QVector<Operation>, operations);
    TestEditor dlg;
    dlg.openPath = startPath;
    dlg.openFileClick();
    QCOMPARE(dlg.parts().document->actions(), kStart);

    // states has one entry more than there are operations: states[i] is the list before operation
    // i and states[i + 1] the list after it. The marked rows are recorded with the same indexes.
    QVector<QVector<ActionInfo>> states{dlg.parts().document->actions()};
    QVector<int> marked{dlg.parts().document->markedRow()};
    for (const Operation& operation : operations) {
        operation(dlg);
        // An operation without effect would make the following undo loop compare the wrong states,
        // so it is caught here, where the cause is still visible.
        QVERIFY2(dlg.parts().document->actions() != states.last(),
                 "every operation of the table changes the list");
        states << dlg.parts().document->actions();
        marked << dlg.parts().document->markedRow();
    }
    for (int i = operations.size() - 1; i >= 0; --i) {
        // One undo has to take back one whole operation, even when it touched several rows, as a
        // join or a cut of scattered rows does.
        dlg.parts().tools->undo();
        QCOMPARE(dlg.parts().document->actions(), states[i]);
        QCOMPARE(tableText(dlg), expectedText(states[i]));
        QCOMPARE(dlg.label_TotalTime->text(), totalDurationText(states[i]));
        // After an undo only the presence of a mark is checked: some row is marked unless the list
        // is empty. The exact row is compared on the way forward, in the redo loop.
        QCOMPARE(dlg.parts().document->markedRow() >= 0, !states[i].isEmpty());
    }
    // The open of the start file is one more step, back to the empty list.
    dlg.parts().tools->undo();
    QVERIFY(dlg.parts().document->actions().isEmpty());
    dlg.parts().tools->undo();  // nothing left: no change
    QVERIFY(dlg.parts().document->actions().isEmpty());
    // Brings back the open of the start file, which is not one of the operations. The loop below
    // can then begin at states[1].
    dlg.parts().tools->redo();
    for (int i = 0; i < operations.size(); ++i) {
        dlg.parts().tools->redo();
        QCOMPARE(dlg.parts().document->actions(), states[i + 1]);
        QCOMPARE(tableText(dlg), expectedText(states[i + 1]));
        // A redo must also mark the same row that the operation marked when it first ran.
        QCOMPARE(dlg.parts().document->markedRow(), marked[i + 1]);
    }
}

// Undo and redo may change the list only: no slider moves and nothing goes out on the wire. While
// an online run is in progress both are refused and leave the list as it is, and they work again
// once the run has ended.
void TestActionEditDlgComforts::undoSendsNothingAndRefusesDuringOnlineRun() {
    WireEnd wire;
    QVERIFY(wire.ok());
    TestEditor dlg(QStringLiteral("cn"), &wire.port);
    dlg.openPath = startPath;
    dlg.openFileClick();
    dlg.openPath = filePath;
    dlg.integFileClick();
    QVector<int> sliders;
    // Remembered before the first undo and compared at the end, to show that history steps do not
    // load a pose into the cards.
    for (const ServoWidget* servo : dlg.parts().cards->cards()) sliders << servo->getAngleValue();
    // Throws away whatever opening and joining may have sent, so that the check at the end counts
    // only what undo and redo send.
    wire.take();

    dlg.parts().online->begin();
    // Refused, so the joined list stays. The step must not be used up either: the undo after end()
    // still takes back the join.
    dlg.parts().tools->undo();
    QCOMPARE(dlg.parts().document->actions(), kStart + kFile);
    dlg.parts().online->end();
    dlg.parts().tools->undo();
    QCOMPARE(dlg.parts().document->actions(), kStart);
    dlg.parts().online->begin();
    dlg.parts().tools->redo();
    QCOMPARE(dlg.parts().document->actions(), kStart);
    dlg.parts().online->end();
    dlg.parts().tools->redo();
    QCOMPARE(dlg.parts().document->actions(), kStart + kFile);

    QVector<int> after;
    for (const ServoWidget* servo : dlg.parts().cards->cards()) after << servo->getAngleValue();
    QCOMPARE(after, sliders);
    // Lets queued events run before the wire is read; a command sent with a delay would otherwise
    // slip past the check.
    QCoreApplication::processEvents();
    QCOMPARE(wire.take(), QList<QByteArray>());
}

void TestActionEditDlgComforts::shortcutsReachTheHandlers() {
    TestEditor dlg;
    dlg.show();
    // Key shortcuts need a window that is really shown and active, so the test waits for exposure
    // before it sends keys.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.activateWindow();
    dlg.openPath = startPath;
    dlg.openFileClick();
    dlg.tableWidget->setFocus();
    // Row 1 is both what Ctrl+C copies and where Ctrl+V inserts: after the paste the list holds
    // two equal rows at index 1 and 2.
    dlg.parts().list->setSelectCurrentRow(1);

    QTest::keyClick(dlg.tableWidget, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(actionclipboard::fromText(QApplication::clipboard()->text()).actions,
             QVector<ActionInfo>{kStart[1]});
    QTest::keyClick(dlg.tableWidget, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(dlg.parts().document->actions().size(), 5);
    QTest::keyClick(dlg.tableWidget, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(dlg.parts().document->actions(), kStart);
    QTest::keyClick(dlg.tableWidget, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(dlg.parts().document->actions().size(), 5);
    QTest::keyClick(dlg.tableWidget, Qt::Key_Z, Qt::ControlModifier);
    // Redo has two key sequences. The Ctrl+Z before this line brings the list back to four rows,
    // so five rows here prove that Ctrl+Shift+Z works as well as Ctrl+Y.
    QTest::keyClick(dlg.tableWidget, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(dlg.parts().document->actions().size(), 5);
    dlg.parts().list->setSelectCurrentRow(0);
    // Cuts the first of five rows. Its successor, kStart[1], moves to the top and four rows
    // remain.
    QTest::keyClick(dlg.tableWidget, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(dlg.parts().document->actions().size(), 4);
    QCOMPARE(dlg.parts().document->actions().first(), kStart[1]);

    // In the duration entry the keys are the entry's own: the list stays.
    dlg.lineEdit_time->setFocus();
    // Selected text gives Ctrl+X something to cut in the entry; the keys have an effect there,
    // which must not reach the list.
    dlg.lineEdit_time->selectAll();
    // Focus may arrive only after some events have been handled, so the check is retried instead
    // of made once.
    QTRY_VERIFY(dlg.lineEdit_time->hasFocus());
    for (Qt::Key key : {Qt::Key_X, Qt::Key_Z, Qt::Key_V})
        QTest::keyClick(dlg.lineEdit_time, key, Qt::ControlModifier);
    QCOMPARE(dlg.parts().document->actions().size(), 4);
    QCOMPARE(dlg.parts().document->actions().first(), kStart[1]);
}

void TestActionEditDlgComforts::clipboardRoundTrip() {
    TestEditor first;
    first.openPath = startPath;
    first.openFileClick();
    selectRows(first, {1, 2});
    first.parts().tools->copy();
    const QString text = QApplication::clipboard()->text();
    // The clipboard text is byte for byte what a file with these two actions would hold, so
    // copying and saving share one format.
    QCOMPARE(text.toUtf8(), writeActionFile({kStart[1], kStart[2]}));
    QCOMPARE(first.parts().document->actions(), kStart);  // copying changes nothing

    // Another editor (as in a second running program) takes it at its end.
    TestEditor second;
    second.openPath = filePath;
    second.openFileClick();
    // Without a current cell the paste has no row to go above and is appended.
    setCurrentCell(second, -1, -1);
    second.parts().tools->paste();
    QCOMPARE(second.parts().document->actions(), kFile + QVector<ActionInfo>({kStart[1], kStart[2]}));
    // The first pasted row gets the mark: the list had two rows, so the new ones start at index 2.
    QCOMPARE(second.parts().document->markedRow(), 2);
    QCOMPARE(tableText(second), expectedText(second.parts().document->actions()));

    // A duration beyond what the robot takes travels as the file keeps it.
    typeInCell(second, 0, 2, QStringLiteral("3000000"));
    QCOMPARE(second.parts().document->actions()[0].duration, 3000000);
    second.parts().list->setSelectCurrentRow(0);
    second.parts().tools->cut();
    QCOMPARE(second.parts().document->actions().size(), 3);
    setCurrentCell(second, -1, -1);
    second.parts().tools->paste();
    QCOMPARE(second.parts().document->actions().size(), 4);
    // The row was cut from the top and appended, so it is now the last of four, still with its
    // full duration.
    QCOMPARE(second.parts().document->actions()[3].duration, 3000000);

    // Everything selected (Ctrl+A), by whole rows or by cells: each row once, in order.
    second.tableWidget->selectAll();
    second.parts().tools->copy();
    QCOMPARE(QApplication::clipboard()->text().toUtf8(), writeActionFile(second.parts().document->actions()));
    second.tableWidget->clearSelection();
    // Three cells of row 2, picked out of column order and before the cell of row 0. The copy must
    // still hold row 0 and then row 2, each once, whatever the order and number of selected cells.
    for (int column : {5, 2, 9})
        second.tableWidget->selectionModel()->select(second.tableWidget->model()->index(2, column),
                                                     QItemSelectionModel::Select);
    second.tableWidget->selectionModel()->select(second.tableWidget->model()->index(0, 4),
                                                 QItemSelectionModel::Select);
    second.parts().tools->copy();
    QCOMPARE(QApplication::clipboard()->text().toUtf8(),
             writeActionFile({second.parts().document->actions()[0], second.parts().document->actions()[2]}));
}

void TestActionEditDlgComforts::pasteRefusesOtherText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("says");  // the error toast; empty for the plain "nothing to paste"
    const QString fileText = QString::fromUtf8(writeActionFile(kFile));
    QTest::newRow("nothing") << QString() << QString();
    QTest::newRow("prose") << QStringLiteral("walk forward please") << QString();
    // Well-formed action text in which only the robot's name differs, so the refusal can rest on
    // nothing but the name.
    QTest::newRow("other robot") << QString(fileText).replace(QStringLiteral("Vantorik"),
                                                              QStringLiteral("Other"))
                                 << QString();
    QTest::newRow("no actions") << QStringLiteral(R"({"robot": "Vantorik", "Actions": []})") << QString();
    // The limits of an opened file, told as such.
    QTest::newRow("position beyond the cards")
        << QString(fileText).replace(QStringLiteral("1300,"), QStringLiteral("2600,"))
        << QStringLiteral("无法粘贴：第 2 个动作：\"Servos\" 第 1 个位置 2600 超出 500 到 2500");
    // The search text has to match the writer's spacing exactly. If the file format changed,
    // nothing would be replaced, the paste would succeed and this row would fail.
    QTest::newRow("member twice") << QString(fileText).replace(
                                         QStringLiteral("\"Duration\": 50,"),
                                         QStringLiteral("\"Duration\": 50, \"Duration\": 5,"))
                                  << QStringLiteral("无法粘贴：第 2 个动作：成员 \"Duration\" 出现了两次");
    // 65536 entries are one more than the limit. The array is never closed and its entries are no
    // actions, so the expected message also shows that the count is refused before those faults
    // are reported.
    QTest::newRow("more actions than a list holds")
        << QStringLiteral(R"({"robot":"Vantorik","Actions":[)") + QStringLiteral("7,").repeated(65536)
        << QStringLiteral("无法粘贴：超过 65535 个动作，多于列表所能容纳");
    // Refused before it is read, whatever it holds.
    QTest::newRow("larger than any file that opens")
        << QString(int(actionfile::kMaxFileBytes) + 1, QLatin1Char(' '))
        << QStringLiteral("无法粘贴：大于 48 MB，远超任何动作组");
}

// Each refused text must leave everything as it was: list, table, marked row, undo history and
// modified state. Only the toast tells the user.
void TestActionEditDlgComforts::pasteRefusesOtherText() {
    QFETCH(QString, text);
    QFETCH(QString, says);
    TestEditor dlg;
    dlg.openPath = startPath;
    dlg.openFileClick();
    // Row 2 is marked before the paste, so that a refusal which moved the mark would be noticed.
    dlg.parts().list->setSelectCurrentRow(2);
    const QStringList table = tableText(dlg);
    const int steps = dlg.parts().document->list().undoCount();
    QApplication::clipboard()->setText(text);
    dlg.parts().tools->paste();
    QCOMPARE(dlg.parts().document->actions(), kStart);
    QCOMPARE(tableText(dlg), table);
    QCOMPARE(dlg.parts().document->markedRow(), 2);
    QCOMPARE(dlg.parts().document->list().undoCount(), steps);
    QVERIFY(!dlg.parts().document->isModified());
    QCOMPARE(dlg.parts().toast->kind(), QStringLiteral("error"));
    QCOMPARE(dlg.parts().toast->text(),
             says.isEmpty()
                 ? LanguageTool::getTranslateStr(QStringLiteral("cn"), QStringLiteral("paste_refused"))
                 : says);
}

// The list's one limit holds for a paste; up to it, a paste is taken.
void TestActionEditDlgComforts::pasteStopsAtTheListLimit() {
    TestEditor dlg;
    // Leaves room for exactly one action: 65534 rows under a limit of 65535.
    dlg.parts().list->setActions(QVector<ActionInfo>(actionfile::kMaxActions - 1, pose(100, 600)));
    dlg.parts().list->updateTableByActions();
    const int steps = dlg.parts().document->list().undoCount();
    QApplication::clipboard()->setText(actionclipboard::toText(kFile));
    // Two rows would make 65536, so the whole paste is refused. It does not take the one row that
    // would still fit, and no undo step is added.
    dlg.parts().tools->paste();
    QCOMPARE(dlg.parts().document->actions().size(), actionfile::kMaxActions - 1);
    QCOMPARE(dlg.parts().toast->text(), QStringLiteral("动作列表最多只能容纳 65535 个动作"));
    QCOMPARE(dlg.parts().document->list().undoCount(), steps);

    QApplication::clipboard()->setText(actionclipboard::toText({kFile[1]}));
    setCurrentCell(dlg, -1, -1);
    // A single row brings the list to exactly 65535, which is still allowed.
    dlg.parts().tools->paste();
    QCOMPARE(dlg.parts().document->actions().size(), actionfile::kMaxActions);
    QCOMPARE(dlg.parts().document->actions().last(), kFile[1]);
    QCOMPARE(dlg.tableWidget->model()->rowCount(), actionfile::kMaxActions);

    // A full list saves, and the file opens again.
    dlg.savePath = dir.filePath(QStringLiteral("full.rob"));
    dlg.saveFileClick();
    QCOMPARE(dlg.parts().toast->kind(), QStringLiteral("success"));
    TestEditor opener;
    opener.openPath = dlg.savePath;
    opener.openFileClick();
    QCOMPARE(opener.parts().toast->kind(), QStringLiteral("success"));
    QVERIFY(opener.parts().document->actions() == dlg.parts().document->actions());
}

void TestActionEditDlgComforts::cutAndPasteScatteredRows() {
    TestEditor dlg;
    dlg.openPath = startPath;
    dlg.openFileClick();
    selectRows(dlg, {0, 2});
    dlg.parts().tools->cut();
    QCOMPARE(dlg.parts().document->actions(), (QVector<ActionInfo>{kStart[1], kStart[3]}));
    // The mark goes to the row that now stands where the first cut row was.
    QCOMPARE(dlg.parts().document->markedRow(), 0);
    QCOMPARE(tableText(dlg), expectedText(dlg.parts().document->actions()));
    // Pasted above the current row, in their old order.
    dlg.parts().list->setSelectCurrentRow(1);
    dlg.parts().tools->paste();
    QCOMPARE(dlg.parts().document->actions(),
             (QVector<ActionInfo>{kStart[1], kStart[0], kStart[2], kStart[3]}));
    QCOMPARE(dlg.parts().document->markedRow(), 1);
    // All four actions are back, though in another order, so the total equals that of kStart: 2600
    // ms.
    QCOMPARE(dlg.label_TotalTime->text(), totalDurationText(kStart));
    // Cutting the last rows marks the new last row.
    selectRows(dlg, {2, 3});
    dlg.parts().tools->cut();
    QCOMPARE(dlg.parts().document->markedRow(), 1);
}

void TestActionEditDlgComforts::mirrorRowAndSliders() {
    WireEnd wire;
    QVERIFY(wire.ok());
    TestEditor dlg(QStringLiteral("cn"), &wire.port);
    dlg.openPath = startPath;
    dlg.openFileClick();

    dlg.parts().list->setSelectCurrentRow(1);
    dlg.parts().tools->mirror();
    QCOMPARE(dlg.parts().document->actions()[1].duration, kStart[1].duration);
    // A mirrored position is 3000 minus that of the partner servo. Row 1 starts at 700, so index
    // 15 becomes 2300; index 15 held 700 + 13 * 15 = 895, so index 0 becomes 2105.
    QCOMPARE(dlg.parts().document->actions()[1].servoPos[15],
             3000 - kStart[1].servoPos[0]);  // servo 16 takes servo 1
    QCOMPARE(dlg.parts().document->actions()[1].servoPos[0], 3000 - kStart[1].servoPos[15]);
    QCOMPARE(tableText(dlg), expectedText(dlg.parts().document->actions()));
    QCOMPARE(dlg.parts().document->markedRow(), 1);
    dlg.parts().tools->mirror();
    // Mirroring twice has to give back the same row, since 3000 - (3000 - p) = p and each servo
    // returns to its own side.
    QCOMPARE(dlg.parts().document->actions(), kStart);
    QCOMPARE(wire.take(), QList<QByteArray>());  // mirroring a row moves no servo

    // A pose beyond what can be reflected (no file brings one in; the guard stays): refused,
    // nothing changes.
    QVector<ActionInfo> far = kStart;
    // The reflection would be 3000 - 3500 = -500, which is no position.
    far[0].servoPos[4] = 3500;
    dlg.parts().list->setActions(far);
    dlg.parts().list->updateTableByActions();
    const int steps = dlg.parts().document->list().undoCount();
    dlg.parts().list->setSelectCurrentRow(0);
    dlg.parts().tools->mirror();
    QCOMPARE(dlg.parts().document->actions(), far);
    // A refused mirror adds no undo step; otherwise the user's next undo would seem to do nothing.
    QCOMPARE(dlg.parts().document->list().undoCount(), steps);

    // The sliders: the cards swap sides and the robot gets one all-servo move.
    dlg.parts().cards->holdLiveMoves(true);
    // One card is set on each side, in two different pairs: 0 goes with 15 and 1 with 16. An
    // exchange in only one direction would leave one of the four checks below wrong.
    dlg.parts().cards->cards()[0]->setAngleValue(700);
    dlg.parts().cards->cards()[16]->setAngleValue(2100);
    dlg.parts().cards->holdLiveMoves(false);
    // Empties the wire of anything that setting the two cards sent, so that the mirror's command
    // can be counted alone.
    wire.take();
    dlg.parts().list->mirrorSliders();
    // Card 0 stood at 700, so its partner shows 3000 - 700 = 2300. In the other pair 2100 turns
    // into 900. The partners were at 1500, the middle, and hand back 1500.
    QCOMPARE(dlg.parts().cards->cards()[15]->getAngleValue(), 2300);
    QCOMPARE(dlg.parts().cards->cards()[0]->getAngleValue(), 1500);
    QCOMPARE(dlg.parts().cards->cards()[1]->getAngleValue(), 900);
    QCOMPARE(dlg.parts().cards->cards()[16]->getAngleValue(), 1500);
    QVector<int> positions;
    for (const ServoWidget* servo : dlg.parts().cards->cards()) positions << servo->getAngleValue();
    // The whole new pose goes out as a single command with a time of 1000, built from the
    // positions the cards show after the swap.
    QCOMPARE(wire.waitFor(1), QList<QByteArray>{protocol::moveServosCmd(1000, positions).toUtf8()});
    QVERIFY(dlg.parts().document->actions() == far);  // the list is not touched
}

void TestActionEditDlgComforts::modifiedMarkFollowsTheList() {
    TestEditor dlg;
    QVERIFY(!dlg.parts().document->isModified());
    // The dialog is never shown in this test, so isVisible would be false in any case. isHidden
    // tells whether the label itself was hidden.
    QVERIFY(dlg.findChild<QLabel*>(QStringLiteral("label_modified"))->isHidden());
    dlg.openPath = startPath;
    dlg.openFileClick();
    QVERIFY(!dlg.parts().document->isModified());
    typeInCell(dlg, 0, 2, QStringLiteral("42"));
    QVERIFY(dlg.parts().document->isModified());
    QVERIFY(!dlg.findChild<QLabel*>(QStringLiteral("label_modified"))->isHidden());
    QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("label_modified"))->text(), QStringLiteral("*"));
    // The title's own text stays as the language switch knows it; the window title names the file.
    QCOMPARE(dlg.label_3->text(), QStringLiteral("动作组编辑"));
    // The window title carries the file name without its folder, with the star directly behind it
    // while there are unsaved changes.
    QCOMPARE(dlg.windowTitle(), QStringLiteral("start.rob* - 动作组编辑"));
    dlg.parts().tools->undo();
    // The mark compares with the opened or saved state: undoing back to that state clears it, and
    // the redo below sets it again.
    QVERIFY(!dlg.parts().document->isModified());
    QVERIFY(dlg.findChild<QLabel*>(QStringLiteral("label_modified"))->isHidden());
    dlg.parts().tools->redo();
    QVERIFY(dlg.parts().document->isModified());

    dlg.savePath = dir.filePath(QStringLiteral("saved.rob"));
    dlg.saveFileClick();
    // Saving makes the current list the new reference, without any undo.
    QVERIFY(!dlg.parts().document->isModified());
    dlg.integFileClick();  // joining makes a list that no file holds
    QVERIFY(dlg.parts().document->isModified());
    // The star is no translated text, so it must survive a language switch that replaces the title
    // next to it.
    dlg.changeLanguage(QStringLiteral("en"));
    QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("label_modified"))->text(), QStringLiteral("*"));
    QCOMPARE(dlg.label_3->text(),
             LanguageTool::getTranslateStr(QStringLiteral("en"), QStringLiteral("action_edit")));
}

// "opened" says whether the other file replaces the list, "saved" whether the changes reach the
// old file first. Cancel does neither; Save does both.
void TestActionEditDlgComforts::openOverChangedList_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("saved");
    QTest::newRow("save") << Answer::Save << true << true;
    QTest::newRow("discard") << Answer::Discard << true << false;
    QTest::newRow("cancel") << Answer::Cancel << false << false;
}

void TestActionEditDlgComforts::openOverChangedList() {
    QFETCH(Answer, answer);
    QFETCH(bool, opened);
    QFETCH(bool, saved);
    // Copies of the fixtures: a save answers by writing over the file the list came from.
    const QString source = dir.filePath(QStringLiteral("answer-source.rob"));
    const QString other = dir.filePath(QStringLiteral("answer-other.rob"));
    QVERIFY(writeFile(source, writeActionFile(kStart)));
    QVERIFY(writeFile(other, writeActionFile(kFile)));
    // Reads back what a file holds now. A file that cannot be opened gives an empty list, which
    // matches none of the lists expected here, so it fails the comparison.
    const auto holds = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? parseActionFile(file.readAll()).actions
                                              : QVector<ActionInfo>();
    };

    TestEditor dlg;
    dlg.openPath = source;
    dlg.openFileClick();
    typeInCell(dlg, 3, 2, QStringLiteral("1234"));
    const QVector<ActionInfo> changed = dlg.parts().document->actions();
    const QString path = dlg.filePathLabel->text();

    dlg.answers = {answer};
    dlg.openPath = other;
    dlg.openFileClick();
    QCOMPARE(dlg.questions, 1);
    QVERIFY(dlg.saveCaptions.isEmpty());  // the list has a file: no name is asked for
    QCOMPARE(dlg.parts().document->actions(), opened ? kFile : changed);
    QCOMPARE(dlg.filePathLabel->text(), opened ? other : path);
    // A file just opened is unmodified; after Cancel the changed list is still there and still
    // counts as unsaved.
    QCOMPARE(dlg.parts().document->isModified(), !opened);
    QCOMPARE(holds(source), saved ? changed : kStart);

    // The same question when the program closes: the answer says whether it may.
    typeInCell(dlg, 0, 2, QStringLiteral("99"));
    const QVector<ActionInfo> changedAgain = dlg.parts().document->actions();
    // Which file the list belongs to depends on the first answer: the other file once it was
    // opened, the source after Cancel.
    const QString current = opened ? other : source;
    const QVector<ActionInfo> before = holds(current);
    dlg.answers = {answer};
    // Gives true when closing may go on, for Save and for Discard, and false for Cancel, the same
    // outcome as for the open above.
    QCOMPARE(dlg.settleUnsaved(), opened);
    QCOMPARE(holds(current), saved ? changedAgain : before);
    QCOMPARE(dlg.questions, 2);

    // An unchanged list is not asked about; neither is a join, which keeps the list.
    TestEditor fresh;
    fresh.openPath = startPath;
    fresh.openFileClick();
    QVERIFY(fresh.settleUnsaved());
    fresh.integFileClick();
    fresh.openFileClick();
    // Only the last open raises the question, because the join before it left the list unsaved.
    // The close check on the fresh list and the join itself asked nothing.
    QCOMPARE(fresh.questions, 1);
}

void TestActionEditDlgComforts::recentFilesAndLastFolder() {
    TestEditor dlg;
    QVERIFY(dlg.parts().document->recentFiles().isEmpty());
    QStringList paths;
    // Seven files are two more than the list of recent files holds, so the first two must drop
    // out. Each has its own pose, which shows later which file was really opened.
    for (int i = 0; i < 7; ++i) {
        paths << dir.filePath(QStringLiteral("recent%1.rob").arg(i));
        QVERIFY(writeFile(paths.last(), writeActionFile({pose(100 + i, 500 + i)})));
        // Given ahead of each open in case it asks about the list; a list that was just opened has
        // no changes to ask about.
        dlg.answers = {Answer::Discard};
        dlg.openPath = paths.last();
        dlg.openFileClick();
    }
    // The last five, newest first; opening one again brings it to the front.
    QCOMPARE(dlg.parts().document->recentFiles(),
             (QStringList{paths[6], paths[5], paths[4], paths[3], paths[2]}));
    dlg.answers = {Answer::Discard};
    dlg.parts().files->openRecent(paths[4]);
    QCOMPARE(dlg.parts().document->actions(), QVector<ActionInfo>{pose(104, 504)});
    QCOMPARE(dlg.parts().document->recentFiles().first(), paths[4]);
    // Still five entries: the file was moved to the front, not added a second time.
    QCOMPARE(dlg.parts().document->recentFiles().size(), 5);

    // A file that is gone is dropped from the list.
    QVERIFY(QFile::remove(paths[5]));
    dlg.parts().files->openRecent(paths[5]);
    // The failed open leaves the current list in place; only the entry for the missing file goes.
    QCOMPARE(dlg.parts().document->actions(), QVector<ActionInfo>{pose(104, 504)});
    QVERIFY(!dlg.parts().document->recentFiles().contains(paths[5]));

    // Kept between runs, with the folder the dialogs start in.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vantorik"),
                       QStringLiteral("vantorik"));
    QCOMPARE(settings.value(QStringLiteral("editor/lastFolder")).toString(), dir.path());
    TestEditor next;
    QCOMPARE(next.parts().document->recentFiles().first(), paths[4]);

    // A settings file written elsewhere may list any number: five are offered. (Qt's own settings
    // file reader takes minutes over 50,000 entries under AddressSanitizer; 2,000 show the cap.)
    QStringList many;
    for (int i = 0; i < 2000; ++i) many << dir.filePath(QStringLiteral("many%1.rob").arg(i));
    settings.setValue(QStringLiteral("editor/recentFiles"), many);
    // Writes the entries through to the file, so that the editor finds them when it reads its
    // settings.
    settings.sync();
    // The editor was built before these entries were stored and still reports them, so the recent
    // files are read from the settings on each call. The first five are kept, in their stored
    // order.
    QCOMPARE(next.parts().document->recentFiles(), many.mid(0, 5));
    // The menu has the editor as its parent and is also held by the smart pointer. That works
    // because it is declared after the editor: it is deleted first and then leaves its parent's
    // list of children.
    std::unique_ptr<QMenu> menu(next.parts().actions->createTableMenu(&next));
    const auto* recent = menu->findChild<QMenu*>(QStringLiteral("recentMenu"));
    QVERIFY(recent);
    QCOMPARE(recent->actions().size(), 5);
}

void TestActionEditDlgComforts::menusInBothLanguages() {
    TestEditor dlg;
    dlg.openPath = startPath;
    dlg.openFileClick();
    for (const QString lan : {QStringLiteral("cn"), QStringLiteral("en")}) {
        dlg.changeLanguage(lan);
        // Built anew after each language switch and without a parent, so the smart pointer alone
        // owns it.
        std::unique_ptr<QMenu> menu(dlg.parts().actions->createTableMenu(nullptr));
        QStringList texts;
        // Submenus count too, because each appears as an action of the menu carrying the submenu's
        // title.
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) texts << action->text();
        const auto text = [&lan](const char* key) {
            return LanguageTool::getTranslateStr(lan, QLatin1String(key));
        };
        // Compares the order as well as the texts, so an added or moved entry has to be entered
        // here too.
        QCOMPARE(texts, (QStringList{text("undo"), text("redo"), text("copy_actions"), text("cut_actions"),
                                     text("paste_actions"), text("mirror_action"), text("curve_menu"),
                                     text("scale_durations"), text("reverse_rows"), text("preview_open"),
                                     text("song_menu"), text("gait_generate"), text("csv_export_list"),
                                     text("csv_export_rows"), text("csv_import"), text("recent_files"),
                                     text("examples")}));
        for (const QString& entry : texts) QVERIFY(!entry.isEmpty());
        // Opening the file was an undoable step and nothing has been undone, so undo is offered
        // and redo is not.
        QVERIFY(dlg.parts().actions->undo->isEnabled());
        QVERIFY(!dlg.parts().actions->redo->isEnabled());
        QCOMPARE(menu->findChild<QMenu*>(QStringLiteral("recentMenu"))->actions().first()->text(),
                 QDir::toNativeSeparators(startPath));
        // Tooltips name the shortcuts.
        QVERIFY(dlg.parts().actions->undo->toolTip().contains(QStringLiteral("Ctrl+Z")));
        QVERIFY(dlg.parts().actions->redo->toolTip().contains(QStringLiteral("Ctrl+Shift+Z")));
        QVERIFY(dlg.parts().actions->redo->toolTip().contains(QStringLiteral("Ctrl+Y")));
        QVERIFY(dlg.tableWidget->toolTip().contains(text("paste_actions") + QStringLiteral(" (Ctrl+V)")));
        std::unique_ptr<QMenu> servoMenu(dlg.parts().actions->createServoMenu(nullptr));
        QCOMPARE(servoMenu->actions().first()->text(), text("mirror_pose"));
        QCOMPARE(servoMenu->actions().last()->text(), text("preview_open"));
    }
}

void TestActionEditDlgComforts::curveMenuSetsTheChosenRowsInOneStep() {
    TestEditor dlg(QStringLiteral("en"));
    dlg.parts().list->setActions(kStart);
    const auto curveMenu = [&dlg]() {
        std::unique_ptr<QMenu> menu(dlg.parts().actions->createTableMenu(nullptr));
        return menu;
    };
    dlg.tableWidget->clearSelection();
    // Dropping the selection is not enough to choose no row: the current row must go as well,
    // because commands can act on it alone.
    dlg.tableWidget->setCurrentIndex(QModelIndex());
    {
        std::unique_ptr<QMenu> menu = curveMenu();
        QVERIFY(!menu->findChild<QMenu*>(QStringLiteral("curveMenu"))->isEnabled());  // no row chosen
    }
    dlg.tableWidget->selectionModel()->select(dlg.tableWidget->model()->index(1, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Rows 1 and 3 are chosen with row 2 left out between them, so a command working on the whole
    // range would be noticed.
    dlg.tableWidget->selectionModel()->select(dlg.tableWidget->model()->index(3, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A new menu is needed, since the earlier one was built while no row was chosen. It has to
    // stay alive until its action has been triggered.
    std::unique_ptr<QMenu> menu = curveMenu();
    QMenu* curves = menu->findChild<QMenu*>(QStringLiteral("curveMenu"));
    QVERIFY(curves->isEnabled());
    QCOMPARE(curves->actions().size(), 4);
    QCOMPARE(curves->actions()[2]->text(), QStringLiteral("Ease Out"));
    curves->actions()[2]->trigger();
    // Only the curve of the two chosen rows may differ; durations, positions and the rows between
    // stay the same.
    QVector<ActionInfo> expected = kStart;
    expected[1].curve = Curve::named(Curve::Kind::EaseOut);
    expected[3].curve = Curve::named(Curve::Kind::EaseOut);
    QCOMPARE(dlg.parts().document->actions(), expected);
    QVERIFY(dlg.parts().document->isModified());
    // A single undo takes the curve back from both rows, so the command is one step however many
    // rows it sets.
    dlg.parts().tools->undo();
    QCOMPARE(dlg.parts().document->actions(), kStart);
}

// Copied rows are on the clipboard three ways: the action file's text (what the editor pastes), tab-separated
// rows and an HTML table for spreadsheets; rows pasted from a spreadsheet come back as the same actions.
void TestActionEditDlgComforts::spreadsheetRowsBesideTheFileText() {
    TestEditor dlg;
    dlg.parts().list->setActions(kStart);
    dlg.tableWidget->selectAll();
    dlg.parts().tools->copy();
    // The data belongs to the clipboard and is valid only until its contents change. Everything
    // needed from it is therefore read before setText below replaces it.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QVERIFY(data);
    QCOMPARE(data->text(), actionclipboard::toText(kStart));
    const QString tsv = QString::fromUtf8(data->data(QStringLiteral("text/tab-separated-values")));
    QCOMPARE(tsv, actiontable::toText(kStart, QLatin1Char('\t')));
    QVERIFY(data->html().contains(QLatin1String("<td>")));

    TestEditor other;
    // Only plain text is offered this time, so the paste has to recognise the tab-separated rows
    // by their content.
    QApplication::clipboard()->setText(tsv);  // as a spreadsheet gives it
    other.parts().tools->paste();
    QCOMPARE(other.parts().document->actions(), kStart);
}

void TestActionEditDlgComforts::csvExportAndImport() {
    TestEditor dlg(QStringLiteral("en"));
    dlg.parts().list->setActions(kStart);
    dlg.csvPath = dir.filePath(QStringLiteral("sheet"));  // the extension is added
    // false exports the whole list and true, further down, only the chosen rows.
    dlg.parts().files->exportCsv(false);
    const QString written = dir.filePath(QStringLiteral("sheet.csv"));
    QFile file(written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), actiontable::toText(kStart, QLatin1Char(',')));
    // Compares just the start of the toast, "Exported 4 rows"; what follows is left open.
    QVERIFY2(dlg.parts().toast->text().startsWith(QStringLiteral("Exported %1 rows").arg(kStart.size())),
             qPrintable(dlg.parts().toast->text()));

    // Only the chosen rows.
    dlg.tableWidget->clearSelection();
    dlg.tableWidget->selectRow(1);
    dlg.csvPath = dir.filePath(QStringLiteral("one.csv"));
    dlg.parts().files->exportCsv(true);
    QFile one(dlg.csvPath);
    QVERIFY(one.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(one.readAll()), actiontable::toText({kStart.at(1)}, QLatin1Char(',')));

    // Read back into an empty editor: the same actions, one undo step.
    TestEditor back(QStringLiteral("en"));
    back.csvPath = written;
    back.parts().files->importCsv();
    QCOMPARE(back.parts().document->actions(), kStart);
    // All four rows arrive as a single step, so one undo takes the import back.
    QCOMPARE(back.parts().document->list().undoCount(), 1);
}

// One wrong value in one line rejects the whole CSV file. The first action of kFile is sound, but
// it must not get into the list either.
void TestActionEditDlgComforts::csvImportRefusedWhole() {
    TestEditor dlg(QStringLiteral("en"));
    dlg.parts().list->setActions(kStart);
    QString text = actiontable::toText(kFile, QLatin1Char(','));
    QStringList lines = text.split(QLatin1Char('\n'));
    lines[2].replace(QRegularExpression(QStringLiteral(",\\d+$")),
                     QStringLiteral(",2600"));  // line 3's servo 18
    dlg.csvPath = dir.filePath(QStringLiteral("bad.csv"));
    QFile file(dlg.csvPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(lines.join(QLatin1Char('\n')).toUtf8());
    // Closing flushes the text to disk, so the import that follows reads the complete file.
    file.close();
    dlg.parts().files->importCsv();
    QCOMPARE(dlg.parts().document->actions(), kStart);
    QCOMPARE(dlg.parts().toast->kind(), QStringLiteral("error"));
    QCOMPARE(dlg.parts().toast->text(),
             QStringLiteral("Cannot import: line 3: servo 18 position 2600 is outside 500 to 2500"));
}

// Closes the real main window, without the prepared answers of TestEditor, to show that the
// editor's unsaved question decides whether the program may close.
void TestActionEditDlgComforts::programCloseAsks() {
    MainWindow w;
    w.show();
    ActionEditDlg* dlg = w.editorDialog();
    QVERIFY(dlg->parts().list->openActionFileUpdate(QString::fromUtf8(writeActionFile(kStart)), false));
    QVERIFY(w.close());  // an unchanged list lets the program close without a question
    w.show();
    typeInCell(*dlg, 0, 2, QStringLiteral("7"));
    const QVector<ActionInfo> changed = dlg->parts().document->actions();

    // The real question box, answered by the button that carries the answer's text.
    int asked = 0;
    QString answer;
    // The message box blocks inside close() with its own event loop. Timer events still arrive
    // there, so the answer comes from a timer; code after close() would run too late.
    QTimer answering;
    connect(&answering, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks that come before the box is up, or after it has gone, do nothing.
        if (!box) return;
        ++asked;
        QCOMPARE(box->text(), LanguageTool::getTranslateStr(dlg->language(), QStringLiteral("unsaved_text")));
        // The button is found by its translated text, so "answer" has to be set in the editor's
        // language before each close. With a text that no button carries, the box would stay open.
        for (QAbstractButton* button : box->buttons())
            if (button->text() == answer) button->click();
    });
    answering.start(20);

    answer = LanguageTool::getTranslateStr(dlg->language(), QStringLiteral("cancel"));
    // Cancel keeps the window open, and neither the list nor its unsaved state changes.
    QVERIFY(!w.close());
    QCOMPARE(asked, 1);
    QVERIFY(w.isVisible());
    QCOMPARE(dlg->parts().document->actions(), changed);
    QVERIFY(dlg->parts().document->isModified());

    answer = LanguageTool::getTranslateStr(dlg->language(), QStringLiteral("discard"));
    QVERIFY(w.close());
    // The count went up by one for each of the two closes, so each asked just once.
    QCOMPARE(asked, 2);
}

// Creates the QApplication and runs the slots. The class is declared in this source file, so the
// moc output for its Q_OBJECT has to be included below.
QTEST_MAIN(TestActionEditDlgComforts)
#include "test_actioneditdlg_comforts.moc"
