#pragma once
// A recorded take (poses sampled at a steady rate) reduced to the rows that carry its shape:
// Ramer-Douglas-Peucker over time, per servo. A sample is kept when leaving it out would move
// some servo by more than the tolerance from the straight line between the kept samples around
// it; the rows are the kept samples, each with the time since the one before.
#include <QVector>

#include "model/actioninfo.h"

namespace kinematics {

constexpr int kTakeSampleMs = 50;     // 20 Hz
constexpr double kTakeTolerance = 5;  // position units

// The indexes of `samples` to keep, in order: always the first and the last. Every sample must hold
// 18 positions.
QVector<int> keptSamples(const QVector<QVector<int>>& samples, double tolerance = kTakeTolerance);

// The rows of the take: the first sample with the duration of one sample step (the move into
// it), then each kept sample with the time since the previous kept one.
QVector<ActionInfo> reduceTake(const QVector<QVector<int>>& samples, int sampleMs = kTakeSampleMs,
                               double tolerance = kTakeTolerance);

}  // namespace kinematics
