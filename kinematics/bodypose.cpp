/*
 * Finds the servo positions that hold the body shifted and turned over feet that stay where they
 * are on the floor. The shift's angles become one rotation matrix, whose transpose takes each foot
 * into the body's frame; there each leg is solved on its own and its joints go into one list in
 * servo order. The same matrix also turns a finished pose about the body's centre. Angles are in
 * degrees and nothing is kept between calls.
 */
#include "kinematics/bodypose.h"

#include <algorithm>
#include <cmath>

namespace kinematics {

namespace {
constexpr double kPi = 3.14159265358979323846;
double radians(double deg) { return deg * kPi / 180; }
}  // namespace

// Reflection across the x-z plane: y changes sign, and so do the turns about x and z, while the
// turn about y stays.
BodyShift mirrored(const BodyShift& shift) {
    return {shift.x, -shift.y, shift.z, -shift.roll, shift.pitch, -shift.yaw};
}

namespace {
// The body's turn R = Rz(yaw) Ry(pitch) Rx(roll).
using Rotation = std::array<std::array<double, 3>, 3>;

// Roll acts first, then pitch, then yaw, each about the fixed axes. With pitch 90 alone, (1, 0, 0)
// goes to (0, 0, -1).
Rotation rotation(const BodyShift& shift) {
    const double cr = std::cos(radians(shift.roll)), sr = std::sin(radians(shift.roll));
    const double cp = std::cos(radians(shift.pitch)), sp = std::sin(radians(shift.pitch));
    const double cy = std::cos(radians(shift.yaw)), sy = std::sin(radians(shift.yaw));
    return {{
        {cy * cp, cy * sp * sr - sy * cr, cy * sp * cr + sy * sr},
        {sy * cp, sy * sp * sr + cy * cr, sy * sp * cr - cy * sr},
        {-sp, cp * sr, cp * cr},
    }};
}

Point3 times(const Rotation& r, const Point3& p) {
    return {r[0][0] * p.x + r[0][1] * p.y + r[0][2] * p.z, r[1][0] * p.x + r[1][1] * p.y + r[1][2] * p.z,
            r[2][0] * p.x + r[2][1] * p.y + r[2][2] * p.z};
}

// A rotation's transpose is its inverse, so this undoes times() with the same matrix.
Point3 timesTransposed(const Rotation& r, const Point3& p) {
    return {r[0][0] * p.x + r[1][0] * p.y + r[2][0] * p.z, r[0][1] * p.x + r[1][1] * p.y + r[2][1] * p.z,
            r[0][2] * p.x + r[1][2] * p.y + r[2][2] * p.z};
}
}  // namespace

Point3 turned(const Point3& p, const BodyShift& shift) { return times(rotation(shift), p); }

Point3 unturned(const Point3& p, const BodyShift& shift) { return timesTransposed(rotation(shift), p); }

// Uses the angles alone; x, y and z of the shift are ignored.
BodyPose turned(const BodyPose& pose, const BodyShift& shift) {
    if (shift.roll == 0 && shift.pitch == 0 && shift.yaw == 0) return pose;
    const Rotation r = rotation(shift);
    BodyPose out = pose;
    double lowest = 0;  // the body's centre, about which it turns
    for (LegPoints& leg : out.legs) {
        for (Point3* p : {&leg.mount, &leg.coxaEnd, &leg.femurEnd, &leg.foot}) {
            *p = times(r, *p);
            lowest = std::min(lowest, p->z);
        }
    }
    for (Point3& axis : out.axes) axis = times(r, axis);
    // As lowest starts at 0, the height cannot be negative: a lowest point at z = -80 gives 80.
    out.bodyHeight = -lowest;
    return out;
}

bool BodySolution::ok() const {
    for (const LegSolution& leg : legs)
        if (!leg.ok()) return false;
    return true;
}

std::array<Point3, kLegCount> feetUnderBody(const std::array<Point3, kLegCount>& feet,
                                            const BodyShift& shift) {
    // A foot fixed on the floor is seen from the body as R^T (foot - shift).
    const Rotation r = rotation(shift);
    std::array<Point3, kLegCount> out;
    for (int leg = 0; leg < kLegCount; ++leg) {
        const Point3& f = feet[size_t(leg)];
        // The shift comes off before the turn back. Raising the body by 10 with no turn puts a
        // foot at z = -80 at -90.
        out[size_t(leg)] = timesTransposed(r, {f.x - shift.x, f.y - shift.y, f.z - shift.z});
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
        // Copied even when the leg's solution is not ok, so check ok() before using the positions.
        // Servo ids count from 1, the array from 0.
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
    // Rounds to nearest, halves away from zero: 512.5 gives 513. No limit is applied here.
    for (int i = 0; i < kServoCount; ++i) out[i] = int(std::lround(positions[size_t(i)]));
    return out;
}

}  // namespace kinematics
