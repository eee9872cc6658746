#pragma once
// The editor's file workflow over the action document: opening, joining and saving .rob files,
// the list or the chosen rows as a .csv file and one read into the list, the recent files, and no
// unsaved work dropped without a question. The questions (which path, keep the changes?) and the
// information boxes are the window's, given as functions; the outcomes are told by the document's
// notices. Nothing happens while an online run plays the list.
#include <QObject>
#include <QString>
#include <functional>

class ActionDocument;
class DocumentNotices;
class OnlineRun;
class QTableView;
class ToastTip;

class DocumentFiles : public QObject {
    Q_OBJECT

public:
    enum class UnsavedAnswer { Save, Discard, Cancel };
    struct Dialogs {
        std::function<QString(const QString& caption)> openPath;
        std::function<QString(const QString& caption)> savePath;
        // A .csv file to write (`save`) or to read.
        std::function<QString(bool save, const QString& caption)> csvPath;
        std::function<void(const QString& title, const QString& text)> information;
        std::function<UnsavedAnswer()> askUnsaved;
    };

    DocumentFiles(ActionDocument* document, QTableView* table, const OnlineRun* online,
                  DocumentNotices* notices, ToastTip* toast, Dialogs dialogs, QObject* parent = nullptr);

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
    // Opens an example in place of the list, unnamed, after the same question as Open.
    void openExample(const QString& path);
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
    Dialogs dialogs;
    QString language;
};
