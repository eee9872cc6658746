/*
 * Turns numbers from a script into command text for the robot, after checking them against fixed
 * ranges. Each function returns a LiveCommand holding either the text or a language key with its
 * values, so a caller tests ok() before sending. Nothing is sent from here.
 */
#include "cli/livecommands.h"

#include <cmath>

#include "link/protocol.h"
#include "model/actionfile.h"

namespace cli {

namespace {

// The arguments go in the order name, lowest, highest, given value: an x of 60 for walking yields
// "x", "-50", "50", "60".
LiveCommand outOfRange(const QString& name, double lo, double hi, double value) {
    return LiveCommand{QString(),
                       QStringLiteral("cli_value_range"),
                       {name, QString::number(lo), QString::number(hi), QString::number(value)}};
}

// Checks the values in order and names the first one outside its range.
struct Ranged {
    const char* name;
    double value;
    double lo;
    double hi;
};

// Stops at the first value outside, so the order of the list decides which one is named when
// several are wrong. The refusal is written only when this returns true.
bool firstOutside(std::initializer_list<Ranged> values, LiveCommand* refusal) {
    for (const Ranged& v : values) {
        // NaN is outside every range.
        if (!(v.value >= v.lo && v.value <= v.hi)) {
            *refusal = outOfRange(QLatin1String(v.name), v.lo, v.hi, v.value);
            return true;
        }
    }
    return false;
}

constexpr double kMaxSpeed = 50;

}  // namespace

LiveCommand walkCommand(double x, double y, int turn) {
    LiveCommand refusal;
    if (firstOutside(
            {{"x", x, -kMaxSpeed, kMaxSpeed}, {"y", y, -kMaxSpeed, kMaxSpeed}, {"turn", double(turn), -1, 1}},
            &refusal))
        return refusal;
    // The turning code: 1 to the left, 2 to the right.
    const int rotate = turn > 0 ? 1 : turn < 0 ? 2 : 0;
    return LiveCommand{protocol::walkCmd(x, y, rotate), {}, {}};
}

LiveCommand attitudeCommand(int yaw, int roll, int pitch, int x, int y, int z) {
    LiveCommand refusal;
    if (firstOutside({{"yaw", double(yaw), -20, 20},
                      {"roll", double(roll), -50, 50},
                      {"pitch", double(pitch), -50, 50},
                      {"x", double(x), -50, 50},
                      {"y", double(y), -50, 50},
                      {"z", double(z), 0, 30}},
                     &refusal))
        return refusal;
    return LiveCommand{protocol::attitudeCmd(yaw, roll, pitch, x, y, z), {}, {}};
}

// The count is checked before the duration and the positions, so a list of the wrong length is
// refused whatever it holds.
LiveCommand moveCommand(const QVector<int>& positions, int duration) {
    if (positions.size() != protocol::kServoCount)
        return LiveCommand{QString(), QStringLiteral("cli_servo_count"), {QString::number(positions.size())}};
    LiveCommand refusal;
    if (firstOutside({{"duration_ms", double(duration), actionfile::kMinValue, actionfile::kMaxValue}},
                     &refusal))
        return refusal;
    for (int i = 0; i < positions.size(); ++i) {
        // Servos are named from 1 while the list counts from 0: a bad value at index 17 is
        // reported as "servo 18".
        const QString name = QStringLiteral("servo %1").arg(i + 1);
        const double p = positions.at(i);
        if (p < actionfile::kMinPosition || p > actionfile::kMaxPosition)
            return outOfRange(name, actionfile::kMinPosition, actionfile::kMaxPosition, p);
    }
    return LiveCommand{protocol::moveServosCmd(duration, positions), {}, {}};
}

}  // namespace cli
