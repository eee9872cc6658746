/*
 * Turns the action list into lines on a plot, and mouse places and moves back into rows, positions
 * and durations. Nothing is kept between calls: the caller holds the row ends and must bring them
 * up to date after a change of the list before asking anything else with them. For painting,
 * visibleRows picks the rows, servoPath gives their vertices in milliseconds and toPixels thins
 * these to the pixels there are. For the mouse, hitPoint finds the point, dragAxis settles the
 * direction and the new value is worked out from the one the drag started with.
 */
#include "editor/curvesgeometry.h"

#include <algorithm>
#include <cmath>

#include "model/actionfile.h"
#include "model/actionpieces.h"

namespace curvesgeometry {

namespace {

constexpr double kSpan = actionfile::kMaxPosition - actionfile::kMinPosition;
// One notch of the wheel scrolls this many pixels, and zooms by this factor.
constexpr double kScrollPixels = 60.0;
constexpr double kZoomPerNotch = 1.25;

int positionOf(const QVector<ActionInfo>& actions, int row, int servo) {
    return actions.at(row).servoPos.value(servo, ActionInfo::kCentrePosition);
}

}  // namespace

// The inverse of yOf, not limited to the plot's range: with `top` 0 and `bottom` 100, y 50 gives
// 500 + 50 * 2000 / 100 = 1500. A plot without height gives the lowest position rather than a
// division by zero.
double positionAt(const Plot& plot, double y) {
    const double height = plot.bottom - plot.top;
    if (height <= 0) return actionfile::kMinPosition;
    return actionfile::kMinPosition + (plot.bottom - y) * kSpan / height;
}

QVector<qint64> rowEnds(const QVector<ActionInfo>& actions) {
    QVector<qint64> ends;
    updateRowEnds(actions, 0, &ends);
    return ends;
}

// Sums on from the last end that still holds: with ends 100, 300, 600 and row 1 cut from 200 to
// 50, `from` 1 starts at 100 and gives 150 and 450. A `from` beyond the old ends is pulled back,
// so that no row is left without its sum.
void updateRowEnds(const QVector<ActionInfo>& actions, int from, QVector<qint64>* ends) {
    from = std::clamp(from, 0, std::min(int(actions.size()), int(ends->size())));
    ends->resize(actions.size());
    qint64 end = from > 0 ? ends->at(from - 1) : 0;
    for (int i = from; i < actions.size(); ++i) {
        // A negative duration counts as none, so the ends never fall, which the binary searches
        // below rely on.
        end += std::max(0, actions.at(i).duration);
        (*ends)[i] = end;
    }
}

// With ends 100, 300, 600 the span 150 to 350 gives rows 1 and 2, as row 2 is under way at 350. A
// span past the last end gives first 3 and last 2, which is empty.
RowSpan visibleRows(const QVector<qint64>& ends, double fromMs, double toMs) {
    // Nothing is travelled before the list's start.
    if (ends.isEmpty() || toMs < fromMs || toMs < 0) return {};
    const int first = int(std::lower_bound(ends.begin(), ends.end(), fromMs) - ends.begin());
    // The first row ending past the span still travels within it, from the end of the row before.
    const int after = int(std::upper_bound(ends.begin(), ends.end(), toMs) - ends.begin());
    return {first, std::min(after, int(ends.size()) - 1)};
}

// With the same ends, 150 to 350 gives row 1 alone, and 310 to 350 gives first 2 and last 1, which
// is empty.
RowSpan rowsEndingWithin(const QVector<qint64>& ends, double fromMs, double toMs) {
    if (ends.isEmpty() || toMs < fromMs) return {};
    const int first = int(std::lower_bound(ends.begin(), ends.end(), fromMs) - ends.begin());
    const int after = int(std::upper_bound(ends.begin(), ends.end(), toMs) - ends.begin());
    return {first, after - 1};
}

// A time exactly on an end belongs to a later row, and rows of no duration are passed over: with
// ends 100, 100, 300, the time 100 is in row 2.
int rowAt(const QVector<qint64>& ends, double ms) {
    if (ends.isEmpty()) return -1;
    const int row = int(std::upper_bound(ends.begin(), ends.end(), ms) - ends.begin());
    return std::min(row, int(ends.size()) - 1);
}

QVector<QPointF> servoPath(const QVector<ActionInfo>& actions, const QVector<qint64>& ends, int servo,
                           RowSpan rows, int step, double minMsApart) {
    QVector<QPointF> path;
    rows.first = std::max(rows.first, 0);
    rows.last = std::min(rows.last, int(std::min(actions.size(), ends.size())) - 1);
    if (rows.isEmpty()) return path;
    path.reserve(rows.last - rows.first + 2);
    int row = rows.first;
    if (row == 0) {
        // Nothing before the first row: the robot is taken to hold its pose from the start.
        path << QPointF(0, positionOf(actions, 0, servo)) << QPointF(ends[0], positionOf(actions, 0, servo));
        ++row;
    } else {
        path << QPointF(ends[row - 1], positionOf(actions, row - 1, servo));
    }
    for (; row <= rows.last; ++row) {
        const ActionInfo& action = actions.at(row);
        const int to = positionOf(actions, row, servo);
        if (!action.curve.isLinear() && action.duration > 0) {
            const int from = positionOf(actions, row - 1, servo);
            const qint64 count = pieces::pieceCount(action.duration, step);
            const double pieceMs = double(action.duration) / double(count);
            // If a 200 ms row has 10 pieces of 20 ms and 50 ms are asked for, the stride is 3 and
            // pieces 3, 6 and 9 are kept. The row's own end is added after the loop whatever the
            // stride.
            const qint64 stride = pieceMs >= minMsApart ? 1 : qint64(std::ceil(minMsApart / pieceMs));
            const double start = double(ends[row - 1]);
            for (qint64 j = stride; j < count; j += stride) {
                path << QPointF(start + double(pieces::pieceEnd(action.duration, count, j)),
                                pieces::positionOnCurve(from, to, pieces::pieceShare(action, count, j)));
            }
        }
        path << QPointF(ends[row], to);
    }
    return path;
}

// Relies on the path running forward in time, so that the vertices of one column follow each
// other. The vertex that opens the next column is already converted when the inner loop stops, and
// is carried over in `next`. On screen y grows downwards, so `low` is the largest y.
QPolygonF toPixels(const Plot& plot, const QVector<QPointF>& path) {
    QPolygonF out;
    out.reserve(std::min<int>(path.size(), int(plot.width) * 4 + 8));
    int i = 0;
    QPointF next = path.isEmpty() ? QPointF() : QPointF(plot.axis.x(path[0].x()), yOf(plot, path[0].y()));
    while (i < path.size()) {
        const QPointF first = next;
        const double column = std::floor(first.x());
        QPointF low = first, high = first, last = first;
        int lowAt = i, highAt = i;
        int j = i + 1;
        for (; j < path.size(); ++j) {
            next = QPointF(plot.axis.x(path[j].x()), yOf(plot, path[j].y()));
            if (std::floor(next.x()) != column) break;
            if (next.y() > low.y()) low = next, lowAt = j;
            if (next.y() < high.y()) high = next, highAt = j;
            last = next;
        }
        // The column's first vertex, its extremes in the order they were reached, and its last.
        const int lastAt = j - 1;
        out << first;
        const bool lowFirst = lowAt <= highAt;
        const int a = lowFirst ? lowAt : highAt;
        const int b = lowFirst ? highAt : lowAt;
        if (a != i && a != lastAt) out << (lowFirst ? low : high);
        if (b != a && b != i && b != lastAt) out << (lowFirst ? high : low);
        if (lastAt != i) out << last;
        i = j;
    }
    return out;
}

Hit hitPoint(const Plot& plot, const QVector<ActionInfo>& actions, const QVector<qint64>& ends,
             const QVector<int>& servos, QPointF at, double radius) {
    Hit hit;
    // Past the plot's right edge nothing is drawn, so nothing is caught there either.
    if (at.x() < -radius || at.x() > plot.width) return hit;
    const RowSpan rows = rowsEndingWithin(ends, plot.axis.ms(at.x() - radius),
                                          plot.axis.ms(std::min(at.x() + radius, plot.width)));
    double best = radius * radius;
    // Lower than any order, so that a point at exactly the radius still counts: 3 across and 4
    // down give 25, equal to `best` for radius 5. Further ties go to the servo later in the order,
    // and for one servo to the later row.
    int bestOrder = -1;
    for (int row = rows.first; row <= rows.last && row < actions.size(); ++row) {
        const double x = plot.axis.x(double(ends[row]));
        for (int order = 0; order < servos.size(); ++order) {
            const double dx = x - at.x();
            const double dy = yOf(plot, positionOf(actions, row, servos[order])) - at.y();
            const double d = dx * dx + dy * dy;
            if (d < best || (d == best && order >= bestOrder)) {
                best = d;
                bestOrder = order;
                hit = {row, servos[order]};
            }
        }
    }
    return hit;
}

DragAxis dragAxis(QPointF moved, double threshold) {
    const double dx = std::abs(moved.x());
    const double dy = std::abs(moved.y());
    if (std::max(dx, dy) < threshold) return DragAxis::Undecided;
    return dy >= dx ? DragAxis::Position : DragAxis::Time;
}

// On a plot 100 pixels high, 10 pixels down take 10 * 2000 / 100 = 200 off, so 1500 becomes 1300.
int draggedPosition(const Plot& plot, int start, double dy) {
    const double height = plot.bottom - plot.top;
    const double moved = height > 0 ? dy * kSpan / height : 0.0;
    const long position = std::lround(start - moved);
    return int(std::clamp<long>(position, actionfile::kMinPosition, actionfile::kMaxPosition));
}

// The whole duration is snapped, not the move: 205 dragged 3 pixels at 4 ms each is 217 and
// becomes 220.
int draggedDuration(const TimeAxis& axis, int start, double dx) {
    const double raw = double(start) + dx * axis.msPerPixel;
    const double snapped = std::round(raw / kDurationSnap) * kDurationSnap;
    return int(std::clamp<double>(snapped, kDurationSnap, actionfile::kMaxDuration));
}

// The candidates are tried in rising order, so the first that fits is the shortest: 3 ms a pixel
// and 90 pixels want 270 and get 500.
qint64 tickStepMs(double msPerPixel, double minPixels) {
    const double wanted = std::max(1.0, msPerPixel * minPixels);
    for (qint64 power = 1;; power *= 10) {
        for (qint64 factor : {1, 2, 5})
            if (double(factor * power) >= wanted) return factor * power;
    }
}

TimeAxis wheelAxis(const TimeAxis& axis, QPoint angleDelta, bool zoom, double anchorX) {
    const int delta = angleDelta.y() != 0 ? angleDelta.y() : angleDelta.x();
    const double notches = delta / 120.0;
    TimeAxis next = axis;
    if (zoom) {
        next = axis.zoomedAbout(anchorX, std::pow(kZoomPerNotch, notches));
    } else {
        // Turned away from the user, the wheel goes back in time, as a page scrolls up.
        next.startMs = axis.startMs - notches * kScrollPixels * axis.msPerPixel;
    }
    // Where this limit bites while zooming, the time under the anchor does not stay in place.
    next.startMs = std::max(0.0, next.startMs);
    return next;
}

}  // namespace curvesgeometry
