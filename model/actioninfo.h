#pragma once
// One pose of an action group: the time the robot takes to reach it and the target position of
// each of the 18 servos, element i belonging to servo id i + 1.
#include <QMetaType>
#include <QString>
#include <QVector>

#include "model/curve.h"

struct ActionInfo {
    static constexpr int kServoCount = 18;
    static constexpr int kDefaultDuration = 1000;
    static constexpr int kCentrePosition = 1500;

    int duration = kDefaultDuration;  // milliseconds
    QVector<int> servoPos = QVector<int>(kServoCount, kCentrePosition);
    Curve curve;  // from the pose before this one to this one; linear unless chosen

    bool operator==(const ActionInfo& other) const {
        return duration == other.duration && servoPos == other.servoPos && curve == other.curve;
    }
    bool operator!=(const ActionInfo& other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(ActionInfo)

// The sum of all durations in seconds with three decimals, as the total label shows it: durations
// of 1000 and 500 give "1.500s", an empty list "0.000s". Computed in whole milliseconds so that no
// floating-point rounding can show up in the last digit, and in 64 bits since table durations go up
// to 3,000,000 each and the list has no size limit.
QString totalDurationText(const QVector<ActionInfo>& actions);
