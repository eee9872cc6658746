#pragma once
// The action group being edited: owns the actions, the marked row, the undo/redo history (as
// splices) and the rules every edit obeys; knows nothing of a table or a window. Each edit returns
// a plain result that the window turns into text.
#include <QList>
#include <QVector>
#include <bitset>

#include "model/actioninfo.h"
#include "model/listchange.h"

class ActionList {
public:
    enum class Outcome {
        Done,
        Unchanged,        // nothing to do (no row to act on, a move past an end, the same value)
        ListFull,         // the list would hold more than actionfile::kMaxActions actions
        DurationInvalid,  // a new pose's duration that a message cannot carry (0 to 65535)
        PositionInvalid,  // a position outside 500 to 2500, or a pose without 18 positions
        MirrorRefused,    // a pose whose mirror image cannot be carried
        HistoryLost,      // the history no longer fits the list; it has been dropped
    };
    struct Result {
        Outcome outcome = Outcome::Unchanged;
        int row = -1;  // the row to mark afterwards (-1: leave the mark)
        // What changed, for a view to follow: from `first`, `removed` rows gave way to `inserted`.
        int first = 0;
        int removed = 0;
        int inserted = 0;
        bool ok() const { return outcome == Outcome::Done; }
    };

    const QVector<ActionInfo>& actions() const { return list; }
    int size() const { return list.size(); }
    bool isEmpty() const { return list.isEmpty(); }
    const ActionInfo& at(int row) const { return list.at(row); }

    // The row the user has marked; edits record it so that undo marks it again.
    int markedRow() const { return marked; }
    void setMarkedRow(int row) { marked = row; }

    // Whether `count` more actions fit.
    bool hasRoomFor(qint64 count) const;
    // Whether a duration may be taken from the entry for a new or updated pose (two bytes).
    static bool entryDurationFits(int duration);

    // Appends a pose; marks it.
    Result add(const ActionInfo& action);
    // Puts a pose before `row` (the first place when `row` is not a row or the end); marks it.
    Result insert(int row, const ActionInfo& action);
    // Replaces the pose and the duration of `row`; its curve stays (the cards know none).
    Result update(int row, const ActionInfo& action);
    // Removes `row`; marks the row now in its place, else the new last one.
    Result remove(int row);
    // Swaps `row` with its neighbour `step` rows away (-1 up, +1 down); marks where it went.
    Result move(int row, int step);
    // A duration typed into the table (1 to 3,000,000, as its cell takes it).
    Result setDuration(int row, int duration);
    // The durations of the rows from `first` on set in one step (a snap to a song's beats); each
    // 1 to 3,000,000 as the table's cell takes it.
    Result setDurations(int first, const QVector<int>& durations);
    // The position of servo `servo` (0 for ID 1) typed into the table (500 to 2500, as a card
    // takes it).
    Result setPosition(int row, int servo, int position);
    // Several poses put before `row` in one step (a paste); marks the first.
    Result insertRows(int row, const QVector<ActionInfo>& rows);
    // Several rows removed in one step (a cut); `rows` ascending.
    Result removeRows(const QList<int>& rows);
    // The rows' poses mirrored left for right, all or none; the servos in `kept` (bit 0 for ID 1)
    // keep each row's own positions.
    Result mirror(const QList<int>& rows, std::bitset<ActionInfo::kServoCount> kept = {});
    // The rows' curve set to `curve`, in one step.
    Result setCurve(const QList<int>& rows, const Curve& curve);
    // The rows' durations times `factor` thousandths, rounded and clamped (see rowretiming), in
    // one step.
    Result scaleDurations(const QList<int>& rows, int factor);
    // The rows' order reversed among their own places (see rowretiming), in one step.
    Result reverseRows(const QList<int>& rows);
    // A file's actions after the list (joining); marks the first row.
    Result join(const QVector<ActionInfo>& actions);
    // The list replaced by a file's actions (opening); marks the first row. Clean afterwards.
    Result replace(const QVector<ActionInfo>& actions);

    // Takes back the last edit or makes it again; marks the row marked before or after it.
    bool canUndo() const { return done > 0; }
    bool canRedo() const { return done < history.size(); }
    Result undo();
    Result redo();
    int undoCount() const { return done; }

    // The list differs from the one last saved or opened (from the empty list before either).
    bool isModified() const { return list != clean; }
    void markClean() { clean = list; }
    void markClean(const QVector<ActionInfo>& saved) { clean = saved; }

    // Sets the list without a history step; the history is dropped. For a list put together by
    // other means than an edit.
    void reset(const QVector<ActionInfo>& actions);

private:
    struct Step {
        ListChange change;
        int rowBefore = -1;
        int rowAfter = -1;
    };
    // Makes `after` the list as one history step, marking `row`.
    Result commit(QVector<ActionInfo> after, int row);

    QVector<ActionInfo> list;
    QVector<ActionInfo> clean;
    QVector<Step> history;
    int done = 0;  // history[0, done) has been made; the rest can be made again
    int marked = -1;
};
