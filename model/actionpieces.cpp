/*
 * Turns an action list into the straight-line messages that carry it, or only counts them.
 * expand() gives split() each action after the first together with the pose of the action before
 * it; split() fixes the number of pieces, then asks pieceEndPose() for the pose at each boundary.
 * The counting functions go through countOf() instead, which repeats the first-row, linear and
 * zero-duration cases, so a change to those cases belongs in both paths. Nothing is kept between
 * calls.
 */
#include "model/actionpieces.h"

#include <algorithm>
#include <cmath>

namespace pieces {

int clampStep(int step) { return std::min(kMaxStep, std::max(kMinStep, step)); }

int countOf(const QVector<ActionInfo>& actions, int index, int step) {
    const ActionInfo& action = actions.at(index);
    if (index == 0 || action.curve.isLinear() || action.duration <= 0) return 1;
    return static_cast<int>(pieceCount(action.duration, step));
}

qint64 pieceCount(qint64 duration, int step) {
    const qint64 s = clampStep(step);
    // Rounds up: 130 ms at step 50 gives (130 + 49) / 50 = 3. The clamped step also rules out a
    // division by zero.
    return std::max<qint64>(1, (duration + s - 1) / s);
}

int positionOnCurve(int from, int to, double share) {
    double pos = from + (to - from) * share;
    // Must come before the clamp, whose comparisons would turn a NaN into the lowest position
    // rather than the target.
    if (std::isnan(pos)) pos = to;
    pos = std::min<double>(actionfile::kMaxPosition, std::max<double>(actionfile::kMinPosition, pos));
    return static_cast<int>(std::lround(pos));
}

double pieceShare(const ActionInfo& action, qint64 count, qint64 j) {
    const qint64 duration = action.duration;
    // Keeps a zero duration out of the division below, and ends the last piece at exactly 1
    // whatever the curve yields there.
    if (duration <= 0 || j >= count) return 1.0;
    return curves::progress(action.curve, static_cast<double>(pieceEnd(duration, count, j)) / duration);
}

QVector<int> pieceEndPose(const QVector<int>& from, const ActionInfo& action, qint64 count, qint64 j) {
    // Poses of different sizes cannot be paired servo by servo, so the target is taken whole.
    if (j >= count || from.size() != action.servoPos.size()) return action.servoPos;
    const double share = pieceShare(action, count, j);
    QVector<int> pose(action.servoPos.size());
    for (int i = 0; i < pose.size(); ++i) pose[i] = positionOnCurve(from[i], action.servoPos[i], share);
    return pose;
}

QVector<ActionInfo> split(const QVector<int>& from, const ActionInfo& action, int step) {
    if (action.curve.isLinear() || action.duration <= 0 || from.size() != action.servoPos.size()) {
        ActionInfo plain = action;
        plain.curve = Curve();
        return {plain};
    }
    const qint64 duration = action.duration;
    const qint64 k = pieceCount(duration, step);
    QVector<ActionInfo> result;
    result.reserve(static_cast<int>(k));
    qint64 before = 0;
    for (qint64 j = 1; j <= k; ++j) {
        const qint64 end = pieceEnd(duration, k, j);
        ActionInfo piece;
        // The difference of two rounded boundaries, so rounding never accumulates: 130 ms in 3
        // pieces ends at 43, 86 and 130, giving 43, 43 and 44.
        piece.duration = static_cast<int>(end - before);
        piece.servoPos = pieceEndPose(from, action, k, j);
        result.append(piece);
        before = end;
    }
    return result;
}

Expansion expand(const QVector<ActionInfo>& actions, int step) {
    Expansion e;
    for (int i = 0; i < actions.size(); ++i) {
        const ActionInfo& action = actions.at(i);
        QVector<ActionInfo> made;
        if (i == 0) {
            // No pose before it to start a curve from: the robot moves from wherever it is.
            ActionInfo plain = action;
            plain.curve = Curve();
            made.append(plain);
        } else {
            made = split(actions.at(i - 1).servoPos, action, step);
        }
        for (const ActionInfo& piece : made) {
            e.pieces.append(piece);
            e.rowOf.append(i);
        }
    }
    return e;
}

qint64 messageCount(const QVector<ActionInfo>& actions, int step) {
    qint64 total = 0;
    for (int i = 0; i < actions.size(); ++i) total += countOf(actions, i, step);
    return total;
}

QVector<int> rowsOfPieces(const QVector<ActionInfo>& actions, int step) {
    QVector<int> rows;
    for (int i = 0; i < actions.size(); ++i) {
        const int n = countOf(actions, i, step);
        // Counts of 1, 3 and 1 give rows 0, 1, 1, 1, 2.
        for (int j = 0; j < n; ++j) rows.append(i);
    }
    return rows;
}

QString checkSending(const QVector<ActionInfo>& actions, int step, actionfile::Refusal* refusal) {
    const QString invalid = checkActions(actions, refusal);
    if (!invalid.isEmpty()) return invalid;
    qint64 total = 0;
    for (int i = 0; i < actions.size(); ++i) {
        total += countOf(actions, i, step);
        // Tested after each action, so `i` is the one that crosses the limit; the refusal names it
        // counting from 1.
        if (total > actionfile::kMaxValue) {
            const actionfile::Refusal r{QStringLiteral("send_too_many_pieces"),
                                        {QString::number(i + 1), QString::number(actionfile::kMaxValue)}};
            if (refusal) *refusal = r;
            return r.english();
        }
    }
    return QString();
}

}  // namespace pieces
