// Walking: the direction pad, the joystick, the turn buttons and the keys W, A, S, D, Q and E feed
// one pair of speeds and one turning code. Keys are recorded by their events and evaluated by the
// key scan on the tick; a walking message is sent only when its text changes.
#include <QDebug>
#include <QKeyEvent>
#include <chrono>

#include "app/keydetect.h"
#include "app/logging.h"
#include "app/mainwindow.h"
#include "app/tick.h"
#include "app/walking.h"
#include "link/protocol.h"
#include "ui/styles.h"

namespace {

// A steady clock: a wall clock set back while a key is up would keep the key "held" for as long
// as the clock went back, and the robot walking with it.
qint64 nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

walking::Motion MainWindow::motion() const { return {xSpeed, ySpeed, rotateValue}; }

void MainWindow::setMotion(const walking::Motion& m) {
    xSpeed = m.x;
    ySpeed = m.y;
    rotateValue = m.rotate;
}

QStringList MainWindow::trackedKeys() {
    std::lock_guard<std::mutex> lock(pressedKeysMutex);
    return trackedKeysLocked();
}

QStringList MainWindow::trackedKeysLocked() const {
    QStringList keys;
    for (const KeyDetect* detect : pressedKeys) keys.append(detect->keyText);
    return keys;
}

walking::Controls MainWindow::walkingControls(const QStringList& keys) const {
    walking::Controls c;
    c.heldKeys = QSet<QString>(keys.begin(), keys.end());
    c.padIndex = orientionIndex;
    c.turnButtonHeld = rotatePress;
    c.onWalkingTab = tabWidget->currentIndex() == 0;
    c.fullSpeed = xySpeedMax;
    c.controller = gamepadHold();
    return c;
}

void MainWindow::sendMoveCmd() {
    // Off the rest: while the window is inactive the tick stops the walk again on its next period.
    if (walkingAtRest.exchange(false) && !windowActive && timer) timer->poke();
    const QString cmd = protocol::walkCmd(xSpeed, ySpeed, rotateValue);
    if (cmd == movePrevCmd) return;
    movePrevCmd = cmd;
    sendCmd(cmd);
}

void MainWindow::handleControl(int index) {
    qCDebug(lcApp) << "handleControl:" << index;
    if (index != 0) return;
    xSpeed = ySpeed = 0;
    rotateValue = 0;
    forgetGamepadWalk();
    // The stop button always reaches the robot, even when the last text sent was the same.
    sendCmd(protocol::walkCmd(0, 0, 0));
}

void MainWindow::handleControlPressed(int index) {
    qCDebug(lcApp) << "handleControlPressed:" << index;
    orientionIndex = index;
    setMotion(walking::padPressed(motion(), index, xySpeedMax));
    sendMoveCmd();
}

void MainWindow::handleControlReleased(int index) {
    qCDebug(lcApp) << "handleControlReleased:" << index;
    orientionIndex = 0;
    setMotion(walking::withControllerHold(walking::padReleased(motion()), walkingControls(trackedKeys())));
    sendMoveCmd();
}

void MainWindow::moveControl(int h, int v) {
    setMotion(walking::joystickMoved(motion(), h, v, walkingControls(trackedKeys())));
    sendMoveCmd();
}

void MainWindow::turnLeftPressed() {
    rotatePress = true;
    rotateValue = 1;
    sendMoveCmd();
}

void MainWindow::turnRightPressed() {
    rotatePress = true;
    rotateValue = 2;
    sendMoveCmd();
}

void MainWindow::turnLeftReleased() {
    rotatePress = false;
    rotateValue = 0;
    setMotion(walking::withControllerHold(motion(), walkingControls(trackedKeys())));
    sendMoveCmd();
}

void MainWindow::turnRightReleased() { turnLeftReleased(); }

int MainWindow::indexOfPressedKeys(const QString& key) {
    for (int i = 0; i < pressedKeys.size(); ++i)
        if (pressedKeys.at(i)->keyText == key) return i;
    return -1;
}

bool MainWindow::detectExclude(const QString& key) {
    const QStringList keys = trackedKeysLocked();
    return walking::isExcluded(key, QSet<QString>(keys.begin(), keys.end()));
}

void MainWindow::keyPressEvent(QKeyEvent* event) { trackKeyEvent(event, true); }

void MainWindow::keyReleaseEvent(QKeyEvent* event) { trackKeyEvent(event, false); }

void MainWindow::trackKeyEvent(QKeyEvent* event, bool press) {
    const QString key = event->text().toUpper();
    {
        // The exclusion and the record under one lock: the scan cannot drop the opposite key
        // between the two.
        std::lock_guard<std::mutex> lock(pressedKeysMutex);
        if (detectExclude(key)) {
            event->ignore();
            return;
        }
        const int index = indexOfPressedKeys(key);
        KeyDetect* detect = index >= 0 ? pressedKeys.at(index) : nullptr;
        if (!detect) {
            detect = new KeyDetect(key);
            pressedKeys.append(detect);
        }
        if (press)
            detect->pressAt(nowMs());
        else
            detect->releaseAt(nowMs());
    }
    // A key recorded while the window is inactive is forgotten on the tick's next period.
    if (!windowActive && timer) timer->poke();
    event->accept();
}

void MainWindow::keyScan() {
    QStringList released;
    {
        std::lock_guard<std::mutex> lock(pressedKeysMutex);
        const qint64 now = nowMs();
        for (int i = pressedKeys.size() - 1; i >= 0; --i) {
            if (pressedKeys.at(i)->isPressed(now)) continue;
            released.prepend(pressedKeys.at(i)->keyText);
            delete pressedKeys.takeAt(i);
        }
    }
    if (!released.isEmpty()) emit keyReleaseSignal(released);
    emit KeyPressSignal();
}

void MainWindow::handleKeyRelease(const QStringList& keys) {
    // One copy of the tracked keys for the whole decision.
    const walking::Controls controls = walkingControls(trackedKeys());
    setMotion(walking::withControllerHold(walking::afterKeyRelease(motion(), keys, controls), controls));
    for (const QString& key : keys) {
        if (walking::isWalkingKey(key)) orientionView->setBtnStatusByKey(key, false);
        setShortCutBtnStyle(key == "Q" ? 0 : 1, false);
    }
    sendMoveCmd();
}

void MainWindow::handleKeyPress() {
    const QStringList keys = trackedKeys();
    if (keys.isEmpty()) {
        setShortCutBtnStyle(-1, false);
        return;
    }
    sendKeyPressCmd(keys);
    if (tabWidget->currentIndex() != 0) return;
    for (const QString& key : keys) {
        if (walking::isWalkingKey(key)) {
            orientionView->setBtnStatusByKey(key, true);
            padShowsKeys = true;
            walkingAtRest = false;
        } else if (key == "Q") {
            setShortCutBtnStyle(0, true);
        } else if (key == "E") {
            setShortCutBtnStyle(1, true);
        }
    }
}

void MainWindow::sendKeyPressCmd(const QStringList& keys) {
    if (tabWidget->currentIndex() != 0) return;
    setMotion(walking::fromHeldKeys(motion(), walkingControls(keys)));
    sendMoveCmd();
}

void MainWindow::handleKeyAllRelease() {
    setMotion(walking::Motion{});
    sendMoveCmd();
    {
        std::lock_guard<std::mutex> lock(pressedKeysMutex);
        qDeleteAll(pressedKeys);
        pressedKeys.clear();
    }
    // This runs on every tick while the window is inactive: restyle only when something shows held.
    if (padShowsKeys) {
        orientionView->resetBtnStyle();
        padShowsKeys = false;
    }
    // Stopped, sent, forgotten and shown so: a further all-release would change nothing.
    walkingAtRest = true;
}

void MainWindow::setShortCutBtnStyle(int index, bool pressed) {
    // All four normal, then the one pressed; style sheets are only replaced when the look changes,
    // since the key scan asks for it every 400 ms.
    const int held = pressed && index >= 0 && index < controlBtns.size() ? index : -1;
    if (held == shortCutHeld) return;
    shortCutHeld = held;
    for (int i = 0; i < controlBtns.size(); ++i)
        controlBtns.at(i)->setStyleSheet(
            QLatin1String(i == held ? styles::kOrangeButtonPressed : styles::kOrangeButton));
}
