#pragma once
// The time line of a list played at its durations, as the robot plays it: action i takes its
// duration to move in a straight line (every servo at an even pace) from the pose before it to its
// own pose; an action with a curve is played as the pieces it is sent as (model/actionpieces.h),
// each of them a straight line, so that what is seen is what the robot does.
//
// Where it starts: the preview has no robot to ask for its present pose, so the list starts at its
// first pose, and the first action's duration is spent holding it (the robot, told to go to a
// pose it already holds, stays there for that time). The time line is therefore the sum of all
// durations, the editor's total, and action i runs from the sum of the durations before it to
// that sum plus its own.
#include <QVector>
#include <QtGlobal>

#include "kinematics/robotmodel.h"
#include "model/actioninfo.h"
#include "model/actionpieces.h"

namespace kinematics {

class Timeline {
public:
    Timeline() = default;
    // `step` is the longest piece of a curve, as the list is sent with.
    explicit Timeline(const QVector<ActionInfo>& actions, int step = pieces::kDefaultStep);

    int rowCount() const { return actions_.size(); }
    // The sum of all durations, in milliseconds (64 bits: 65,535 rows of 3,000,000 ms each).
    qint64 total() const { return ends_.isEmpty() ? 0 : ends_.last(); }
    // When row `row` starts, and ends (its start plus its duration); 0 outside the list.
    qint64 rowStart(int row) const;
    qint64 rowEnd(int row) const;

    // The row being played at `ms`: the first row whose span [start, end) holds it; a row of
    // duration 0 is passed at once and so never holds a time. Before 0 the first row, at or after
    // the end the last row; -1 for an empty list.
    int rowAt(qint64 ms) const;
    // The pose at `ms`: the blend from the row before rowAt(ms) (the first row's own pose for row 0)
    // to that row's pose, by the fraction of its duration gone; for a row with a curve, the blend
    // within the piece that holds `ms`. At or after the end the last pose, for an empty list every
    // servo at the centre.
    Positions poseAt(qint64 ms) const;

private:
    // The list itself (shared, not copied); a pose is converted when it is asked for.
    QVector<ActionInfo> actions_;
    QVector<qint64> ends_;
    int step_ = pieces::kDefaultStep;
};

}  // namespace kinematics
