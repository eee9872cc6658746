#pragma once
// The action table and the editing panel below it: the table as a view over the document's list
// (its model, columns, delegates and look), the marked and current row, the total duration, and
// the edits of the buttons and the table (add, update, insert, delete, the moves, a typed
// duration, a row loaded into the cards). Nothing here edits the list while an online run plays it.
#include <QObject>
#include <QString>
#include <QVector>

#include "model/actioninfo.h"

class ActionDocument;
class ActionTableModel;
class DocumentNotices;
class EditorPreview;
class NumberEdit;
class OnlineRun;
class QLabel;
class QModelIndex;
class QTableView;
class RobotCommands;
class ServoPanel;
class ToastTip;

class ActionListPanel : public QObject {
    Q_OBJECT

public:
    // The widgets of the form this panel drives.
    struct Widgets {
        QTableView* table;
        // The duration for new and updated poses.
        NumberEdit* duration;
        QLabel* total;
    };
    // The objects behind the window it works with.
    struct Objects {
        ActionDocument* document;
        DocumentNotices* notices;
        ServoPanel* cards;
        RobotCommands* commands;
        const OnlineRun* online;
        EditorPreview* preview;
        ToastTip* toast;
    };

    ActionListPanel(const Widgets& widgets, const Objects& objects, const QString& lan,
                    QObject* parent = nullptr);

    ActionTableModel* model() const { return tableModel; }
    void setLanguage(const QString& lan) { language = lan; }
    // The two header sections that carry language keys, in `lan`; a key that neither language
    // holds leaves the section's text.
    void retextHeaders(const QString& lan);

    // Puts a list in place without an undo step (the history is dropped) and shows it.
    void setActions(const QVector<ActionInfo>& actions);
    // Takes a whole file's text into the list, replacing it or appending to it (`intergrate`).
    // False, with the list, the table, the marker and the total untouched, when the text is
    // refused; `error` then says why.
    bool openActionFileUpdate(const QString& fileStr, bool intergrate, QString* error = nullptr);
    void deleteAllAction();
    // Marks `row` and makes it the one selected row (a row outside the list takes the marker away).
    void setSelectCurrentRow(int row);
    void updateTableByActions();
    void updateTotalDuration();
    // The row of the table's current cell, or -1.
    int currentRow() const;

    void addAction();
    void updateAction();
    void insertAction();
    void deleteAction();
    void moveUpAction();
    void moveDownAction();
    void resetServos();
    // The cards' pose mirrored left for right and sent, or the refusal in a toast.
    void mirrorSliders();
    void tableCellChanged(int row, int column);
    void actionSelect(const QModelIndex& index);
    // A duration the user committed in the table's duration cell of `row`.
    void tableChanged(int row, int duration);
    // Loads the pose of a row into the cards and sends it with the row's duration.
    void updateSlidersByValue(int index);

private:
    QString text(const char* key) const;
    int duration() const;
    bool runningOnline() const;

    Widgets form;
    Objects parts;
    ActionTableModel* tableModel;
    QString language;
};
