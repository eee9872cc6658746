/*
 * Scales raw axis values to -1 to 1 for the stick and turns buttons and triggers into direction
 * codes. Nothing is remembered here: the caller hands the last code back as `previous`.
 */
#include "pad/gamepadmapping.h"

#include <algorithm>
#include <cmath>

namespace gamepad {

namespace {

// An axis can reach -32768, one step beyond -kAxisMax; the clamp makes that -1.
double unit(int axis) { return std::clamp(axis / double(kAxisMax), -1.0, 1.0); }

// At 10000 a trigger already held stays held, while one not yet held does not count.
bool triggerHeld(int value, bool wasHeld) { return value >= (wasHeld ? kTriggerRelease : kTriggerPress); }

}  // namespace

bool stickAtRest(int axisX, int axisY) {
    return std::hypot(unit(axisX), unit(axisY)) <= kStickDeadZone / double(kAxisMax);
}

QPoint stickKnob(int axisX, int axisY, const JoystickDisc& disc) {
    if (stickAtRest(axisX, axisY)) return disc.center();
    const double nx = unit(axisX), ny = unit(axisY);
    const double r = std::hypot(nx, ny);
    const double dead = kStickDeadZone / double(kAxisMax);
    // The throw starts from 0 at the dead zone's edge, so the knob leaves the centre without a
    // jump.
    const double throw_ = std::min(1.0, (r - dead) / (1 - dead)) * disc.radius();
    const QPoint knob(disc.center().x() + int(std::lround(nx / r * throw_)),
                      disc.center().y() + int(std::lround(ny / r * throw_)));
    // Rounding can put a full-throw diagonal a fraction beyond the rim; the view would then show
    // the knob on the rim, and so must the values.
    return disc.contains(knob) ? knob : disc.rimPoint(knob);
}

QPair<int, int> stickValues(int axisX, int axisY, int maxValue, const JoystickDisc& disc) {
    return disc.values(stickKnob(axisX, axisY, disc), maxValue);
}

int turnCode(bool left, bool right, int previous) {
    if (left && right) return previous;
    return left ? 1 : right ? 2 : 0;
}

int heightDirection(int leftTrigger, int rightTrigger, int previous) {
    const bool down = triggerHeld(leftTrigger, previous == -1);
    const bool up = triggerHeld(rightTrigger, previous == 1);
    // Both pulled within one reading after 0 give 0 until one is let go.
    if (down && up) return previous;
    return down ? -1 : up ? 1 : 0;
}

}  // namespace gamepad
