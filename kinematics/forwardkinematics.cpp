#include "kinematics/forwardkinematics.h"

#include <algorithm>
#include <cmath>

namespace kinematics {

namespace {
constexpr double kPi = 3.14159265358979323846;
double radians(double deg) { return deg * kPi / 180; }
}  // namespace

LegPoints legPoints(const RobotModel& model, int leg, double coxaDeg, double femurDeg, double tibiaDeg) {
    const LegMount m = legMount(model, leg);
    const double heading = radians(m.angleDeg + coxaDeg);
    const double ch = std::cos(heading);
    const double sh = std::sin(heading);
    // The thigh and the shank move in the vertical plane through the hip's heading.
    const double lift = radians(femurDeg);
    const double shank = radians(femurDeg + tibiaDeg - 90);
    LegPoints p;
    p.mount = {m.x, m.y, 0};
    p.coxaEnd = {m.x + model.coxa * ch, m.y + model.coxa * sh, 0};
    const double femurOut = model.femur * std::cos(lift);
    p.femurEnd = {p.coxaEnd.x + femurOut * ch, p.coxaEnd.y + femurOut * sh, model.femur * std::sin(lift)};
    const double tibiaOut = model.tibia * std::cos(shank);
    p.foot = {p.femurEnd.x + tibiaOut * ch, p.femurEnd.y + tibiaOut * sh,
              p.femurEnd.z + model.tibia * std::sin(shank)};
    return p;
}

BodyPose solve(const RobotModel& model, const Positions& positions) {
    BodyPose pose;
    double lowest = 0;  // the mounts are at z = 0
    for (int leg = 0; leg < kLegCount; ++leg) {
        const auto angle = [&](Joint j) {
            const int id = servoId(leg, j);
            return jointAngle(model, id, positions[size_t(id - 1)]);
        };
        LegPoints& p = pose.legs[size_t(leg)];
        p = legPoints(model, leg, angle(Coxa), angle(Femur), angle(Tibia));
        // A knee bent below its foot would otherwise sink into the floor.
        lowest = std::min({lowest, p.coxaEnd.z, p.femurEnd.z, p.foot.z});
    }
    pose.bodyHeight = -lowest;
    return pose;
}

}  // namespace kinematics
