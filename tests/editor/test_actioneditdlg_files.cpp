// The editor's action list as the table shows it, and its .rob files: opening, saving, joining,
// the refusals that must leave everything as it was, and the written layout.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <memory>

#include "editor/actioneditdlg.h"
#include "editorfixture.h"
#include "model/actionfile.h"
#include "testtime.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"
#include "widgets/elidedlabel.h"

namespace {

// Positions climb by 7 from first, so the 18 of them end at first + 119 and each servo has its own
// value. Two swapped columns or positions therefore show up in a comparison. The curve stays at
// its default.
ActionInfo makeAction(int duration, int first) {
    ActionInfo action;
    action.duration = duration;
    for (int i = 0; i < 18; ++i) action.servoPos[i] = first + 7 * i;
    return action;
}

// Builds a file that is valid yet unlike what the editor writes: the actions come before the
// robot, nothing is indented, and each action has an unknown member "Extra". The tests that load
// it thus also check that member order and unknown members do not matter. robot is raw JSON,
// quotes included, so a caller can also pass a number such as 5.
QByteArray fileText(const QVector<ActionInfo>& actions, const QByteArray& robot = "\"Vantorik\"") {
    QByteArray text = "{\"Actions\": [";
    for (int a = 0; a < actions.size(); ++a) {
        if (a) text += ',';
        text += "{\"Servos\": [";
        for (int i = 0; i < 18; ++i) text += (i ? "," : "") + QByteArray::number(actions[a].servoPos[i]);
        text += "], \"Duration\": " + QByteArray::number(actions[a].duration) + ", \"Extra\": true}";
    }
    text += "], \"robot\": " + robot + "}";
    return text;
}

// Everything that a refused file must leave as it was.
struct Snapshot {
    QVector<ActionInfo> actions;
    // One entry per table row, its cells joined by commas. The document's actions are kept apart
    // from these, so a change that reached just one of the two is noticed.
    QStringList cells;
    // The marked row and the current row are held separately because they can differ: asking for
    // row 7 of a three-row table leaves no row marked (-1) while the current row stays where it
    // was.
    int marked = -1;
    int currentRow = -1;
    QString total;

    static Snapshot of(const ActionEditDlg& dlg) {
        Snapshot s;
        s.actions = dlg.parts().document->actions();
        for (int r = 0; r < dlg.tableWidget->model()->rowCount(); ++r) {
            QStringList row;
            // Column 0 is skipped since it shows the marker icon and no text; the marker itself is
            // covered by marked.
            for (int c = 1; c < dlg.tableWidget->model()->columnCount(); ++c) {
                row << cellText(dlg, r, c);
            }
            s.cells << row.join(QLatin1Char(','));
        }
        s.marked = dlg.parts().document->markedRow();
        s.currentRow = dlg.parts().list->currentRow();
        s.total = dlg.label_TotalTime->text();
        return s;
    }
    // The file name label is not part of the comparison, so tests that care about it check it on
    // their own. Used inside QVERIFY, a mismatch says only that something differs, not which
    // field.
    bool operator==(const Snapshot& o) const {
        return actions == o.actions && cells == o.cells && marked == o.marked && currentRow == o.currentRow &&
               total == o.total;
    }
};

// Looks the text up in the Chinese table, which fits an editor built without a language: that one
// shows Chinese. Tests that pass a language must ask LanguageTool with that language instead.
QString key(const char* name) {
    return LanguageTool::getTranslateStr(QStringLiteral("cn"), QLatin1String(name));
}

// Replaces whatever the path held. A short write counts as failure, as does a file that cannot be
// opened, for instance because its folder is missing.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives a marker text rather than an empty array, so a missing file
// cannot pass for an empty one in a comparison.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Total 1500 ms, positions 600 to 719 and 900 to 1019: plain values well inside the limits.
const QVector<ActionInfo> kTwo{makeAction(1000, 600), makeAction(500, 900)};
// These rows touch the limits: 2381 + 119 gives the highest accepted position 2500, 500 is the
// lowest, and 65535 ms is the longest duration the robot takes. The total is 800 + 30 + 65535 =
// 66365 ms.
const QVector<ActionInfo> kThree{makeAction(800, 1500), makeAction(30, 2381), makeAction(65535, 500)};

}  // namespace

// Qt Test runs the private slots in the order declared here and feeds each test from the slot of
// the same name ending in _data, one run per row. A new test must be declared in this section to
// be run at all.
class TestActionEditDlgFiles : public QObject {
    Q_OBJECT

private slots:
    void init();
    void tableFollowsList();
    void markerOutsideTable();
    void totalText_data();
    void totalText();
    void saveThenOpenRoundTrip();
    void oneActionFileLayout();
    void joinAppends();
    void joinToEmptyEqualsOpen();
    void otherRobotRefused_data();
    void otherRobotRefused();
    void malformedRefused_data();
    void malformedRefused();
    void emptyActionsAccepted();
    void cancelledDialogsChangeNothing();
    void saveWithEmptyTable();
    void saveKeepsDurationsOnlySendingRefuses();
    void curvesSavedAndTheirPiecesCounted();
    void listLimitRefusesAddInsertAndJoin();
    void saveFailureReported_data();
    void saveFailureReported();
    void nothingDuringOnlineRun();
    void refusalKeysInBothLanguages();
    void refusalInWindowLanguage_data();
    void refusalInWindowLanguage();
    void hostileFilesRefusedQuickly_data();
    void hostileFilesRefusedQuickly();
    void longPathElidedWithoutWideningWindow();
    void saveAddsExtension_data();
    void saveAddsExtension();
    void saveFailureInWindowLanguage_data();
    void saveFailureInWindowLanguage();
    void saveOnFullDisk();

private:
    // A fresh folder per test, so that what one test leaves cannot answer for another.
    std::unique_ptr<QTemporaryDir> dir;
    // Only forms the path inside the current test's folder; nothing is created, so a test can also
    // name files that must not exist.
    QString path(const QString& name) const { return dir->filePath(name); }
};

// Qt Test calls this before each test and before each data row. Assigning the new folder destroys
// the previous QTemporaryDir, which removes its contents from disk.
void TestActionEditDlgFiles::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

