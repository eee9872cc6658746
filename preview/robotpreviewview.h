#pragma once
// The drawn robot in a pose, seen through a camera the user turns by dragging and zooms with the
// wheel. It draws with QPainter alone, so it needs no graphics card and works on every platform
// plugin, the offscreen one included.
//
// With feet draggable, a press on a foot takes it instead of turning the camera: the drag moves it
// in the floor's plane, with Shift up and down, and the arrow keys (Page Up and Down for height)
// move the chosen foot; the view only tells where, the pose tools decide what the leg does.
#include <QPoint>
#include <QWidget>

#include "kinematics/bodypose.h"
#include "render/camera.h"
#include "render/robotpainter.h"

class RobotPreviewView : public QWidget {
    Q_OBJECT

public:
    explicit RobotPreviewView(QWidget* parent = nullptr);

    void setModel(const kinematics::RobotModel& model);
    const kinematics::RobotModel& model() const { return model_; }
    // The pose to draw; the view redraws at its next paint.
    void setPositions(const kinematics::Positions& positions);
    const kinematics::Positions& positions() const { return positions_; }
    // The turn of the body the pose was made for (the roll, pitch and yaw of `body`): the robot is
    // drawn turned with it, so that feet held on the floor stay standing under a tilted body.
    void setBodyTurn(const kinematics::BodyShift& body);
    const kinematics::BodyShift& bodyTurn() const { return turn_; }
    // The pose as drawn: turned with the body, its centre at the origin.
    const kinematics::BodyPose& bodyPose() const { return pose_; }

    const Camera& camera() const { return camera_; }
    // The camera as the drawing uses it: looking at the middle of the body where it stands.
    Camera drawnCamera() const;
    void setCamera(const Camera& camera);
    void showFront() { setCamera(Camera::front()); }
    void showSide() { setCamera(Camera::side()); }
    void showTop() { setCamera(Camera::top()); }
    void resetView() { setCamera(Camera::initial()); }

    QSize sizeHint() const override { return {640, 460}; }

    // Flagged legs and the chosen foot, as the pose tools see them.
    void setMarks(const robotpainter::Marks& marks);
    const robotpainter::Marks& marks() const { return marks_; }
    void setFeetDraggable(bool draggable);
    bool feetDraggable() const { return feetDraggable_; }
    // The leg whose foot is being dragged, or -1.
    int draggedLeg() const { return dragLeg_; }

    // How far an arrow key moves the chosen foot, in millimetres.
    static constexpr double kKeyStepMm = 5;

signals:
    void cameraChanged();
    // The pose drawn changed (once per setPositions() that changed it).
    void positionsChanged();
    // A press took the foot of `leg`.
    void footPressed(int leg);
    // The dragged or keyed foot of `leg` should go to `foot`, in body coordinates (of the body as
    // it stands, turned).
    void footMoved(int leg, const kinematics::Point3& foot);
    // A drag of a foot ended.
    void footReleased(int leg);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void solve();

    kinematics::RobotModel model_ = kinematics::RobotModel::defaults();
    kinematics::Positions positions_ = kinematics::centrePositions();
    kinematics::BodyShift turn_;  // only its roll, pitch and yaw count
    kinematics::BodyPose pose_;
    Camera camera_ = Camera::initial();
    bool dragging_ = false;
    QPoint lastPos_;
    robotpainter::Marks marks_;
    bool feetDraggable_ = false;
    int dragLeg_ = -1;
    Camera dragCamera_ = Camera::initial();
    double dragHeight_ = 0;      // the body's height when the drag began
    kinematics::Point3 dragAt_;  // where the dragged foot was last sent, floor at z = 0
};
