#pragma once
// The game controller on the two control tabs. It owns the poller and what the controller holds:
// the knobs it keeps off centre, the shoulders' turn and the triggers' height direction with their
// repeat. Every input goes through the on-screen control it stands for (a knob, a slider, the stop
// and attention buttons through the window's hooks), so the screen shows what the robot was told
// and the messages are the ones the mouse would give.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "app/walking.h"
#include "pad/gamepadstate.h"

class ControlJoyStickView;
class GamepadPoller;
class MotionControl;
class QSlider;
class QTabWidget;
class QTimer;

class ControllerBridge : public QObject {
    Q_OBJECT

public:
    // The on-screen controls the controller moves.
    struct Controls {
        QTabWidget* tabs = nullptr;
        ControlJoyStickView* walkStick = nullptr;  // the basic-control tab's joystick
        ControlJoyStickView* moveStick = nullptr;  // the attitude tab's two joysticks
        ControlJoyStickView* rotateStick = nullptr;
        QSlider* heightSlider = nullptr;
    };
    // What only the window knows or does.
    struct Hooks {
        std::function<bool()> maySend;    // the window is in use and the editor hidden
        std::function<void()> stop;       // the stop button (B)
        std::function<void()> attention;  // the attention button (A)
    };

    ControllerBridge(MotionControl* motion, const Controls& controls, const Hooks& hooks,
                     QObject* parent = nullptr);

    GamepadPoller* poller() const { return poller_; }
    // Starts reading; `ownerPacedSearch` as GamepadPoller::setOwnerPacedSearch.
    void start(bool ownerPacedSearch);
    void stop();
    bool isConnected() const;
    QString name() const;

    // What the controller holds for the walking decision.
    walking::ControllerHold hold() const;
    // The sticks mean other controls on the new tab: what they held on the old one is let go.
    void tabChanged();
    // A stop holds until the controller changes, as it does for a held key.
    void forgetWalk();

signals:
    // After the bridge has let go of what an unplugged controller held.
    void connectedChanged(bool connected, const QString& name);

private:
    void onConnectedChanged(bool connected, const QString& name);
    void onStateChanged(const GamepadState& now);
    void knob(ControlJoyStickView* view, int axisX, int axisY);
    void turn(int code);
    void heightStep();
    void releaseKnobs(bool report);

    MotionControl* motion_;
    Controls controls_;
    Hooks hooks_;
    GamepadPoller* poller_ = nullptr;
    GamepadState applied_;               // the reading the controls were last set from
    QList<ControlJoyStickView*> knobs_;  // views whose knob the controller holds off centre
    int turn_ = 0;                       // turning code the shoulders hold
    int height_ = 0;                     // -1, 0, +1: the triggers lower or raise the body
    QTimer* heightRepeat_ = nullptr;
};
