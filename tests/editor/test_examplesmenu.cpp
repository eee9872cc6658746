// The Examples menu: the dances that come with the program, titled in the user's language, and
// opened from the table's menu as Open opens a file (the unsaved list asked about first), but as
// an unnamed list that a save does not write back over the example.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "editor/editoractions.h"
#include "editor/examplesmenu.h"
#include "editorfixture.h"
#include "model/actionfile.h"
#include "ui/toasttip.h"

namespace {

QStringList titles(const QMenu& menu) {
    QStringList out;
    for (const QAction* action : menu.actions()) out << action->text();
    return out;
}

QVector<ActionInfo> fileActions(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return parseActionFile(file.readAll()).actions;
}

// The table's context menu as a right click builds it, and its Examples submenu.
struct TableMenu {
    explicit TableMenu(ActionEditDlg& dlg) : menu(dlg.parts().actions->createTableMenu(&dlg)) {}
    ExamplesMenu* examples() const { return menu->findChild<ExamplesMenu*>(); }
    QAction* entry(const QString& title) const {
        for (QAction* action : examples()->actions())
            if (action->text() == title) return action;
        return nullptr;
    }
    std::unique_ptr<QMenu> menu;
};

}  // namespace

class TestExamplesMenu : public QObject {
    Q_OBJECT

private slots:
    void listsTheFiveDancesInTheLanguage_data();
    void listsTheFiveDancesInTheLanguage();
    void folderWithoutExamplesSaysSo();
    void firstExistingFolderIsTaken();
    void openingAsksAboutUnsavedChangesFirst();
    void openedExampleIsUnnamedAndNotRecent();
    void notDuringAnOnlineRun();
};

void TestExamplesMenu::listsTheFiveDancesInTheLanguage_data() {
    QTest::addColumn<QString>("lan");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("entries");
    // Listed by file name, so the order is the same in both languages.
    QTest::newRow("en") << "en"
                        << "Examples" << QStringList{"Body roll", "Bow", "Dance to count", "Walk", "Wave"};
    QTest::newRow("cn") << "cn"
                        << "示例" << QStringList{"身体画圈", "鞠躬", "数拍子舞", "行走", "挥手"};
}

void TestExamplesMenu::listsTheFiveDancesInTheLanguage() {
    QFETCH(QString, lan);
    QFETCH(QString, title);
    QFETCH(QStringList, entries);
    // The build tree's copy, found as the program finds it beside itself.
    ExamplesMenu menu(lan);
    QVERIFY2(!menu.folder().isEmpty(), "no examples folder found beside the program");
    QCOMPARE(menu.title(), title);
    QCOMPARE(titles(menu), entries);
    // A switch of language renames the entries in place.
    menu.setLanguage(lan == QLatin1String("en") ? QStringLiteral("cn") : QStringLiteral("en"));
    QVERIFY(titles(menu) != entries);
    QCOMPARE(titles(menu).size(), entries.size());
}

void TestExamplesMenu::folderWithoutExamplesSaysSo() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A file of another kind is not an example.
    QFile other(dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    ExamplesMenu menu(QStringLiteral("en"), nullptr, dir.path());
    QCOMPARE(titles(menu), QStringList{"No examples found"});
    QVERIFY(!menu.actions().first()->isEnabled());

    // A file added later is listed when the menu opens again.
    QFile later(dir.filePath(QStringLiteral("my-dance.rob")));
    QVERIFY(later.open(QIODevice::WriteOnly));
    later.close();
    emit menu.aboutToShow();
    QCOMPARE(titles(menu), QStringList{"my-dance"});
}

void TestExamplesMenu::firstExistingFolderIsTaken() {
    QTemporaryDir a;
    QTemporaryDir b;
    const QString missing = a.filePath(QStringLiteral("gone"));
    QCOMPARE(ExamplesMenu::findFolderIn({QString(), missing, b.path(), a.path()}), QDir::cleanPath(b.path()));
    QCOMPARE(ExamplesMenu::findFolderIn({missing}), QString());
}

void TestExamplesMenu::openingAsksAboutUnsavedChangesFirst() {
    TestEditor dlg(QStringLiteral("en"));
    ActionInfo mine;
    mine.duration = 777;
    dlg.parts().document->add(mine);
    QVERIFY(dlg.parts().document->isModified());

    TableMenu menu(dlg);
    QVERIFY(menu.examples());
    QAction* wave = menu.entry(QStringLiteral("Wave"));
    QVERIFY(wave);
    // Cancelled: the list stays.
    dlg.answers = {TestEditor::Answer::Cancel};
    wave->trigger();
    QCOMPARE(dlg.questions, 1);
    QCOMPARE(dlg.parts().document->actions(), QVector<ActionInfo>{mine});

    // Let go: the example takes its place, unchanged from the file.
    dlg.answers = {TestEditor::Answer::Discard};
    wave->trigger();
    QCOMPARE(dlg.questions, 2);
    const QVector<ActionInfo> expected = fileActions(menu.examples()->folder() + QStringLiteral("/wave.rob"));
    QVERIFY(!expected.isEmpty());
    QCOMPARE(dlg.parts().document->actions(), expected);
    QVERIFY(!dlg.parts().document->isModified());
    QCOMPARE(dlg.parts().toast->kind(), QStringLiteral("success"));

    // An unchanged list is replaced without a question.
    menu.entry(QStringLiteral("Bow"))->trigger();
    QCOMPARE(dlg.questions, 2);
    QCOMPARE(dlg.parts().document->actions(),
             fileActions(menu.examples()->folder() + QStringLiteral("/bow.rob")));
}

void TestExamplesMenu::openedExampleIsUnnamedAndNotRecent() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TestEditor dlg(QStringLiteral("en"));
    // A list named by its own file first: the example must not inherit that name.
    ActionInfo one;
    dlg.parts().document->add(one);
    dlg.savePath = dir.filePath(QStringLiteral("mine.rob"));
    dlg.saveFileClick();
    QCOMPARE(dlg.parts().document->filePath(), dlg.savePath);

    TableMenu menu(dlg);
    menu.entry(QStringLiteral("Walk"))->trigger();
    QCOMPARE(dlg.parts().document->filePath(), QString());
    QCOMPARE(dlg.filePathLabel->text(), QString());
    for (const QString& recent : dlg.parts().document->recentFiles())
        QVERIFY2(!recent.startsWith(menu.examples()->folder()), qPrintable(recent));
    // Saving asks for a name; the example's file stays as it came.
    const QString example = menu.examples()->folder() + QStringLiteral("/walk.rob");
    const QVector<ActionInfo> before = fileActions(example);
    dlg.savePath = dir.filePath(QStringLiteral("my-walk.rob"));
    dlg.saveFileClick();
    QCOMPARE(dlg.saveCaptions.size(), 2);
    QCOMPARE(fileActions(dlg.savePath), before);
    QCOMPARE(fileActions(example), before);
}

void TestExamplesMenu::notDuringAnOnlineRun() {
    TestEditor dlg(QStringLiteral("en"));
    dlg.parts().online->begin();
    TableMenu menu(dlg);
    QVERIFY(!menu.examples()->isEnabled());
    // Even triggered (a shortcut, another menu), the list is not replaced while it plays.
    menu.entry(QStringLiteral("Wave"))->trigger();
    QCOMPARE(dlg.parts().document->size(), 0);
    dlg.parts().online->end();
}

QTEST_MAIN(TestExamplesMenu)
#include "test_examplesmenu.moc"
