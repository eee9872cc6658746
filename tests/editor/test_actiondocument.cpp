// The action document without a window: each operation's result and signals, undo and redo across
// the file operations, and every refusal leaving the list, the marker, the history, the modified
// state and the file's name as they were, with nothing signalled.
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "editor/actiondocument.h"
#include "model/actionclipboard.h"

namespace {

using List = QVector<ActionInfo>;
using Reason = ActionDocument::Reason;
using Result = ActionDocument::Result;

// Servo i gets first + 13 * i, so neighbouring servos never share a value and a swapped or shifted
// column shows up in a comparison. pose(500, 700) has positions 700, 713, 726 and so on.
ActionInfo pose(int duration, int first) {
    ActionInfo action;
    action.duration = duration;
    for (int i = 0; i < ActionInfo::kServoCount; ++i) action.servoPos[i] = first + 13 * i;
    return action;
}

// The durations matter as well as the positions: sameListAgainMarksTheFirstRow sets row 1 back to
// 500 by hand to arrive at this list again. Change them together.
const List kStart{pose(1000, 600), pose(500, 700), pose(800, 800)};
const List kFile{pose(40, 1200), pose(50, 1300)};

// Replaces what the file held. A short write counts as failure, but a missing parent folder is not
// created, so the caller has to name a path in a folder that exists.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The marker text keeps a file that cannot be opened apart from one that is empty, so a comparison
// with expected bytes fails visibly instead of matching an empty array.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Builds the CSV text by hand, so that exportCsv is checked against something other than itself;
// init() also feeds it to the import. The header names 18 servos while the rows follow servoPos,
// so the two lengths have to agree. The row for pose(500, 700) starts 500,700,713 and ends with
// 921.
QString csvOf(const List& list) {
    QString text = QStringLiteral("duration");
    for (int s = 1; s <= 18; ++s) text += QStringLiteral(",servo%1").arg(s);
    text += QLatin1Char('\n');
    for (const ActionInfo& a : list) {
        text += QString::number(a.duration);
        for (int p : a.servoPos) text += QLatin1Char(',') + QString::number(p);
        text += QLatin1Char('\n');
    }
    return text;
}

// Everything a refusal must leave as it was.
struct State {
    List actions;
    int marked = -1;
    int undoCount = 0;
    bool canRedo = false;
    bool modified = false;
    QString path;

    // The braces fill the fields by position, so a new field has to be added at the same place
    // here and also in operator==, or a refusal could change it unnoticed.
    static State of(const ActionDocument& doc) {
        return State{doc.actions(),        doc.markedRow(),  doc.list().undoCount(),
                     doc.list().canRedo(), doc.isModified(), doc.filePath()};
    }
    bool operator==(const State& o) const {
        return actions == o.actions && marked == o.marked && undoCount == o.undoCount &&
               canRedo == o.canRedo && modified == o.modified && path == o.path;
    }
};

// The document's signals, counted.
struct Signals {
    // The spies count from construction onwards. Create this after prepare(), otherwise the
    // signals of the preparing edits are counted with those of the operation under test.
    explicit Signals(ActionDocument* doc)
        : spliced(doc, &ActionDocument::spliced),
          reloaded(doc, &ActionDocument::reloaded),
          marker(doc, &ActionDocument::markerChanged),
          modified(doc, &ActionDocument::modifiedChanged),
          path(doc, &ActionDocument::filePathChanged) {}
    // Adds up what the spies still hold. A signal removed with takeFirst() no longer counts, so
    // compare two totals taken without a takeFirst() in between.
    int total() const {
        return spliced.count() + reloaded.count() + marker.count() + modified.count() + path.count();
    }
    QSignalSpy spliced, reloaded, marker, modified, path;
};

}  // namespace

using Operation = std::function<Result(ActionDocument&, const QTemporaryDir&)>;
// QtTest keeps the cells of a data table as meta types, so addColumn and QFETCH need these
// declarations. The macro has to stand at global scope, which is why Operation is defined outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Reason)