// Fixes the column layout the other tests rely on: 0 is the marker, 1 the row number counted from
// 1, 2 the duration, and 3 to 20 the 18 positions.
void TestActionEditDlgFiles::tableFollowsList() {
    TestEditor dlg;
    // setActions changes the list's data; updateTableByActions then fills the table from it. Tests
    // that look at cells need both calls, in this order.
    dlg.parts().list->setActions(kThree);
    dlg.parts().list->updateTableByActions();
    QTableView* table = dlg.tableWidget;
    QAbstractItemModel* model = table->model();
    const auto cell = [model](int r, int c) { return model->index(r, c); };
    QCOMPARE(model->rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(cellText(dlg, r, 1), QString::number(r + 1));
        QVERIFY(model->flags(cell(r, 1)) & Qt::ItemIsSelectable);
        QCOMPARE(cellText(dlg, r, 2), QString::number(kThree[r].duration));
        for (int i = 0; i < 18; ++i)
            QCOMPARE(cellText(dlg, r, 3 + i), QString::number(kThree[r].servoPos[i]));
        QCOMPARE(cell(r, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    }
    // Filling the table puts the marker and the current row on row 0 without a separate call.
    QCOMPARE(dlg.parts().document->markedRow(), 0);
    QCOMPARE(dlg.parts().list->currentRow(), 0);
    QVERIFY(cellText(dlg, 0, 0).isEmpty());

    // Moving the marker leaves exactly one row marked.
    dlg.parts().list->setSelectCurrentRow(2);
    QCOMPARE(dlg.parts().document->markedRow(), 2);
    QCOMPARE(dlg.parts().list->currentRow(), 2);
    QCOMPARE(table->currentIndex().column(), 0);
    // Counts over the whole table instead of looking at row 2 alone, so a marker left behind on
    // row 0 would be caught as well.
    int icons = 0;
    int markedCells = 0;
    for (int r = 0; r < 3; ++r) {
        icons += cell(r, 0).data(Qt::DecorationRole).isValid() ? 1 : 0;
        for (int c = 0; c < model->columnCount(); ++c)
            markedCells += cell(r, c).data(ActionTableModel::MarkerRole).toBool() ? 1 : 0;
    }
    // The icon belongs to column 0 alone, while MarkerRole is true across the marked row, hence
    // one icon but as many marked cells as there are columns.
    QCOMPARE(icons, 1);
    QCOMPARE(markedCells, model->columnCount());
    QVERIFY(cell(2, 0).data(ActionTableModel::MarkerRole).toBool());
    QCOMPARE(cell(2, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    // The whole marked row is selected, and only it.
    QVERIFY(table->selectionModel()->isRowSelected(2, QModelIndex()));
    const QModelIndexList selected = table->selectionModel()->selectedIndexes();
    // The size and the row of each index are checked together: the right number of cells in row 2
    // means the full row and nothing beside it.
    QCOMPARE(selected.size(), model->columnCount());
    for (const QModelIndex& index : selected) QCOMPARE(index.row(), 2);

    // A shorter list shrinks the table; the marker returns to row 0.
    dlg.parts().list->setActions(kTwo);
    dlg.parts().list->updateTableByActions();
    // The marker stood on row 2, which a list of two rows no longer has, so keeping the old row
    // number would point past the end.
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(cellText(dlg, 1, 2), QStringLiteral("500"));
    QCOMPARE(dlg.parts().document->markedRow(), 0);
}

// A row outside the table clears the marker but does not move the current row: after row 1 and
// then row 7 of three, the marked row is -1 and the current row is still 1. A negative row clears
// the marker in the same way.
void TestActionEditDlgFiles::markerOutsideTable() {
    TestEditor dlg;
    dlg.parts().list->setActions(kThree);
    dlg.parts().list->updateTableByActions();
    dlg.parts().list->setSelectCurrentRow(1);
    dlg.parts().list->setSelectCurrentRow(7);
    QCOMPARE(dlg.parts().document->markedRow(), -1);
    QCOMPARE(dlg.parts().list->currentRow(), 1);
    dlg.parts().list->setSelectCurrentRow(-1);
    QCOMPARE(dlg.parts().document->markedRow(), -1);
}

// Milliseconds are shown as seconds with three decimals, so 3 x 65535 = 196605 ms reads "196.605s"
// and 1 ms keeps its leading zeros as "0.001s". The large row also shows that the sum may pass the
// 65535 limit of a single duration.
void TestActionEditDlgFiles::totalText_data() {
    QTest::addColumn<QVector<int>>("durations");
    QTest::addColumn<QString>("total");
    QTest::newRow("1000 and 500") << QVector<int>{1000, 500} << "1.500s";
    QTest::newRow("one of 1 ms") << QVector<int>{1} << "0.001s";
    QTest::newRow("large") << QVector<int>{65535, 65535, 65535} << "196.605s";
}

void TestActionEditDlgFiles::totalText() {
    QFETCH(QVector<int>, durations);
    QFETCH(QString, total);
    QVector<ActionInfo> actions;
    for (int d : durations) actions << makeAction(d, 1500);
    TestEditor dlg;
    // Hands the text straight to the list, without a file or a dialog. The second argument tells
    // joining (true) from replacing (false); the result is false when the text is refused.
    QVERIFY(dlg.parts().list->openActionFileUpdate(QString::fromUtf8(fileText(actions)), false));
    QCOMPARE(dlg.label_TotalTime->text(), total);
    // Clearing the list has to reset the total and the table too, not just the data.
    dlg.parts().list->deleteAllAction();
    QCOMPARE(dlg.label_TotalTime->text(), QStringLiteral("0.000s"));
    QCOMPARE(dlg.tableWidget->model()->rowCount(), 0);
}

// Saves from one editor and opens in a second one, so nothing the saver still holds in memory can
// stand in for what the file lacks.
void TestActionEditDlgFiles::saveThenOpenRoundTrip() {
    TestEditor saver;
    saver.parts().list->setActions(kThree);
    saver.parts().list->updateTableByActions();
    // The total label is part of the later Snapshot comparison, so it is brought up to date here
    // by hand; opening a file does this for the opener.
    saver.parts().list->updateTotalDuration();
    saver.parts().list->setSelectCurrentRow(2);
    // An older name is put in the label first, so that the check below proves the save replaced
    // it.
    saver.filePathLabel->setText(QStringLiteral("earlier"));
    saver.savePath = path(QStringLiteral("group.rob"));
    saver.saveFileClick();
    // The fixture records the title of each file dialog asked for; a list of one entry also proves
    // that the dialog came up exactly once.
    QCOMPARE(saver.saveCaptions, QStringList{key("choose_path_save")});
    QCOMPARE(saver.parts().toast->kind(), QStringLiteral("success"));
    QCOMPARE(saver.parts().toast->text(), key("save_file_success"));
    // The list is now the saved file's: the label names it.
    QCOMPARE(saver.filePathLabel->text(), saver.savePath);

    TestEditor opener;
    opener.openPath = saver.savePath;
    opener.openFileClick();
    // Opening asks for its dialog with an empty title, whereas joining uses "choose_path_open".
    // The expected list holds one empty string and is not an empty list.
    QCOMPARE(opener.openCaptions, QStringList{QString()});
    QCOMPARE(opener.parts().toast->kind(), QStringLiteral("success"));
    QCOMPARE(opener.parts().toast->text(), key("open_file"));
    QCOMPARE(opener.filePathLabel->text(), saver.savePath);
    QCOMPARE(opener.parts().document->actions(), kThree);
    // The opener starts with row 0 marked while the saver still marks row 2. The marker is not
    // what the file carries, so the saver is moved to row 0 before the two are compared.
    saver.parts().list->setSelectCurrentRow(0);
    QVERIFY(Snapshot::of(opener) == Snapshot::of(saver));
    // 800 + 30 + 65535 = 66365 ms.
    QCOMPARE(opener.label_TotalTime->text(), QStringLiteral("66.365s"));

    // Opening replaces what was there.
    opener.openPath = path(QStringLiteral("two.rob"));
    QVERIFY(writeFile(opener.openPath, fileText(kTwo)));
    opener.openFileClick();
    QCOMPARE(opener.parts().document->actions(), kTwo);
    QCOMPARE(opener.tableWidget->model()->rowCount(), 2);
}

// Compares the saved file byte by byte: robot before Actions, Duration before Servos, four spaces
// per level, one position per line and no line break at the end. An action with the default curve
// gets no member for it. Changing the writer's format means changing this text.
void TestActionEditDlgFiles::oneActionFileLayout() {
    TestEditor dlg;
    dlg.parts().list->setActions({makeAction(1000, 500)});
    dlg.parts().list->updateTableByActions();
    dlg.savePath = path(QStringLiteral("one.rob"));
    dlg.saveFileClick();

    QByteArray expected =
        "{\n"
        "    \"robot\": \"Vantorik\",\n"
        "    \"Actions\": [\n"
        "        {\n"
        "            \"Duration\": 1000,\n"
        "            \"Servos\": [\n";
    // Positions 500 to 619, with a comma after each but the last, as JSON allows no trailing
    // comma.
    for (int i = 0; i < 18; ++i)
        expected += "                " + QByteArray::number(500 + 7 * i) + (i < 17 ? ",\n" : "\n");
    expected +=
        "            ]\n"
        "        }\n"
        "    ]\n"
        "}";
    const QByteArray written = readFile(dlg.savePath);
    QCOMPARE(written, expected);
    // Six lines up to the opening of Servos, 18 positions and four closing lines make 28. The last
    // line has no line break, hence the + 1.
    QCOMPARE(written.count('\n') + 1, 28);
}

void TestActionEditDlgFiles::joinAppends() {
    TestEditor dlg;
    QVERIFY(dlg.parts().list->openActionFileUpdate(QString::fromUtf8(fileText(kTwo)), false));
    // The marker is moved off row 0 first, so that finding it there after the join means the join
    // put it there.
    dlg.parts().list->setSelectCurrentRow(1);
    dlg.openPath = path(QStringLiteral("three.rob"));
    QVERIFY(writeFile(dlg.openPath, fileText(kThree)));
    dlg.integFileClick();

    QCOMPARE(dlg.openCaptions, QStringList{key("choose_path_open")});
    QCOMPARE(dlg.parts().toast->kind(), QStringLiteral("success"));
    QCOMPARE(dlg.parts().toast->text(), key("integrate_file"));
    QCOMPARE(dlg.filePathLabel->text(), dlg.openPath);
    // The old rows come first and the file's rows follow in file order; nothing is sorted or
    // merged.
    QCOMPARE(dlg.parts().document->actions(), kTwo + kThree);
    QCOMPARE(dlg.tableWidget->model()->rowCount(), 5);
    // Row numbers run on from 1 to 5 instead of starting again at the joined part.
    for (int r = 0; r < 5; ++r) QCOMPARE(cellText(dlg, r, 1), QString::number(r + 1));
    QCOMPARE(cellText(dlg, 1, 2), QStringLiteral("500"));
    // Last position of the last row: 500 + 7 x 17 = 619 in column 20.
    QCOMPARE(cellText(dlg, 4, 20), QString::number(500 + 7 * 17));
    QCOMPARE(dlg.parts().document->markedRow(), 0);
    // 1500 ms from before plus 66365 ms from the file gives 67865 ms.
    QCOMPARE(dlg.label_TotalTime->text(), QStringLiteral("67.865s"));
}

// With no rows to append to, a join must give the same rows, marker, current row and total as an
// open. The toast and dialog title do differ between the two, and Snapshot leaves them out.
void TestActionEditDlgFiles::joinToEmptyEqualsOpen() {
    const QString file = path(QStringLiteral("three.rob"));
    QVERIFY(writeFile(file, fileText(kThree)));
    TestEditor joined;
    joined.openPath = file;
    joined.integFileClick();
    TestEditor opened;
    opened.openPath = file;
    opened.openFileClick();
    QVERIFY(Snapshot::of(joined) == Snapshot::of(opened));
    QCOMPARE(joined.parts().document->actions(), kThree);
}

void TestActionEditDlgFiles::otherRobotRefused_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("other robot") << fileText(kThree, "\"Hexapod\"");
    // The name is compared with regard to case, so "vantorik" counts as another robot.
    QTest::newRow("robot in other case") << fileText(kThree, "\"vantorik\"");
    QTest::newRow("robot not a text") << fileText(kThree, "5");
    // An empty action list is fine by itself, so the missing robot is the one reason for refusal
    // here.
    QTest::newRow("no robot") << QByteArray("{\"Actions\": []}");
    // The robot is judged before the actions.
    QTest::newRow("other robot, bad actions") << QByteArray("{\"robot\": \"X\", \"Actions\": 3}");
}

void TestActionEditDlgFiles::otherRobotRefused() {
    QFETCH(QByteArray, text);
    // Opening and joining are different entry points that must refuse alike, so each row runs
    // through both, with a new editor each time.
    for (bool join : {false, true}) {
        TestEditor dlg;
        // The list starts with two rows so that there is something to lose; against an empty list
        // a refusal that cleared it would go unseen.
        QVERIFY(dlg.parts().list->openActionFileUpdate(QString::fromUtf8(fileText(kTwo)), false));
        dlg.filePathLabel->setText(QStringLiteral("kept"));
        const Snapshot before = Snapshot::of(dlg);
        dlg.openPath = path(QStringLiteral("other.rob"));
        QVERIFY(writeFile(dlg.openPath, text));
        join ? dlg.integFileClick() : dlg.openFileClick();
        QVERIFY(Snapshot::of(dlg) == before);
        QCOMPARE(dlg.parts().toast->kind(), QStringLiteral("error"));
        // The whole text is compared: another robot's file gets the general message with no detail
        // after it, unlike a malformed file.
        QCOMPARE(dlg.parts().toast->text(), key("robot_error"));
        // The list is still the one it was: so is the name shown.
        QCOMPARE(dlg.filePathLabel->text(), QStringLiteral("kept"));
        // The same text is given directly to the list, so that the refusal and its lack of side
        // effects hold below the file and dialog steps too.
        QVERIFY(!dlg.parts().list->openActionFileUpdate(QString::fromUtf8(text), join));
        QVERIFY(Snapshot::of(dlg) == before);
    }
}

void TestActionEditDlgFiles::malformedRefused_data() {
    QTest::addColumn<QByteArray>("text");  // "<none>": no such file; "<dir>": a directory
    QTest::addColumn<QString>("says");     // part of the error toast's text

    // Places a sound action ahead of the one under test. The messages must then say "action 2",
    // which shows that actions are counted from 1 and that a valid first action does not get the
    // file partly loaded.
    auto withAction = [](const QByteArray& action) {
        return "{\"robot\": \"Vantorik\", \"Actions\": ["
               "{\"Duration\": 1000, \"Servos\": "
               "[1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,"
               "1500,1500,1500,1500,1500,1500]}, " +
               action + "]}";
    };
    // Built one short on purpose. The 18 and 19 position lists come from this one by inserting
    // values just behind the opening bracket at index 0.
    QByteArray servos17 = "[";
    for (int i = 0; i < 17; ++i) servos17 += (i ? "," : "") + QByteArray("1500");
    servos17 += "]";
    QByteArray servos19 = servos17;
    servos19.insert(1, "1500,");
    servos19.insert(1, "1500,");
    QByteArray servos18 = servos17;
    servos18.insert(1, "1500,");
    // Puts one value before the 17 good ones, giving the right count of 18. The count check
    // therefore passes and the complaint must be about position 1. mid(1) drops the old opening
    // bracket.
    auto servosWith = [&servos17](const QByteArray& value) { return "[" + value + "," + servos17.mid(1); };

    QTest::newRow("no such file") << QByteArray("<none>") << "missing.rob";
    QTest::newRow("a directory") << QByteArray("<dir>") << "folder.rob";
    QTest::newRow("empty file") << QByteArray() << "line 1, column 1: the text ends";
    // The text is 22 characters long, so its end is reported at column 23, one past the last
    // character.
    QTest::newRow("not JSON") << QByteArray("{\"robot\": \"Vantorik\", ")
                              << "line 1, column 23: the text ends before the file is complete";
    // The opening up to the quote takes 11 characters and the name's letters 12 to 19, which puts
    // the stray byte at column 20.
    QTest::newRow("not UTF-8") << QByteArray("{\"robot\": \"Vantorik\xff\", \"Actions\": []}")
                               << "line 1, column 20: bytes that are not UTF-8 text";
    // The length is given because a QByteArray made from a plain C string would stop at the NUL
    // and the text would look complete. The object takes 36 bytes, the NUL is byte 37 and "junk"
    // brings it to 41.
    QTest::newRow("NUL, then more") << QByteArray("{\"robot\": \"Vantorik\", \"Actions\": []}\0junk", 41)
                                    << "line 1, column 37: a NUL byte";
    QTest::newRow("member twice") << withAction("{\"Duration\": 5, \"Servos\": " + servos18 +
                                                ", \"Duration\": 6}")
                                  << "action 2: the member \"Duration\" is given twice";
    // 65536 + 1 = 65537 actions. The empty objects are not valid actions either, so the expected
    // message also shows that the count is reported before any missing member.
    QTest::newRow("more actions than a list holds")
        << "{\"robot\": \"Vantorik\", \"Actions\": [" + QByteArray("{},").repeated(65536) + "{}]}"
        << "more than 65535 actions";
    QTest::newRow("top level array") << QByteArray("[{\"robot\": \"Vantorik\"}]") << "top level";
    QTest::newRow("no Actions") << QByteArray("{\"robot\": \"Vantorik\"}") << "\"Actions\" is missing";
    QTest::newRow("Actions not array")
        << QByteArray("{\"robot\": \"Vantorik\", \"Actions\": {}}") << "\"Actions\"";
    QTest::newRow("action not object") << withAction("7") << "action 2";
    QTest::newRow("no Duration") << withAction("{\"Servos\": " + servos18 + "}") << "action 2: \"Duration\"";
    QTest::newRow("no Servos") << withAction("{\"Duration\": 5}") << "action 2: \"Servos\" is missing";
    QTest::newRow("Servos not array")
        << withAction("{\"Duration\": 5, \"Servos\": 1500}") << "action 2: \"Servos\"";
    QTest::newRow("Duration text") << withAction("{\"Duration\": \"1000\", \"Servos\": " + servos18 + "}")
                                   << "action 2: \"Duration\" is not a whole number";
    QTest::newRow("Duration fraction") << withAction("{\"Duration\": 1.5, \"Servos\": " + servos18 + "}")
                                       << "action 2: \"Duration\" is not a whole number";
    QTest::newRow("Duration negative") << withAction("{\"Duration\": -1, \"Servos\": " + servos18 + "}")
                                       << "action 2: \"Duration\" -1 is outside";
    // One above the file's limit. That limit is far higher than the 65535 ms the robot takes: a
    // file may hold durations that cannot be sent.
    QTest::newRow("Duration too big") << withAction("{\"Duration\": 3000001, \"Servos\": " + servos18 + "}")
                                      << "action 2: \"Duration\" 3000001 is outside 0 to 3000000";
    QTest::newRow("17 positions") << withAction("{\"Duration\": 5, \"Servos\": " + servos17 + "}")
                                  << "action 2: \"Servos\" holds 17 positions";
    QTest::newRow("19 positions") << withAction("{\"Duration\": 5, \"Servos\": " + servos19 + "}")
                                  << "action 2: \"Servos\" holds 19 positions";
    QTest::newRow("position text") << withAction("{\"Duration\": 5, \"Servos\": " + servosWith("\"1500\"") +
                                                 "}")
                                   << "action 2: \"Servos\" position 1 is not a whole number";
    // null must be refused like any other non-number and not be read as 0.
    QTest::newRow("position null") << withAction("{\"Duration\": 5, \"Servos\": " + servosWith("null") + "}")
                                   << "action 2: \"Servos\" position 1";
    QTest::newRow("position negative")
        << withAction("{\"Duration\": 5, \"Servos\": " + servosWith("-1") + "}")
        << "action 2: \"Servos\" position 1 -1 is outside";
    QTest::newRow("position too big")
        << withAction("{\"Duration\": 5, \"Servos\": " + servosWith("65536") + "}")
        << "action 2: \"Servos\" position 1 65536 is outside";
    // Beyond what the cards show: the robot would be sent a pose the window does not show.
    QTest::newRow("position below the cards")
        << withAction("{\"Duration\": 5, \"Servos\": " + servosWith("499") + "}")
        << "action 2: \"Servos\" position 1 499 is outside 500 to 2500";
    QTest::newRow("position above the cards")
        << withAction("{\"Duration\": 5, \"Servos\": " + servosWith("2501") + "}")
        << "action 2: \"Servos\" position 1 2501 is outside 500 to 2500";
}

void TestActionEditDlgFiles::malformedRefused() {
    QFETCH(QByteArray, text);
    QFETCH(QString, says);
    for (bool join : {false, true}) {
        // The expected fragments are English, so the editor is built in that language.
        TestEditor dlg(QStringLiteral("en"));
        QVERIFY(dlg.parts().list->openActionFileUpdate(QString::fromUtf8(fileText(kTwo)), false));
        // Loading marks row 0, so the marker is moved to row 1; a refusal that reset the marker
        // would otherwise leave the same Snapshot.
        dlg.parts().list->setSelectCurrentRow(1);
        dlg.filePathLabel->setText(QStringLiteral("kept"));
        const Snapshot before = Snapshot::of(dlg);
        // The two special texts stand for states of the disk rather than file contents: one leaves
        // the path empty, the other makes a folder there.
        if (text == "<none>") {
            dlg.openPath = path(QStringLiteral("missing.rob"));
        } else if (text == "<dir>") {
            dlg.openPath = path(QStringLiteral("folder.rob"));
            // mkpath also succeeds when the folder exists already, which it does on the second
            // pass of the loop.
            QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("folder.rob")));
        } else {
            dlg.openPath = path(QStringLiteral("bad.rob"));
            QVERIFY(writeFile(dlg.openPath, text));
        }
        join ? dlg.integFileClick() : dlg.openFileClick();
        QVERIFY(Snapshot::of(dlg) == before);
        QCOMPARE(dlg.parts().toast->kind(), QStringLiteral("error"));
        // Only a part is looked for, since the toast has more around it; on failure the full text
        // is printed.
        QVERIFY2(dlg.parts().toast->text().contains(says), qPrintable(dlg.parts().toast->text()));
        QCOMPARE(dlg.filePathLabel->text(), QStringLiteral("kept"));
    }
}

// An empty "Actions" array is a valid file and reports success, yet it leaves rows, marker and
// total alone. This holds for opening too: it does not clear the two rows that were there.
void TestActionEditDlgFiles::emptyActionsAccepted() {
    for (bool join : {false, true}) {
        TestEditor dlg;
        QVERIFY(dlg.parts().list->openActionFileUpdate(QString::fromUtf8(fileText(kTwo)), false));
        dlg.parts().list->setSelectCurrentRow(1);
        const Snapshot before = Snapshot::of(dlg);
        dlg.openPath = path(QStringLiteral("empty.rob"));
        QVERIFY(writeFile(dlg.openPath, "{\"robot\": \"Vantorik\", \"Actions\": []}"));
        join ? dlg.integFileClick() : dlg.openFileClick();
        QVERIFY(Snapshot::of(dlg) == before);
        QCOMPARE(dlg.parts().toast->kind(), QStringLiteral("success"));
        QCOMPARE(dlg.parts().toast->text(), key(join ? "integrate_file" : "open_file"));
    }
}

// No openPath or savePath is set, and an empty path is what a cancelled file dialog returns.
void TestActionEditDlgFiles::cancelledDialogsChangeNothing() {
    TestEditor dlg;
    QVERIFY(dlg.parts().list->openActionFileUpdate(QString::fromUtf8(fileText(kTwo)), false));
    dlg.filePathLabel->setText(QStringLiteral("kept"));
    const Snapshot before = Snapshot::of(dlg);
    dlg.openFileClick();
    dlg.integFileClick();
    dlg.saveFileClick();
    // The captions prove that all three dialogs were really asked for; without that the test would
    // also pass if the clicks did nothing.
    QCOMPARE(dlg.openCaptions.size(), 2);
    QCOMPARE(dlg.saveCaptions.size(), 1);
    QVERIFY(Snapshot::of(dlg) == before);
    QCOMPARE(dlg.filePathLabel->text(), QStringLiteral("kept"));
    // A cancel is no error and no success, so no toast text appears.
    QCOMPARE(dlg.parts().toast->text(), QString());
    QVERIFY(dlg.informations.isEmpty());
}

void TestActionEditDlgFiles::saveWithEmptyTable() {
    TestEditor dlg;
    // A usable path is supplied so that a save which went ahead anyway would leave a file to be
    // found below.
    dlg.savePath = path(QStringLiteral("never.rob"));
    dlg.saveFileClick();
    // The fixture notes a message box as its title and text joined by '|'. With no rows the
    // message takes the place of the save dialog, so no path is asked for.
    QCOMPARE(dlg.informations, QStringList{key("save_file") + '|' + key("add_action_first")});
    QVERIFY(dlg.saveCaptions.isEmpty());
    QVERIFY(!QFile::exists(dlg.savePath));
}

// A duration edited in the table may go up to 3,000,000, which the robot does not take: the file
// keeps it all the same (the user's work is not lost), and only sending refuses, naming the row.
void TestActionEditDlgFiles::saveKeepsDurationsOnlySendingRefuses() {
    TestEditor dlg;
    QVector<ActionInfo> list = kTwo;
    // 70000 lies between the robot's limit of 65535 and the file's limit of 3000000.
    list[1].duration = 70000;
    dlg.parts().list->setActions(list);
    dlg.savePath = path(QStringLiteral("long.rob"));
    dlg.saveFileClick();
    QCOMPARE(dlg.parts().toast->kind(), QStringLiteral("success"));
    // A successful save clears the document's modified state, even though this list cannot be
    // sent.
    QVERIFY(!dlg.parts().document->isModified());

    TestEditor opener;
    opener.openPath = dlg.savePath;
    opener.openFileClick();
    QCOMPARE(opener.parts().toast->kind(), QStringLiteral("success"));
    QCOMPARE(opener.parts().document->actions(), dlg.parts().document->actions());
    QCOMPARE(cellText(opener, 1, 2), QStringLiteral("70000"));
    // The bytes on disk are those writeActionFile returns for the same actions, so nothing was
    // shortened on the way.
    QCOMPARE(readFile(opener.openPath), writeActionFile(dlg.parts().document->actions()));

    // Download and the online run share this check.
    QVERIFY(!opener.listFitsMessages());
    QCOMPARE(opener.parts().toast->kind(), QStringLiteral("error"));
    // Index 1 is named as action 2, the number the table shows for that row.
    QCOMPARE(opener.parts().toast->text(),
             QStringLiteral("无法下载：第 2 个动作：时长 70000 毫秒超过机器人所能接受的（最多 65535 毫秒）"));
    opener.changeLanguage(QStringLiteral("en"));
    QVERIFY(!opener.listFitsMessages());
    QCOMPARE(opener.parts().toast->text(),
             QStringLiteral("Cannot download: action 2: the duration 70000 ms is longer than the robot takes "
                            "(at most 65535 ms)"));
    QVector<ActionInfo> shorter = opener.parts().document->actions();
    // 65535 is the highest duration that still fits, so the limit itself is allowed.
    shorter[1].duration = 65535;
    opener.parts().list->setActions(shorter);
    QVERIFY(opener.listFitsMessages());
}

// Curves go to the file and come back; before sending, the pieces they split into are counted
// against what a download numbers, and the first row past it is named.
void TestActionEditDlgFiles::curvesSavedAndTheirPiecesCounted() {
    TestEditor dlg;
    QVector<ActionInfo> list = kTwo;
    // One value lies below 0 and one above 1, and both must come back from the file unchanged.
    list[1].curve = Curve::bezier(0.3, -0.2, 0.7, 1.2);
    dlg.parts().list->setActions(list);
    dlg.savePath = path(QStringLiteral("curved.rob"));
    dlg.saveFileClick();
    QCOMPARE(dlg.parts().toast->kind(), QStringLiteral("success"));
    TestEditor opener;
    opener.openPath = dlg.savePath;
    opener.openFileClick();
    QCOMPARE(opener.parts().document->actions(), list);
    QVERIFY(opener.listFitsMessages());

    // 65535 rows of 100 ms: one eased row splits into two pieces at 50 ms, one message too many.
    QVector<ActionInfo> full(actionfile::kMaxActions, makeAction(100, 600));
    full[5].curve = Curve::named(Curve::Kind::EaseInOut);
    opener.parts().list->setActions(full);
    QVERIFY(!opener.listFitsMessages());
    QCOMPARE(opener.parts().toast->kind(), QStringLiteral("error"));
    QCOMPARE(
        opener.parts().toast->text(),
        QStringLiteral(
            "无法下载：第 65535 个动作：曲线拆分成小段后，列表超过 65535 条消息，超出一次下载所能携带的"));
    opener.changeLanguage(QStringLiteral("en"));
    QVERIFY(!opener.listFitsMessages());
    QCOMPARE(
        opener.parts().toast->text(),
        QStringLiteral("Cannot download: action 65535: with the curves split into pieces the list takes more "
                       "than 65535 messages, more than a download carries"));
    // 65534 rows with one split in two make exactly 65535 messages, which is still accepted.
    full.removeLast();
    opener.parts().list->setActions(full);
    QVERIFY(opener.listFitsMessages());
}

// One limit on the list's length, whatever would bring rows in. The list is set without its table
// here: filling 65,535 rows of cells would only make the test slow.
void TestActionEditDlgFiles::listLimitRefusesAddInsertAndJoin() {
    TestEditor dlg(QStringLiteral("en"));
    const QVector<ActionInfo> full(actionfile::kMaxActions, makeAction(100, 600));
    const QString limitText = QStringLiteral("The list holds at most 65535 actions");
    dlg.parts().list->setActions(full);
    dlg.addAction();
    QCOMPARE(dlg.parts().document->actions().size(), actionfile::kMaxActions);
    QCOMPARE(dlg.parts().toast->text(), limitText);
    // Empties the toast, so that the next check cannot be met by the text left over from the
    // refused add.
    dlg.parts().toast->showText(QStringLiteral("info"), QString());
    dlg.insertAction();
    QCOMPARE(dlg.parts().document->actions().size(), actionfile::kMaxActions);
    QCOMPARE(dlg.parts().toast->text(), limitText);

    dlg.openPath = path(QStringLiteral("two.rob"));
    QVERIFY(writeFile(dlg.openPath, fileText(kTwo)));
    // 65534 rows are left. The two rows of the file would make 65536, and the join is refused as a
    // whole instead of taking the one that fits.
    dlg.parts().list->setActions(dlg.parts().document->actions().mid(1));  // room for one, not two
    dlg.parts().toast->showText(QStringLiteral("info"), QString());
    dlg.integFileClick();
    QCOMPARE(dlg.parts().document->actions().size(), actionfile::kMaxActions - 1);
    QCOMPARE(dlg.parts().toast->kind(), QStringLiteral("error"));
    QCOMPARE(dlg.parts().toast->text(), limitText);
    // The limit also holds when the text reaches the list without a file click.
    QVERIFY(!dlg.parts().list->openActionFileUpdate(QString::fromUtf8(fileText(kTwo)), true));
    QCOMPARE(dlg.parts().document->actions().size(), actionfile::kMaxActions - 1);

    // Opening replaces the list, so the same file is taken.
    dlg.parts().list->setActions({});
    // openPath still names the file whose join was refused.
    dlg.openFileClick();
    QCOMPARE(dlg.parts().document->actions(), kTwo);
}

void TestActionEditDlgFiles::saveFailureReported_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("folder missing") << "nofolder/x.rob";
    // A regular file stands where a folder is needed, so the target cannot be created inside it.
    QTest::newRow("parent is a file") << "plain.rob/x.rob";
    QTest::newRow("target is a folder") << "folder.rob";
}

