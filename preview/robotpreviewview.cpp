/*
 * Draws one solved pose of the robot and turns mouse, wheel and key input into camera changes or
 * requests to move a foot. A changed model, set of positions or body turn goes through solve(),
 * which rebuilds pose_ and asks for a repaint; painting, hit testing and the keys all read that
 * cached pose_. A left press settles which drag follows, a foot's (dragLeg_ >= 0) or the camera's
 * (dragging_), and the move and release handlers go by that. Foot requests leave as footMoved, and
 * the drawn leg changes when new positions come back through setPositions().
 */
#include "preview/robotpreviewview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "render/footpick.h"
#include "render/robotpainter.h"

namespace {
// A drag of 180 pixels turns the camera by 90 degrees.
constexpr double kDegreesPerPixel = 0.5;
constexpr double kZoomPerNotch = 1.12;  // one wheel notch (120 eighths of a degree)
}  // namespace

RobotPreviewView::RobotPreviewView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("robotPreviewView"));
    // Every pixel is painted, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(240, 180);
    setCursor(Qt::OpenHandCursor);
    solve();
}

void RobotPreviewView::setModel(const kinematics::RobotModel& model) {
    model_ = model;
    solve();
}

void RobotPreviewView::setPositions(const kinematics::Positions& positions) {
    if (positions == positions_) return;
    positions_ = positions;
    solve();
    emit positionsChanged();
}

void RobotPreviewView::setBodyTurn(const kinematics::BodyShift& body) {
    if (body.roll == turn_.roll && body.pitch == turn_.pitch && body.yaw == turn_.yaw) return;
    // The shift is stored as zero, so turned() in solve() and unturned() in the foot handlers work
    // with the rotation alone.
    turn_ = {0, 0, 0, body.roll, body.pitch, body.yaw};
    solve();
}

void RobotPreviewView::solve() {
    pose_ = kinematics::turned(kinematics::solve(model_, positions_), turn_);
    update();
}

void RobotPreviewView::setCamera(const Camera& camera) {
    if (camera == camera_) return;
    camera_ = camera;
    update();
    emit cameraChanged();
}

Camera RobotPreviewView::drawnCamera() const {
    // The target goes into a copy, so a body that rises or sinks does not count as a camera
    // change. At a body height of 100 the camera looks at z = 60.
    Camera camera = camera_;
    // The camera looks at the middle of the body wherever the body stands.
    camera.setTarget({0, 0, pose_.bodyHeight * 0.6});
    return camera;
}

void RobotPreviewView::setMarks(const robotpainter::Marks& marks) {
    if (marks.flagged == marks_.flagged && marks.chosenLeg == marks_.chosenLeg) return;
    marks_ = marks;
    update();
}

void RobotPreviewView::setFeetDraggable(bool draggable) {
    feetDraggable_ = draggable;
    setFocusPolicy(draggable ? Qt::ClickFocus : Qt::NoFocus);
}

void RobotPreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    robotpainter::paint(painter, QRectF(rect()), model_, pose_, drawnCamera(), marks_);
}

void RobotPreviewView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    if (feetDraggable_) {
        // Same camera and area as in paintEvent(), so a foot is hit where it is drawn.
        const int leg = footpick::footAt(pose_, drawnCamera(), QRectF(rect()), event->localPos());
        if (leg >= 0) {
            // The whole drag works in the camera and the floor of its start, so the foot stays
            // under the mouse while the body rises or sinks with it.
            dragLeg_ = leg;
            dragCamera_ = drawnCamera();
            dragHeight_ = pose_.bodyHeight;
            dragAt_ = footpick::worldFeet(pose_)[size_t(leg)];
            setCursor(Qt::SizeAllCursor);
            emit footPressed(leg);
            event->accept();
            return;
        }
    }
    dragging_ = true;
    lastPos_ = event->pos();
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void RobotPreviewView::mouseMoveEvent(QMouseEvent* event) {
    if (dragLeg_ >= 0) {
        const QRectF area(rect());
        // dragAt_ carries over from move to move, so pressing or releasing Shift during a drag
        // goes on from the point reached so far.
        dragAt_ = (event->modifiers() & Qt::ShiftModifier)
                      ? footpick::dragVertical(dragCamera_, area, dragAt_, event->localPos())
                      : footpick::dragLevel(dragCamera_, area, dragAt_, event->localPos());
        // Taking off the start height moves the origin from the floor to the body's centre: at a
        // height of 100, a foot on the floor has z = -100. unturned() then takes the body's turn
        // back out.
        emit footMoved(dragLeg_,
                       kinematics::unturned({dragAt_.x, dragAt_.y, dragAt_.z - dragHeight_}, turn_));
        event->accept();
        return;
    }
    if (!dragging_) return QWidget::mouseMoveEvent(event);
    const QPoint delta = event->pos() - lastPos_;
    lastPos_ = event->pos();
    Camera camera = camera_;
    // Dragging right turns the robot right (the camera goes left round it); dragging down looks
    // from higher up.
    camera.setYaw(camera.yaw() - delta.x() * kDegreesPerPixel);
    camera.setElevation(camera.elevation() + delta.y() * kDegreesPerPixel);
    setCamera(camera);
    event->accept();
}

void RobotPreviewView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    if (dragLeg_ >= 0) {
        const int leg = dragLeg_;
        // Cleared before the signal, so a slot that asks draggedLeg() already gets -1.
        dragLeg_ = -1;
        emit footReleased(leg);
    }
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
    event->accept();
}

void RobotPreviewView::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y();
    if (steps == 0) return QWidget::wheelEvent(event);
    Camera camera = camera_;
    // As a power, small steps add up to the same zoom as a whole notch: two events of 60 multiply
    // it by 1.12 together.
    camera.setZoom(camera.zoom() * std::pow(kZoomPerNotch, steps / 120.0));
    setCamera(camera);
    event->accept();
}

void RobotPreviewView::keyPressEvent(QKeyEvent* event) {
    const int leg = marks_.chosenLeg;
    if (!feetDraggable_ || leg < 0 || leg >= kinematics::kLegCount) return QWidget::keyPressEvent(event);
    // pose_ already has the body's centre as its origin, so no height is taken off here as it is
    // in a mouse drag.
    kinematics::Point3 foot = pose_.legs[size_t(leg)].foot;
    // Over the floor as drawn: forward is toward the head at rest (x), left is the robot's left (y).
    switch (event->key()) {
        case Qt::Key_Up:
            foot.x += kKeyStepMm;
            break;
        case Qt::Key_Down:
            foot.x -= kKeyStepMm;
            break;
        case Qt::Key_Left:
            foot.y += kKeyStepMm;
            break;
        case Qt::Key_Right:
            foot.y -= kKeyStepMm;
            break;
        case Qt::Key_PageUp:
            foot.z += kKeyStepMm;
            break;
        case Qt::Key_PageDown:
            foot.z -= kKeyStepMm;
            break;
        default:
            return QWidget::keyPressEvent(event);
    }
    emit footMoved(leg, kinematics::unturned(foot, turn_));
    event->accept();
}
