#pragma once
// Draws the robot in a pose with a camera: the floor's grid, the body's shadow, the body as a
// shaded plate with a mark at its head (tilted with the pose's axes), six legs of three segments, and a disc
// under each foot that bears weight. A pose that would tip over has its body in kTipping and a marker on the
// floor where its centre falls; segments of neighbouring legs that come too close are drawn in kColliding
// (kinematics/posecheck.h). Everything is sorted far to near, so nearer parts cover farther ones.
// The pose tools mark legs that could not take the asked point in kFlagged, and the chosen foot.
#include <QColor>
#include <QRectF>
#include <array>

#include "kinematics/forwardkinematics.h"
#include "render/camera.h"

class QPainter;

namespace robotpainter {

extern const QColor kBackground;
extern const QColor kTipping;
extern const QColor kColliding;
extern const QColor kFlagged;

// What the pose tools add to the drawing.
struct Marks {
    std::array<bool, kinematics::kLegCount> flagged{};  // legs out of reach or at a servo's limit
    int chosenLeg = -1;                                 // the leg whose foot the tools move
};

// The plate as drawn, floor at z = 0: a corner above and one below each leg's mount along the
// body's own up axis, so that a tilted body stays on its hips, and the head on the top at the front.
constexpr double kPlateHalfThickness = 9;  // mm
struct Plate {
    std::array<kinematics::Point3, kinematics::kLegCount> top;
    std::array<kinematics::Point3, kinematics::kLegCount> bottom;
    std::array<kinematics::Point3, 3> head;
};
Plate plate(const kinematics::RobotModel& model, const kinematics::BodyPose& pose);

// Paints over `area` (the background included).
void paint(QPainter& painter, const QRectF& area, const kinematics::RobotModel& model,
           const kinematics::BodyPose& pose, const Camera& camera, const Marks& marks = Marks());

}  // namespace robotpainter
