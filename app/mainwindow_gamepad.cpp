// The game controller, as the window shows it: the status beside the connection column, and the
// bridge (app/controllerbridge.h) that moves the on-screen controls. On the basic-control tab the
// left stick is the walking joystick and the shoulders the turn buttons; on the attitude tab the two
// sticks are the two joysticks. On both tabs the triggers move the height sliders, A is the attention
// button and B the stop button.
#include <QPainter>

#include "app/controllerbridge.h"
#include "app/mainwindow.h"
#include "app/motioncontrol.h"
#include "editor/actioneditdlg.h"
#include "editor/posetools.h"
#include "pad/gamepadpoller.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

void MainWindow::initGamepad() {
    if (controller) return;
    ControllerBridge::Controls controls;
    controls.tabs = tabWidget;
    controls.walkStick = moveView;
    controls.moveStick = moveWidget;
    controls.rotateStick = rotateWidget;
    controls.heightSlider = zMoveSlider;
    ControllerBridge::Hooks hooks;
    hooks.maySend = [this] { return gamepadMaySend(); };
    hooks.stop = [this] { handleControl(0); };
    hooks.attention = [this] { attentionClicked(); };
    controller = new ControllerBridge(motionControl.get(), controls, hooks, this);
    gamepad = controller->poller();
    motionControl->setContext(MotionContext{tabWidget, controller});
    connect(controller, &ControllerBridge::connectedChanged, this, &MainWindow::gamepadConnectedChanged);
    // While the window is active the tick's key scan wakes this thread every 400 ms anyway: the
    // search for a controller runs then, at no wake-up of its own. While inactive the poller keeps
    // its own slower pace. A resting controller is not read here at all: the poller's watch wakes
    // the reads at its first move.
    connect(this, &MainWindow::KeyPressSignal, gamepad, &GamepadPoller::searchPoll, Qt::QueuedConnection);
    // While the editor shows, the controller poses the body in its preview's pose panel instead.
    connect(gamepad, &GamepadPoller::stateChanged, this, [this](const GamepadState& now) {
        if (dialog && dialog->isVisible())
            dialog->parts().pose->steer(posesteering::fromRaw(
                now.axes, now.pressed(GamepadState::LeftShoulder), now.pressed(GamepadState::RightShoulder)));
    });
    showGamepadStatus();
    controller->start(isActiveWindow());
}

void MainWindow::showGamepadStatus() {
    const bool on = controller && controller->isConnected();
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
    gamepadImg->setToolTip(on ? controller->name() : QString());
}

bool MainWindow::gamepadMaySend() const {
    // As for the keys: only while this window is the one in use, never while the editor shows.
    return windowActive && !(dialog && dialog->isVisible());
}

void MainWindow::gamepadConnectedChanged(bool connected, const QString&) {
    showGamepadStatus();
    if (!connected)
        toolTip->showText(QString(), LanguageTool::getTranslateStr(lan, QStringLiteral("gamepad_unplugged")));
}
