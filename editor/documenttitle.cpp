/*
 * Recomposes the window's title whenever the document reports a new path or a change of its
 * modified state, and when the language changes. All three end in show(), which reads the document
 * afresh and hands plain values to compose(), so no title is cached.
 */
#include "editor/documenttitle.h"

#include <QFileInfo>
#include <QWidget>

#include "editor/actiondocument.h"
#include "ui/languagetool.h"

// The window is also the QObject parent and so deletes this object.
DocumentTitle::DocumentTitle(const ActionDocument* document, QWidget* window, const QString& lan)
    : QObject(window), document(document), window(window), language(lan) {
    connect(document, &ActionDocument::filePathChanged, this, &DocumentTitle::show);
    connect(document, &ActionDocument::modifiedChanged, this, &DocumentTitle::show);
    show();
}

void DocumentTitle::setLanguage(const QString& lan) {
    language = lan;
    show();
}

QString DocumentTitle::compose(const QString& editorName, const QString& untitled, const QString& file,
                               bool modified) {
    if (file.isEmpty() && !modified) return editorName;
    const QString name = file.isEmpty() ? untitled : QFileInfo(file).fileName();
    // An empty file gets this far only when modified, so "untitled" is shown with its star.
    return QStringLiteral("%1%2 - %3").arg(name, modified ? QStringLiteral("*") : QString(), editorName);
}

void DocumentTitle::show() {
    // The file a save writes to names the list; a list that only joined or imported a file is
    // named after that file.
    const QString file = document->saveTarget().isEmpty() ? document->filePath() : document->saveTarget();
    window->setWindowTitle(compose(LanguageTool::getTranslateStr(language, QStringLiteral("action_edit")),
                                   LanguageTool::getTranslateStr(language, QStringLiteral("untitled")), file,
                                   document->isModified()));
}
