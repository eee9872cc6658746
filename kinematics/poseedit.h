#pragma once
// The pose tools' state: the body's shift and turn over feet held on the floor, each foot where the
// user put it, and what the inverse kinematics made of them. A value type without widgets; the pose
// panel and the view's foot drag edit it, the editor takes its positions into the cards.
//
// Feet are kept in the frame of the body at rest (body coordinates with zero shift and turn), so a
// move of the body leaves them where they stand.
#include <QString>
#include <QVector>
#include <array>

#include "kinematics/bodypose.h"

namespace kinematics {

class PoseEdit {
public:
    explicit PoseEdit(const RobotModel& model = RobotModel::defaults());

    const RobotModel& model() const { return model_; }
    // A new model keeps the body's values and puts the feet where that model stands.
    void setModel(const RobotModel& model);

    const BodyShift& body() const { return body_; }
    // The foot of `leg` in the frame of the body at rest.
    Point3 foot(int leg) const { return feet_[size_t(leg)]; }
    const std::array<Point3, kLegCount>& feet() const { return feet_; }

    // The body moved: each leg that cannot follow takes the nearest pose it reaches and is flagged.
    void setBody(const BodyShift& body);
    // A foot moved: when the leg cannot reach it, the foot stops where the leg's nearest pose puts
    // it (and the leg stays flagged until it is moved within reach).
    void setFoot(int leg, const Point3& foot);
    // The same in the frame of the body as it stands now (the view draws the body there).
    void setFootUnderBody(int leg, const Point3& foot);
    // Where `leg`'s foot is, seen from the body as it stands now.
    Point3 footUnderBody(int leg) const;
    // Back to the standing pose: no shift, no turn, the feet where they stand.
    void reset();
    // Takes a pose made elsewhere (a row, a card moved): the feet go where its legs put them and
    // the body's values count from there.
    void rebase(const QVector<int>& positions);

    const BodySolution& solution() const { return solution_; }
    // The 18 whole positions, servo 1 first.
    QVector<int> positions() const { return wholePositions(solution_.positions); }
    bool flagged(int leg) const { return flags_[size_t(leg)] != LegFlag::None; }
    LegFlag flag(int leg) const { return flags_[size_t(leg)]; }
    // The servo at its limit for a leg flagged LegFlag::AtLimit.
    int limitServo(int leg) const { return limitServos_[size_t(leg)]; }
    std::array<bool, kLegCount> flags() const;

private:
    void solve();

    RobotModel model_;
    BodyShift body_;
    std::array<Point3, kLegCount> feet_{};
    BodySolution solution_;
    std::array<LegFlag, kLegCount> flags_{};
    std::array<int, kLegCount> limitServos_{};
};

// A point seen from the body at `shift` put back into the frame of the body at rest (the inverse
// of feetUnderBody for one point).
Point3 restFrame(const Point3& underBody, const BodyShift& shift);

}  // namespace kinematics
