#include "render/camera.h"

#include <algorithm>
#include <cmath>

using kinematics::Point3;

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDistance = 900;  // mm from the target
// The width of the world, at the target's distance, that fills the shorter side of the area at
// zoom 1: the robot standing with legs out is about 400 mm across.
constexpr double kFieldMm = 520;

Point3 minus(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
}  // namespace

Camera Camera::front() { return Camera(0, 8); }
Camera Camera::side() { return Camera(90, 8); }
Camera Camera::top() { return Camera(0, kMaxElevation); }
Camera Camera::initial() { return Camera(35, 28); }

void Camera::setYaw(double degrees) {
    yaw_ = std::fmod(degrees, 360.0);
    if (yaw_ < 0) yaw_ += 360;
}

void Camera::setElevation(double degrees) { elevation_ = std::clamp(degrees, kMinElevation, kMaxElevation); }

void Camera::setZoom(double zoom) { zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom); }

Point3 Camera::towardCamera() const {
    const double az = yaw_ * kPi / 180;
    const double el = elevation_ * kPi / 180;
    return {std::cos(el) * std::cos(az), std::cos(el) * std::sin(az), std::sin(el)};
}

Camera::Projected Camera::project(const Point3& world, const QRectF& area) const {
    const Point3 back = towardCamera();
    const Point3 eye{target_.x + kDistance * back.x, target_.y + kDistance * back.y,
                     target_.z + kDistance * back.z};
    // right = forward x up, with forward = -back and up = z: (-back.y, back.x, 0), normalised.
    const double h = std::hypot(back.x, back.y);
    const Point3 right{-back.y / h, back.x / h, 0};
    // The screen's up: right x forward.
    const Point3 up{-(right.y * back.z), right.x * back.z, right.y * back.x - right.x * back.y};
    const Point3 rel = minus(world, eye);
    const double depth = -dot(rel, back);
    const double scale =
        zoom_ * std::min(area.width(), area.height()) / kFieldMm * kDistance / std::max(depth, kNear);
    return {QPointF(area.center().x() + dot(rel, right) * scale, area.center().y() - dot(rel, up) * scale),
            depth};
}
