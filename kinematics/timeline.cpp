#include "kinematics/timeline.h"

#include <algorithm>

namespace kinematics {

Timeline::Timeline(const QVector<ActionInfo>& actions, int step) : actions_(actions), step_(step) {
    ends_.reserve(actions.size());
    qint64 end = 0;
    for (const ActionInfo& action : actions) {
        end += std::max(0, action.duration);
        ends_.append(end);
    }
}

qint64 Timeline::rowStart(int row) const {
    if (row <= 0 || row >= ends_.size()) return 0;
    return ends_[row - 1];
}

qint64 Timeline::rowEnd(int row) const {
    if (row < 0 || row >= ends_.size()) return 0;
    return ends_[row];
}

int Timeline::rowAt(qint64 ms) const {
    if (ends_.isEmpty()) return -1;
    // The first end beyond ms is the row whose span holds it (a zero span's end equals its start).
    const auto it = std::upper_bound(ends_.begin(), ends_.end(), ms);
    if (it == ends_.end()) return ends_.size() - 1;
    return int(it - ends_.begin());
}

Positions Timeline::poseAt(qint64 ms) const {
    if (actions_.isEmpty()) return centrePositions();
    if (ms >= total()) return toPositions(actions_.last().servoPos);
    const int row = rowAt(ms);
    const ActionInfo& action = actions_[row];
    const QVector<int>& before = actions_[std::max(0, row - 1)].servoPos;
    const qint64 start = rowStart(row);
    const qint64 span = ends_[row] - start;
    if (span <= 0) return toPositions(action.servoPos);
    const qint64 gone = std::clamp<qint64>(ms - start, 0, span);
    Positions from = toPositions(before);
    Positions to = toPositions(action.servoPos);
    qint64 pieceStart = 0;
    qint64 pieceEnd = span;
    // The first row is sent as one message whatever its curve (there is no pose before it).
    if (row > 0 && !action.curve.isLinear()) {
        // The piece that holds `gone`: the first whose end lies beyond it.
        const qint64 count = pieces::pieceCount(span, step_);
        qint64 j = std::clamp<qint64>(gone * count / span + 1, 1, count);
        while (j > 1 && pieces::pieceEnd(span, count, j - 1) > gone) --j;
        while (j < count && pieces::pieceEnd(span, count, j) <= gone) ++j;
        pieceStart = pieces::pieceEnd(span, count, j - 1);
        pieceEnd = pieces::pieceEnd(span, count, j);
        if (j > 1) from = toPositions(pieces::pieceEndPose(before, action, count, j - 1));
        to = toPositions(pieces::pieceEndPose(before, action, count, j));
    }
    const double f = double(gone - pieceStart) / double(pieceEnd - pieceStart);
    Positions out;
    for (size_t i = 0; i < out.size(); ++i) out[i] = from[i] + (to[i] - from[i]) * f;
    return out;
}

}  // namespace kinematics
