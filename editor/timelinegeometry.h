#pragma once
// Where the timeline draws each action and what a pixel of it hits: plain arithmetic over the
// list's end times and the shared axis, so that painting, hit testing and dragging agree and can
// be checked without a window.
#include <QVector>
#include <QtGlobal>

#include "editor/timeaxis.h"
#include "model/actioninfo.h"

namespace timelinegeometry {

// A block of 0 ms is drawn (and can be taken) this many pixels wide, from its time on.
constexpr double kMarkWidth = 3.0;
// How far from a block's right edge, in pixels, the edge can still be taken.
constexpr double kEdgeSlop = 4.0;
// Durations dragged at the edge land on multiples of this.
constexpr int kSnapMs = 10;

// For each row, the time its block ends (the sum of the durations up to it), in 64 bits.
QVector<qint64> endsOf(const QVector<ActionInfo>& actions);
inline qint64 startOf(const QVector<qint64>& ends, int row) { return row <= 0 ? 0 : ends.at(row - 1); }
inline qint64 totalOf(const QVector<qint64>& ends) { return ends.isEmpty() ? 0 : ends.last(); }

// A block's left and right edge in pixels on `axis`; never narrower than kMarkWidth.
struct Span {
    double left = 0.0;
    double right = 0.0;
};
Span spanOf(const QVector<qint64>& ends, int row, const TimeAxis& axis);

// The rows whose blocks show in a view `width` pixels wide, first to last; first > last when none.
struct Rows {
    int first = 0;
    int last = -1;
    bool isEmpty() const { return first > last; }
};
Rows visibleRows(const QVector<qint64>& ends, const TimeAxis& axis, int width);

// What the pixel `x` takes: a thin mark's own pixels take the mark; else the right edge of a block
// (for a drag) before a body, the nearer edge where two are in reach; else the block under it.
struct Hit {
    enum class Part { None, Body, Edge };
    int row = -1;
    Part part = Part::None;
    bool operator==(const Hit& o) const { return row == o.row && part == o.part; }
};
Hit hitTest(const QVector<qint64>& ends, const TimeAxis& axis, double x);

// A duration put on the nearest multiple of kSnapMs, kept within the durations an action takes.
int snapped(double durationMs);
// The duration a block of `duration` takes when its right edge is dragged `dx` pixels.
inline int draggedDuration(int duration, double dx, const TimeAxis& axis) {
    return snapped(duration + dx * axis.msPerPixel);
}

// The axis scrolled so that row `row` is wholly in a view `width` pixels wide (as far as it fits);
// unchanged when it already is.
TimeAxis revealed(const QVector<qint64>& ends, int row, const TimeAxis& axis, int width);

}  // namespace timelinegeometry
