/*
 * Edits a list of poses with undo and redo. An editing method checks its arguments, builds the
 * wanted list as a copy and passes it to commit, so a refused edit leaves the list, the history
 * and the mark untouched. commit stores the difference as a step; undo and redo replay steps on
 * the list itself, while reset swaps in new content without recording one. done splits the
 * history: steps below it can be undone, those from it on redone. marked is the current row, -1
 * when there is none, and travels with the steps.
 */
#include "model/actionlist.h"

#include <algorithm>

#include "model/actionfile.h"
#include "model/posemirror.h"
#include "model/rowretiming.h"

namespace {

// The count is checked as well as the range, since later code indexes servoPos by servo number.
// 500 and 2500 themselves pass.
bool poseFits(const ActionInfo& action) {
    if (action.servoPos.size() != ActionInfo::kServoCount) return false;
    return std::all_of(action.servoPos.cbegin(), action.servoPos.cend(),
                       [](int p) { return p >= actionfile::kMinPosition && p <= actionfile::kMaxPosition; });
}

bool posesFit(const QVector<ActionInfo>& actions) {
    return std::all_of(actions.cbegin(), actions.cend(), poseFits);
}

// Row -1 and zero counts tell the caller that no rows changed.
ActionList::Result outcome(ActionList::Outcome o) { return ActionList::Result{o, -1, 0, 0, 0}; }

// Going backwards swaps the two counts: undoing the deletion of one row reports 0 removed and 1
// inserted at change.first.
ActionList::Result changed(int row, const ListChange& change, bool forward) {
    const int removed = (forward ? change.removed : change.inserted).size();
    const int inserted = (forward ? change.inserted : change.removed).size();
    return ActionList::Result{ActionList::Outcome::Done, row, change.first, removed, inserted};
}

}  // namespace

// The 64-bit count makes the sum 64-bit too, so a huge count cannot overflow int and slip under
// the limit.
bool ActionList::hasRoomFor(qint64 count) const { return list.size() + count <= actionfile::kMaxActions; }

// The narrower range for add, insert and update: 0 to 65535, what a message carries. setDuration
// and setDurations take 1 to 3000000 instead.
bool ActionList::entryDurationFits(int duration) {
    return duration >= actionfile::kMinValue && duration <= actionfile::kMaxValue;
}

// Makes `after` the list and `row` the mark as one undoable step. When nothing differs it records
// no step and leaves the mark alone, so a caller that wants the mark moved anyway must do it
// itself, as move does.
ActionList::Result ActionList::commit(QVector<ActionInfo> after, int row) {
    const ListChange change = ListChange::between(list, after);
    if (change.isEmpty()) return outcome(Outcome::Unchanged);
    // A new edit drops the undone steps, which no longer match the list. With 5 steps of which 2
    // are undone, done is 3: the history is cut to 3, the new step becomes the fourth and done is
    // 4.
    history.resize(done);
    // Must come before marked is overwritten, because undo brings the old mark back from here.
    history.append(Step{change, marked, row});
    ++done;
    list = std::move(after);
    marked = row;
    return changed(row, change, true);
}

ActionList::Result ActionList::add(const ActionInfo& action) {
    if (!hasRoomFor(1)) return outcome(Outcome::ListFull);
    if (!entryDurationFits(action.duration)) return outcome(Outcome::DurationInvalid);
    if (!poseFits(action)) return outcome(Outcome::PositionInvalid);
    QVector<ActionInfo> after = list;
    after.append(action);
    // The row is taken before the list is handed over: arguments are evaluated in no set order.
    const int row = after.size() - 1;
    return commit(std::move(after), row);
}

ActionList::Result ActionList::insert(int row, const ActionInfo& action) {
    if (!hasRoomFor(1)) return outcome(Outcome::ListFull);
    if (!entryDurationFits(action.duration)) return outcome(Outcome::DurationInvalid);
    if (!poseFits(action)) return outcome(Outcome::PositionInvalid);
    // A row outside the list puts the pose at the front, unlike insertRows, which falls back to
    // the end. A row equal to the size appends.
    if (row < 0 || row > list.size()) row = 0;
    QVector<ActionInfo> after = list;
    after.insert(row, action);
    return commit(std::move(after), row);
}