void TestActionEditDlgFiles::saveFailureReported() {
    QFETCH(QString, target);
    // Both the plain file and the folder are set up for each row, so every failure can also be
    // checked for damage to its neighbours.
    QVERIFY(writeFile(path(QStringLiteral("plain.rob")), "keep me"));
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("folder.rob")));
    TestEditor dlg;
    dlg.parts().list->setActions(kTwo);
    dlg.parts().list->updateTableByActions();
    dlg.savePath = path(target);
    dlg.saveFileClick();
    QCOMPARE(dlg.parts().toast->kind(), QStringLiteral("error"));
    // The toast has to name the full path that could not be written.
    QVERIFY2(dlg.parts().toast->text().contains(dlg.savePath), qPrintable(dlg.parts().toast->text()));
    QCOMPARE(readFile(path(QStringLiteral("plain.rob"))), QByteArray("keep me"));
    QVERIFY(QFileInfo(path(QStringLiteral("folder.rob"))).isDir());
    // No stray temporary file is left beside the targets.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("plain.rob")});
}

void TestActionEditDlgFiles::nothingDuringOnlineRun() {
    TestEditor dlg;
    QVERIFY(dlg.parts().list->openActionFileUpdate(QString::fromUtf8(fileText(kTwo)), false));
    // Puts the editor into the online run; from here the three file buttons must do nothing.
    dlg.parts().online->begin();
    // The file is valid and differs from the list, so an open or join that slipped through would
    // change the rows.
    dlg.openPath = path(QStringLiteral("three.rob"));
    QVERIFY(writeFile(dlg.openPath, fileText(kThree)));
    dlg.savePath = path(QStringLiteral("never.rob"));
    dlg.openFileClick();
    dlg.integFileClick();
    dlg.saveFileClick();
    // No dialog may even appear: the clicks are turned away before a path is asked for.
    QVERIFY(dlg.openCaptions.isEmpty());
    QVERIFY(dlg.saveCaptions.isEmpty());
    QCOMPARE(dlg.parts().document->actions(), kTwo);
    QVERIFY(!QFile::exists(dlg.savePath));
}

