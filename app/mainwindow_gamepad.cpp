// The game controller: on the basic-control tab the left stick is the walking joystick and the
// shoulders the turn buttons; on the attitude tab the two sticks are the two joysticks. On both
// tabs the triggers move the height sliders, A is the attention button and B the stop button.
// Every input goes through the on-screen control it stands for, so the screen shows what the
// robot was told and the messages are the ones the mouse would give.
#include <QDebug>
#include <QPainter>
#include <QTimer>

#include "app/mainwindow.h"
#include "app/motioncontrol.h"
#include "editor/actioneditdlg.h"
#include "link/protocol.h"
#include "pad/gamepadmapping.h"
#include "pad/gamepadpoller.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

namespace {

// A trigger held down moves the height one step at once, then one step per interval: the
// 30 steps of the slider take three seconds.
constexpr int kHeightRepeatMs = 100;

}  // namespace

void MainWindow::initGamepad() {
    gamepad = new GamepadPoller(this);
    padHeightRepeat = new QTimer(this);
    padHeightRepeat->setInterval(kHeightRepeatMs);
    connect(padHeightRepeat, &QTimer::timeout, this, &MainWindow::gamepadHeightStep);
    connect(gamepad, &GamepadPoller::connectedChanged, this, &MainWindow::gamepadConnectedChanged);
    connect(gamepad, &GamepadPoller::stateChanged, this,
            [this](const GamepadState& state) { gamepadStateChanged(state); });
    // While the window is active the tick's key scan wakes this thread every 400 ms anyway: a
    // resting controller is read then, at no wake-up of its own, and waits no longer for its first
    // move than a key for its scan. While inactive the poller keeps its own slower pace.
    connect(this, &MainWindow::KeyPressSignal, gamepad, &GamepadPoller::restPoll, Qt::QueuedConnection);
    gamepad->setOwnerPacedRest(isActiveWindow());
    showGamepadStatus();
    gamepad->start();
}

void MainWindow::showGamepadStatus() {
    const bool on = gamepad && gamepad->isConnected();
    static const QPixmap picture(QStringLiteral(":/images/gamepad.png"));
    if (on) {
        gamepadImg->setPixmap(picture);
    } else {
        // The same picture, faded: a controller can be plugged in, none is.
        QPixmap faded(picture.size());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(0.3);
        painter.drawPixmap(0, 0, picture);
        painter.end();
        gamepadImg->setPixmap(faded);
    }
    gamepadLabel->setText(LanguageTool::getTranslateStr(
        lan, on ? QStringLiteral("gamepad_connected") : QStringLiteral("gamepad_disconnected")));
    gamepadImg->setToolTip(on ? gamepad->name() : QString());
}

bool MainWindow::gamepadMaySend() const {
    // As for the keys: only while this window is the one in use, never while the editor shows.
    return windowActive && !(dialog && dialog->isVisible());
}

void MainWindow::gamepadConnectedChanged(bool connected, const QString& name) {
    qDebug() << "gamepad" << (connected ? "connected:" : "disconnected:") << name;
    showGamepadStatus();
    if (connected) return;
    padHeightRepeat->stop();
    padHeight = 0;
    // The controller's last reading no longer holds anything: what it held on the walking tab
    // ends in one stop message, what it held on the attitude tab goes back to zero as on a
    // release of the mouse.
    const bool walking = padKnobs.contains(moveView) || padTurn != 0;
    walking::Motion m = motionControl->motion();
    if (padKnobs.removeAll(moveView) > 0) {
        m.x = m.y = 0;
        const QSignalBlocker quiet(moveView);
        moveView->setKnob(JoystickDisc().center());
    }
    padTurn = 0;
    if (!motionControl->turnButtonHeld()) m.rotate = 0;
    motionControl->setMotion(m);
    if (walking) sendMoveCmd();
    releaseGamepadKnobs(gamepadMaySend());
    padApplied = GamepadState();
    toolTip->showText(QString(), LanguageTool::getTranslateStr(lan, QStringLiteral("gamepad_unplugged")));
}

