#pragma once
// The time axis that the timeline, the curves view and the song's lane share: which time stands at
// the left edge of the view and how many milliseconds one pixel spans. A value type, so that every
// lane draws from the same numbers and a zoom or a scroll is one assignment.
#include <QtGlobal>
#include <cmath>

struct TimeAxis {
    // The time at the view's left edge, in milliseconds from the list's start.
    double startMs = 0.0;
    // Milliseconds per pixel; the zoom. Kept within [kMinMsPerPixel, kMaxMsPerPixel].
    double msPerPixel = 10.0;

    static constexpr double kMinMsPerPixel = 0.1;
    static constexpr double kMaxMsPerPixel = 60000.0;

    double x(double ms) const { return (ms - startMs) / msPerPixel; }
    double ms(double x) const { return startMs + x * msPerPixel; }
    // The time span a view `width` pixels wide shows.
    double endMs(int width) const { return ms(width); }

    // The axis zoomed by `factor` (> 1 zooms in) about the pixel `anchorX`, which keeps its time.
    TimeAxis zoomedAbout(double anchorX, double factor) const {
        TimeAxis a = *this;
        const double anchorMs = ms(anchorX);
        a.msPerPixel = qBound(kMinMsPerPixel, msPerPixel / factor, kMaxMsPerPixel);
        a.startMs = anchorMs - anchorX * a.msPerPixel;
        return a;
    }

    bool operator==(const TimeAxis& o) const { return startMs == o.startMs && msPerPixel == o.msPerPixel; }
    bool operator!=(const TimeAxis& o) const { return !(*this == o); }
};
