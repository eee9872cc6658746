#pragma once
// The game controller posing the body: the left stick shifts it, the right stick rolls and pitches
// it, the triggers lower and raise it, the shoulders yaw it. Plain arithmetic from the controller's
// reading to the pose panel's values.
#include <array>

#include "kinematics/bodypose.h"

namespace posesteering {

// A reading scaled: sticks -1..1 with y growing downward (as the controller reports), triggers 0..1.
struct Controller {
    double leftX = 0;
    double leftY = 0;
    double rightX = 0;
    double rightY = 0;
    double leftTrigger = 0;
    double rightTrigger = 0;
    bool leftShoulder = false;
    bool rightShoulder = false;

    bool operator==(const Controller& o) const;
    bool operator!=(const Controller& o) const { return !(*this == o); }
};

// A stick this near its centre counts as centred (worn sticks never rest at zero).
constexpr double kDeadZone = 0.12;
// How fast a held shoulder turns the body.
constexpr double kYawPerSecond = 30;

// From the controller's own ranges: sticks -32768..32767, triggers 0..32767, in the order left x,
// left y, right x, right y, left trigger, right trigger.
Controller fromRaw(const std::array<int, 6>& axes, bool leftShoulder, bool rightShoulder);

// The body as the controller holds it: a stick or trigger at its end gives the value's whole
// `range` (x, y, z, roll, pitch, yaw, as the pose panel orders them), centred gives 0; a held
// shoulder turns `now`'s yaw for `seconds` (left shoulder to the left), within its range.
kinematics::BodyShift steer(const Controller& controller, const kinematics::BodyShift& now,
                            const std::array<double, 6>& range, double seconds);

// Whether the body keeps turning while the reading stays as it is.
inline bool turning(const Controller& c) { return c.leftShoulder != c.rightShoulder; }

}  // namespace posesteering
