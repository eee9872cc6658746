#pragma once
// The disc of a joystick and the values its knob gives: the one place where a knob pixel becomes
// a pair of whole numbers. The on-screen joystick and the game controller's sticks both go through
// it, so a controller can give exactly the numbers (and the same small dead zone) the mouse gives.
#include <QPair>
#include <QPoint>

class JoystickDisc {
public:
    // The disc of the on-screen joystick: a 250 px square, centre (125, 125), radius 100.
    static constexpr int kWidth = 250;
    static constexpr int kRadius = 100;

    constexpr JoystickDisc() = default;
    constexpr JoystickDisc(QPoint center, int radius) : center_(center), radius_(radius) {}

    QPoint center() const { return center_; }
    int radius() const { return radius_; }

    double distance(QPoint point) const;
    // The rim counts as inside.
    bool contains(QPoint point) const;
    // Where the ray from the centre towards `point` crosses the rim, truncated to whole pixels.
    // Evaluated in exactly this form (products, then their sum, then truncation): a rim
    // coordinate that is whole in exact arithmetic can come out one pixel lower.
    QPoint rimPoint(QPoint point) const;
    // The value of one axis for a knob coordinate: +maxValue at the top/left rim, 0 at the centre,
    // -maxValue at the bottom/right rim. Truncates toward zero, so pixels 125 and 126 both give 0
    // while 124 already gives 1: one pixel asymmetric about the centre.
    int axisValue(int coordinate, int maxValue) const;
    // (horizontal, vertical) for a knob position: positive to the right and upward.
    QPair<int, int> values(QPoint knob, int maxValue) const;

private:
    QPoint center_{kWidth / 2, kWidth / 2};
    int radius_ = kRadius;
};
