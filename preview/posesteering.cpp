#include "preview/posesteering.h"

#include <algorithm>
#include <cmath>

namespace posesteering {

namespace {

double stick(int raw) { return std::clamp(raw / 32767.0, -1.0, 1.0); }

// The dead zone taken out, so that the value still reaches 1 at the stick's end.
double live(double v) {
    const double a = std::abs(v);
    if (a < kDeadZone) return 0;
    return std::copysign((a - kDeadZone) / (1 - kDeadZone), v);
}

}  // namespace

bool Controller::operator==(const Controller& o) const {
    return leftX == o.leftX && leftY == o.leftY && rightX == o.rightX && rightY == o.rightY &&
           leftTrigger == o.leftTrigger && rightTrigger == o.rightTrigger && leftShoulder == o.leftShoulder &&
           rightShoulder == o.rightShoulder;
}

Controller fromRaw(const std::array<int, 6>& axes, bool leftShoulder, bool rightShoulder) {
    Controller c;
    c.leftX = stick(axes[0]);
    c.leftY = stick(axes[1]);
    c.rightX = stick(axes[2]);
    c.rightY = stick(axes[3]);
    c.leftTrigger = std::clamp(axes[4] / 32767.0, 0.0, 1.0);
    c.rightTrigger = std::clamp(axes[5] / 32767.0, 0.0, 1.0);
    c.leftShoulder = leftShoulder;
    c.rightShoulder = rightShoulder;
    return c;
}

kinematics::BodyShift steer(const Controller& c, const kinematics::BodyShift& now,
                            const std::array<double, 6>& range, double seconds) {
    kinematics::BodyShift body;
    // Stick up (y negative) is forward, stick left is the robot's left.
    body.x = -live(c.leftY) * range[0];
    body.y = -live(c.leftX) * range[1];
    // The right trigger raises, the left one lowers.
    body.z = (live(c.rightTrigger) - live(c.leftTrigger)) * range[2];
    // Stick right tilts the body to the right (its left side up), stick up lowers the head.
    body.roll = live(c.rightX) * range[3];
    body.pitch = -live(c.rightY) * range[4];
    const double turn = (c.leftShoulder ? 1 : 0) - (c.rightShoulder ? 1 : 0);
    body.yaw = std::clamp(now.yaw + turn * kYawPerSecond * seconds, -range[5], range[5]);
    return body;
}

}  // namespace posesteering