class TestActionDocument : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString path(const char* name) const { return dir->filePath(QLatin1String(name)); }

    // A document holding kStart opened from start.rob, then edited once (so that it has a history
    // to keep, a redo step, and a modified state), with the last row marked.
    void prepare(ActionDocument& doc) {
        // Leaves three rows: pose(999, 1000), then kStart[1] and kStart[2]. The undo has to come
        // before the update, so that the update is the latest step and a single undo later gives
        // kStart back, unmodified. The marker is set last because edits can move it themselves, as
        // add() does.
        QVERIFY(doc.open(path("start.rob")).changed());
        QVERIFY(doc.add(pose(300, 900)).changed());
        QVERIFY(doc.undo().changed());
        QVERIFY(doc.update(0, pose(999, 1000)).changed());
        doc.setMarkedRow(2);
    }

private slots:
    void init();
    void fileOperations_data();
    void fileOperations();
    void refusalsLeaveEverything_data();
    void refusalsLeaveEverything();
    void editsSignalTheirSplice();
    void copyGivesEveryForm();
    void saveWritesWholeAndNames();
    void emptyFileNamedButNothingChanges();
    void sameListAgainMarksTheFirstRow();
    void goneRecentFileIsForgotten();
    void suffixes_data();
    void suffixes();
};

// QtTest calls this before every test function and every data row, so each run gets a fresh
// folder, and replacing the pointer deletes the previous one with whatever the last run wrote.
void TestActionDocument::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // setPath affects only QSettings objects created afterwards, so it has to come before a test
    // makes its document. It keeps the user's own INI settings out of the tests.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir->filePath(QStringLiteral("settings")));
    QVERIFY(writeFile(path("start.rob"), writeActionFile(kStart)));
    QVERIFY(writeFile(path("file.rob"), writeActionFile(kFile)));
    // The three leading bytes are the UTF-8 byte order mark. The import has to skip them and still
    // yield exactly kFile.
    QVERIFY(writeFile(path("rows.csv"), "\xEF\xBB\xBF" + csvOf(kFile).toUtf8()));
}

// Each operation that changes the list: what it makes of it, the splice it signals (the signalled
// splice turns the list before into the list after), its modified state, and one undo and redo
// across it.
void TestActionDocument::fileOperations_data() {
    QTest::addColumn<Operation>("op");
    QTest::addColumn<List>("after");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("marked");

    // The list as prepare() leaves it, which is the starting point for every row below.
    const List edited{pose(999, 1000), kStart[1], kStart[2]};
    QTest::newRow("open") << Operation([](ActionDocument& d, const QTemporaryDir& t) {
        return d.open(t.filePath(QStringLiteral("file.rob")));
    }) << kFile << false << 0;
    QTest::newRow("join") << Operation([](ActionDocument& d, const QTemporaryDir& t) {
        return d.join(t.filePath(QStringLiteral("file.rob")));
    }) << edited + kFile << true
                          << 0;
    // The marker moves to the first pasted row. Pasting at 1 pushes the old rows 1 and 2 down to 3
    // and 4.
    QTest::newRow("paste at row 1") << Operation([](ActionDocument& d, const QTemporaryDir&) {
        return d.paste(actionclipboard::toText(kFile), 1);
    }) << List{edited[0], kFile[0], kFile[1], edited[1], edited[2]}
                                    << true << 1;
    QTest::newRow("paste spreadsheet rows at the end")
        << Operation([](ActionDocument& d, const QTemporaryDir&) {
               // Row -1 means after the last row. Three rows are there already, so the first
               // pasted one becomes row 3, which is also where the marker is expected.
               return d.paste(actionclipboard::toSpreadsheetText(kFile), -1);
           })
        << edited + kFile << true << 3;
    QTest::newRow("import csv at row 0") << Operation([](ActionDocument& d, const QTemporaryDir& t) {
        return d.importCsv(t.filePath(QStringLiteral("rows.csv")), 0);
    }) << kFile + edited << true << 0;
    // The empty list is not an expectation: fileOperations() handles this tag separately and never
    // reads the column. The marker stays on row 2, so no marker signal is expected either.
    QTest::newRow("mirror") << Operation([](ActionDocument& d, const QTemporaryDir&) {
        return d.mirror({1});
    }) << List() << true << 2;
    // The rows are not adjacent, yet one splice has to describe the cut. Only first 0, removed 3,
    // inserted 1 does that: all three rows go and the middle one comes back.
    QTest::newRow("cut two rows") << Operation([](ActionDocument& d, const QTemporaryDir&) {
        return d.removeRows({0, 2});
    }) << List{edited[1]} << true << 0;
}

