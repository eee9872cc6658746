#include "app/controllerbridge.h"

#include <QDebug>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

#include "app/motioncontrol.h"
#include "joystick/joystickdisc.h"
#include "pad/gamepadmapping.h"
#include "pad/gamepadpoller.h"
#include "widgets/controljoystickview.h"

namespace {

// A trigger held down moves the height one step at once, then one step per interval: the
// 30 steps of the slider take three seconds.
constexpr int kHeightRepeatMs = 100;

}  // namespace

ControllerBridge::ControllerBridge(MotionControl* motion, const Controls& controls, const Hooks& hooks,
                                   QObject* parent)
    : QObject(parent), motion_(motion), controls_(controls), hooks_(hooks) {
    poller_ = new GamepadPoller(this);
    heightRepeat_ = new QTimer(this);
    heightRepeat_->setInterval(kHeightRepeatMs);
    connect(heightRepeat_, &QTimer::timeout, this, &ControllerBridge::heightStep);
    connect(poller_, &GamepadPoller::connectedChanged, this, &ControllerBridge::onConnectedChanged);
    connect(poller_, &GamepadPoller::stateChanged, this,
            [this](const GamepadState& state) { onStateChanged(state); });
}

void ControllerBridge::start(bool ownerPacedSearch) {
    poller_->setOwnerPacedSearch(ownerPacedSearch);
    poller_->start();
}

void ControllerBridge::stop() { poller_->stop(); }

bool ControllerBridge::isConnected() const { return poller_->isConnected(); }

QString ControllerBridge::name() const { return poller_->name(); }

void ControllerBridge::onConnectedChanged(bool connected, const QString& name) {
    qDebug() << "gamepad" << (connected ? "connected:" : "disconnected:") << name;
    if (!connected) {
        heightRepeat_->stop();
        height_ = 0;
        // The controller's last reading no longer holds anything: what it held on the walking tab
        // ends in one stop message, what it held on the attitude tab goes back to zero as on a
        // release of the mouse.
        const bool walkingHeld = knobs_.contains(controls_.walkStick) || turn_ != 0;
        walking::Motion m = motion_->motion();
        if (knobs_.removeAll(controls_.walkStick) > 0) {
            m.x = m.y = 0;
            const QSignalBlocker quiet(controls_.walkStick);
            controls_.walkStick->setKnob(JoystickDisc().center());
        }
        turn_ = 0;
        if (!motion_->turnButtonHeld()) m.rotate = 0;
        motion_->setMotion(m);
        if (walkingHeld) motion_->sendMoveCmd();
        releaseKnobs(hooks_.maySend());
        applied_ = GamepadState();
    }
    emit connectedChanged(connected, name);
}

void ControllerBridge::onStateChanged(const GamepadState& now) {
    if (!hooks_.maySend()) return;
    const GamepadState before = applied_;
    applied_ = now;
    using G = GamepadState;
    const int tab = controls_.tabs->currentIndex();

    if (now.wentDown(before, G::East)) hooks_.stop();
    if (now.wentDown(before, G::South)) hooks_.attention();

    if (tab == 0) {
        knob(controls_.walkStick, now.axis(G::LeftX), now.axis(G::LeftY));
        // Only a change of the shoulders turns: after a stop, a shoulder still held waits.
        const bool left = now.pressed(G::LeftShoulder), right = now.pressed(G::RightShoulder);
        if (left != before.pressed(G::LeftShoulder) || right != before.pressed(G::RightShoulder))
            turn(gamepad::turnCode(left, right, turn_));
    } else if (tab == 1) {
        knob(controls_.moveStick, now.axis(G::LeftX), now.axis(G::LeftY));
        knob(controls_.rotateStick, now.axis(G::RightX), now.axis(G::RightY));
    }

    const int height = gamepad::heightDirection(now.axis(G::LeftTrigger), now.axis(G::RightTrigger), height_);
    if (height != height_) {
        height_ = height;
        if (height == 0) {
            heightRepeat_->stop();
        } else {
            heightStep();
            heightRepeat_->start();
        }
    }
}

void ControllerBridge::knob(ControlJoyStickView* view, int axisX, int axisY) {
    const QPoint point = gamepad::stickKnob(axisX, axisY);
    const bool held = point != JoystickDisc().center();
    // A stick at rest leaves alone a knob it does not hold, such as one the mouse drags.
    if (!held && !knobs_.contains(view)) return;
    if (held && !knobs_.contains(view)) knobs_.append(view);
    if (!held) knobs_.removeAll(view);
    if (view->pointerPosition() != point) view->setKnob(point);
}

void ControllerBridge::turn(int code) {
    if (code == turn_) return;
    turn_ = code;
    // Released: a turn button or key still held keeps its turn (the key scan re-reads Q and E).
    walking::Motion m = motion_->motion();
    if (code != 0)
        m.rotate = code;
    else if (!motion_->turnButtonHeld())
        m.rotate = 0;
    motion_->setMotion(m);
    motion_->sendMoveCmd();
}

void ControllerBridge::heightStep() {
    if (height_ == 0 || !hooks_.maySend()) {
        heightRepeat_->stop();
        return;
    }
    // The slider clamps at its ends, and an unchanged value sends nothing.
    controls_.heightSlider->setValue(controls_.heightSlider->value() + height_);
}

void ControllerBridge::releaseKnobs(bool report) {
    const QList<ControlJoyStickView*> held = knobs_;
    knobs_.clear();
    for (ControlJoyStickView* view : held) {
        if (report) {
            view->setKnob(JoystickDisc().center());
        } else {
            const QSignalBlocker quiet(view);
            view->setKnob(JoystickDisc().center());
        }
    }
}

void ControllerBridge::tabChanged() {
    releaseKnobs(true);
    turn(0);
}

void ControllerBridge::forgetWalk() {
    if (knobs_.removeAll(controls_.walkStick) > 0) {
        const QSignalBlocker quiet(controls_.walkStick);
        controls_.walkStick->setKnob(JoystickDisc().center());
    }
    turn_ = 0;
}

walking::ControllerHold ControllerBridge::hold() const {
    walking::ControllerHold h;
    h.stick = knobs_.contains(controls_.walkStick);
    if (h.stick) {
        const QPair<int, int> v =
            JoystickDisc().values(controls_.walkStick->pointerPosition(), controls_.walkStick->maxValue);
        h.x = v.first;
        h.y = v.second;
    }
    h.turn = turn_;
    return h;
}
