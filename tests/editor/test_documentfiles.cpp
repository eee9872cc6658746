// The editor's file habits (open, save in place, save as, the file menu, .csv files in the open
// dialog), its window title, and the recovery copy of an unsaved list with its offer at start and
// its answer to a session that ends.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "editor/actiondocument.h"
#include "editor/actiontablemodel.h"
#include "editor/dialogprompts.h"
#include "editor/documentfiles.h"
#include "editor/documentnotices.h"
#include "editor/documenttitle.h"
#include "editor/editoractions.h"
#include "editor/onlinerun.h"
#include "editor/recoverycopy.h"
#include "editor/rowtools.h"
#include "editorfixture.h"
#include "model/actionfile.h"
#include "model/actiontable.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

namespace {

// Builds an action whose servo positions climb from `first` in steps of 11, so pose(1000, 600)
// holds 600, 611, 622 and so on. Neighbouring servos differ, which makes a swapped or shifted
// position show up when two lists are compared.
ActionInfo pose(int duration, int first) {
    ActionInfo action;
    action.duration = duration;
    for (int i = 0; i < ActionInfo::kServoCount; ++i) action.servoPos[i] = first + 11 * i;
    return action;
}

// The two lists differ in length (two actions and one) as well as in values, so a comparison tells
// at once which file a document holds.
const QVector<ActionInfo> kA{pose(1000, 600), pose(500, 700)};
const QVector<ActionInfo> kB{pose(40, 1200)};

// Replaces what the file held. True only if the file opened and the whole array was accepted, so
// callers wrap it in QVERIFY.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only the parsed actions are kept; whatever else the parse result reports is dropped here.
QVector<ActionInfo> actionsIn(const QString& path) { return parseActionFile(readFile(path)).actions; }

// DocumentFiles over a document of its own, with questions answered by the test.
struct FilesBench {
    // Members are built in the order they are declared, not in the order of this list. An hour in
    // milliseconds as the recovery interval keeps timed rewrites out of a test, so later writes
    // happen when the test calls for them.
    explicit FilesBench(const QString& folder, const QString& lan = QStringLiteral("en"))
        : notices(&document, &toast, lan),
          recovery(&document, folder, 60 * 60 * 1000),
          files(&document, &table, &online, &notices, &toast, &prompts, &recovery) {
        // The view does not take ownership of the model, so the bench holds it. It is declared
        // after the document and the table, and so is destroyed before both, while the list it
        // refers to still exists.
        model = std::make_unique<ActionTableModel>(&document.list());
        table.setModel(model.get());
        files.setLanguage(lan);
    }

    // The questions, answered by the bench and counted.
    struct Prompts : EditorPrompts {
        // Only stores the pointer. The bench is still under construction at this moment, and its
        // fields are first read when a question is asked.
        explicit Prompts(FilesBench* bench) : bench(bench) {}
        // An empty path stands for a cancelled dialog; tests on this bench open files by path
        // instead.
        QString chooseOpenPath(const QString&) override { return QString(); }
        QString chooseSavePath(const QString&) override {
            ++bench->saveQuestions;
            return bench->savePath;
        }
        QString chooseCsvPath(bool, const QString&) override { return QString(); }
        void showInformation(const QString&, const QString&) override {}
        UnsavedAnswer askUnsaved() override {
            ++bench->unsavedQuestions;
            return bench->unsavedAnswer;
        }
        // Title and text are joined with a bar into one string, so a test can count the questions
        // and check both parts of one from a single list.
        bool askRestore(const QString& title, const QString& text) override {
            bench->restoreQuestions << title + QLatin1Char('|') + text;
            return bench->restoreAnswer;
        }
        bool chooseGait(const kinematics::RobotModel&, kinematics::GaitParameters*) override { return false; }
        FilesBench* bench;
    };

    Prompts prompts{this};
    // Declared ahead of the notices, the recovery copy and the files object, which are given its
    // address: it exists before them and outlives them.
    ActionDocument document;
    QTableView table;
    std::unique_ptr<ActionTableModel> model;
    OnlineRun online;
    ToastTip toast;
    DocumentNotices notices;
    RecoveryCopy recovery;
    DocumentFiles files;

    QString savePath;
    int saveQuestions = 0;
    int unsavedQuestions = 0;
    // Cancel is the default, so a test that expects changes to be saved or dropped has to say so.
    DocumentFiles::UnsavedAnswer unsavedAnswer = DocumentFiles::UnsavedAnswer::Cancel;
    QStringList restoreQuestions;
    bool restoreAnswer = false;
};

}  // namespace