// Every refusal the reader can give has a text in both languages, and the English one says what
// the reader says on the console.
void TestActionEditDlgFiles::refusalKeysInBothLanguages() {
    const QStringList keys = actionfile::refusalKeys();
    // The count is fixed on purpose. Adding or removing a refusal makes this line fail, and the
    // number has to be changed together with the texts of both languages.
    QCOMPARE(keys.size(), 47);
    for (const QString& k : keys) {
        QCOMPARE(LanguageTool::getTranslateStr(QStringLiteral("en"), k), actionfile::englishPattern(k));
        const QString cn = LanguageTool::getTranslateStr(QStringLiteral("cn"), k);
        // A Chinese text that is empty or equal to the English one would mean the key was never
        // translated.
        QVERIFY2(!cn.isEmpty() && cn != actionfile::englishPattern(k), qPrintable(k));
        // Each {} is a place for an argument. With a different number in one language, a value
        // such as the action number would be lost or a bare {} shown.
        QCOMPARE(cn.count(QLatin1String("{}")), actionfile::englishPattern(k).count(QLatin1String("{}")));
    }
}

void TestActionEditDlgFiles::refusalInWindowLanguage_data() {
    QTest::addColumn<QString>("lan");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("detail");
    const QByteArray servos17 =
        "[1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,"
        "1500,1500]";
    const QByteArray wrongCount =
        "{\"robot\": \"Vantorik\", \"Actions\": [{\"Duration\": 5, \"Servos\": " + servos17 + "}]}";
    QTest::newRow("cn, 17 positions")
        << "cn" << wrongCount << "第 1 个动作：\"Servos\" 有 17 个位置，应为 18 个";
    QTest::newRow("en, 17 positions")
        << "en" << wrongCount << "action 1: \"Servos\" holds 17 positions, not 18";
    QTest::newRow("cn, top level") << "cn" << QByteArray("[]") << "最外层不是对象";
    // 1e-400 is too small for a double and would turn into 0, a whole number, if converted first.
    // The reader must refuse it all the same. Servos is missing as well, but the duration is
    // reported first.
    QTest::newRow("cn, not a whole number")
        << "cn" << QByteArray("{\"robot\": \"Vantorik\", \"Actions\": [{\"Duration\": 1e-400}]}")
        << "第 1 个动作：\"Duration\" 不是整数";
}