ActionList::Result ActionList::update(int row, const ActionInfo& action) {
    if (row < 0 || row >= list.size()) return outcome(Outcome::Unchanged);
    if (!entryDurationFits(action.duration)) return outcome(Outcome::DurationInvalid);
    if (!poseFits(action)) return outcome(Outcome::PositionInvalid);
    QVector<ActionInfo> after = list;
    after[row] = action;
    // The row keeps its own curve; the one in `action` is ignored. setCurve is the way to change
    // it.
    after[row].curve = list[row].curve;
    return commit(std::move(after), row);
}

ActionList::Result ActionList::remove(int row) {
    if (row < 0 || row >= list.size()) return outcome(Outcome::Unchanged);
    QVector<ActionInfo> after = list;
    after.removeAt(row);
    // The mark stays at the same index, now the following row, or moves to the new last one. Of 5
    // rows, deleting row 1 marks 1 and deleting row 4 marks 3.
    const int mark = after.isEmpty() ? -1 : std::min(row, static_cast<int>(after.size()) - 1);
    return commit(std::move(after), mark);
}

// Swaps two rows whole, curves included. With a step beyond 1 the rows between them stay where
// they are.
ActionList::Result ActionList::move(int row, int step) {
    const int other = row + step;
    if (row < 0 || row >= list.size() || other < 0 || other >= list.size())
        return outcome(Outcome::Unchanged);
    QVector<ActionInfo> after = list;
    std::swap(after[row], after[other]);
    Result result = commit(std::move(after), other);
    // Two equal poses swapped change nothing, but the mark still follows the row.
    if (result.outcome == Outcome::Unchanged) marked = other;
    // An Unchanged result carries row -1, so the target row is filled in for both outcomes.
    result.row = other;
    return result;
}

ActionList::Result ActionList::setDuration(int row, int duration) {
    if (row < 0 || row >= list.size()) return outcome(Outcome::Unchanged);
    if (duration < 1 || duration > actionfile::kMaxDuration) return outcome(Outcome::DurationInvalid);
    QVector<ActionInfo> after = list;
    after[row].duration = duration;
    return commit(std::move(after), marked);
}

// All or nothing: one bad duration drops the copy with the values already written to it. In a list
// of 5, two durations from row 3 fit and three do not.
ActionList::Result ActionList::setDurations(int first, const QVector<int>& durations) {
    if (first < 0 || durations.isEmpty() || first + durations.size() > list.size())
        return outcome(Outcome::Unchanged);
    QVector<ActionInfo> after = list;
    for (int i = 0; i < durations.size(); ++i) {
        if (durations[i] < 1 || durations[i] > actionfile::kMaxDuration)
            return outcome(Outcome::DurationInvalid);
        after[first + i].duration = durations[i];
    }
    return commit(std::move(after), marked);
}

ActionList::Result ActionList::setPosition(int row, int servo, int position) {
    if (row < 0 || row >= list.size() || servo < 0 || servo >= list[row].servoPos.size())
        return outcome(Outcome::Unchanged);
    if (position < actionfile::kMinPosition || position > actionfile::kMaxPosition)
        return outcome(Outcome::PositionInvalid);
    QVector<ActionInfo> after = list;
    after[row].servoPos[servo] = position;
    return commit(std::move(after), marked);
}

ActionList::Result ActionList::insertRows(int row, const QVector<ActionInfo>& rows) {
    if (rows.isEmpty()) return outcome(Outcome::Unchanged);
    if (!hasRoomFor(rows.size())) return outcome(Outcome::ListFull);
    if (!posesFit(rows)) return outcome(Outcome::PositionInvalid);
    if (row < 0 || row > list.size()) row = list.size();
    // One splice: inserting row by row would move the rows behind the place once per row.
    QVector<ActionInfo> after;
    after.reserve(list.size() + rows.size());
    after << list.mid(0, row) << rows << list.mid(row);
    return commit(std::move(after), row);
}

ActionList::Result ActionList::removeRows(const QList<int>& rows) {
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    // A row given twice would otherwise be removed twice, the second time taking its neighbour.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.isEmpty() || sorted.first() < 0 || sorted.last() >= list.size())
        return outcome(Outcome::Unchanged);
    QVector<ActionInfo> after = list;
    // From the back, so that the smaller indices still point at the right rows. Rows 3, 1, 3
    // become 1, 3 and are removed as 3, then 1.
    for (int i = sorted.size() - 1; i >= 0; --i) after.removeAt(sorted[i]);
    // As deleting one row does: the row now in the first one's place, else the new last row.
    const int mark = after.isEmpty() ? -1 : std::min(sorted.first(), static_cast<int>(after.size()) - 1);
    return commit(std::move(after), mark);
}

