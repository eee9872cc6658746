#include "editor/timelinegeometry.h"

#include <algorithm>
#include <cmath>

#include "model/actionfile.h"

namespace timelinegeometry {

QVector<qint64> endsOf(const QVector<ActionInfo>& actions) {
    QVector<qint64> ends;
    ends.reserve(actions.size());
    qint64 sum = 0;
    for (const ActionInfo& action : actions) {
        sum += action.duration;
        ends.append(sum);
    }
    return ends;
}

Span spanOf(const QVector<qint64>& ends, int row, const TimeAxis& axis) {
    Span span;
    span.left = axis.x(double(startOf(ends, row)));
    span.right = std::max(axis.x(double(ends.at(row))), span.left + kMarkWidth);
    return span;
}

Rows visibleRows(const QVector<qint64>& ends, const TimeAxis& axis, int width) {
    Rows rows;
    if (ends.isEmpty() || width <= 0) return rows;
    // A block shows when it ends after the left edge (a mark reaches kMarkWidth further) and
    // starts before the right edge. The ends only grow, so both bounds are binary searches.
    const double fromMs = axis.ms(-kMarkWidth);
    const double toMs = axis.endMs(width);
    const auto first = std::upper_bound(ends.cbegin(), ends.cend(), fromMs,
                                        [](double ms, qint64 end) { return ms < double(end); });
    rows.first = int(first - ends.cbegin());
    // A short block reaches up to kMarkWidth past its end only when drawn as a mark.
    while (rows.first < ends.size() && spanOf(ends, rows.first, axis).right <= 0) ++rows.first;
    // The first row starting at or after the right edge: its start is the end of the row before.
    const auto past = std::lower_bound(ends.cbegin(), ends.cend(), toMs,
                                       [](qint64 end, double ms) { return double(end) < ms; });
    rows.last = std::min(int(past - ends.cbegin()), int(ends.size()) - 1);
    if (rows.first < ends.size() && rows.first <= rows.last && spanOf(ends, rows.last, axis).left >= width)
        --rows.last;
    return rows;
}

Hit hitTest(const QVector<qint64>& ends, const TimeAxis& axis, double x) {
    // Only the blocks within reach of x can be hit.
    const Rows near = visibleRows(ends, TimeAxis{axis.ms(x - kEdgeSlop - kMarkWidth), axis.msPerPixel},
                                  int(std::ceil(2 * (kEdgeSlop + kMarkWidth))) + 1);
    // A mark's own pixels take the mark, though the edge of the block before it is in reach:
    // otherwise a thin mark could not be chosen at all.
    for (int row = near.last; row >= near.first; --row) {
        const Span span = spanOf(ends, row, axis);
        const bool mark = axis.x(double(ends.at(row))) < span.right;
        if (mark && x >= span.left && x < span.right) return Hit{row, Hit::Part::Body};
    }
    Hit hit;
    double nearestEdge = kEdgeSlop;
    for (int row = near.first; row <= near.last; ++row) {
        const double distance = std::abs(x - spanOf(ends, row, axis).right);
        // The later of two edges equally near wins: it is drawn over the other.
        if (distance <= nearestEdge) {
            nearestEdge = distance;
            hit = Hit{row, Hit::Part::Edge};
        }
    }
    if (hit.part == Hit::Part::Edge) return hit;
    for (int row = near.last; row >= near.first; --row) {
        const Span span = spanOf(ends, row, axis);
        if (x >= span.left && x < span.right) return Hit{row, Hit::Part::Body};
    }
    return hit;
}

int snapped(double durationMs) {
    if (!std::isfinite(durationMs)) return actionfile::kMinDuration;
    const double bounded =
        std::clamp(durationMs, double(actionfile::kMinDuration), double(actionfile::kMaxDuration));
    return int(std::lround(bounded / kSnapMs)) * kSnapMs;
}

TimeAxis revealed(const QVector<qint64>& ends, int row, const TimeAxis& axis, int width) {
    if (row < 0 || row >= ends.size() || width <= 0) return axis;
    const Span span = spanOf(ends, row, axis);
    TimeAxis a = axis;
    if (span.right > width) a.startMs += (span.right - width) * axis.msPerPixel;
    // The start wins over the end when the block is wider than the view.
    const Span moved = spanOf(ends, row, a);
    if (moved.left < 0) a.startMs += moved.left * axis.msPerPixel;
    return a;
}

}  // namespace timelinegeometry
