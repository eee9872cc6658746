#pragma once
// Finding a foot under the mouse in the drawn robot and moving it with the mouse: plain
// arithmetic over the camera's projection, so that the view's drag is tested without a window.
#include <QPointF>
#include <QRectF>
#include <array>

#include "kinematics/forwardkinematics.h"
#include "render/camera.h"

namespace footpick {

// How far from a drawn foot, in pixels, a press still takes it.
constexpr double kPickRadius = 14;
// A drag goes no farther than this from where it started (the floor seen nearly edge-on would
// otherwise send the foot to the horizon).
constexpr double kMaxDragMm = 600;

// Where each foot is drawn: body coordinates raised so that the floor is z = 0.
std::array<kinematics::Point3, kinematics::kLegCount> worldFeet(const kinematics::BodyPose& pose);

// The leg whose drawn foot is nearest `at` within `radius` pixels (the nearer to the camera of
// two at the same distance), or -1.
int footAt(const kinematics::BodyPose& pose, const Camera& camera, const QRectF& area, const QPointF& at,
           double radius = kPickRadius);

// The point of the level plane through `from` that is drawn at `mouse`.
kinematics::Point3 dragLevel(const Camera& camera, const QRectF& area, const kinematics::Point3& from,
                             const QPointF& mouse);
// The point straight above or below `from` drawn nearest to `mouse`.
kinematics::Point3 dragVertical(const Camera& camera, const QRectF& area, const kinematics::Point3& from,
                                const QPointF& mouse);

}  // namespace footpick
