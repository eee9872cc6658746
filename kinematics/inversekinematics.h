#pragma once
// Inverse kinematics: a foot point in body coordinates (see robotmodel.h) -> the leg's three joint
// angles -> its three servo positions, the robot model's mapping inverted. Analytic, with the knee
// above the line from the hip to the foot, as the robot stands.
#include <array>

#include "kinematics/forwardkinematics.h"
#include "kinematics/robotmodel.h"

namespace kinematics {

// The travel a servo can reach; a joint that would need more stops at the end of it.
constexpr double kLowestPosition = 500;
constexpr double kHighestPosition = 2500;

// Why a leg could not take the asked point exactly.
enum class LegFlag {
    None,
    OutOfReach,  // farther than the thigh and shank reach, or closer than they fold
    AtLimit,     // a servo would leave 500..2500 (limitServo names the first one)
};

struct LegSolution {
    int leg = 0;
    std::array<double, kJointsPerLeg> angles{};     // degrees: hip, knee, ankle
    std::array<double, kJointsPerLeg> positions{};  // of servos servoId(leg, Coxa) .. (leg, Tibia)
    LegFlag flag = LegFlag::None;
    int limitServo = 0;  // the servo id at its limit, for LegFlag::AtLimit
    // Where the foot ends up: the asked point when not flagged, else the nearest the leg reaches.
    Point3 foot;

    bool ok() const { return flag == LegFlag::None; }
};

// The pose of leg `leg` (0 to 5) that puts its foot at `foot`. A point out of reach gives the leg
// stretched (or folded) toward it; a joint that would leave the servo's travel stops at its end.
LegSolution solveLeg(const RobotModel& model, int leg, const Point3& foot);

// The servo position that gives joint angle `degrees` on servo `id`, unclamped.
double positionForAngle(const RobotModel& model, int id, double degrees);

// Where each foot stands in the standing pose (every servo at its zero), in body coordinates.
std::array<Point3, kLegCount> standingFeet(const RobotModel& model);

}  // namespace kinematics
