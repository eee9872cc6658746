/*
 * Measures points against a disc, pulls them onto its rim by scaling about the centre, and turns
 * knob pixels into signed axis values.
 */
#include "joystick/joystickdisc.h"

#include <cmath>

double JoystickDisc::distance(QPoint point) const {
    const double dx = point.x() - center_.x();
    const double dy = point.y() - center_.y();
    return std::sqrt(dx * dx + dy * dy);
}

bool JoystickDisc::contains(QPoint point) const { return distance(point) <= radius_; }

QPoint JoystickDisc::rimPoint(QPoint point) const {
    // The point must not be the centre, whose distance of 0 would be the divisor.
    const double k = radius_ / distance(point);
    const double x = point.x() * k + (1 - k) * center_.x();
    const double y = point.y() * k + (1 - k) * center_.y();
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

int JoystickDisc::axisValue(int coordinate, int maxValue) const {
    // The top/left edge of the disc's square (25 for the on-screen joystick) is the +maxValue end.
    const double offset = coordinate - (center_.x() - radius_);
    // The cast truncates before the subtraction: with maxValue 10, pixel 124 gives 10 - 9 = 1,
    // pixel 126 gives 10 - 10 = 0.
    return maxValue - static_cast<int>(offset * maxValue / radius_);
}

QPair<int, int> JoystickDisc::values(QPoint knob, int maxValue) const {
    // Negated because axisValue is positive at the left edge.
    return {-axisValue(knob.x(), maxValue), axisValue(knob.y(), maxValue)};
}
