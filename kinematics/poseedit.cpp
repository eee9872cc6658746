/*
 * Keeps an editable pose as feet held in the resting body's frame plus a body shift. Every edit
 * changes one of these and then solves all legs again, so solution and flags follow from them;
 * only a foot stopped at its limit has its flag put back afterwards.
 */
#include "kinematics/poseedit.h"

namespace kinematics {

Point3 restFrame(const Point3& p, const BodyShift& shift) {
    // feetUnderBody gives R^T (foot - shift), so the foot is R p + shift.
    const Point3 t = turned(p, shift);
    // With no turn and z = 10, a foot at z = -90 under the body is at -80 here.
    return {t.x + shift.x, t.y + shift.y, t.z + shift.z};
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
    // The feet stay as stored even if legs get flagged, so shifting back recovers the pose.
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
    // Copied before the second solve() overwrites it; the reached point may solve unflagged.
    const int servo = limitServos_[size_t(leg)];
    feet_[size_t(leg)] = restFrame(l.foot, body_);
    solve();
    flags_[size_t(leg)] = asked;
    limitServos_[size_t(leg)] = servo;
}

void PoseEdit::setFootUnderBody(int leg, const Point3& foot) { setFoot(leg, restFrame(foot, body_)); }

Point3 PoseEdit::footUnderBody(int leg) const { return solution_.legs[size_t(leg)].foot; }

void PoseEdit::rebase(const QVector<int>& positions) {
    // Qualified, because the member solve() hides the free function.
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