// Lets the enum travel in a QVariant, which the data column and QFETCH of the session test rely
// on. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(DocumentFiles::UnsavedAnswer)

class TestDocumentFiles : public QObject {
    Q_OBJECT

private slots:
    void init();
    void fileHabits_data();
    void fileHabits();
    void fileMenuIsTheTableMenusActions();
    void openDialogOffersActionAndCsvFiles();
    void titleText_data();
    void titleText();
    void titleFollowsLanguageAndList();
    void copyFollowsUnsavedList();
    void copyGoesWhenNothingIsLeftToLose_data();
    void copyGoesWhenNothingIsLeftToLose();
    void copyThatCannotBeWrittenIsReported();
    void restoreOffered_data();
    void restoreOffered();
    void oneActionAskedInTheSingular();
    void unreadableCopyIsDropped();
    void sessionEndAnsweredAsAClose_data();
    void sessionEndAnsweredAsAClose();

private:
    // Replaced by init(), which deletes the previous folder with its contents; paths from an
    // earlier test or row are then gone.
    std::unique_ptr<QTemporaryDir> dir;
    QString path(const QString& name) const { return dir->filePath(name); }
};

// QtTest calls this before each test function and again before each data row, so a row that
// overwrites a.rob cannot affect the next one.
void TestDocumentFiles::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Redirects user settings in INI format to the temporary folder. It affects only QSettings
    // objects made afterwards, so it has to come before an editor is built.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path(QStringLiteral("settings")));
    QVERIFY(writeFile(path(QStringLiteral("a.rob")), writeActionFile(kA)));
    QVERIFY(writeFile(path(QStringLiteral("b.rob")), writeActionFile(kB)));
    // Holds the same actions as b.rob, in comma-separated text.
    QVERIFY(writeFile(path(QStringLiteral("t.csv")), actiontable::toText(kB, QLatin1Char(',')).toUtf8()));
}