void TestActionEditDlgFiles::refusalInWindowLanguage() {
    QFETCH(QString, lan);
    QFETCH(QByteArray, text);
    QFETCH(QString, detail);
    TestEditor dlg(lan);
    dlg.openPath = path(QStringLiteral("bad.rob"));
    QVERIFY(writeFile(dlg.openPath, text));
    dlg.openFileClick();
    QCOMPARE(dlg.parts().toast->kind(), QStringLiteral("error"));
    // For faults in the content the toast is the general robot message, a colon and the detail in
    // the same language. Compare the files that are refused before being read, where the path
    // takes the place of the general message.
    QCOMPARE(dlg.parts().toast->text(),
             LanguageTool::getTranslateStr(lan, QStringLiteral("robot_error")) + ": " + detail);
}

// What may stand under a .rob name: a pipe that never ends (opening it waited for a writer for
// ever), a link to a device without end (read until memory ran out), a file far too large, and a
// hostile file that ended the program. Each is refused at once, with the list as it was.
void TestActionEditDlgFiles::hostileFilesRefusedQuickly_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("detailKey");
    QTest::newRow("named pipe") << "fifo"
                                << "file_not_regular";
    QTest::newRow("link to /dev/zero") << "zero"
                                       << "file_not_regular";
    QTest::newRow("one byte over the limit") << "large"
                                             << "file_too_large";
    // The empty key means that no detail is expected: a "robot" that is not a text makes this
    // simply a file of another robot.
    QTest::newRow("robot nested 100000 deep") << "nested" << QString();
}

