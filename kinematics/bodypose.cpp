#include "kinematics/bodypose.h"

#include <cmath>

namespace kinematics {

namespace {
constexpr double kPi = 3.14159265358979323846;
double radians(double deg) { return deg * kPi / 180; }
}  // namespace

BodyShift mirrored(const BodyShift& shift) {
    return {shift.x, -shift.y, shift.z, -shift.roll, shift.pitch, -shift.yaw};
}

bool BodySolution::ok() const {
    for (const LegSolution& leg : legs)
        if (!leg.ok()) return false;
    return true;
}

std::array<Point3, kLegCount> feetUnderBody(const std::array<Point3, kLegCount>& feet,
                                            const BodyShift& shift) {
    // The body's turn is R = Rz(yaw) Ry(pitch) Rx(roll); a foot fixed on the floor is seen from the
    // body as R^T (foot - shift).
    const double cr = std::cos(radians(shift.roll)), sr = std::sin(radians(shift.roll));
    const double cp = std::cos(radians(shift.pitch)), sp = std::sin(radians(shift.pitch));
    const double cy = std::cos(radians(shift.yaw)), sy = std::sin(radians(shift.yaw));
    const double r[3][3] = {
        {cy * cp, cy * sp * sr - sy * cr, cy * sp * cr + sy * sr},
        {sy * cp, sy * sp * sr + cy * cr, sy * sp * cr - cy * sr},
        {-sp, cp * sr, cp * cr},
    };
    std::array<Point3, kLegCount> out;
    for (int leg = 0; leg < kLegCount; ++leg) {
        const Point3& f = feet[size_t(leg)];
        const double v[3] = {f.x - shift.x, f.y - shift.y, f.z - shift.z};
        out[size_t(leg)] = {r[0][0] * v[0] + r[1][0] * v[1] + r[2][0] * v[2],
                            r[0][1] * v[0] + r[1][1] * v[1] + r[2][1] * v[2],
                            r[0][2] * v[0] + r[1][2] * v[1] + r[2][2] * v[2]};
    }
    return out;
}

BodySolution poseBody(const RobotModel& model, const std::array<Point3, kLegCount>& feet,
                      const BodyShift& shift) {
    BodySolution s;
    const std::array<Point3, kLegCount> seen = feetUnderBody(feet, shift);
    for (int leg = 0; leg < kLegCount; ++leg) {
        LegSolution& l = s.legs[size_t(leg)];
        l = solveLeg(model, leg, seen[size_t(leg)]);
        for (int j = 0; j < kJointsPerLeg; ++j)
            s.positions[size_t(servoId(leg, Joint(j)) - 1)] = l.positions[size_t(j)];
    }
    return s;
}

BodySolution poseBody(const RobotModel& model, const BodyShift& shift) {
    return poseBody(model, standingFeet(model), shift);
}

QVector<int> wholePositions(const Positions& positions) {
    QVector<int> out(kServoCount);
    for (int i = 0; i < kServoCount; ++i) out[i] = int(std::lround(positions[size_t(i)]));
    return out;
}

}  // namespace kinematics
