#pragma once
// What a pose would do on the floor: which legs bear the weight, whether the robot would tip over,
// and whether neighbouring legs come so close that they would knock into each other. Plain
// functions of a solved pose, and the same check over a whole list.
//
// Standing: the robot rests on the lowest point of its legs (solve() puts it at the floor); every
// leg whose lowest point is within kFloorContact of the floor bears weight there (normally its
// foot, a knee when the leg is folded under). The body's centre is the origin, about which
// turned() (bodypose.h) tilts a pose, so it falls straight down onto the floor there. The robot
// stands when that point lies inside the convex hull of the weight-bearing points or on its edge
// (within kBalanceTolerance). With fewer than three such points, or all of them on one line, the
// hull has no area: the robot can only balance on a line or a point, which no real robot holds,
// so it is taken to tip over.
//
// Colliding: the three segments of each leg (hip, thigh, shank) are lines; two neighbouring legs
// (around the body: 0-1, 1-2, ..., 5-0) collide when a segment of one comes closer than the model's
// collisionMargin to a segment of the other.
#include <QVector>
#include <array>

#include "kinematics/forwardkinematics.h"
#include "model/actioninfo.h"

namespace kinematics {

constexpr double kFloorContact = 2;        // mm: a point this close to the floor stands on it
constexpr double kBalanceTolerance = 0.5;  // mm: a centre this close to the hull's edge still stands

// Two segments that come too close: leg and segment index (0 hip, 1 thigh, 2 shank) of each.
struct Collision {
    int legA = 0;
    int segmentA = 0;
    int legB = 0;
    int segmentB = 0;
    double distance = 0;  // mm, centre line to centre line
};

struct PoseCheck {
    // Per leg: whether it bears weight, and where it touches the floor (z = 0 in floor terms; x, y
    // in body coordinates).
    std::array<bool, kLegCount> bearing{};
    std::array<Point3, kLegCount> contact{};
    bool tips = false;
    QVector<Collision> collisions;  // at most one per pair of legs: the closest segments

    bool ok() const { return !tips && collisions.isEmpty(); }
    // Whether segment `segment` of leg `leg` is part of a collision.
    bool collides(int leg, int segment) const;
};

PoseCheck checkPose(const RobotModel& model, const BodyPose& pose);

// The distance between the segments a-b and c-d.
double segmentDistance(const Point3& a, const Point3& b, const Point3& c, const Point3& d);

// Whether point (px, py) lies inside the convex hull of `points` (x and y only) or within
// `tolerance` of it; false when the hull has no area.
bool insideHull(const QVector<Point3>& points, double px, double py, double tolerance);

// A row of a list whose pose would tip over or collide, 0-based.
struct RowProblem {
    int row = 0;
    bool tips = false;
    QVector<Collision> collisions;
};

// The rows of `actions` whose poses have a problem, in order; rows without one are left out.
QVector<RowProblem> checkList(const RobotModel& model, const QVector<ActionInfo>& actions);

}  // namespace kinematics
