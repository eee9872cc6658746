#pragma once
// When a connected robot has been silent too long. The robot reports its battery on its own, so a
// robot that has been heard from and then sends nothing for several of its report intervals is
// gone even where the network says nothing (a dropped WiFi link, a hung robot whose stack still
// answers). A plain value, kept by the receive thread and carried to the next connection.
#include <QtGlobal>

class SilenceWatch {
public:
    // Five report intervals of a robot that reports every second, and past the 3 s after which the
    // tool takes a robot for unreachable: a WiFi stall of a second or two ends nothing.
    static constexpr qint64 kMinSpanMs = 5000;
    // A robot that reports less often gets this many of its own intervals.
    static constexpr int kIntervals = 4;
    // Until two arrivals have shown how often the robot speaks.
    static constexpr qint64 kUnknownIntervalSpanMs = 30000;

    explicit SilenceWatch(qint64 minSpanMs = kMinSpanMs,
                          qint64 unknownIntervalSpanMs = kUnknownIntervalSpanMs);

    // A connection starts at `nowMs`. What earlier connections showed of the robot is kept, so a
    // robot that has reported before is watched from the first moment.
    void start(qint64 nowMs);
    // Bytes arrived at `nowMs`.
    void heard(qint64 nowMs);
    // What was learned is of another robot.
    void forget();

    // Milliseconds from `nowMs` until the silence is too long (0: it is), or -1 while the robot has
    // never been heard from (a robot that does not report is left to TCP keepalive).
    qint64 msLeft(qint64 nowMs) const;
    // The silence that ends the connection, or -1 while not watched.
    qint64 spanMs() const;
    // Whether anything arrived since start().
    bool heardSinceStart() const { return heardSinceStart_; }
    // The longest time between two arrivals seen so far (0 while unknown).
    qint64 intervalMs() const { return intervalMs_; }

private:
    qint64 minSpanMs_;
    qint64 unknownIntervalSpanMs_;
    bool reports_ = false;
    bool heardSinceStart_ = false;
    qint64 intervalMs_ = 0;
    qint64 lastMs_ = 0;
};
