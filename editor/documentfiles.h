#pragma once
// The editor's file workflow over the action document: opening, joining and saving .rob files,
// the list or the chosen rows as a .csv file and one read into the list, the recent files, and no
// unsaved work dropped without a question. The questions (which path, keep the changes?) and the
// information boxes are the window's EditorPrompts; the outcomes are told by the document's
// notices. Nothing happens while an online run plays the list. An unsaved list is also kept in a
// recovery copy, offered again at the next start, and the session manager's request to save before
// a logout is answered as a close is.
#include <QObject>
#include <QString>

#include "editor/editorprompts.h"

class ActionDocument;
class DocumentNotices;
class OnlineRun;
class RecoveryCopy;
class QTableView;
class ToastTip;

class DocumentFiles : public QObject {
    Q_OBJECT

public:
    using UnsavedAnswer = EditorPrompts::UnsavedAnswer;

    // `recovery` (may be null) keeps the unsaved list; it is the caller's.
    DocumentFiles(ActionDocument* document, QTableView* table, const OnlineRun* online,
                  DocumentNotices* notices, ToastTip* toast, EditorPrompts* prompts,
                  RecoveryCopy* recovery = nullptr, QObject* parent = nullptr);

    void setLanguage(const QString& lan) { language = lan; }

    // Opens a file in place of the list, or joins one to its end (`join`); `caption` titles the
    // file dialog and `successKey` names the toast of success.
    void take(const QString& caption, bool join, const char* successKey);
    // Saves the list to the file it came from, or, for a list no .rob file holds yet, under a name
    // the user chooses. True when it was written.
    bool save();
    // Saves the list under a name the user chooses (the dialog starts at the current one).
    bool saveAs();
    // True when the list may be replaced or dropped: it is unchanged, or saved now, or the user
    // lets it go. False when the user cancels (or the save does not happen): keep everything.
    bool settle();
    void openRecent(const QString& path);
    // Opens an example in place of the list, unnamed, after the same question as Open.
    void openExample(const QString& path);
    // The list (or, with `selectedOnly`, the chosen rows) as a .csv file, and one read into the list.
    void exportCsv(bool selectedOnly);
    void importCsv();

    RecoveryCopy* recovery() const { return recoveryCopy; }
    // At start: a list an earlier session left unsaved is offered back; the copy goes when the
    // user declines.
    void offerRecovery();
    // The session is ending: the list is kept in the recovery copy at once and, when the session
    // lets the program ask (`mayAsk`), settled as on a close. False when the user cancels the end.
    bool answerSessionEnd(bool mayAsk);

private:
    bool write(const QString& chosen);
    QString text(const char* key) const;
    int currentRow() const;

    ActionDocument* document;
    QTableView* table;
    const OnlineRun* online;
    DocumentNotices* notices;
    ToastTip* toast;
    EditorPrompts* prompts;
    RecoveryCopy* recoveryCopy;
    QString language;
};
