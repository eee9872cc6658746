#pragma once
// A strip drawn over the list's time: the blocks of the actions, the servos' curves, a song's
// waveform. The timeline panel owns the axis and hands it to every lane; a lane that zooms or
// scrolls by itself asks the panel, which then hands the new axis to all of them.
#include <QWidget>

#include "editor/timeaxis.h"

class TimelineLane : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    const TimeAxis& axis() const { return axis_; }
    void setAxis(const TimeAxis& axis) {
        if (axis == axis_) return;
        axis_ = axis;
        axisChanged();
        update();
    }

    // The play position in milliseconds from the list's start, or -1 while nothing plays.
    qint64 playhead() const { return playhead_; }
    void setPlayhead(qint64 ms) {
        if (ms == playhead_) return;
        playhead_ = ms;
        update();
    }

signals:
    // The lane's own zoom or scroll (Ctrl+wheel, a drag): the panel applies it to every lane.
    void axisChangeRequested(const TimeAxis& axis);

protected:
    // Called after the axis changed, before the repaint; a lane that caches per-pixel data drops it.
    virtual void axisChanged() {}

private:
    TimeAxis axis_;
    qint64 playhead_ = -1;
};
