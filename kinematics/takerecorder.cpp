#include "kinematics/takerecorder.h"

namespace kinematics {

void TakeRecorder::start(qint64 ms, const QVector<int>& pose) {
    recording_ = true;
    nextSample_ = ms;
    held_ = pose;
    samples_.clear();
}

void TakeRecorder::catchUp(qint64 ms, bool inclusive) {
    while (samples_.size() < kMaxSamples && (nextSample_ < ms || (inclusive && nextSample_ == ms))) {
        samples_ << held_;
        nextSample_ += sampleMs_;
    }
}

void TakeRecorder::moved(qint64 ms, const QVector<int>& pose) {
    if (!recording_) return;
    // A sample at the very moment of a move already shows the move.
    catchUp(ms, false);
    held_ = pose;
}

QVector<QVector<int>> TakeRecorder::stop(qint64 ms) {
    if (!recording_) return {};
    catchUp(ms, true);
    // A move made just before the stop, after the last step, still ends the take: it is the pose
    // the user stopped on.
    if (!samples_.isEmpty() && samples_.last() != held_ && samples_.size() < kMaxSamples) samples_ << held_;
    recording_ = false;
    QVector<QVector<int>> take;
    take.swap(samples_);
    return take;
}

}  // namespace kinematics
