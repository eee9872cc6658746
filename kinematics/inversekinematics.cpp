#include "kinematics/inversekinematics.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kinematics {

namespace {

constexpr double kPi = 3.14159265358979323846;
double radians(double deg) { return deg * kPi / 180; }
double degrees(double rad) { return rad * 180 / kPi; }

// An angle brought into (-180, 180].
double wrapped(double deg) {
    deg = std::fmod(deg, 360.0);
    if (deg > 180) deg -= 360;
    if (deg <= -180) deg += 360;
    return deg;
}

// A reach this much inside the thigh and shank's limits still counts as reached: the arithmetic of
// a point exactly at full stretch must not flag it.
constexpr double kReachSlack = 1e-6;

}  // namespace

double positionForAngle(const RobotModel& model, int id, double degrees) {
    const ServoMapping& m = model.servos[size_t(id - 1)];
    return m.zero + degrees / (m.degreesPerUnit * m.direction);
}

namespace {

// One way of reaching a point: the hip toward the foot or turned away from it (the foot folded
// back under the body), the knee above or below the line to the foot.
LegSolution solveWay(const RobotModel& model, int leg, const Point3& foot, bool hipReversed, bool kneeUp) {
    LegSolution s;
    s.leg = leg;
    const LegMount mount = legMount(model, leg);
    const double dx = foot.x - mount.x;
    const double dy = foot.y - mount.y;
    const double across = std::hypot(dx, dy);
    // A foot straight under the hip has no heading of its own: the leg keeps its resting one.
    const double heading = across > 1e-9 ? degrees(std::atan2(dy, dx)) : mount.angleDeg;
    double hip = wrapped(heading - mount.angleDeg);
    double out = across - model.coxa;
    if (hipReversed) {
        hip = wrapped(hip + 180);
        out = -across - model.coxa;
    }
    double up = foot.z;

    const double a = model.femur;
    const double b = model.tibia;
    double d = std::hypot(out, up);
    const double longest = a + b;
    const double shortest = std::abs(a - b);
    if (d > longest + kReachSlack || d < shortest - kReachSlack) {
        s.flag = LegFlag::OutOfReach;
        const double reach = std::clamp(d, shortest, longest);
        if (d > 1e-9) {
            out *= reach / d;
            up *= reach / d;
        } else {
            out = reach;
        }
        d = reach;
    }
    d = std::clamp(d, shortest, longest);
    const double bend = std::acos(std::clamp((a * a + d * d - b * b) / (2 * a * d), -1.0, 1.0));
    const double femur = degrees(std::atan2(up, out) + (kneeUp ? bend : -bend));
    const double kneeX = a * std::cos(radians(femur));
    const double kneeZ = a * std::sin(radians(femur));
    const double shank = degrees(std::atan2(up - kneeZ, out - kneeX));
    s.angles = {hip, wrapped(femur), wrapped(shank - femur + 90)};

    for (int j = 0; j < kJointsPerLeg; ++j) {
        const int id = servoId(leg, Joint(j));
        double p = positionForAngle(model, id, s.angles[size_t(j)]);
        if (p < kLowestPosition || p > kHighestPosition) {
            p = std::clamp(p, kLowestPosition, kHighestPosition);
            s.angles[size_t(j)] = jointAngle(model, id, p);
            if (s.flag == LegFlag::None) {
                s.flag = LegFlag::AtLimit;
                s.limitServo = id;
            }
        }
        s.positions[size_t(j)] = p;
    }
    s.foot = legPoints(model, leg, s.angles[0], s.angles[1], s.angles[2]).foot;
    return s;
}

}  // namespace

LegSolution solveLeg(const RobotModel& model, int leg, const Point3& foot) {
    // The way the robot stands first; the others only when it cannot, since a knee below the
    // foot or a leg folded back under the body is a pose to avoid where there is a choice.
    const LegSolution usual = solveWay(model, leg, foot, false, true);
    if (usual.ok()) return usual;
    for (const auto& [reversed, kneeUp] : {std::pair{false, false}, {true, true}, {true, false}}) {
        const LegSolution other = solveWay(model, leg, foot, reversed, kneeUp);
        if (other.ok()) return other;
    }
    return usual;
}

std::array<Point3, kLegCount> standingFeet(const RobotModel& model) {
    Positions zero;
    for (int id = 1; id <= kServoCount; ++id) zero[size_t(id - 1)] = model.servos[size_t(id - 1)].zero;
    const BodyPose pose = solve(model, zero);
    std::array<Point3, kLegCount> feet;
    for (int leg = 0; leg < kLegCount; ++leg) feet[size_t(leg)] = pose.legs[size_t(leg)].foot;
    return feet;
}

}  // namespace kinematics
