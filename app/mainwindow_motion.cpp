// Walking: the direction pad, the joystick, the turn buttons and the keys W, A, S, D, Q and E feed
// one pair of speeds and one turning code. Keys are recorded by their events and evaluated by the
// key scan on the tick; a walking message is sent only when its text changes.
#include <QDebug>
#include <QKeyEvent>
#include <chrono>

#include "app/controllerbridge.h"
#include "app/logging.h"
#include "app/mainwindow.h"
#include "app/motioncontrol.h"
#include "app/tick.h"
#include "app/walking.h"
#include "ui/styles.h"

namespace {

// A steady clock: a wall clock set back while a key is up would keep the key "held" for as long
// as the clock went back, and the robot walking with it.
qint64 nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void MainWindow::handleControl(int index) {
    qCDebug(lcApp) << "handleControl:" << index;
    if (index != 0) return;
    if (controller) controller->forgetWalk();
    motionControl->stop();
}

void MainWindow::keyPressEvent(QKeyEvent* event) { trackKeyEvent(event, true); }

void MainWindow::keyReleaseEvent(QKeyEvent* event) { trackKeyEvent(event, false); }

void MainWindow::trackKeyEvent(QKeyEvent* event, bool press) {
    if (!motionControl->trackKey(event->text().toUpper(), press, nowMs())) {
        event->ignore();
        return;
    }
    // A key recorded while the window is inactive is forgotten on the tick's next period.
    if (!windowActive && timer) timer->poke();
    event->accept();
}

void MainWindow::keyScan() {
    const QStringList released = motionControl->takeReleasedKeys(nowMs());
    if (!released.isEmpty()) emit keyReleaseSignal(released);
    emit KeyPressSignal();
}

void MainWindow::handleKeyRelease(const QStringList& keys) {
    motionControl->keysReleased(keys);
    for (const QString& key : keys) {
        if (walking::isWalkingKey(key)) orientionView->setBtnStatusByKey(key, false);
        setShortCutBtnStyle(key == "Q" ? 0 : 1, false);
    }
}

void MainWindow::handleKeyPress() {
    const QStringList keys = motionControl->trackedKeys();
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
            motionControl->leaveRest();
        } else if (key == "Q") {
            setShortCutBtnStyle(0, true);
        } else if (key == "E") {
            setShortCutBtnStyle(1, true);
        }
    }
}

void MainWindow::sendKeyPressCmd(const QStringList& keys) {
    if (tabWidget->currentIndex() != 0) return;
    motionControl->keysHeld(keys);
}

void MainWindow::handleKeyAllRelease() {
    motionControl->allReleased();
    // This runs on every tick while the window is inactive: restyle only when something shows held.
    if (padShowsKeys) {
        orientionView->resetBtnStyle();
        padShowsKeys = false;
    }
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