ActionList::Result ActionList::mirror(const QList<int>& rows, std::bitset<ActionInfo::kServoCount> kept) {
    if (rows.isEmpty()) return outcome(Outcome::Unchanged);
    QVector<ActionInfo> after = list;
    for (int row : rows) {
        if (row < 0 || row >= list.size()) return outcome(Outcome::Unchanged);
        // Reads from the unedited list, so a row given twice is mirrored once and not turned back.
        if (!posemirror::mirrorPositions(list[row].servoPos, &after[row].servoPos))
            return outcome(Outcome::MirrorRefused);
        // Kept servos get their old position back after the whole pose has been mirrored.
        for (int servo = 0; servo < ActionInfo::kServoCount; ++servo)
            if (kept.test(servo)) after[row].servoPos[servo] = list[row].servoPos[servo];
    }
    return commit(std::move(after), marked);
}

ActionList::Result ActionList::setCurve(const QList<int>& rows, const Curve& curve) {
    if (rows.isEmpty()) return outcome(Outcome::Unchanged);
    QVector<ActionInfo> after = list;
    for (int row : rows) {
        if (row < 0 || row >= list.size()) return outcome(Outcome::Unchanged);
        after[row].curve = curve;
    }
    return commit(std::move(after), marked);
}

// Both take the rows as a table's selection gives them; a row outside the list refuses the edit.
ActionList::Result ActionList::scaleDurations(const QList<int>& rows, int factor) {
    if (rows.isEmpty() || factor < rowretiming::kMinFactor || factor > rowretiming::kMaxFactor)
        return outcome(Outcome::Unchanged);
    for (int row : rows)
        if (row < 0 || row >= list.size()) return outcome(Outcome::Unchanged);
    return commit(rowretiming::scaledRows(list, rows, factor), marked);
}

ActionList::Result ActionList::reverseRows(const QList<int>& rows) {
    for (int row : rows)
        if (row < 0 || row >= list.size()) return outcome(Outcome::Unchanged);
    return commit(rowretiming::reversedRows(list, rows), marked);
}

ActionList::Result ActionList::join(const QVector<ActionInfo>& actions) {
    if (actions.isEmpty()) return outcome(Outcome::Unchanged);
    if (!hasRoomFor(actions.size())) return outcome(Outcome::ListFull);
    if (!posesFit(actions)) return outcome(Outcome::PositionInvalid);
    // The new rows go to the end, but the mark goes to the first row of the whole list.
    return commit(list + actions, 0);
}

ActionList::Result ActionList::replace(const QVector<ActionInfo>& actions) {
    if (actions.size() > actionfile::kMaxActions) return outcome(Outcome::ListFull);
    if (!posesFit(actions)) return outcome(Outcome::PositionInvalid);
    // Going through commit makes opening another list undoable, unlike reset.
    Result result = commit(actions, actions.isEmpty() ? -1 : 0);
    markClean();
    if (result.outcome == Outcome::Unchanged) result.row = marked;
    return result;
}

ActionList::Result ActionList::undo() {
    if (!canUndo()) return outcome(Outcome::Unchanged);
    const Step& step = history[done - 1];
    // A step that no longer fits the list makes its neighbours useless as well, so the whole
    // history goes.
    if (!step.change.revert(list)) {
        history.clear();
        done = 0;
        return outcome(Outcome::HistoryLost);
    }
    --done;
    // Capped to the last row, which also gives -1 for an empty list.
    marked = std::min(step.rowBefore, static_cast<int>(list.size()) - 1);
    return changed(marked, step.change, false);
}

ActionList::Result ActionList::redo() {
    if (!canRedo()) return outcome(Outcome::Unchanged);
    const Step& step = history[done];
    if (!step.change.apply(list)) {
        history.clear();
        done = 0;
        return outcome(Outcome::HistoryLost);
    }
    ++done;
    marked = std::min(step.rowAfter, static_cast<int>(list.size()) - 1);
    return changed(marked, step.change, true);
}

void ActionList::reset(const QVector<ActionInfo>& actions) {
    list = actions;
    history.clear();
    done = 0;
    // A mark still inside the new list is kept; otherwise it goes to the first row, or to -1 when
    // there is none.
    if (marked >= list.size()) marked = list.isEmpty() ? -1 : 0;
}