// Runs one operation on the prepared document, then undoes and redoes it. The replaying slot stays
// connected throughout, so undo and redo have to signal correct splices too, not just the
// operation.
void TestActionDocument::fileOperations() {
    QFETCH(Operation, op);
    QFETCH(List, after);
    QFETCH(bool, modified);
    QFETCH(int, marked);
    ActionDocument doc;
    prepare(doc);
    const List before = doc.actions();
    const int markedBefore = doc.markedRow();
    // The splice signalled, replayed on a copy of the list as a view would follow it.
    List followed = before;
    connect(&doc, &ActionDocument::spliced, this, [&](int first, int removed, int inserted) {
        // Removal comes before insertion, because the inserted rows are counted from the position
        // where the removed ones stood. The new rows are read from the document inside the slot,
        // so the document must already hold its new list when it signals.
        followed.erase(followed.begin() + first, followed.begin() + first + removed);
        for (int i = 0; i < inserted; ++i) followed.insert(first + i, doc.actions().at(first + i));
    });
    Signals spy(&doc);

    const Result result = op(doc, *dir);
    QVERIFY(!result.refused());
    QVERIFY(result.changed());
    if (QByteArray(QTest::currentDataTag()) == "mirror") {
        // Mirroring is its own inverse: the expected row is the mirror of the mirror of the row.
        QCOMPARE(doc.actions().size(), 3);
        // A second document does the mirroring back, so that the history and signals of the first
        // stay untouched for the undo and redo checks below.
        ActionDocument back;
        back.reset(doc.actions());
        back.mirror({1});
        QCOMPARE(back.actions(), before);
    } else {
        QCOMPARE(doc.actions(), after);
    }
    QCOMPARE(followed, doc.actions());
    QCOMPARE(spy.spliced.count(), 1);
    QCOMPARE(doc.isModified(), modified);
    QCOMPARE(doc.markedRow(), marked);
    // The marker is signalled only when its row really changes: opening moves it from 2 to 0 and
    // signals once, mirroring leaves it at 2 and signals nothing.
    QCOMPARE(spy.marker.count(), marked == markedBefore ? 0 : 1);
    QCOMPARE(doc.list().canRedo(), false);

    const List made = doc.actions();
    QVERIFY(doc.undo().changed());
    QCOMPARE(doc.actions(), before);
    QCOMPARE(doc.isModified(), true);  // the edit made before is still there
    QCOMPARE(followed, before);
    QVERIFY(doc.redo().changed());
    QCOMPARE(doc.actions(), made);
    QCOMPARE(followed, made);
    // The modified state belongs to the list reached, not to the last action. For "open", undo
    // returns to the edited list, which is modified, and redo to the file's list, which is not.
    QCOMPARE(doc.isModified(), modified);
}