void MainWindow::gamepadStateChanged(const GamepadState& now) {
    if (!gamepadMaySend()) return;
    const GamepadState before = padApplied;
    padApplied = now;
    using G = GamepadState;
    const int tab = tabWidget->currentIndex();

    if (now.wentDown(before, G::East)) handleControl(0);
    if (now.wentDown(before, G::South)) attentionClicked();

    if (tab == 0) {
        gamepadKnob(moveView, now.axis(G::LeftX), now.axis(G::LeftY));
        // Only a change of the shoulders turns: after a stop, a shoulder still held waits.
        const bool left = now.pressed(G::LeftShoulder), right = now.pressed(G::RightShoulder);
        if (left != before.pressed(G::LeftShoulder) || right != before.pressed(G::RightShoulder))
            gamepadTurn(gamepad::turnCode(left, right, padTurn));
    } else if (tab == 1) {
        gamepadKnob(moveWidget, now.axis(G::LeftX), now.axis(G::LeftY));
        gamepadKnob(rotateWidget, now.axis(G::RightX), now.axis(G::RightY));
    }

    const int height =
        gamepad::heightDirection(now.axis(G::LeftTrigger), now.axis(G::RightTrigger), padHeight);
    if (height != padHeight) {
        padHeight = height;
        if (height == 0) {
            padHeightRepeat->stop();
        } else {
            gamepadHeightStep();
            padHeightRepeat->start();
        }
    }
}

void MainWindow::gamepadKnob(ControlJoyStickView* view, int axisX, int axisY) {
    const QPoint knob = gamepad::stickKnob(axisX, axisY);
    const bool held = knob != JoystickDisc().center();
    // A stick at rest leaves alone a knob it does not hold, such as one the mouse drags.
    if (!held && !padKnobs.contains(view)) return;
    if (held && !padKnobs.contains(view)) padKnobs.append(view);
    if (!held) padKnobs.removeAll(view);
    if (view->pointerPosition() != knob) view->setKnob(knob);
}

void MainWindow::gamepadTurn(int code) {
    if (code == padTurn) return;
    padTurn = code;
    // Released: a turn button or key still held keeps its turn (the key scan re-reads Q and E).
    walking::Motion m = motionControl->motion();
    if (code != 0)
        m.rotate = code;
    else if (!motionControl->turnButtonHeld())
        m.rotate = 0;
    motionControl->setMotion(m);
    sendMoveCmd();
}

void MainWindow::gamepadHeightStep() {
    if (padHeight == 0 || !gamepadMaySend()) {
        padHeightRepeat->stop();
        return;
    }
    // The slider clamps at its ends, and an unchanged value sends nothing.
    zMoveSlider->setValue(zMoveSlider->value() + padHeight);
}

void MainWindow::releaseGamepadKnobs(bool report) {
    const QList<ControlJoyStickView*> held = padKnobs;
    padKnobs.clear();
    for (ControlJoyStickView* view : held) {
        if (report) {
            view->setKnob(JoystickDisc().center());
        } else {
            const QSignalBlocker quiet(view);
            view->setKnob(JoystickDisc().center());
        }
    }
}

void MainWindow::gamepadTabChanged() {
    // The sticks mean other controls on the new tab: what they held on the old one is let go.
    releaseGamepadKnobs(true);
    gamepadTurn(0);
}

void MainWindow::forgetGamepadWalk() {
    // A stop holds until the controller changes, as it does for a held key: the knob shows the
    // stop, and nothing walks on from a stick or shoulder that was held before it.
    if (padKnobs.removeAll(moveView) > 0) {
        const QSignalBlocker quiet(moveView);
        moveView->setKnob(JoystickDisc().center());
    }
    padTurn = 0;
}

walking::ControllerHold MainWindow::gamepadHold() const {
    walking::ControllerHold hold;
    hold.stick = padKnobs.contains(moveView);
    if (hold.stick) {
        const QPair<int, int> v = JoystickDisc().values(moveView->pointerPosition(), moveView->maxValue);
        hold.x = v.first;
        hold.y = v.second;
    }
    hold.turn = padTurn;
    return hold;
}
