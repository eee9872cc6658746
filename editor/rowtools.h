#pragma once
// The list's tools over the table beyond the form's buttons: undo and redo of every list change,
// the chosen rows copied, cut and pasted through the clipboard, mirrored, and given a curve. A text field of
// the window that has the keyboard keeps its own undo and clipboard keys, and nothing here changes the list
// while an online run plays it. What each came to is told by the document's notices.
#include <QList>
#include <QObject>

struct Curve;
class ActionDocument;
class DocumentNotices;
class OnlineRun;
class QTableView;
class ToastTip;

class RowTools : public QObject {
    Q_OBJECT

public:
    // `window` is whose text fields take the keys first; `table` shows the document's list.
    RowTools(QWidget* window, QTableView* table, ActionDocument* document, const OnlineRun* online,
             DocumentNotices* notices, ToastTip* toast, QObject* parent = nullptr);

    void undo();
    void redo();
    void copy();
    void cut();
    void paste();
    void mirror();
    // The chosen rows take `curve`, in one undo step.
    void setCurve(const Curve& curve);

private:
    // The rows chosen in the table: the selected ones in order, else the current one.
    QList<int> chosen() const;
    int currentRow() const;
    bool putOnClipboard(const QList<int>& rows);

    QWidget* window;
    QTableView* table;
    ActionDocument* document;
    const OnlineRun* online;
    DocumentNotices* notices;
    ToastTip* toast;
};
