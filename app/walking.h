#pragma once
// The arithmetic of walking: from the held keys, the held pad button and the turn buttons to the
// two speeds and the turning code of the walking message "C|x|y|r". Plain functions of plain
// values, so that one decision sees one copy of the held keys, and any input (keyboard, pad,
// joystick, game controller) can be tried without a window.
#include <QSet>
#include <QString>
#include <QStringList>

namespace walking {

// Full speed of the pad and the keys; half of it on a diagonal.
constexpr double kFullSpeed = 25;

// What the robot is told: sideways speed (positive to the right), forward speed (positive
// forward), turning code (0 none, 1 left, 2 right). Speeds may hold halves (12.5); the message
// truncates them toward zero.
struct Motion {
    double x = 0;
    double y = 0;
    int rotate = 0;
    bool operator==(const Motion& o) const { return x == o.x && y == o.y && rotate == o.rotate; }
    bool operator!=(const Motion& o) const { return !(*this == o); }
};

// What a game controller holds on the walking tab: its stick's speeds while the stick is off
// rest, and the shoulders' turning code (0 none).
struct ControllerHold {
    bool stick = false;
    double x = 0;
    double y = 0;
    int turn = 0;
};

// Everything besides the motion itself that a key decision depends on, taken at one moment.
struct Controls {
    QSet<QString> heldKeys;       // upper-case texts of the tracked keys (one copy, taken under its lock)
    int padIndex = 0;             // pad button held: 0 none, 1 forward, 2 backward, 3 left, 4 right
    bool turnButtonHeld = false;  // a turn button is held (it keeps its turning code)
    bool onWalkingTab = true;     // the basic-control tab is the current one
    double fullSpeed = kFullSpeed;
    ControllerHold controller;
};

// W, A, S or D.
bool isWalkingKey(const QString& key);

// The key that cancels `key` on its axis ("W" ↔ "S", "A" ↔ "D", "Q" ↔ "E"), empty for others.
QString oppositeKey(const QString& key);

// A key event is ignored while the opposite key of its axis is tracked: the first one held wins
// until a key scan has dropped it.
bool isExcluded(const QString& key, const QSet<QString>& trackedKeys);

// Release half of a key scan: `released` left the tracked keys (in the order the scan found
// them), `c.heldKeys` is what is still tracked. A released walking key ends its axis on any tab,
// since the walk it started must end when it is let go. On the walking tab, a diagonal at half
// speed that lost one of its keys returns to full speed on the other axis; only a release that
// touched walking by key, or a scan while a walking key is still held, doubles a speed, so a
// stray key (Shift, X) never doubles what the pad or the joystick gave.
Motion afterKeyRelease(Motion m, const QStringList& released, const Controls& c);

// Press half of a key scan: the speeds and turning from the held keys. Off the walking tab the
// motion is returned unchanged (and nothing is to be sent). With no walking key held, the speeds
// of the pad or the joystick stand; a walking key with a held pad button of the other axis makes
// a diagonal at half speed. With no turn key and no turn button held, the controller's shoulders
// give the turning code.
Motion fromHeldKeys(Motion m, const Controls& c);

// Another input was let go (a key, a pad button, a turn button): what the game controller still
// holds walks on at once, so letting go of one input neither stops a walk the controller holds
// nor leaves one that nobody holds. Only on the walking tab, and only where no key walks or turns.
Motion withControllerHold(Motion m, const Controls& c);

// The joystick (or the controller's stick, which moves it) at (h, v). Let go at (0, 0) while a
// walking key is held, the keys walk on at once rather than from the next key scan: of the inputs
// still held, the last one to change wins.
Motion joystickMoved(Motion m, int h, int v, const Controls& c);

// Pad button `index` (1 to 4) pressed: its axis at full speed, the other axis unchanged.
Motion padPressed(Motion m, int index, double fullSpeed = kFullSpeed);
// Any pad button released: both speeds end, turning stays.
Motion padReleased(Motion m);

}  // namespace walking
