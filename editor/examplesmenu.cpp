#include "editor/examplesmenu.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "ui/languagetool.h"

ExamplesMenu::ExamplesMenu(const QString& lan, QWidget* parent, const QString& folder)
    : QMenu(parent), language(lan), examples(folder) {
    setObjectName(QStringLiteral("examplesMenu"));
    // A menu kept open between uses (a menu button's) sees files added since it was built.
    connect(this, &QMenu::aboutToShow, this, &ExamplesMenu::fill);
    fill();
}

QString ExamplesMenu::findFolderIn(const QStringList& candidates) {
    for (const QString& dir : candidates) {
        if (!dir.isEmpty() && QFileInfo(dir).isDir()) return QDir::cleanPath(dir);
    }
    return QString();
}

QString ExamplesMenu::findFolder() {
    const QString exeDir = QCoreApplication::applicationDirPath();
    QStringList candidates;
    if (!exeDir.isEmpty()) {
        // The build tree keeps each program in its folder's directory, the examples at its top.
        candidates << exeDir + QStringLiteral("/../examples");
        candidates << exeDir + QStringLiteral("/../share/vantorik/examples");
    }
#ifdef VANTORIK_INSTALL_DATADIR
    candidates << QStringLiteral(VANTORIK_INSTALL_DATADIR "/examples");
#endif
    return findFolderIn(candidates);
}

QStringList ExamplesMenu::examplesIn(const QString& folder) {
    if (folder.isEmpty()) return {};
    QStringList paths;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList({QStringLiteral("*.rob")}, QDir::Files | QDir::Readable, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

QString ExamplesMenu::titleOf(const QString& path, const QString& lan) {
    const QString base = QFileInfo(path).completeBaseName();
    QString key = QStringLiteral("example_") + base;
    key.replace(QLatin1Char('-'), QLatin1Char('_'));
    // A dance the user put there has no title of its own: its name is its title, quietly.
    const QString title = LanguageTool::textIn(
        lan == QLatin1String("cn") ? LanguageTool::cnList() : LanguageTool::enList(), key);
    return title.isEmpty() ? base : title;
}

void ExamplesMenu::setLanguage(const QString& lan) {
    language = lan;
    fill();
}

void ExamplesMenu::fill() {
    setTitle(LanguageTool::getTranslateStr(language, QStringLiteral("examples")));
    clear();
    const QStringList paths = examplesIn(examples);
    for (const QString& path : paths)
        addAction(titleOf(path, language), this, [this, path] { emit exampleChosen(path); });
    if (paths.isEmpty())
        addAction(LanguageTool::getTranslateStr(language, QStringLiteral("no_examples")))->setEnabled(false);
}
