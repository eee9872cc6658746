#pragma once
// The problem rows of a list, kept up to date as the list is edited: each distinct pose is solved
// and checked once and its verdict remembered, so that after an edit only the poses not seen
// before cost a check (a long list changes a row or a few at a time). The remembered verdicts
// belong to one robot model and are forgotten when it changes.
#include <QVector>
#include <array>
#include <cstdint>
#include <unordered_map>

#include "kinematics/posecheck.h"
#include "kinematics/robotmodel.h"
#include "model/actioninfo.h"

namespace kinematics {

class ListChecker {
public:
    // Verdicts remembered at most; beyond that the memory starts afresh (a list holds 65,535 rows).
    static constexpr std::size_t kMaxRemembered = 1 << 17;

    void setModel(const RobotModel& model);
    const RobotModel& model() const { return model_; }

    // The rows of `actions` whose poses tip over or collide, in order, as checkList() gives them.
    QVector<RowProblem> check(const QVector<ActionInfo>& actions);

    // Poses solved and checked since the checker was made (what the memory saved shows here).
    long long posesChecked() const { return checked_; }

private:
    using Key = std::array<std::uint16_t, ActionInfo::kServoCount>;
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Verdict {
        bool tips = false;
        QVector<Collision> collisions;
    };

    RobotModel model_ = RobotModel::defaults();
    // The index into verdicts_ of each pose with a problem; -1 for a pose without one.
    std::unordered_map<Key, int, KeyHash> seen_;
    QVector<Verdict> verdicts_;
    long long checked_ = 0;
};

}  // namespace kinematics
