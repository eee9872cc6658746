/*
 * Finds the rows whose poses tip over or collide, solving a pose only when its verdict is not
 * remembered yet. Each row's servo positions become a key into seen_, which gives -1 or an index
 * into verdicts_, so the two must be emptied together. A new model empties both, since solve() and
 * checkPose() depend on it.
 */
#include "kinematics/listchecker.h"

#include <algorithm>

#include "kinematics/forwardkinematics.h"

namespace kinematics {

std::size_t ListChecker::KeyHash::operator()(const Key& key) const {
    // FNV-1a over the positions.
    std::size_t h = 1469598103934665603ull;
    for (std::uint16_t v : key) {
        h ^= v;
        h *= 1099511628211ull;
    }
    return h;
}

void ListChecker::setModel(const RobotModel& model) {
    model_ = model;
    seen_.clear();
    verdicts_.clear();
}

QVector<RowProblem> ListChecker::check(const QVector<ActionInfo>& actions) {
    QVector<RowProblem> problems;
    // The first check of a list fills the memory at once: room for it up front.
    if (seen_.empty()) seen_.reserve(std::min<std::size_t>(actions.size(), kMaxRemembered));
    for (int row = 0; row < actions.size(); ++row) {
        const QVector<int>& positions = actions[row].servoPos;
        Key key{};
        // A pose with another number of servos, or a position outside 0 to 65535, does not fit the
        // 16-bit key: it is solved at each check and not remembered.
        bool keyable = positions.size() == ActionInfo::kServoCount;
        for (int s = 0; keyable && s < ActionInfo::kServoCount; ++s) {
            keyable = positions[s] >= 0 && positions[s] <= 0xffff;
            if (keyable) key[size_t(s)] = static_cast<std::uint16_t>(positions[s]);
        }
        int verdict = -1;
        const auto found = keyable ? seen_.find(key) : seen_.end();
        if (found != seen_.end()) {
            verdict = found->second;
        } else {
            const PoseCheck pose = checkPose(model_, solve(model_, toPositions(positions)));
            ++checked_;
            if (!pose.ok()) {
                verdicts_.append({pose.tips, pose.collisions});
                verdict = verdicts_.size() - 1;
            }
            if (keyable) {
                // At the limit both stores are emptied, which drops the verdict just appended, so
                // it is appended again at index 0. Rows already in problems hold their own copies.
                if (seen_.size() >= kMaxRemembered) {
                    seen_.clear();
                    verdicts_.clear();
                    if (verdict >= 0) {
                        verdicts_.append({pose.tips, pose.collisions});
                        verdict = 0;
                    }
                }
                seen_.emplace(key, verdict);
            }
        }
        if (verdict >= 0) problems.append({row, verdicts_[verdict].tips, verdicts_[verdict].collisions});
    }
    return problems;
}

}  // namespace kinematics