void TestDocumentFiles::fileHabits_data() {
    // `steps`: how the list came to be, each "open:FILE", "join:FILE" or "edit"; then the keys.
    // `asked`: the save dialogs shown; `written`: the file that holds the list afterwards;
    // `suggested`: where a save dialog starts, as a name in the folder ("." the folder itself).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("suggested");
    const QKeySequence save(Qt::CTRL | Qt::Key_S);
    const QKeySequence saveAs(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    // An empty suggestion means the document has no name or folder to offer.
    QTest::newRow("new list: the first save asks") << QStringList{"edit"} << save << 1 << "c.rob"
                                                   << "";
    QTest::newRow("opened: saved in place") << QStringList{"open:a.rob", "edit"} << save << 0 << "a.rob"
                                            << "a.rob";
    QTest::newRow("joined: still the opened file")
        << QStringList{"open:a.rob", "join:b.rob"} << save << 0 << "a.rob"
        << "a.rob";
    // Joining gives the new list a folder to start from but not a file to save to: the dialog
    // starts in the folder of b.rob, and b.rob itself must stay as it was.
    QTest::newRow("only joined: asks") << QStringList{"edit", "join:b.rob"} << save << 1 << "c.rob"
                                       << ".";
    // The .csv file is not a save target. Its name is offered with the other ending, so t.csv
    // leads to t.rob in the same folder.
    QTest::newRow("from .csv: asks, beside it") << QStringList{"open:t.csv", "edit"} << save << 1 << "c.rob"
                                                << "t.rob";
    QTest::newRow("save as: asks from the name")
        << QStringList{"open:a.rob", "edit"} << saveAs << 1 << "c.rob"
        << "a.rob";
    QTest::newRow("save as a new list") << QStringList{"edit"} << saveAs << 1 << "c.rob"
                                        << "";
}

void TestDocumentFiles::fileHabits() {
    QFETCH(QStringList, steps);
    QFETCH(QKeySequence, keys);
    QFETCH(int, asked);
    QFETCH(QString, written);
    QFETCH(QString, suggested);
    // The raw bytes are taken before the steps, so even a rewrite with equal actions but different
    // bytes would be noticed.
    const QByteArray aBefore = readFile(path(QStringLiteral("a.rob")));
    const QByteArray bBefore = readFile(path(QStringLiteral("b.rob")));
    const QByteArray csvBefore = readFile(path(QStringLiteral("t.csv")));

    TestEditor dlg(QStringLiteral("en"));
    dlg.show();
    // Keyboard shortcuts reach only an active window, so the editor is shown, exposed and
    // activated before the first key is sent.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.activateWindow();
    for (const QString& step : steps) {
        if (step == QLatin1String("edit")) {
            dlg.parts().document->add(pose(300, 900));
        } else {
            // Takes what follows the first colon: "open:a.rob" gives a.rob. The path is set before
            // the dialog is triggered, because the fixture answers with it.
            dlg.openPath = path(step.section(QLatin1Char(':'), 1));
            // Through the keys for opening, the window's call for joining.
            if (step.startsWith(QLatin1String("open:")))
                QTest::keyClick(dlg.tableWidget, Qt::Key_O, Qt::ControlModifier);
            else
                dlg.integFileClick();
        }
    }
    // The steps of each row must leave something to save; otherwise the key press below would
    // prove little.
    QVERIFY(dlg.parts().document->isModified());
    // Turns the short form of the column into a full path: empty stays empty, "." becomes the
    // temporary folder, and "t.rob" becomes t.rob inside it.
    QCOMPARE(dlg.parts().document->suggestedSaveName(), suggested.isEmpty()               ? QString()
                                                        : suggested == QLatin1String(".") ? dir->path()
                                                                                          : path(suggested));
    // Copied before the save, so the file is compared with the list as it stood when the keys were
    // pressed.
    const QVector<ActionInfo> list = dlg.parts().document->actions();
    // Set for the rows that expect no dialog too. If one appeared there, the list would go to
    // c.rob and the checks on the count and on a.rob would fail.
    dlg.savePath = path(QStringLiteral("c.rob"));
    QTest::keySequence(dlg.tableWidget, keys);
    QCOMPARE(dlg.saveCaptions.size(), asked);
    QCOMPARE(actionsIn(path(written)), list);
    QVERIFY(!dlg.parts().document->isModified());
    QCOMPARE(dlg.parts().document->saveTarget(), path(written));
    // No other file was touched.
    if (written != QLatin1String("a.rob")) QCOMPARE(readFile(path(QStringLiteral("a.rob"))), aBefore);
    // No row names b.rob or t.csv as its target, so these are checked without a condition, unlike
    // a.rob above.
    QCOMPARE(readFile(path(QStringLiteral("b.rob"))), bBefore);
    QCOMPARE(readFile(path(QStringLiteral("t.csv"))), csvBefore);

    // The next plain save goes to the same file without a question.
    dlg.parts().document->add(pose(200, 1000));
    // The count has to stay at `asked`: a row that asked once for c.rob must not ask again, since
    // the first save made that file the target.
    QTest::keyClick(dlg.tableWidget, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dlg.saveCaptions.size(), asked);
    QCOMPARE(actionsIn(path(written)), dlg.parts().document->actions());
}

// Checks that the menus hold the very same QAction objects, by pointer. Text, shortcut and enabled
// state are therefore shared, and a change made for one menu shows in the others.
void TestDocumentFiles::fileMenuIsTheTableMenusActions() {
    for (const QString lan : {QStringLiteral("cn"), QStringLiteral("en")}) {
        TestEditor dlg(lan);
        EditorActions* actions = dlg.parts().actions;
        auto* button = dlg.findChild<QToolButton*>(QStringLiteral("fileMenuButton"));
        QVERIFY(button);
        QVERIFY(dlg.widget_7->layout()->indexOf(button) >= 0);  // in the title bar
        QCOMPARE(button->text(), LanguageTool::getTranslateStr(lan, QStringLiteral("file_menu")));
        // The menu has the editor as parent but is also owned here. It is declared after the
        // editor, so it is deleted first and leaves its parent's list of children, and nothing is
        // deleted twice.
        std::unique_ptr<QMenu> fileMenu(actions->createFileMenu(&dlg));
        const QList<QAction*> entries = fileMenu->actions();
        const QList<QAction*> files{actions->openFile,   actions->joinFile,  actions->saveFile,
                                    actions->saveFileAs, actions->importCsv, actions->exportList,
                                    actions->exportRows};
        for (QAction* action : files) {
            QVERIFY2(entries.contains(action), qPrintable(action->text()));
            QVERIFY(!action->text().isEmpty());
        }
        QVERIFY(fileMenu->findChild<QMenu*>(QStringLiteral("recentMenu")));
        // The table's menu takes the .csv entries and the recent files from the same actions.
        std::unique_ptr<QMenu> tableMenu(actions->createTableMenu(&dlg));
        for (QAction* action : {actions->importCsv, actions->exportList, actions->exportRows})
            QVERIFY(tableMenu->actions().contains(action));
        QVERIFY(tableMenu->findChild<QMenu*>(QStringLiteral("recentMenu")));
        // An empty list has nothing to export; the shortcuts are live again once the menu goes.
        QVERIFY(!actions->exportList->isEnabled());
        // Building the table menu over an empty list switches the export entry off but leaves
        // saving available.
        QVERIFY(actions->saveFile->isEnabled());
        // Emits the signal directly, as the menu was never shown. Its handler enables the shared
        // actions again; without that, the file menu would keep the state meant for the table
        // menu.
        tableMenu->aboutToHide();
        QVERIFY(actions->exportList->isEnabled());
        QCOMPARE(actions->saveFile->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(actions->saveFileAs->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        QCOMPARE(actions->openFile->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        // The recent files open from the file menu as from the table's.
        dlg.openPath = path(QStringLiteral("a.rob"));
        dlg.openFileClick();
        dlg.openPath = path(QStringLiteral("b.rob"));
        dlg.openFileClick();
        std::unique_ptr<QMenu> again(actions->createFileMenu(&dlg));
        QMenu* recent = again->findChild<QMenu*>(QStringLiteral("recentMenu"));
        // The second pass of the language loop opens the same two files again, and the count must
        // still be 2.
        QCOMPARE(recent->actions().size(), 2);
        // The newest file comes first: b.rob was opened last, so the last entry is a.rob and
        // triggering it brings back kA.
        recent->actions().last()->trigger();
        QCOMPARE(dlg.parts().document->actions(), kA);
    }
}

void TestDocumentFiles::openDialogOffersActionAndCsvFiles() {
    ActionDocument document;
    QWidget window;
    DialogPrompts prompts(&window, &document, QStringLiteral("en"));
    QStringList filters;
    // Queued before the call below, which blocks in the dialog's own event loop; the timer fires
    // inside that loop. It reads the filters, then rejects the dialog so that the call returns
    // with an empty path.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        filters = dialog->nameFilters();
        dialog->reject();
    });
    QVERIFY(prompts.chooseOpenPath(QString()).isEmpty());
    QVERIFY2(!filters.isEmpty(), "no file dialog was shown");
    // The first filter is the one a file dialog starts with, so both kinds of file have to be
    // visible without choosing another.
    QVERIFY(filters.first().contains(QLatin1String("*.rob")) &&
            filters.first().contains(QLatin1String("*.csv")));
    QVERIFY(filters.contains(QStringLiteral("rob Files (*.rob)")));
}

void TestDocumentFiles::titleText_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("title");
    // An untouched new list shows the bare program name; the word for an unnamed list appears only
    // once there are changes.
    QTest::newRow("nothing yet") << "" << false << "Editor";
    QTest::newRow("new list changed") << "" << true << "untitled* - Editor";
    // Only the last part of the path is shown: /x/y/three.rob becomes three.rob.
    QTest::newRow("file") << "/x/y/three.rob" << false << "three.rob - Editor";
    QTest::newRow("file changed") << "/x/y/three.rob" << true << "three.rob* - Editor";
}

void TestDocumentFiles::titleText() {
    QFETCH(QString, file);
    QFETCH(bool, modified);
    QFETCH(QString, title);
    QCOMPARE(DocumentTitle::compose(QStringLiteral("Editor"), QStringLiteral("untitled"), file, modified),
             title);
}

// Walks one editor through edits, language changes, an open and an undo, and checks the title
// after each, so each step depends on the state left by the one before.
void TestDocumentFiles::titleFollowsLanguageAndList() {
    const auto name = [](const char* lan) {
        return LanguageTool::getTranslateStr(QLatin1String(lan), QStringLiteral("action_edit"));
    };
    TestEditor dlg(QStringLiteral("en"));
    QCOMPARE(dlg.windowTitle(), name("en"));
    dlg.parts().document->add(pose(300, 900));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("untitled* - ") + name("en"));
    dlg.changeLanguage(QStringLiteral("cn"));
    QCOMPARE(dlg.windowTitle(),
             LanguageTool::getTranslateStr(QStringLiteral("cn"), QStringLiteral("untitled")) + "* - " +
                 name("cn"));
    // The list has an unsaved action, so opening a file raises the question; the answer has to be
    // in place before the click.
    dlg.answers = {TestEditor::Answer::Discard};
    dlg.openPath = path(QStringLiteral("a.rob"));
    dlg.openFileClick();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("a.rob - ") + name("cn"));
    typeInCell(dlg, 0, 2, QStringLiteral("42"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("a.rob* - ") + name("cn"));
    dlg.setLan(QStringLiteral("en"));
    dlg.changeLanguage(QStringLiteral("en"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("a.rob* - ") + name("en"));
    // Undoing the one edit brings the list back to what the file holds, and the star goes: the
    // mark follows the difference from the file, not the fact that an edit took place.
    dlg.parts().tools->undo();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("a.rob - ") + name("en"));
}

