#pragma once
// Motion control: what the robot is told to do with its legs and its body. It owns the held keys
// (with the lock that guards them), the walking speeds and turning from pad, joystick, turn
// buttons and keys, the body's attitude, and the last message of each, so that an unchanged one
// is not sent again. The decisions are the plain functions of app/walking.h; what they need of the
// window (the current tab, what the game controller holds) is read from a context, and every
// message leaves by the commandReady signal, which the window connects to the send fan-out.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <mutex>

#include "app/walking.h"
#include "link/livemove.h"

class ControllerBridge;
class KeyDetect;
class QTabWidget;

// What the walking decisions read beyond motion control's own state (user-interface thread); a
// member left null reads as the basic-control tab shown and a controller that holds nothing.
struct MotionContext {
    const QTabWidget* tabs = nullptr;
    const ControllerBridge* controller = nullptr;
};

class MotionControl : public QObject {
    Q_OBJECT

public:
    explicit MotionControl(QObject* parent = nullptr);
    ~MotionControl() override;

    void setContext(const MotionContext& context) { context_ = context; }

    // Walking.
    walking::Motion motion() const { return {xSpeed, ySpeed, rotateValue}; }
    void setMotion(const walking::Motion& m);
    double fullSpeed() const { return xySpeedMax; }
    bool turnButtonHeld() const { return rotatePress; }
    // The controls of a decision, with one copy of the held keys.
    walking::Controls controls(const QStringList& keys) const;
    // Sends the walking message when its text differs from the last one sent.
    void sendMoveCmd();

    void padPressed(int index);
    void padReleased();
    void joystickMoved(int h, int v);
    // `code` 1 left, 2 right.
    void turnPressed(int code);
    void turnReleased();
    // The stop button: always reaches the robot, even when the last text sent was the same.
    void stop();
    // A link that came back to a robot that may have restarted mid-walk: the stop goes out first,
    // and becomes the last text sent, so that what is still held is sent again at its next scan.
    void linkRestored();

    // Held keys. A key event is recorded unless the opposite key of its axis is held: false then.
    bool trackKey(const QString& key, bool press, qint64 nowMs);
    // The texts of the held keys, copied once under the lock (any thread).
    QStringList trackedKeys() const;
    // The key scan (tick): drops the keys released at `nowMs` and returns their texts in order.
    QStringList takeReleasedKeys(qint64 nowMs);
    bool keysTracked() const;
    // The key scan's two halves, on the user-interface thread.
    void keysReleased(const QStringList& keys);
    void keysHeld(const QStringList& keys);
    // The window lost the keyboard: stop, forget the keys; afterwards atRest() until something moves.
    void allReleased();
    // Nothing for an all-release to stop or forget (any thread).
    bool atRest() const { return walkingAtRest; }
    // Something shows held again: the next all-release has work to do.
    void leaveRest() { walkingAtRest = false; }

    // Attitude: each sends when the message changes.
    void tilt(int pitch, int roll);
    void shift(int x, int y);
    void setYaw(int value);
    void setHeight(int value);
    // The attention buttons: `resetControls` puts the controls back to zero (their changes send
    // nothing), then the attention message is sent, always.
    void attention(const std::function<void()>& resetControls);

signals:
    // A message for the robot. An attitude comes as Delivery::Latest: a newer attitude may replace
    // it while it waits for the line. Walking, stop and attention messages come as Delivery::Each.
    void commandReady(const QString& cmd, Delivery delivery);
    // A walking message left the rest (user-interface thread): the tick must stop it again if the
    // window is inactive.
    void leftRest();

private:
    void sendAttiCmd();

    MotionContext context_;

    // Walking state (user-interface thread).
    double xSpeed = 0;
    double ySpeed = 0;
    int rotateValue = 0;
    double xySpeedMax = walking::kFullSpeed;
    int orientionIndex = 0;
    bool rotatePress = false;
    QString movePrevCmd;
    // Set by an all-release, cleared by anything that moves (user-interface thread); read by the tick.
    std::atomic<bool> walkingAtRest{false};

    // Under pressedKeysMutex: key events and the all-release (user-interface thread) add and clear
    // entries, the key scan (tick) removes the released ones; a decision copies it once.
    QList<KeyDetect*> pressedKeys;
    mutable std::mutex pressedKeysMutex;

    // Attitude state (user-interface thread).
    int zHeight = 0;
    int yaw = 0;
    int roll = 0;
    int pitch = 0;
    int shiftX = 0;
    int shiftY = 0;
    QString attiPrevCmd;
    bool noSendAttiFlag = false;
};