void TestActionDocument::refusalsLeaveEverything_data() {
    QTest::addColumn<Operation>("op");
    QTest::addColumn<Reason>("reason");
    QTest::addColumn<QString>("key");

    // Returns a function that writes the file when the operation runs. QtTest builds the data rows
    // before init() makes the folder for each of them, so writing here would be too early. The
    // captures are copies because the operations outlive this function.
    const auto file = [](const char* name, const QByteArray& bytes) {
        return [=](const QTemporaryDir& t) {
            const QString p = t.filePath(QLatin1String(name));
            writeFile(p, bytes);
            return p;
        };
    };
    const auto other = file("other.rob", "{\"robot\": \"Other\", \"Actions\": []}");
    const auto broken = file("broken.rob", "{\"robot\": \"Vantorik\", \"Actions\": [");
    // Header and row agree with each other but have one servo column, so the refusal comes from
    // the cell count and not from unreadable text.
    const auto badCsv = file("bad.csv", "duration,servo1\n100,1500\n");
    QTest::newRow("open: missing file") << Operation([](ActionDocument& d, const QTemporaryDir& t) {
        return d.open(t.filePath(QStringLiteral("missing.rob")));
    }) << Reason::Unreadable << "file_unreadable";
    // Shares its reason with the missing file; only the key tells the two apart, which is why both
    // columns are compared.
    QTest::newRow("open: a folder") << Operation([](ActionDocument& d, const QTemporaryDir& t) {
        return d.open(t.path());
    }) << Reason::Unreadable << "file_not_regular";
    QTest::newRow("open: another robot's file")
        << Operation([=](ActionDocument& d, const QTemporaryDir& t) { return d.open(other(t)); })
        << Reason::OtherRobot << "file_other_robot";
    QTest::newRow("join: not JSON") << Operation([=](ActionDocument& d, const QTemporaryDir& t) {
        return d.join(broken(t));
    }) << Reason::Malformed << "json_end";
    QTest::newRow("join: no room") << Operation([](ActionDocument& d, const QTemporaryDir& t) {
        const QString p = t.filePath(QStringLiteral("full.rob"));
        // One row below the limit, so the file itself fits. Joined to the three rows of the
        // document it would make kMaxActions + 2.
        writeFile(p, writeActionFile(List(actionfile::kMaxActions - 1, pose(10, 1000))));
        return d.join(p);
    }) << Reason::ListFull << "list_full";
    QTest::newRow("paste: prose") << Operation([](ActionDocument& d, const QTemporaryDir&) {
        return d.paste(QStringLiteral("not actions at all"), 0);
    }) << Reason::Malformed << "table_no_rows";
    QTest::newRow("paste: no room") << Operation([](ActionDocument& d, const QTemporaryDir&) {
        // The tightest case: kMaxActions - 2 new rows and the three present ones exceed the limit
        // by exactly one.
        return d.paste(actionclipboard::toText(List(actionfile::kMaxActions - 2, pose(10, 1000))), 0);
    }) << Reason::ListFull << "list_full";
    QTest::newRow("import: short rows")
        << Operation([=](ActionDocument& d, const QTemporaryDir& t) { return d.importCsv(badCsv(t), 0); })
        << Reason::Malformed << "table_cells";
    QTest::newRow("import: missing file") << Operation([](ActionDocument& d, const QTemporaryDir& t) {
        return d.importCsv(t.filePath(QStringLiteral("missing.csv")), 0);
    }) << Reason::Unreadable << "file_unreadable";
    QTest::newRow("save: into a missing folder") << Operation([](ActionDocument& d, const QTemporaryDir& t) {
        return d.save(t.filePath(QStringLiteral("no/such/folder/x.rob")));
    }) << Reason::WriteFailed << "save_failed_reason";
    QTest::newRow("export: into a missing folder")
        << Operation([](ActionDocument& d, const QTemporaryDir& t) {
               return d.exportCsv(t.filePath(QStringLiteral("no/such/folder/x.csv")), {});
           })
        << Reason::WriteFailed << "save_failed_reason";
    // An empty row list means the whole list to exportCsv, as saveWritesWholeAndNames shows. A
    // list whose rows all lie outside the document must therefore be refused and not taken for an
    // empty one.
    QTest::newRow("export: rows outside the list")
        << Operation([](ActionDocument& d, const QTemporaryDir& t) {
               return d.exportCsv(t.filePath(QStringLiteral("x.csv")), {7, 9});
           })
        << Reason::Empty << "";
    // The positions are ordinary, so the duration alone causes the refusal. setDuration treats
    // durations differently: it reports a change for 2999999 in editsSignalTheirSplice.
    QTest::newRow("add: a duration no message carries")
        << Operation([](ActionDocument& d, const QTemporaryDir&) { return d.add(pose(70000, 1000)); })
        << Reason::Edit << "";
    // The positions climb from 2490 through 2503 and 2516. A duration of 100 is accepted by add()
    // elsewhere, so it is the positions that are refused.
    QTest::newRow("insert: a position outside the range")
        << Operation([](ActionDocument& d, const QTemporaryDir&) { return d.insert(0, pose(100, 2490)); })
        << Reason::Edit << "";
}

void TestActionDocument::refusalsLeaveEverything() {
    QFETCH(Operation, op);
    QFETCH(Reason, reason);
    QFETCH(QString, key);
    ActionDocument doc;
    prepare(doc);
    const State before = State::of(doc);
    // State does not cover the recent files, so they are compared on their own.
    const QStringList recent = doc.recentFiles();
    Signals spy(&doc);

    const Result result = op(doc, *dir);
    QCOMPARE(result.reason, reason);
    QCOMPARE(result.refusal.key, key);
    QVERIFY(!result.changed());
    QVERIFY(State::of(doc) == before);
    QCOMPARE(doc.recentFiles(), recent);
    QCOMPARE(spy.total(), 0);
    // The history is whole: the edit made before the refusal is taken back as ever.
    QVERIFY(doc.undo().changed());
    QCOMPARE(doc.actions(), kStart);
    QVERIFY(!doc.isModified());
}

