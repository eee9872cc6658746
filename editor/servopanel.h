#pragma once
// The 18 servo cards as one panel: it owns the cards in id order, whether the editor is setting
// them itself (then the cards' moves send nothing), and the pose to return to after an offset
// download. A pose comes in as one batch (a row, a reset, a read, a mirror) and goes out once at
// its end; a move by the user goes to the robot at once, as does every offset change. Each card's
// padlock reads and sets the session's locks, which a pose made by an edit respects.
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include "editor/servolocks.h"
#include "model/actioninfo.h"

class RobotCommands;
class ServoWidget;

class ServoPanel : public QObject {
    Q_OBJECT

public:
    // The cards are the form's ServoWidgets under `cards`, named servo_<id>.
    // `locks` (may be none) are the session's locked servos, shown on the cards' padlocks.
    ServoPanel(QWidget* cards, RobotCommands* commands, ServoLocks* locks = nullptr,
               QObject* parent = nullptr);

    const QList<ServoWidget*>& cards() const { return servos; }
    // The cards' positions, servo 1 first.
    QVector<int> pose() const;
    // An action of the cards' positions with this duration.
    ActionInfo action(int duration) const;
    // Sets the cards as one batch: no live message, and poseChanged once at the end (unless
    // `tell` is false, for a caller that says itself what the pose is).
    void setPose(const QVector<int>& positions, bool tell = true);
    // While held, the cards' moves send nothing (the editor sets them itself).
    void holdLiveMoves(bool hold) { settingPose = hold; }
    bool liveMovesHeld() const { return settingPose; }

    // A position answer's fields: the cards named in it take their positions; a whole pose is
    // kept to return to after an offset download. False when no pair could be used.
    bool takePositions(const QString& fields);
    // An offset answer's fields: each card named takes its offset (and, as it reports the change,
    // the robot is told it back). False when nothing could be used.
    bool takeOffsets(const QString& fields);
    // The locked servos, none without locks.
    ServoLocks::Mask lockedMask() const { return locks ? locks->mask() : ServoLocks::Mask(); }
    // `proposed` with every locked servo at the position its card holds now: what a pose made by
    // an edit (Reset, a mirror, a pose tool) becomes.
    QVector<int> keepLocked(const QVector<int>& proposed) const;
    // The padlocks' tool tip in `lan`.
    void retext(const QString& lan);

    // The pose last read whole from the robot, or none.
    const QVector<int>& returnPose() const { return readPose; }
    // The cards' pose mirrored left for right, taken by the cards as one batch. False, with the
    // cards as they were, when the mirror image cannot be carried. Locked servos stay.
    bool mirror();

signals:
    // The cards moved: after each of the user's moves, and once at the end of a batch.
    void poseChanged();

private:
    QList<ServoWidget*> servos;
    RobotCommands* commands;
    ServoLocks* locks;
    bool settingPose = false;
    QVector<int> readPose;
};
