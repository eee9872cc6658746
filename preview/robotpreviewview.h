#pragma once
// The drawn robot in a pose, seen through a camera the user turns by dragging and zooms with the
// wheel. It draws with QPainter alone, so it needs no graphics card and works on every platform
// plugin, the offscreen one included.
#include <QPoint>
#include <QWidget>

#include "kinematics/forwardkinematics.h"
#include "render/camera.h"

class RobotPreviewView : public QWidget {
    Q_OBJECT

public:
    explicit RobotPreviewView(QWidget* parent = nullptr);

    void setModel(const kinematics::RobotModel& model);
    const kinematics::RobotModel& model() const { return model_; }
    // The pose to draw; the view redraws at its next paint.
    void setPositions(const kinematics::Positions& positions);
    const kinematics::Positions& positions() const { return positions_; }
    const kinematics::BodyPose& bodyPose() const { return pose_; }

    const Camera& camera() const { return camera_; }
    void setCamera(const Camera& camera);
    void showFront() { setCamera(Camera::front()); }
    void showSide() { setCamera(Camera::side()); }
    void showTop() { setCamera(Camera::top()); }
    void resetView() { setCamera(Camera::initial()); }

    QSize sizeHint() const override { return {640, 460}; }

signals:
    void cameraChanged();
    // The pose drawn changed (once per setPositions() that changed it).
    void positionsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void solve();

    kinematics::RobotModel model_ = kinematics::RobotModel::defaults();
    kinematics::Positions positions_ = kinematics::centrePositions();
    kinematics::BodyPose pose_;
    Camera camera_ = Camera::initial();
    bool dragging_ = false;
    QPoint lastPos_;
};
