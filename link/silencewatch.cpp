/*
 * Learns the longest gap between arrivals and turns it into a silence limit, counted from the last
 * arrival or the connection's start.
 */
#include "link/silencewatch.h"

#include <algorithm>

SilenceWatch::SilenceWatch(qint64 minSpanMs, qint64 unknownIntervalSpanMs)
    : minSpanMs_(minSpanMs), unknownIntervalSpanMs_(unknownIntervalSpanMs) {}

void SilenceWatch::start(qint64 nowMs) {
    lastMs_ = nowMs;
    heardSinceStart_ = false;
}

void SilenceWatch::heard(qint64 nowMs) {
    // Gaps are only measured within one connection: the time spent reconnecting is not the robot's.
    if (heardSinceStart_) intervalMs_ = std::max(intervalMs_, nowMs - lastMs_);
    lastMs_ = nowMs;
    heardSinceStart_ = true;
    reports_ = true;
}

void SilenceWatch::forget() {
    reports_ = false;
    intervalMs_ = 0;
}

qint64 SilenceWatch::spanMs() const {
    if (!reports_) return -1;
    if (intervalMs_ <= 0) return unknownIntervalSpanMs_;
    // With the defaults, a longest gap of 1000 ms gives 4000, raised to 5000; 2000 ms gives 8000.
    return std::max(minSpanMs_, kIntervals * intervalMs_);
}

qint64 SilenceWatch::msLeft(qint64 nowMs) const {
    const qint64 span = spanMs();
    if (span < 0) return -1;
    // An overdue span stops at 0, because a negative result would read as "not watched".
    return std::max<qint64>(0, lastMs_ + span - nowMs);
}
