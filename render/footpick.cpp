/*
 * Picks a foot on the screen and turns mouse positions back into world points, using nothing but
 * the camera's forward projection. worldFeet supplies the floor-based points that footAt projects
 * and compares with the press. The two drags start at a given point and repeatedly measure how the
 * picture shifts for a small world step, then move by the amount that should close the gap. No
 * state is kept between calls.
 */
#include "render/footpick.h"

#include <algorithm>
#include <cmath>

using kinematics::Point3;

namespace footpick {

namespace {
constexpr int kIterations = 12;
constexpr double kDoneFraction = 1e-3;  // of a pixel
constexpr double kStepMm = 1;           // for the projection's slope

QPointF at(const Camera& camera, const QRectF& area, const Point3& p) { return camera.project(p, area).at; }

// Pulls p back along the straight line to the drag's start: 900 mm away becomes 600, with k = 2/3.
// Measuring from the start, not the last step, keeps repeated steps from adding up past the limit.
Point3 limited(const Point3& from, Point3 p) {
    const double dx = p.x - from.x, dy = p.y - from.y, dz = p.z - from.z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d <= kMaxDragMm) return p;
    const double k = kMaxDragMm / d;
    return {from.x + dx * k, from.y + dy * k, from.z + dz * k};
}
}  // namespace

std::array<Point3, kinematics::kLegCount> worldFeet(const kinematics::BodyPose& pose) {
    std::array<Point3, kinematics::kLegCount> feet;
    for (int leg = 0; leg < kinematics::kLegCount; ++leg) {
        const Point3& f = pose.legs[size_t(leg)].foot;
        feet[size_t(leg)] = {f.x, f.y, f.z + pose.bodyHeight};
    }
    return feet;
}

int footAt(const kinematics::BodyPose& pose, const Camera& camera, const QRectF& area, const QPointF& point,
           double radius) {
    int best = -1;
    double bestDistance = 0;
    double bestDepth = 0;
    const auto feet = worldFeet(pose);
    for (int leg = 0; leg < kinematics::kLegCount; ++leg) {
        const Camera::Projected p = camera.project(feet[size_t(leg)], area);
        // project() clamps the depth it divides by, so a foot behind the camera still gets a
        // screen position and could be picked without this test.
        if (p.depth < Camera::kNear) continue;
        const double d = std::hypot(p.at.x() - point.x(), p.at.y() - point.y());
        if (d > radius) continue;
        if (best < 0 || d < bestDistance - 1e-9 ||
            (std::abs(d - bestDistance) <= 1e-9 && p.depth < bestDepth)) {
            best = leg;
            bestDistance = d;
            bestDepth = p.depth;
        }
    }
    return best;
}

Point3 dragLevel(const Camera& camera, const QRectF& area, const Point3& from, const QPointF& mouse) {
    // Newton's method on the projection restricted to the plane: the perspective bends straight
    // lines of the plane only slightly, so a few steps put the point under the mouse.
    Point3 p = from;
    for (int i = 0; i < kIterations; ++i) {
        const QPointF now = at(camera, area, p);
        const QPointF miss = mouse - now;
        if (std::hypot(miss.x(), miss.y()) < kDoneFraction) break;
        const QPointF ex = (at(camera, area, {p.x + kStepMm, p.y, p.z}) - now) / kStepMm;
        const QPointF ey = (at(camera, area, {p.x, p.y + kStepMm, p.z}) - now) / kStepMm;
        // Cramer's rule for dx * ex + dy * ey = miss. With ex = (2, 0), ey = (0, -1) and miss =
        // (10, 5), det is -2, dx 5 and dy -5.
        const double det = ex.x() * ey.y() - ey.x() * ex.y();
        if (std::abs(det) < 1e-9) break;  // the plane seen edge-on: no way along it to the mouse
        const double dx = (miss.x() * ey.y() - ey.x() * miss.y()) / det;
        const double dy = (ex.x() * miss.y() - miss.x() * ex.y()) / det;
        p = limited(from, {p.x + dx, p.y + dy, p.z});
    }
    return p;
}

Point3 dragVertical(const Camera& camera, const QRectF& area, const Point3& from, const QPointF& mouse) {
    Point3 p = from;
    for (int i = 0; i < kIterations; ++i) {
        const QPointF now = at(camera, area, p);
        const QPointF ez = (at(camera, area, {p.x, p.y, p.z + kStepMm}) - now) / kStepMm;
        const double length2 = ez.x() * ez.x() + ez.y() * ez.y();
        if (length2 < 1e-12) break;  // seen from straight above: up and down does not show
        const QPointF miss = mouse - now;
        // Only the part of the miss along ez counts: ez = (0, -2) and miss = (3, -10) give dz = 20
        // / 4 = 5.
        const double dz = (miss.x() * ez.x() + miss.y() * ez.y()) / length2;
        // Tests the step in pixels, not the miss, whose sideways part a vertical move may be
        // unable to remove.
        if (std::abs(dz) * std::sqrt(length2) < kDoneFraction) break;
        p = limited(from, {p.x, p.y, p.z + dz});
    }
    return p;
}

}  // namespace footpick
