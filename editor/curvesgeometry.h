#pragma once
// Where the curves view draws the servos' positions over the list's time, and what a point under
// the mouse or a drag of it means: plain functions over the list, its row ends and the time axis,
// so that the view only paints and forwards its mouse.
#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QVector>

#include "editor/timeaxis.h"
#include "model/actionfile.h"
#include "model/actioninfo.h"

namespace curvesgeometry {

// The plot: the shared time axis across, positions from 2500 at `top` down to 500 at `bottom`.
struct Plot {
    TimeAxis axis;
    double width = 0;  // pixels of the plot, from x = 0
    double top = 0;
    double bottom = 100;
};

inline double yOf(const Plot& plot, double position) {
    return plot.bottom - (position - actionfile::kMinPosition) * (plot.bottom - plot.top) /
                             (actionfile::kMaxPosition - actionfile::kMinPosition);
}
double positionAt(const Plot& plot, double y);

// When each row ends, in milliseconds from the list's start: a running sum of the durations.
QVector<qint64> rowEnds(const QVector<ActionInfo>& actions);
// The same ends after the durations of rows `from` onward changed; the ends before stay.
void updateRowEnds(const QVector<ActionInfo>& actions, int from, QVector<qint64>* ends);

// Rows first..last (inclusive); empty when first > last.
struct RowSpan {
    int first = 0;
    int last = -1;
    bool isEmpty() const { return first > last; }
    bool operator==(const RowSpan& o) const {
        return (isEmpty() && o.isEmpty()) || (first == o.first && last == o.last);
    }
};
// The rows drawn between `fromMs` and `toMs`: each row whose travel (from the end of the row
// before to its own end) or whose point falls in the span, found by binary search over the ends.
RowSpan visibleRows(const QVector<qint64>& ends, double fromMs, double toMs);
// The rows whose points (at their ends) lie between `fromMs` and `toMs`.
RowSpan rowsEndingWithin(const QVector<qint64>& ends, double fromMs, double toMs);
// The row being played at `ms` (the first whose end lies beyond it); the last at or after the end,
// -1 for no rows.
int rowAt(const QVector<qint64>& ends, double ms);

// The path servo `servo` (0 for ID 1) travels over `rows`, as (milliseconds, position) vertices:
// the first row holds its pose (there is none before it), a linear row is one straight segment and
// a row with a curve the straight pieces it is sent as with `step`. Pieces closer than `minMsApart`
// are thinned to every n-th piece end, each still exactly where the robot will be.
QVector<QPointF> servoPath(const QVector<ActionInfo>& actions, const QVector<qint64>& ends, int servo,
                           RowSpan rows, int step, double minMsApart);
// A path in pixels, with the vertices that fall into one pixel column merged into at most four
// (first, lowest, highest, last), so that a list zoomed far out draws no more than its width.
QPolygonF toPixels(const Plot& plot, const QVector<QPointF>& path);

// The point of `servos` (shown, in drawing order) nearest to `at` within `radius` pixels, among
// those within the plot's width: the row and the servo, or row -1. Of points at one place, the one
// drawn last (on top) wins.
struct Hit {
    int row = -1;
    int servo = -1;
    bool operator==(const Hit& o) const { return row == o.row && servo == o.servo; }
};
Hit hitPoint(const Plot& plot, const QVector<ActionInfo>& actions, const QVector<qint64>& ends,
             const QVector<int>& servos, QPointF at, double radius);

// A drag moves a point either up and down (its position) or sideways (its row's duration): the
// first `threshold` pixels decide which, by the larger of the two moves.
enum class DragAxis { Undecided, Position, Time };
DragAxis dragAxis(QPointF moved, double threshold);
// The position a point dragged `dy` pixels down from `start` takes: whole units within 500..2500.
int draggedPosition(const Plot& plot, int start, double dy);
// The duration a row takes when its point is dragged `dx` pixels right from `start`: a multiple of
// kDurationSnap within kDurationSnap..the longest a row holds.
constexpr int kDurationSnap = 10;
int draggedDuration(const TimeAxis& axis, int start, double dx);

// The time between two labelled ticks of the axis: the shortest of 1, 2 and 5 times a power of ten
// milliseconds that keeps them at least `minPixels` apart.
qint64 tickStepMs(double msPerPixel, double minPixels);

// The axis after a turn of the wheel (`angleDelta` as Qt gives it, 120 a notch) over `anchorX`:
// with Ctrl it zooms about the anchor, without it scrolls; the view never starts before the list.
TimeAxis wheelAxis(const TimeAxis& axis, QPoint angleDelta, bool zoom, double anchorX);

}  // namespace curvesgeometry
