#pragma once
// A take being recorded: the pose held at every sample step from the start, whatever the rate of
// the moves that made it. The times come from the caller's clock, so a take can be replayed from
// a list of timed moves.
#include <QVector>
#include <QtGlobal>

#include "kinematics/takereduction.h"

namespace kinematics {

class TakeRecorder {
public:
    // A take this long is ended where it is (about an hour at 20 Hz).
    static constexpr int kMaxSamples = 72000;

    explicit TakeRecorder(int sampleMs = kTakeSampleMs) : sampleMs_(sampleMs) {}

    // Starts a take at `ms` from `pose` (18 positions); a take in progress is dropped.
    void start(qint64 ms, const QVector<int>& pose);
    bool isRecording() const { return recording_; }
    // The pose held from `ms` on. Times before the last one count as the last one.
    void moved(qint64 ms, const QVector<int>& pose);
    // Ends the take at `ms`: the samples from the start up to and including `ms`, and one step more
    // when the pose moved after the last of them.
    QVector<QVector<int>> stop(qint64 ms);
    const QVector<QVector<int>>& samples() const { return samples_; }

private:
    // Samples the held pose at every step before `ms` (and at `ms` itself when `inclusive`).
    void catchUp(qint64 ms, bool inclusive);

    int sampleMs_;
    bool recording_ = false;
    qint64 nextSample_ = 0;
    QVector<int> held_;
    QVector<QVector<int>> samples_;
};

}  // namespace kinematics