void TestActionEditDlgFiles::hostileFilesRefusedQuickly() {
    QFETCH(QString, kind);
    QFETCH(QString, detailKey);
    const QString file = path(QStringLiteral("x.rob"));
    if (kind == QLatin1String("fifo")) {
        // Nothing ever opens the pipe for writing, so a plain blocking open for reading would not
        // return.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
    } else if (kind == QLatin1String("large")) {
        QFile big(file);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(actionfile::kMaxFileBytes + 1));  // sparse: no disk and no time spent
    } else {
        // The brackets are balanced, so the text is well-formed JSON. A reader that calls itself
        // once per level would need 100000 nested calls and could run out of stack.
        QVERIFY(writeFile(
            file, "{\"robot\": " + QByteArray(100000, '[') + QByteArray(100000, ']') + ", \"Actions\": []}"));
    }
    for (const QString& lan : {QStringLiteral("cn"), QStringLiteral("en")}) {
        for (bool join : {false, true}) {
            TestEditor dlg(lan);
            QVERIFY(dlg.parts().list->openActionFileUpdate(QString::fromUtf8(fileText(kTwo)), false));
            const Snapshot before = Snapshot::of(dlg);
            dlg.openPath = file;
            // A refusal comes at once, not after reading an endless or a huge file.
            const QDeadlineTimer limit = testtime::deadline(1000);
            // The deadline cannot break off a click that hangs; it is looked at once the click
            // returns. It is set right before the click so that building the editor does not
            // count.
            join ? dlg.integFileClick() : dlg.openFileClick();
            QVERIFY2(!limit.hasExpired(), qPrintable(QString::number(limit.remainingTime())));
            QVERIFY(Snapshot::of(dlg) == before);
            QCOMPARE(dlg.parts().toast->kind(), QStringLiteral("error"));
            const QString robotError = LanguageTool::getTranslateStr(lan, QStringLiteral("robot_error"));
            if (detailKey.isEmpty()) {
                QCOMPARE(dlg.parts().toast->text(), robotError);  // a file of another robot
            } else {
                actionfile::Refusal expected{detailKey, {}};
                // Of the two detail texts only the one for a large file is given an argument to
                // fill in.
                if (kind == QLatin1String("large")) expected.args << QStringLiteral("48");
                QCOMPARE(dlg.parts().toast->text(),
                         file + ": " + expected.fill(LanguageTool::getTranslateStr(lan, detailKey)));
            }
        }
    }
}