void TestDocumentFiles::copyFollowsUnsavedList() {
    ActionDocument document;
    const QString folder = path(QStringLiteral("data/vantorik"));  // made by the first write
    RecoveryCopy copy(&document, folder, 60 * 60 * 1000);
    // An unchanged document leads to no copy, so none may exist before the first change.
    QTRY_VERIFY(!RecoveryCopy::existsIn(folder));
    document.add(pose(300, 900));
    // The first change is kept at once.
    QTRY_VERIFY(RecoveryCopy::existsIn(folder));
    // kept() gives the content of the stored copy, which lets the test compare it with the live
    // list.
    QCOMPARE(copy.kept().actions, document.actions());
    QVERIFY(copy.kept().saveTarget.isEmpty());
    // Further changes wait for the interval.
    document.add(pose(400, 1000));
    // The second change falls inside the hour, so it is only noted as pending. Even after events
    // are processed the copy holds one action while the document holds two.
    QVERIFY(copy.writePending());
    QCoreApplication::processEvents();
    QCOMPARE(copy.kept().actions.size(), 1);
    // Writes without waiting for the interval and clears the pending mark.
    QVERIFY(copy.writeNow());
    QCOMPARE(copy.kept().actions, document.actions());
    QVERIFY(!copy.writePending());

    // A list from a file keeps that file as where it is to be saved.
    QVERIFY(!document.open(path(QStringLiteral("a.rob"))).refused());
    // Opening a file replaced the unsaved list, so the copy of that list is removed.
    QTRY_VERIFY(!RecoveryCopy::existsIn(folder));
    document.add(pose(300, 900));
    QVERIFY(copy.writeNow());
    QCOMPARE(copy.kept().saveTarget, path(QStringLiteral("a.rob")));

    // The interval: the next write comes once it has passed, without further changes.
    RecoveryCopy quick(&document, path(QStringLiteral("quick")), 50);
    // The list is still modified from the step above, so there is something to write. Writing
    // first starts the 50 ms interval, so that the next change has to wait instead of being kept
    // at once.
    QVERIFY(quick.writeNow());
    document.add(pose(500, 1100));
    QVERIFY(quick.writePending());
    // Keeps the event loop running until the timed write has happened; no call to writeNow() helps
    // it along.
    QTRY_COMPARE(quick.kept().actions, document.actions());
}

