#pragma once
// The preview's camera: it circles the robot at a fixed distance, turned about the vertical axis
// (yaw) and raised above the floor (elevation), and projects world points in perspective onto a
// rectangle. World coordinates are body coordinates (robotmodel.h) shifted so the floor is z = 0.
#include <QPointF>
#include <QRectF>

#include "kinematics/forwardkinematics.h"

class Camera {
public:
    static constexpr double kMinElevation = -10;   // a little from below the floor
    static constexpr double kMaxElevation = 89.5;  // straight down would lose which way is up
    static constexpr double kMinZoom = 0.3;
    static constexpr double kMaxZoom = 6;

    // The views the window offers. Top looks down as the editor's picture does: head toward the
    // lower edge, the robot's right-hand legs on the left.
    static Camera front();
    static Camera side();
    static Camera top();
    static Camera initial();  // three-quarter view from the front left

    double yaw() const { return yaw_; }
    double elevation() const { return elevation_; }
    double zoom() const { return zoom_; }
    // Yaw is kept in [0, 360); elevation and zoom within their limits.
    void setYaw(double degrees);
    void setElevation(double degrees);
    void setZoom(double zoom);
    // The point the camera looks at (normally the middle of the body).
    void setTarget(const kinematics::Point3& target) { target_ = target; }

    bool operator==(const Camera& o) const {
        return yaw_ == o.yaw_ && elevation_ == o.elevation_ && zoom_ == o.zoom_;
    }
    bool operator!=(const Camera& o) const { return !(*this == o); }

    // A point of the world on `area`, and its depth (distance along the line of sight; larger is
    // farther). A point behind the camera has a depth below kNear and should not be drawn.
    struct Projected {
        QPointF at;
        double depth;
    };
    static constexpr double kNear = 20;
    Projected project(const kinematics::Point3& world, const QRectF& area) const;
    // The unit vector from the target toward the camera, for shading.
    kinematics::Point3 towardCamera() const;

private:
    Camera(double yaw, double elevation) : yaw_(yaw), elevation_(elevation) {}

    double yaw_;
    double elevation_;
    double zoom_ = 1;
    kinematics::Point3 target_{0, 0, 60};
};
