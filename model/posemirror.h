#pragma once
// The mirror image of a pose: the left and right legs swap their servos, and every position is
// reflected around the centre of the servo's travel.
#include <QVector>

#include "model/actioninfo.h"

namespace posemirror {

// Servo ids that stand at mirrored places of the robot picture (seen from above, head down): the
// upper, middle and lower left legs face the upper, middle and lower right legs, joint for joint
// from the body outward. A robot wired otherwise needs only this table changed.
struct Pair {
    int left;
    int right;
};
constexpr Pair kPairs[] = {
    {1, 16}, {2, 17}, {3, 18},  // upper legs: body, middle, outer end
    {4, 13}, {5, 14}, {6, 15},  // middle legs
    {7, 10}, {8, 11}, {9, 12},  // lower legs
};

// A mirrored leg turns the other way, so its servo takes the position reflected around the centre
// 1500: p -> 3000 - p, which keeps the travel 500 to 2500 onto itself.
constexpr int kReflectSum = 2 * ActionInfo::kCentrePosition;

// The id that servo `id` (1 to 18) swaps with; 0 when it has no partner.
int partner(int id);

// The mirrored positions (element i for servo id i + 1). False, with `out` untouched, when the
// pose is not 18 positions or holds a position outside 0 to 3000, whose reflection a file or the
// robot could not carry; mirroring an accepted pose twice gives it back.
bool mirrorPositions(const QVector<int>& positions, QVector<int>* out);

}  // namespace posemirror
