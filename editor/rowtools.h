#pragma once
// The list's tools over the table beyond the form's buttons: undo and redo of every list change,
// the chosen rows copied, cut and pasted through the clipboard, mirrored, given a curve, their
// durations scaled and their order reversed. Pasted and mirrored rows keep the locked servos. A text field of
// the window that has the keyboard keeps its own undo and clipboard keys, and nothing here changes the list
// while an online run plays it. What each came to is told by the document's notices.
#include <QList>
#include <QObject>

struct Curve;
class ActionDocument;
class DocumentNotices;
class EditorPrompts;
class OnlineRun;
class QTableView;
class ServoPanel;
class ToastTip;

class RowTools : public QObject {
    Q_OBJECT

public:
    // `window` is whose text fields take the keys first; `table` shows the document's list.
    RowTools(QWidget* window, QTableView* table, ActionDocument* document, const OnlineRun* online,
             DocumentNotices* notices, ToastTip* toast, EditorPrompts* prompts, const ServoPanel* cards,
             QObject* parent = nullptr);

    void undo();
    void redo();
    void copy();
    void cut();
    void paste();
    void mirror();
    // The chosen rows take `curve`, in one undo step.
    void setCurve(const Curve& curve);
    // The chosen rows' durations scaled by the factor the user picks, in one undo step.
    void scaleDurations();
    // The chosen rows' order reversed among their own places, in one undo step.
    void reverseRows();

private:
    // The rows chosen in the table: the selected ones in order, else the current one.
    QList<int> chosen() const;
    int currentRow() const;
    bool putOnClipboard(const QList<int>& rows);
    // Runs an edit of the chosen rows and keeps them chosen afterwards, for the next tool.
    template <typename Edit>
    void editChosen(Edit edit);

    QWidget* window;
    QTableView* table;
    ActionDocument* document;
    const OnlineRun* online;
    DocumentNotices* notices;
    ToastTip* toast;
    EditorPrompts* prompts;
    const ServoPanel* cards;
};
