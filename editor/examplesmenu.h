#pragma once
// The Examples menu: one entry per example dance (.rob) in the examples folder, titled in the
// user's language, listed afresh each time it opens. It only says which file was chosen; opening
// it (with the question about unsaved changes) is the file workflow's.
#include <QMenu>
#include <QString>
#include <QStringList>

class ExamplesMenu : public QMenu {
    Q_OBJECT

public:
    explicit ExamplesMenu(const QString& lan, QWidget* parent = nullptr,
                          const QString& folder = findFolder());

    // The first of `candidates` that holds an examples folder; empty when none does.
    static QString findFolderIn(const QStringList& candidates);
    // Where the program's examples are: beside it in the build tree, or installed with it.
    static QString findFolder();
    // The examples of `folder`, in the order the menu lists them.
    static QStringList examplesIn(const QString& folder);
    // An example's title in `lan`: its language key, else its file name without the extension.
    static QString titleOf(const QString& path, const QString& lan);

    void setLanguage(const QString& lan);
    QString folder() const { return examples; }

signals:
    void exampleChosen(const QString& path);

private:
    void fill();

    QString language;
    QString examples;
};
