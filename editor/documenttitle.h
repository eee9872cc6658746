#pragma once
// The editor window's title as the window manager and the task bar show it: the file the list is
// saved to, "*" while it has unsaved changes, and the editor's name in the window's language. It
// owns only the language; the document says what changed.
#include <QObject>
#include <QString>

class ActionDocument;
class QWidget;

class DocumentTitle : public QObject {
    Q_OBJECT

public:
    DocumentTitle(const ActionDocument* document, QWidget* window, const QString& lan);

    void setLanguage(const QString& lan);

    // "three.rob* - Action Group Editor": the file's name without its folder; a changed list that
    // no file holds is "untitled"; a list that is neither changed nor from a file shows the name
    // alone.
    static QString compose(const QString& editorName, const QString& untitled, const QString& file,
                           bool modified);

private:
    void show();

    const ActionDocument* document;
    QWidget* window;
    QString language;
};
