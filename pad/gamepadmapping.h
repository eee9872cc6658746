#pragma once
// What a game controller's inputs mean, as plain functions: a stick becomes a knob position on the
// on-screen joystick's disc (so the values, their range and the truncation about the centre are
// the joystick view's own), shoulders a turning code, triggers a step of the body height.
#include <QPair>
#include <QPoint>

#include "joystick/joystickdisc.h"

namespace gamepad {

// Sticks rest a little off centre and drift; below this deflection (the dead zone the common
// pads' own drivers recommend for the left stick, about a quarter of the throw) a stick is at rest.
constexpr int kStickDeadZone = 7849;
constexpr int kAxisMax = 32767;
// A trigger counts as pulled past half its travel and as let go below a quarter: the gap keeps a
// trigger held near the threshold from flickering between the two.
constexpr int kTriggerPress = 16384;
constexpr int kTriggerRelease = 8192;

// The knob position for a stick's two axes (y growing downward, as on screen): the centre inside
// the dead zone, then the rest of the throw spread over the disc's radius, rounded to a whole
// pixel; a stick pushed into a corner of its square gate stays on the rim.
QPoint stickKnob(int axisX, int axisY, const JoystickDisc& disc = JoystickDisc());
// The (horizontal, vertical) values the on-screen joystick gives with its knob there.
QPair<int, int> stickValues(int axisX, int axisY, int maxValue, const JoystickDisc& disc = JoystickDisc());
bool stickAtRest(int axisX, int axisY);

// Turning from the two shoulder buttons: 1 left, 2 right, 0 none. With both held the one held
// first keeps turning (as with Q and E), so `previous` is the code given before this change.
int turnCode(bool left, bool right, int previous);

// Height from the two triggers: -1 lower (left), +1 raise (right), 0 neither. With both pulled
// the one pulled first wins; `previous` also decides the hysteresis of each trigger.
int heightDirection(int leftTrigger, int rightTrigger, int previous);

}  // namespace gamepad
