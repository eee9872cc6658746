#pragma once
// Which live move may take the place of another that has not reached the line yet. A live move
// only says where something must be now (a slider's servo, the pose tools' whole pose, the body's
// attitude): once a newer one says it again, the older is stale and sending it would only make the
// robot trail the user's hand. Only the caller knows what is live, so it says so when it hands a
// message over; these functions decide from the texts of two messages both handed over as live.
#include <QByteArray>

enum class Delivery {
    Each,    // goes out as handed over, whatever follows it
    Latest,  // a live move: a newer live move that says all it says may replace it unsent
};

namespace livemove {

// What one framed live move sets on the robot.
struct Target {
    enum Kind { Nothing, Servo, AllServos, Attitude };
    Kind kind = Nothing;
    int servo = 0;  // for Servo: its id, 1 to 18
};
// "L|1|lo|hi|id|lo|hi&" sets servo id; "L|18|lo|hi|1|lo|hi|...|18|lo|hi&" with ids 1 to 18 in
// order sets all servos; "F|" with six whole numbers sets the attitude. Anything else sets nothing that
// a newer move could take over (a download message, a short or malformed move).
Target target(const QByteArray& framed);

// Whether the live move `newer` makes the unsent live move `older` stale: a servo's move replaces
// an older move of the same servo, a move of all servos replaces any older servo move, an attitude
// replaces an older attitude. Nothing else.
bool replaces(const QByteArray& newer, const QByteArray& older);

}  // namespace livemove
