#include "kinematics/robotmodel.h"

#include "model/actioninfo.h"

namespace kinematics {

Positions toPositions(const QVector<int>& positions) {
    Positions out = centrePositions();
    for (int i = 0; i < kServoCount && i < positions.size(); ++i) out[size_t(i)] = positions[i];
    return out;
}

Positions centrePositions() {
    Positions out;
    out.fill(ActionInfo::kCentrePosition);
    return out;
}

RobotModel RobotModel::defaults() {
    RobotModel model;
    // The right side's thigh and shank servos (legs 0 to 2) lift with a larger position, the left
    // side's, mounted mirrored, with a smaller one; the hips of both sides turn anticlockwise with
    // a larger position. That way posemirror's reflection 3000 - p draws the mirror image.
    for (int leg = 0; leg < kLegCount; ++leg) {
        const bool leftSide = leg >= 3;
        model.servos[size_t(servoId(leg, Femur) - 1)].direction = leftSide ? -1 : 1;
        model.servos[size_t(servoId(leg, Tibia) - 1)].direction = leftSide ? -1 : 1;
    }
    return model;
}

bool RobotModel::operator==(const RobotModel& o) const {
    return servos == o.servos && coxa == o.coxa && femur == o.femur && tibia == o.tibia &&
           bodyLength == o.bodyLength && bodyWidth == o.bodyWidth && middleWidth == o.middleWidth &&
           collisionMargin == o.collisionMargin;
}

LegMount legMount(const RobotModel& model, int leg) {
    const double rear = -model.bodyLength / 2;
    const double front = model.bodyLength / 2;
    const double side = model.bodyWidth / 2;
    const double middle = model.middleWidth / 2;
    switch (leg) {
        case 0:
            return {rear, -side, -135};
        case 1:
            return {0, -middle, -90};
        case 2:
            return {front, -side, -45};
        case 3:
            return {front, side, 45};
        case 4:
            return {0, middle, 90};
        case 5:
            return {rear, side, 135};
        default:
            return {};
    }
}

double jointAngle(const RobotModel& model, int id, double position) {
    if (id < 1 || id > kServoCount) return 0;
    const ServoMapping& m = model.servos[size_t(id - 1)];
    return (position - m.zero) * m.degreesPerUnit * m.direction;
}

}  // namespace kinematics