// Follows one document from empty to empty. The arguments of spliced are first row, rows removed,
// rows inserted. takeFirst() removes what it checks, so a signal nobody expected would surface at
// the next check of that spy.
void TestActionDocument::editsSignalTheirSplice() {
    ActionDocument doc;
    Signals spy(&doc);
    QVERIFY(doc.add(pose(100, 1000)).changed());
    QCOMPARE(spy.spliced.takeFirst(), (QList<QVariant>{0, 0, 1}));
    QCOMPARE(spy.marker.takeFirst(), QList<QVariant>{0});
    QCOMPARE(spy.modified.takeFirst(), QList<QVariant>{true});
    QVERIFY(doc.insert(0, pose(200, 1000)).changed());
    QCOMPARE(spy.spliced.takeFirst(), (QList<QVariant>{0, 0, 1}));
    QVERIFY(doc.move(0, 1).changed());
    // A move is signalled as both rows replaced, not as a removal and an insertion. The marker
    // goes along with the row to 1. The insertion before it left the marker at 0 and signalled
    // none, or that signal would be taken here.
    QCOMPARE(spy.spliced.takeFirst(), (QList<QVariant>{0, 2, 2}));
    QCOMPARE(spy.marker.takeFirst(), QList<QVariant>{1});
    QVERIFY(doc.setDuration(1, 2999999).changed());
    QCOMPARE(spy.spliced.takeFirst(), (QList<QVariant>{1, 1, 1}));
    QVERIFY(doc.remove(0).changed());
    QCOMPARE(spy.spliced.takeFirst(), (QList<QVariant>{0, 1, 0}));
    QCOMPARE(spy.marker.takeFirst(), QList<QVariant>{0});
    QVERIFY(doc.remove(0).changed());
    // With no rows left the marker is -1.
    QCOMPARE(spy.marker.takeFirst(), QList<QVariant>{-1});
    // Empty again, as before anything was opened: no longer modified.
    QCOMPARE(spy.modified.takeFirst(), QList<QVariant>{false});
    QVERIFY(!doc.isModified());
    // Nothing to act on changes and signals nothing.
    const int before = spy.total();
    QVERIFY(!doc.remove(0).changed());
    QVERIFY(!doc.move(0, -1).changed());
    QVERIFY(!doc.redo().changed());
    QCOMPARE(spy.total(), before);
    doc.reset(kStart);
    QCOMPARE(spy.reloaded.count(), 1);
}

void TestActionDocument::copyGivesEveryForm() {
    ActionDocument doc;
    doc.reset(kStart);
    ActionDocument::ClipboardText text;
    // The rows are copied in the order asked for, not in list order: {2, 0} gives row 2 first in
    // all three forms.
    const Result copied = doc.copy({2, 0}, &text);
    QVERIFY(!copied.refused());
    QCOMPARE(copied.count, 2);
    QCOMPARE(text.actionText, actionclipboard::toText({kStart[2], kStart[0]}));
    QCOMPARE(text.spreadsheetText, actionclipboard::toSpreadsheetText({kStart[2], kStart[0]}));
    QCOMPARE(text.html, actionclipboard::toHtmlTable({kStart[2], kStart[0]}));
    // Unlike exportCsv, copy takes an empty row list as nothing to copy.
    QCOMPARE(doc.copy({}, &text).reason, Reason::Empty);
    QCOMPARE(doc.copy({5}, &text).reason, Reason::Empty);
}

