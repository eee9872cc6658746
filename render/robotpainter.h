#pragma once
// Draws the robot in a pose with a camera: the floor's grid, the body's shadow, the body as a
// shaded plate with a mark at its head, six legs of three segments, and a disc under each foot that
// stands on the floor. Everything is sorted far to near, so nearer parts cover farther ones.
#include <QColor>
#include <QRectF>

#include "kinematics/forwardkinematics.h"
#include "preview/camera.h"

class QPainter;

namespace robotpainter {

extern const QColor kBackground;

// Paints over `area` (the background included).
void paint(QPainter& painter, const QRectF& area, const kinematics::RobotModel& model,
           const kinematics::BodyPose& pose, const Camera& camera);

}  // namespace robotpainter