// A path of any length shows in the middle-elided form at the label's width, whole in the
// tooltip, and changes neither the window's size nor what it asks of the layout.
void TestActionEditDlgFiles::longPathElidedWithoutWideningWindow() {
    TestEditor dlg;
    // A fixed starting size, shown and exposed before measuring, so that the layout has settled
    // and later differences can come only from the path.
    dlg.resize(1200, 700);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QSize size = dlg.size();
    const QSize hint = dlg.minimumSizeHint();
    // A single folder name of 210 characters stays below the 255 bytes that common Linux file
    // systems allow for one name.
    const QString folder = path(QString(210, QLatin1Char('d')) + QStringLiteral("/actions"));
    QVERIFY(QDir().mkpath(folder));
    const QString longPath = folder + QStringLiteral("/walk-end.rob");
    // The part below the temporary folder is 210 + 8 + 13 = 231 characters; the folder's own path
    // and a slash add the rest. This guards against a path too short to need eliding.
    QVERIFY(longPath.size() >= 239);
    QVERIFY(writeFile(longPath, fileText(kTwo)));
    dlg.openPath = longPath;
    dlg.openFileClick();
    // Lets pending layout and resize events run first; otherwise a window about to grow would
    // still report its old size.
    QCoreApplication::processEvents();
    QCOMPARE(dlg.filePathLabel->text(), longPath);
    QCOMPARE(dlg.filePathLabel->toolTip(), longPath);
    QCOMPARE(dlg.size(), size);
    QCOMPARE(dlg.minimumSizeHint(), hint);
    const QString shown = dlg.filePathLabel->shownText();
    // U+2026 is the single ellipsis character. Together with the next two checks it shows that the
    // cut is in the middle: the start of the path and the whole file name remain.
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY(shown.startsWith(longPath.left(5)));
    QVERIFY(shown.endsWith(QLatin1String("walk-end.rob")));
    // The text has to fit the label's inner width as drawn in its own font, not just be shorter
    // than the path.
    QVERIFY(dlg.filePathLabel->fontMetrics().horizontalAdvance(shown) <=
            dlg.filePathLabel->contentsRect().width());
}

