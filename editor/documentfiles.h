#pragma once
// The editor's file workflow over the action document: opening, joining and saving .rob files,
// the list or the chosen rows as a .csv file and one read into the list, the recent files, and no
// unsaved work dropped without a question. The questions (which path, keep the changes?) and the
// information boxes are the window's EditorPrompts; the outcomes are told by the document's
// notices. Nothing happens while an online run plays the list.
#include <QObject>
#include <QString>

#include "editor/editorprompts.h"

class ActionDocument;
class DocumentNotices;
class OnlineRun;
class QTableView;
class ToastTip;

class DocumentFiles : public QObject {
    Q_OBJECT

public:
    using UnsavedAnswer = EditorPrompts::UnsavedAnswer;

    DocumentFiles(ActionDocument* document, QTableView* table, const OnlineRun* online,
                  DocumentNotices* notices, ToastTip* toast, EditorPrompts* prompts,
                  QObject* parent = nullptr);

    void setLanguage(const QString& lan) { language = lan; }

    // Opens a file in place of the list, or joins one to its end (`join`); `caption` titles the
    // file dialog and `successKey` names the toast of success.
    void take(const QString& caption, bool join, const char* successKey);
    // Saves the list under a name the user chooses. True when it was written.
    bool save();
    // True when the list may be replaced or dropped: it is unchanged, or saved now, or the user
    // lets it go. False when the user cancels (or the save does not happen): keep everything.
    bool settle();
    void openRecent(const QString& path);
    // The list (or, with `selectedOnly`, the chosen rows) as a .csv file, and one read into the list.
    void exportCsv(bool selectedOnly);
    void importCsv();

private:
    QString text(const char* key) const;
    int currentRow() const;

    ActionDocument* document;
    QTableView* table;
    const OnlineRun* online;
    DocumentNotices* notices;
    ToastTip* toast;
    EditorPrompts* prompts;
    QString language;
};
