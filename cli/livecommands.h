#pragma once
// The live commands a script sends (walking, the body's attitude, a pose of all servos), held to
// what the main window's controls and the editor's servo cards can send: a value beyond them is
// refused with its name and range instead of reaching the robot.
#include <QString>
#include <QStringList>
#include <QVector>

namespace cli {

struct LiveCommand {
    QString command;   // the command text, when the values were taken
    QString errorKey;  // else the language key of the refusal and its values
    QStringList errorArgs;
    bool ok() const { return errorKey.isEmpty(); }
};

// Walking speeds as the joystick gives them: sideways `x` (positive to the right) and forward `y`,
// -50 to 50 (truncated toward zero, as the pad's halves are); `turn` 0, 1 to the left or -1 to the
// right, as the turn buttons.
LiveCommand walkCommand(double x, double y, int turn);

// The attitude tab's ranges: yaw -20 to 20; roll, pitch, x and y -50 to 50; the height z 0 to 30.
LiveCommand attitudeCommand(int yaw, int roll, int pitch, int x, int y, int z);

// All 18 servos to `positions` (500 to 2500) in `duration` ms (0 to 65535), as the editor's
// servo cards send a pose.
LiveCommand moveCommand(const QVector<int>& positions, int duration);

}  // namespace cli