void TestDocumentFiles::copyGoesWhenNothingIsLeftToLose_data() {
    QTest::addColumn<QString>("end");
    QTest::newRow("saved") << "save";
    QTest::newRow("undone to the file") << "undo";
    QTest::newRow("another file opened") << "open";
    QTest::newRow("changes let go") << "discard";
}

// Each row starts from the same state, a.rob with one added action and a copy on disk, and ends it
// in a different way. The copy must be gone in each case.
void TestDocumentFiles::copyGoesWhenNothingIsLeftToLose() {
    QFETCH(QString, end);
    FilesBench bench(path(QStringLiteral("data")));
    QVERIFY(!bench.document.open(path(QStringLiteral("a.rob"))).refused());
    bench.document.add(pose(300, 900));
    QVERIFY(bench.recovery.writeNow());
    if (end == QLatin1String("save")) {
        // The list came from a.rob, so it is saved in place and no path is asked for.
        QVERIFY(bench.files.save());
        QCOMPARE(bench.saveQuestions, 0);
    } else if (end == QLatin1String("undo")) {
        bench.document.undo();
    } else if (end == QLatin1String("open")) {
        // Opening over unsaved changes asks first, and the bench's default of Cancel would keep
        // the old list.
        bench.unsavedAnswer = DocumentFiles::UnsavedAnswer::Discard;
        bench.files.openRecent(path(QStringLiteral("b.rob")));
        QCOMPARE(bench.document.actions(), kB);
    } else {
        bench.unsavedAnswer = DocumentFiles::UnsavedAnswer::Discard;
        QVERIFY(bench.files.settle());
        // The list is still there until the program ends, but its copy is not.
        QVERIFY(bench.document.isModified());
    }
    QTRY_VERIFY(!RecoveryCopy::existsIn(path(QStringLiteral("data"))));
    // A write still pending could bring the copy back after it was removed.
    QVERIFY(!bench.recovery.writePending());
}