void TestActionDocument::saveWritesWholeAndNames() {
    ActionDocument doc;
    QCOMPARE(doc.checkSave().reason, Reason::Empty);
    // The refusal has to come before the file is created, so that saving an empty list leaves no
    // file behind.
    QCOMPARE(doc.save(path("empty.rob")).reason, Reason::Empty);
    QVERIFY(!QFile::exists(path("empty.rob")));
    prepare(doc);
    QVERIFY(doc.isModified());
    Signals spy(&doc);
    // The name has no suffix, so the result's path, the document's path, the recent files and the
    // path signal must all carry the name with .rob added.
    const Result saved = doc.save(path("three"));
    QVERIFY(!saved.refused());
    QCOMPARE(saved.path, path("three.rob"));
    QCOMPARE(readFile(path("three.rob")), writeActionFile(doc.actions()));
    QVERIFY(!doc.isModified());
    QCOMPARE(doc.filePath(), path("three.rob"));
    QCOMPARE(doc.recentFiles().value(0), path("three.rob"));
    QCOMPARE(spy.modified.takeFirst(), QList<QVariant>{false});
    QCOMPARE(spy.path.takeFirst(), QList<QVariant>{path("three.rob")});
    QCOMPARE(spy.spliced.count(), 0);
    // Undo after a save makes the list differ from the file again.
    QVERIFY(doc.undo().changed());
    QVERIFY(doc.isModified());

    const Result exported = doc.exportCsv(path("rows"), {1});
    QVERIFY(!exported.refused());
    QCOMPARE(exported.path, path("rows.csv"));
    QCOMPARE(exported.count, 1);
    QCOMPARE(QString::fromUtf8(readFile(path("rows.csv"))), csvOf({doc.actions()[1]}));
    QCOMPARE(doc.exportCsv(path("all.csv"), {}).count, 3);
    // Exporting names no file and leaves the modified state.
    QCOMPARE(doc.filePath(), path("three.rob"));
    QVERIFY(doc.isModified());
}

// The third outcome beside change and refusal: the result is neither, the list and history stay,
// yet the document takes the file's name. The states cannot be compared whole, because the path is
// meant to differ.
void TestActionDocument::emptyFileNamedButNothingChanges() {
    ActionDocument doc;
    prepare(doc);
    const State before = State::of(doc);
    QVERIFY(writeFile(path("none.rob"), "{\"robot\": \"Vantorik\", \"Actions\": []}"));
    const Result opened = doc.open(path("none.rob"));
    QVERIFY(!opened.refused());
    QVERIFY(!opened.changed());
    QCOMPARE(doc.actions(), before.actions);
    QCOMPARE(doc.list().undoCount(), before.undoCount);
    QCOMPARE(doc.filePath(), path("none.rob"));
}

// The list equals the file's, but two edits lie between them in the history. Opening the file
// again has to clear the modified state and move the marker from 2 to 0 even though no row
// differs.
void TestActionDocument::sameListAgainMarksTheFirstRow() {
    ActionDocument doc;
    QVERIFY(doc.open(path("start.rob")).changed());
    QVERIFY(doc.setDuration(1, 7).changed());
    QVERIFY(doc.setDuration(1, 500).changed());  // back to the file's list, by another step
    doc.setMarkedRow(2);
    const Result again = doc.open(path("start.rob"));
    QVERIFY(!again.refused());
    QCOMPARE(again.row, 0);
    QCOMPARE(doc.markedRow(), 0);
    QVERIFY(!doc.isModified());
}

// The newest file comes first. A failed open drops the missing file from the recent ones but
// leaves the document on the file it had open.
void TestActionDocument::goneRecentFileIsForgotten() {
    ActionDocument doc;
    QVERIFY(doc.open(path("file.rob")).changed());
    QVERIFY(doc.open(path("start.rob")).changed());
    QCOMPARE(doc.recentFiles(), (QStringList{path("start.rob"), path("file.rob")}));
    QVERIFY(QFile::remove(path("file.rob")));
    QCOMPARE(doc.open(path("file.rob")).reason, Reason::Unreadable);
    QCOMPARE(doc.recentFiles(), QStringList{path("start.rob")});
    QCOMPARE(doc.filePath(), path("start.rob"));
}

// A missing suffix is added, a trailing dot is completed and not doubled, and a suffix the user
// chose is kept even when it is not .rob.
void TestActionDocument::suffixes_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("none") << "/a/three"
                          << "/a/three.rob";
    QTest::newRow("a dot") << "/a/three."
                           << "/a/three.rob";
    QTest::newRow("its own") << "/a/three.rob"
                             << "/a/three.rob";
    QTest::newRow("another") << "/a/three.json"
                             << "/a/three.json";
    QTest::newRow("cancelled") << ""
                               << "";
}

void TestActionDocument::suffixes() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(ActionDocument::withFileSuffix(chosen), written);
}

// The class is declared in a source file, so the moc output for Q_OBJECT has to be included here,
// after the class.
QTEST_MAIN(TestActionDocument)
#include "test_actiondocument.moc"