// A name typed without an extension is saved with ".rob", so that the open dialog lists it.
void TestActionEditDlgFiles::saveAddsExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "three"
                                  << "three.rob";
    QTest::newRow("ends in a dot") << "three."
                                   << "three.rob";
    QTest::newRow(".rob") << "three.rob"
                          << "three.rob";
    // The extension is recognised in either case, so the name does not become "three.ROB.rob".
    QTest::newRow(".ROB") << "three.ROB"
                          << "three.ROB";
    QTest::newRow("another extension") << "three.json"
                                       << "three.json";
    // The dot in "v1.2" belongs to the folder. Looking for a dot in the whole path instead of the
    // file name would leave this file without an extension.
    QTest::newRow("dotted folder, bare name") << "v1.2/three"
                                              << "v1.2/three.rob";
}

void TestActionEditDlgFiles::saveAddsExtension() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // Saving does not create folders, so the one used by the last row has to be there beforehand.
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("v1.2")));
    TestEditor dlg;
    dlg.parts().list->setActions(kTwo);
    dlg.parts().list->updateTableByActions();
    dlg.savePath = path(typed);
    dlg.saveFileClick();
    QCOMPARE(dlg.parts().toast->kind(), QStringLiteral("success"));
    QCOMPARE(readFile(path(written)), writeActionFile(kTwo));
    // When the name was completed, nothing may be left under the name as typed.
    if (typed != written) QVERIFY(!QFile::exists(path(typed)));
    // The label and the first entry of the recent files both carry the completed name, as the
    // typed one would lead to no file.
    QCOMPARE(dlg.filePathLabel->text(), path(written));
    QCOMPARE(dlg.parts().document->recentFiles().value(0), path(written));
}

// Why a save failed, in the window's language: a full disk by name, anything else with the
// system's reason.
void TestActionEditDlgFiles::saveFailureInWindowLanguage_data() {
    QTest::addColumn<QString>("lan");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("en, disk full") << "en" << ENOSPC << "the disk is full";
    // An exhausted quota is reported with the same words as a full disk.
    QTest::newRow("en, quota") << "en" << EDQUOT << "the disk is full";
    QTest::newRow("cn, disk full") << "cn" << ENOSPC << QString::fromUtf8("磁盘已满");
    QTest::newRow("en, other") << "en" << EIO << "the system says: Input/output error";
    QTest::newRow("cn, other") << "cn" << EIO << QString::fromUtf8("系统提示：Input/output error");
}

void TestActionEditDlgFiles::saveFailureInWindowLanguage() {
    QFETCH(QString, lan);
    QFETCH(int, error);
    QFETCH(QString, text);
    // The same system reason is passed for every row. The disk full rows expect a text without it,
    // which shows that the error number decides and the reason is used only for other errors.
    const actionfile::Refusal refusal =
        ActionDocument::writeRefusal(error, QStringLiteral("Input/output error"));
    QCOMPARE(refusal.fill(LanguageTool::getTranslateStr(lan, refusal.key)), text);
}

// On a full disk the save says so, and the file it would have replaced is left whole. The disk is
// a small memory file system in a mount namespace of this process (root only).
void TestActionEditDlgFiles::saveOnFullDisk() {
    const QString mountPoint = path(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(mountPoint));
    // unshare comes first, and its failure skips the mount call. Making the whole tree private
    // then keeps the small disk from spreading to the rest of the system. Being declared last,
    // this test leaves no later one to run in the changed namespace.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        QSKIP("no mount namespace of our own (needs root)");
    QVERIFY2(::mount("tmpfs", mountPoint.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") == 0,
             std::strerror(errno));
    const QString target = mountPoint + QStringLiteral("/keep.rob");
    // Written while there is still room, so that the save later has an existing file to replace.
    QVERIFY(writeFile(target, "keep me"));
    {
        // Fills the rest of the disk.
        QFile filler(mountPoint + QStringLiteral("/filler"));
        // Unbuffered, so each write reaches the file system and its result tells whether there was
        // room. With buffering, writes could report success after the disk was full.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        // Ends at the first write that is cut short or fails. The file is closed but kept, as
        // deleting it would free the space again.
        while (filler.write(block) == block.size()) {
        }
    }
    for (const QString lan : {QStringLiteral("cn"), QStringLiteral("en")}) {
        TestEditor dlg(lan);
        dlg.parts().list->setActions(kThree);
        dlg.parts().list->updateTableByActions();
        dlg.savePath = target;
        dlg.saveFileClick();
        QCOMPARE(dlg.parts().toast->kind(), QStringLiteral("error"));
        QCOMPARE(dlg.parts().toast->text(),
                 target + QStringLiteral(": ") +
                     LanguageTool::getTranslateStr(lan, QStringLiteral("save_disk_full")));
        QCOMPARE(readFile(target), QByteArray("keep me"));
        // Exactly the two files from before: a failed save leaves no temporary file behind, which
        // would also matter for the second language's pass on the same disk.
        QCOMPARE(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("filler"), QStringLiteral("keep.rob")}));
    }
    // A folder cannot be removed while something is mounted on it, so the disk goes before the
    // temporary folder is cleaned up.
    QCOMPARE(::umount(mountPoint.toLocal8Bit().constData()), 0);
}

// Supplies main with the application object that widgets need. The include after it brings in the
// moc output for the Q_OBJECT class, which is defined in a .cpp and not in a header.
QTEST_MAIN(TestActionEditDlgFiles)
#include "test_actioneditdlg_files.moc"