void TestDocumentFiles::copyThatCannotBeWrittenIsReported() {
    ActionDocument document;
    // A file where the folder should be.
    QVERIFY(writeFile(path(QStringLiteral("blocked")), "x"));
    // The folder path names an existing regular file, so no folder can be made there and the write
    // has to fail.
    RecoveryCopy copy(&document, path(QStringLiteral("blocked")), 60 * 60 * 1000);
    QSignalSpy failed(&copy, &RecoveryCopy::writeFailed);
    document.add(pose(300, 900));
    QVERIFY(!copy.writeNow());
    QCOMPARE(failed.count(), 1);
    // The file in the way must survive the failed attempt.
    QCOMPARE(readFile(path(QStringLiteral("blocked"))), QByteArray("x"));
}

void TestDocumentFiles::restoreOffered_data() {
    QTest::addColumn<QString>("lan");
    QTest::addColumn<bool>("answer");
    QTest::newRow("cn restored") << "cn" << true;
    QTest::newRow("en restored") << "en" << true;
    QTest::newRow("en declined") << "en" << false;
}

// Plays two program runs with two benches on one folder, one after the other. The first leaves a
// copy behind; the second finds it and asks.
void TestDocumentFiles::restoreOffered() {
    QFETCH(QString, lan);
    QFETCH(bool, answer);
    const QString folder = path(QStringLiteral("data"));
    QVector<ActionInfo> left;
    {
        // The session before: a list from a.rob, changed, never saved nor settled.
        FilesBench before(folder, lan);
        QVERIFY(!before.document.open(path(QStringLiteral("a.rob"))).refused());
        before.document.add(pose(300, 900));
        QVERIFY(before.recovery.writeNow());
        // The two actions of a.rob and the added one, so three; the question below has to contain
        // that number.
        left = before.document.actions();
    }
    // Destroying the bench does not remove the copy; only settling the changes does. That is what
    // makes recovery possible after a run that ended abruptly.
    QVERIFY(RecoveryCopy::existsIn(folder));

    FilesBench bench(folder, lan);
    bench.restoreAnswer = answer;
    bench.files.offerRecovery();
    QCOMPARE(bench.restoreQuestions.size(), 1);
    const QString asked = bench.restoreQuestions.first();
    QVERIFY(asked.startsWith(LanguageTool::getTranslateStr(lan, QStringLiteral("recovery_title")) + '|'));
    QVERIFY2(asked.contains(QString::number(left.size())), qPrintable(asked));
    // The number and the other details replace placeholders in the translated text, and none may
    // be left unfilled.
    QVERIFY(!asked.contains(QLatin1String("{}")));
    if (answer) {
        QCOMPARE(bench.document.actions(), left);
        // Still unsaved, one undo step away from the empty list, saved to the file it came from.
        QVERIFY(bench.document.isModified());
        QVERIFY(bench.document.list().canUndo());
        QCOMPARE(bench.document.saveTarget(), path(QStringLiteral("a.rob")));
        // The restored list is still unsaved, so its copy stays until the save below succeeds.
        QVERIFY(RecoveryCopy::existsIn(folder));
        QVERIFY(bench.files.save());
        QCOMPARE(actionsIn(path(QStringLiteral("a.rob"))), left);
        QTRY_VERIFY(!RecoveryCopy::existsIn(folder));
    } else {
        QVERIFY(bench.document.actions().isEmpty());
        QTRY_VERIFY(!RecoveryCopy::existsIn(folder));
    }
    // Offered once: nothing is asked again.
    FilesBench after(folder, lan);
    // Only the declined case is asked again: a further start on the same folder must find nothing
    // to offer.
    if (!answer) {
        after.files.offerRecovery();
        QVERIFY(after.restoreQuestions.isEmpty());
    }
}

