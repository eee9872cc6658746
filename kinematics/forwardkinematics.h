#pragma once
// Forward kinematics: a pose of 18 servo positions -> the points of each leg in body coordinates
// (see robotmodel.h), and the height at which the body stands on its lowest point.
#include <array>

#include "kinematics/robotmodel.h"

namespace kinematics {

struct Point3 {
    double x = 0;
    double y = 0;
    double z = 0;
};

// A leg's four points: where it is fixed on the body, the end of the hip segment (coxa), the end
// of the thigh (femur) and the foot (end of the shank, tibia).
struct LegPoints {
    Point3 mount;
    Point3 coxaEnd;
    Point3 femurEnd;
    Point3 foot;
};

struct BodyPose {
    std::array<LegPoints, kLegCount> legs;
    // How high the body's centre stands above the floor: the lowest point of any leg (normally a
    // foot) touches the floor at z = 0, so a point's height over the floor is its z + bodyHeight.
    double bodyHeight = 0;
    // The body's own axes (toward the head, to its left, up) in the frame of the points: level for
    // a pose solved from positions, tilted with the body by turned() (bodypose.h).
    std::array<Point3, 3> axes{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
};

// The leg's points for its three joint angles in degrees. The hip turns the leg from its mount
// angle anticlockwise (seen from above); the thigh rises by the knee angle above level; the shank
// hangs straight down from a level thigh at ankle angle 0 and swings outward with a positive one.
LegPoints legPoints(const RobotModel& model, int leg, double coxaDeg, double femurDeg, double tibiaDeg);

// The whole robot at `positions`.
BodyPose solve(const RobotModel& model, const Positions& positions);

}  // namespace kinematics
