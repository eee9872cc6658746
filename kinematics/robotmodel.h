#pragma once
// The robot as the preview draws it: how each servo's position becomes a joint angle, where each
// leg sits on the body, and how long its segments are. A value type; defaults are compiled in.
//
// Body coordinates, in millimetres: origin at the body's centre, x toward the head, y toward the
// robot's own left, z up. The editor's picture shows the robot from above with its head toward the
// lower edge, so its left column of legs is the robot's right side (y < 0) and its upper row is
// the rear (x < 0).
#include <QVector>
#include <array>

namespace kinematics {

constexpr int kServoCount = 18;
constexpr int kLegCount = 6;
constexpr int kJointsPerLeg = 3;

// Positions of the 18 servos (element i for servo id i + 1), fractional while a pose is blended.
using Positions = std::array<double, kServoCount>;

// Whole positions as the list holds them; a vector of another size gives the centre 1500 for
// every servo it lacks.
Positions toPositions(const QVector<int>& positions);
// Every servo at the centre of its travel.
Positions centrePositions();

// Joints of a leg, from the body outward: the hip turns the leg about the vertical axis, the knee
// lifts the thigh, the ankle bends the shank.
enum Joint { Coxa = 0, Femur = 1, Tibia = 2 };

// One servo's position -> joint angle: (position - zero) * degreesPerUnit * direction.
struct ServoMapping {
    int zero = 1500;
    double degreesPerUnit = 0.09;  // 500 to 2500 spans 180 degrees
    int direction = 1;             // +1 or -1: which way the servo is mounted

    bool operator==(const ServoMapping& o) const {
        return zero == o.zero && degreesPerUnit == o.degreesPerUnit && direction == o.direction;
    }
};

// Where a leg is fixed on the body and which way it points at rest (degrees anticlockwise from
// x, seen from above).
struct LegMount {
    double x = 0;
    double y = 0;
    double angleDeg = 0;
};

struct RobotModel {
    std::array<ServoMapping, kServoCount> servos;
    double coxa = 30;          // hip to knee, mm
    double femur = 55;         // knee to ankle
    double tibia = 85;         // ankle to foot
    double bodyLength = 150;   // front to rear, where the corner legs sit
    double bodyWidth = 90;     // between the corner legs' mounts
    double middleWidth = 120;  // between the middle legs' mounts (the body is widest there)
    // Neighbouring legs closer than this (centre line to centre line) would knock into each other:
    // about a segment's thickness.
    double collisionMargin = 10;

    // The compiled-in robot: all servos at 1500 stand it with each thigh level and each shank
    // upright, and mirrored servos of the two sides turn the other way, as posemirror assumes.
    static RobotModel defaults();

    bool operator==(const RobotModel& o) const;
    bool operator!=(const RobotModel& o) const { return !(*this == o); }
};

// Leg index (0 to 5) of a servo id (1 to 18) and its joint: servos 1 to 3 are leg 0 from the body
// outward, and so on. Legs are numbered anticlockwise in the editor's picture from its upper left:
// 0 rear right, 1 middle right, 2 front right, 3 front left, 4 middle left, 5 rear left.
inline int legOfServo(int id) { return (id - 1) / kJointsPerLeg; }
inline Joint jointOfServo(int id) { return Joint((id - 1) % kJointsPerLeg); }
inline int servoId(int leg, Joint joint) { return leg * kJointsPerLeg + joint + 1; }

// Where leg `leg` is fixed, from the body's size: the corner legs at the corners of a
// bodyLength x bodyWidth rectangle pointing diagonally out, the middle legs at the sides of the
// middleWidth pointing straight out.
LegMount legMount(const RobotModel& model, int leg);

// The joint angle in degrees of servo `id` at `position`.
double jointAngle(const RobotModel& model, int id, double position);

}  // namespace kinematics