void TestDocumentFiles::oneActionAskedInTheSingular() {
    const QString folder = path(QStringLiteral("data"));
    {
        FilesBench before(folder, QStringLiteral("en"));
        before.document.add(pose(300, 900));
        QVERIFY(before.recovery.writeNow());
    }
    FilesBench bench(folder, QStringLiteral("en"));
    bench.files.offerRecovery();
    QCOMPARE(bench.restoreQuestions.size(), 1);
    // The bracket and the comma are part of the match, so "(1 actions, " would fail the test.
    QVERIFY2(bench.restoreQuestions.first().contains(QLatin1String("(1 action, ")),
             qPrintable(bench.restoreQuestions.first()));
}

void TestDocumentFiles::unreadableCopyIsDropped() {
    const QString folder = path(QStringLiteral("data"));
    // No copy has been written yet, so the folder has to be made by hand before a file can be
    // planted in it.
    QVERIFY(QDir().mkpath(folder));
    FilesBench bench(folder);
    QVERIFY(writeFile(bench.recovery.copyPath(), "{ not an action file"));
    // existsIn() looks for the copy without judging its content, so the damaged file counts as
    // present until offerRecovery() tries to read it.
    QVERIFY(RecoveryCopy::existsIn(folder));
    bench.files.offerRecovery();
    QVERIFY(bench.restoreQuestions.isEmpty());
    QTRY_VERIFY(!RecoveryCopy::existsIn(folder));
}

void TestDocumentFiles::sessionEndAnsweredAsAClose_data() {
    using Answer = DocumentFiles::UnsavedAnswer;
    QTest::addColumn<bool>("mayAsk");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<bool>("copyLeft");
    QTest::addColumn<bool>("saved");
    // The answer is Cancel, which would stop the session's end if it were asked for. Going on
    // regardless shows that the question was skipped.
    QTest::newRow("no asking: kept for the next start") << false << Answer::Cancel << true << true << false;
    QTest::newRow("save") << true << Answer::Save << true << false << true;
    QTest::newRow("discard") << true << Answer::Discard << true << false << false;
    // The only row that holds the session back. The list stays open and unsaved, so its copy has
    // to stay as well.
    QTest::newRow("cancel the logout") << true << Answer::Cancel << false << true << false;
}

void TestDocumentFiles::sessionEndAnsweredAsAClose() {
    QFETCH(bool, mayAsk);
    QFETCH(DocumentFiles::UnsavedAnswer, answer);
    QFETCH(bool, goOn);
    QFETCH(bool, copyLeft);
    QFETCH(bool, saved);
    const QString folder = path(QStringLiteral("data"));
    FilesBench bench(folder);
    // An unchanged list goes without a question.
    QVERIFY(bench.files.answerSessionEnd(true));
    QCOMPARE(bench.unsavedQuestions, 0);

    QVERIFY(!bench.document.open(path(QStringLiteral("a.rob"))).refused());
    bench.document.add(pose(300, 900));
    // The first change has to be in the copy before the second is made; otherwise both could go
    // out in one write and nothing would be pending.
    QTRY_VERIFY(RecoveryCopy::existsIn(folder));
    // A change made within the interval, not yet in the copy: the session's end writes it.
    bench.document.add(pose(400, 1000));
    QVERIFY(bench.recovery.writePending());
    bench.unsavedAnswer = answer;
    QCOMPARE(bench.files.answerSessionEnd(mayAsk), goOn);
    QCOMPARE(bench.unsavedQuestions, mayAsk ? 1 : 0);
    // Only Save and Discard settle the changes, so only they remove the copy; the other two rows
    // keep it.
    QTRY_COMPARE(RecoveryCopy::existsIn(folder), copyLeft);
    // The copy must hold both added actions, four in total with the two from a.rob, so the pending
    // change was written too.
    if (copyLeft) QCOMPARE(bench.recovery.kept().actions, bench.document.actions());
    // Only the Save row may alter a.rob; in the others it still holds the two actions written by
    // init().
    QCOMPARE(actionsIn(path(QStringLiteral("a.rob"))), saved ? bench.document.actions() : kA);
}

// Supplies main() with the application object that the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestDocumentFiles)
#include "test_documentfiles.moc"
