#pragma once
// The body posed over feet held on the floor: the body shifts and turns, the feet stay where they
// stand, and each leg's inverse kinematics gives its servos.
//
// The shift is in millimetres along the body's axes at rest (x toward the head, y to the robot's
// left, z up); the turns are in degrees about the same axes, right-handed: roll about x (a
// positive roll raises the left side), pitch about y (a positive pitch lowers the head), yaw about
// z (a positive yaw turns the head to the left). They apply yaw, then pitch, then roll.
#include <array>

#include "kinematics/inversekinematics.h"

namespace kinematics {

struct BodyShift {
    double x = 0;
    double y = 0;
    double z = 0;
    double roll = 0;
    double pitch = 0;
    double yaw = 0;
};

// The same shift seen in the mirror (left and right swapped).
BodyShift mirrored(const BodyShift& shift);

// A point of the body turned by the roll, pitch and yaw of `shift` about the body's centre (its
// x, y, z left out), and the inverse.
Point3 turned(const Point3& p, const BodyShift& shift);
Point3 unturned(const Point3& p, const BodyShift& shift);

// A pose solved in body coordinates seen with the body turned as poseBody() turns it over the
// feet: every point and the body's axes turned about its centre, and the lowest point put on the
// floor again. Feet that poseBody() held on the floor are drawn standing where they stood.
BodyPose turned(const BodyPose& pose, const BodyShift& shift);

struct BodySolution {
    Positions positions{};
    std::array<LegSolution, kLegCount> legs{};

    bool ok() const;
};

// Each foot of `feet` (body coordinates with the body at rest) seen from the shifted and turned
// body.
std::array<Point3, kLegCount> feetUnderBody(const std::array<Point3, kLegCount>& feet,
                                            const BodyShift& shift);

// All 18 positions for the body at `shift` over `feet`; each leg flagged as solveLeg() flags it.
BodySolution poseBody(const RobotModel& model, const std::array<Point3, kLegCount>& feet,
                      const BodyShift& shift);

// The body at `shift` over the standing feet.
BodySolution poseBody(const RobotModel& model, const BodyShift& shift);

// Whole positions as the list holds them.
QVector<int> wholePositions(const Positions& positions);

}  // namespace kinematics
