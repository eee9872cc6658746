#include "preview/robotpreviewview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "render/robotpainter.h"

namespace {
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

void RobotPreviewView::solve() {
    pose_ = kinematics::solve(model_, positions_);
    update();
}

void RobotPreviewView::setCamera(const Camera& camera) {
    if (camera == camera_) return;
    camera_ = camera;
    update();
    emit cameraChanged();
}

void RobotPreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Camera camera = camera_;
    // The camera looks at the middle of the body wherever the body stands.
    camera.setTarget({0, 0, pose_.bodyHeight * 0.6});
    robotpainter::paint(painter, QRectF(rect()), model_, pose_, camera);
}

void RobotPreviewView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragging_ = true;
    lastPos_ = event->pos();
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void RobotPreviewView::mouseMoveEvent(QMouseEvent* event) {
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
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
    event->accept();
}

void RobotPreviewView::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y();
    if (steps == 0) return QWidget::wheelEvent(event);
    Camera camera = camera_;
    camera.setZoom(camera.zoom() * std::pow(kZoomPerNotch, steps / 120.0));
    setCamera(camera);
    event->accept();
}
