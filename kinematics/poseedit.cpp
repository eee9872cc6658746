#include "kinematics/poseedit.h"

#include <cmath>

namespace kinematics {

namespace {
constexpr double kPi = 3.14159265358979323846;
double radians(double deg) { return deg * kPi / 180; }
}  // namespace

Point3 restFrame(const Point3& p, const BodyShift& shift) {
    // feetUnderBody gives R^T (foot - shift), so the foot is R p + shift.
    const double cr = std::cos(radians(shift.roll)), sr = std::sin(radians(shift.roll));
    const double cp = std::cos(radians(shift.pitch)), sp = std::sin(radians(shift.pitch));
    const double cy = std::cos(radians(shift.yaw)), sy = std::sin(radians(shift.yaw));
    const double r[3][3] = {
        {cy * cp, cy * sp * sr - sy * cr, cy * sp * cr + sy * sr},
        {sy * cp, sy * sp * sr + cy * cr, sy * sp * cr - cy * sr},
        {-sp, cp * sr, cp * cr},
    };
    return {r[0][0] * p.x + r[0][1] * p.y + r[0][2] * p.z + shift.x,
            r[1][0] * p.x + r[1][1] * p.y + r[1][2] * p.z + shift.y,
            r[2][0] * p.x + r[2][1] * p.y + r[2][2] * p.z + shift.z};
}

PoseEdit::PoseEdit(const RobotModel& model) : model_(model) { reset(); }

void PoseEdit::setModel(const RobotModel& model) {
    model_ = model;
    feet_ = standingFeet(model_);
    solve();
}

void PoseEdit::reset() {
    body_ = BodyShift();
    feet_ = standingFeet(model_);
    solve();
}

void PoseEdit::setBody(const BodyShift& body) {
    body_ = body;
    solve();
}

void PoseEdit::setFoot(int leg, const Point3& foot) {
    if (leg < 0 || leg >= kLegCount) return;
    feet_[size_t(leg)] = foot;
    solve();
    const LegSolution& l = solution_.legs[size_t(leg)];
    if (l.ok()) return;
    // The foot stops at the limit; the flag tells that the asked point was beyond it.
    const LegFlag asked = flags_[size_t(leg)];
    const int servo = limitServos_[size_t(leg)];
    feet_[size_t(leg)] = restFrame(l.foot, body_);
    solve();
    flags_[size_t(leg)] = asked;
    limitServos_[size_t(leg)] = servo;
}

void PoseEdit::setFootUnderBody(int leg, const Point3& foot) { setFoot(leg, restFrame(foot, body_)); }

Point3 PoseEdit::footUnderBody(int leg) const { return solution_.legs[size_t(leg)].foot; }

void PoseEdit::rebase(const QVector<int>& positions) {
    const BodyPose pose = kinematics::solve(model_, toPositions(positions));
    body_ = BodyShift();
    for (int leg = 0; leg < kLegCount; ++leg) feet_[size_t(leg)] = pose.legs[size_t(leg)].foot;
    solve();
}

void PoseEdit::solve() {
    solution_ = poseBody(model_, feet_, body_);
    for (int leg = 0; leg < kLegCount; ++leg) {
        flags_[size_t(leg)] = solution_.legs[size_t(leg)].flag;
        limitServos_[size_t(leg)] = solution_.legs[size_t(leg)].limitServo;
    }
}

std::array<bool, kLegCount> PoseEdit::flags() const {
    std::array<bool, kLegCount> out{};
    for (int leg = 0; leg < kLegCount; ++leg) out[size_t(leg)] = flagged(leg);
    return out;
}

}  // namespace kinematics
