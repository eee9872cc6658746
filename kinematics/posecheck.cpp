/*
 * Judges a solved pose by geometry alone: whether the robot stands on the legs that reach the
 * floor, and which neighbouring legs come too close. checkPose() gathers one contact point per leg
 * near the floor, asks insideHull() whether the body's origin falls within them, then measures
 * neighbouring legs with segmentDistance(). checkList() solves and judges each row afresh, keeping
 * nothing between rows.
 */
#include "kinematics/posecheck.h"

#include <algorithm>
#include <cmath>

namespace kinematics {

namespace {

Point3 minus(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 plus(Point3 a, Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point3 times(Point3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(Point3 a) { return std::sqrt(dot(a, a)); }

double cross(const Point3& o, const Point3& a, const Point3& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of the points' x and y, anticlockwise, by Andrew's monotone chain.
QVector<Point3> hull(QVector<Point3> points) {
    // Ties in x are sorted by y, so points equal in both end up side by side and the cross test
    // below drops the repeats.
    std::sort(points.begin(), points.end(),
              [](const Point3& a, const Point3& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3) return points;
    QVector<Point3> h(2 * points.size());
    int k = 0;
    // Popping on <= 0 also drops points in the middle of a straight edge: (0,0), (1,0), (2,0) ends
    // as two points, which insideHull() takes as no area.
    for (int i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], points[i]) <= 0) --k;
        h[k++] = points[i];
    }
    // The way back starts at the last point but one, as the last is already in h; lower keeps the
    // first chain from being popped.
    for (int i = points.size() - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross(h[k - 2], h[k - 1], points[i]) <= 0) --k;
        h[k++] = points[i];
    }
    // The way back ends by adding the first point again, so the last entry is dropped.
    h.resize(k - 1);
    return h;
}

// In order from the body outward, so that segment i runs from joint i to joint i + 1, the
// numbering Collision uses.
std::array<Point3, 4> jointsOf(const LegPoints& leg) {
    return {leg.mount, leg.coxaEnd, leg.femurEnd, leg.foot};
}

}  // namespace

bool PoseCheck::collides(int leg, int segment) const {
    return std::any_of(collisions.begin(), collisions.end(), [&](const Collision& c) {
        return (c.legA == leg && c.segmentA == segment) || (c.legB == leg && c.segmentB == segment);
    });
}

double segmentDistance(const Point3& a, const Point3& b, const Point3& c, const Point3& d) {
    // The closest points a + s (b - a) and c + t (d - c), s and t within [0, 1].
    const Point3 u = minus(b, a);
    const Point3 v = minus(d, c);
    const Point3 w = minus(a, c);
    const double uu = dot(u, u);
    const double vv = dot(v, v);
    const double uv = dot(u, v);
    const double uw = dot(u, w);
    const double vw = dot(v, w);
    constexpr double kTiny = 1e-12;
    double s = 0;
    double t = 0;
    // The limit is on squared lengths: a segment shorter than about 1e-6 counts as a point, since
    // dividing by its square would blow up.
    if (uu <= kTiny && vv <= kTiny) return length(w);
    if (uu <= kTiny) {
        t = std::clamp(vw / vv, 0.0, 1.0);
    } else if (vv <= kTiny) {
        s = std::clamp(-uw / uu, 0.0, 1.0);
    } else {
        const double denom = uu * vv - uv * uv;
        // Parallel lines: any s will do; take the start and fit t to it.
        s = denom > kTiny ? std::clamp((uv * vw - vv * uw) / denom, 0.0, 1.0) : 0.0;
        // The best t for this s. If it lies beyond an end of c-d, t is set to that end and s
        // fitted again. With a (0,0,0), b (10,0,0), c (20,5,0), d (20,15,0), s is 2 cut to 1, t is
        // -0.5 cut to 0, s stays 1 and the distance is about 11.18.
        t = (uv * s + vw) / vv;
        if (t < 0) {
            t = 0;
            s = std::clamp(-uw / uu, 0.0, 1.0);
        } else if (t > 1) {
            t = 1;
            s = std::clamp((uv - uw) / uu, 0.0, 1.0);
        }
    }
    return length(minus(plus(a, times(u, s)), plus(c, times(v, t))));
}

bool insideHull(const QVector<Point3>& points, double px, double py, double tolerance) {
    const QVector<Point3> h = hull(points);
    if (h.size() < 3) return false;
    const Point3 p{px, py, 0};
    for (int i = 0; i < h.size(); ++i) {
        const Point3& a = h[i];
        const Point3& b = h[(i + 1) % h.size()];
        // hull() leaves no two neighbouring corners equal, so edge is above 0. Dividing by it
        // turns the cross product into a length: with a tolerance of 0.5, -0.3 passes and -0.6
        // does not.
        const double edge = std::hypot(b.x - a.x, b.y - a.y);
        // The signed distance to the edge's line, positive inside (the hull runs anticlockwise).
        if (cross(a, b, p) / edge < -tolerance) return false;
    }
    return true;
}

PoseCheck checkPose(const RobotModel& model, const BodyPose& pose) {
    PoseCheck check;
    QVector<Point3> support;
    for (int leg = 0; leg < kLegCount; ++leg) {
        const std::array<Point3, 4> joints = jointsOf(pose.legs[size_t(leg)]);
        // The search skips the mount: only the outer ends of the three segments are taken as
        // possible contacts.
        const Point3 lowest = *std::min_element(joints.begin() + 1, joints.end(),
                                                [](const Point3& a, const Point3& b) { return a.z < b.z; });
        // With bodyHeight 85, a lowest z of -84 is 1 mm above the floor and bears weight; -82 is 3
        // mm above it and does not.
        if (lowest.z + pose.bodyHeight > kFloorContact) continue;
        check.bearing[size_t(leg)] = true;
        check.contact[size_t(leg)] = {lowest.x, lowest.y, 0};
        support.append(check.contact[size_t(leg)]);
    }
    check.tips = !insideHull(support, 0, 0, kBalanceTolerance);

    for (int legA = 0; legA < kLegCount; ++legA) {
        const int legB = (legA + 1) % kLegCount;
        const std::array<Point3, 4> a = jointsOf(pose.legs[size_t(legA)]);
        const std::array<Point3, 4> b = jointsOf(pose.legs[size_t(legB)]);
        Collision closest;
        // Starting from the margin lets one comparison both apply the limit and find the closest
        // pair; a distance equal to the margin is no collision.
        closest.distance = model.collisionMargin;
        bool found = false;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const double d =
                    segmentDistance(a[size_t(i)], a[size_t(i + 1)], b[size_t(j)], b[size_t(j + 1)]);
                if (d < closest.distance) {
                    closest = {legA, i, legB, j, d};
                    found = true;
                }
            }
        }
        if (found) check.collisions.append(closest);
    }
    return check;
}

QVector<RowProblem> checkList(const RobotModel& model, const QVector<ActionInfo>& actions) {
    QVector<RowProblem> problems;
    for (int row = 0; row < actions.size(); ++row) {
        const PoseCheck check = checkPose(model, solve(model, toPositions(actions[row].servoPos)));
        if (check.ok()) continue;
        problems.append({row, check.tips, check.collisions});
    }
    return problems;
}

}  // namespace kinematics
