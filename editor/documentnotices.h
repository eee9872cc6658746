#pragma once
// What the action document's operations came to, told to the user in the window's language: a
// list edit moves the marker to the row it names and renews the total, a file or rows taken say
// so, and every refusal (with the row, cell or member it names) goes to the toast. It owns only
// the language; the document stays silent and the window shows the marker and the total.
#include <QObject>
#include <QString>

#include "editor/actiondocument.h"
#include "model/actionfile.h"

class ToastTip;

class DocumentNotices : public QObject {
    Q_OBJECT

public:
    DocumentNotices(const ActionDocument* document, ToastTip* toast, const QString& lan,
                    QObject* parent = nullptr);

    void setLanguage(const QString& lan) { language = lan; }
    // A refusal in the language of the moment, in English when the catalogue lacks its key.
    QString refusalText(const actionfile::Refusal& refusal) const;

    // A list edit: the marker and the total, or the refusal. True when the list changed.
    bool listResult(const ActionDocument::Result& result);
    // Opening or joining a file: the success toast with `successKey`, or why it was refused.
    void fileResult(const ActionDocument::Result& result, const char* successKey);
    // A paste or an import: the rows taken, or why not (`refusedKey` frames the reason).
    void rowsResult(const ActionDocument::Result& result, const char* refusedKey);
    // A file that could not be written: its path and why.
    void writeRefused(const ActionDocument::Result& result);
    // Whether every value of the list fits its message; if not, says why in an error toast.
    bool listFits();

signals:
    // The row a list edit names, to be marked and selected.
    void markRow(int row);
    // The list changed: its total duration is to be shown again.
    void listChanged();

private:
    QString text(const char* key) const;

    const ActionDocument* document;
    ToastTip* toast;
    QString language;
};
