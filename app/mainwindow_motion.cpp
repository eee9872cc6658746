// Walking: the direction pad, the joystick, the turn buttons and the keys W, A, S, D, Q and E feed
// one pair of speeds and one turning code. Keys are recorded by their events and evaluated by the
// key scan on the tick; a walking message is sent only when its text changes.
#include <QDebug>
#include <QKeyEvent>
#include <chrono>

#include "app/keydetect.h"
#include "app/mainwindow.h"
#include "link/protocol.h"
#include "ui/styles.h"

namespace {

// A steady clock: a wall clock set back while a key is up would keep the key "held" for as long
// as the clock went back, and the robot walking with it.
qint64 nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The key that cancels `key` on its axis.
QString oppositeKey(const QString& key) {
    static const QHash<QString, QString> opposite = {{"W", "S"}, {"S", "W"}, {"A", "D"},
                                                     {"D", "A"}, {"Q", "E"}, {"E", "Q"}};
    return opposite.value(key);
}

}  // namespace

void MainWindow::sendMoveCmd() {
    const QString cmd = protocol::walkCmd(xSpeed, ySpeed, rotateValue);
    if (cmd == movePrevCmd) return;
    movePrevCmd = cmd;
    sendCmd(cmd);
}

void MainWindow::handleControl(int index) {
    qDebug() << "handleControl:" << index;
    if (index != 0) return;
    xSpeed = ySpeed = 0;
    rotateValue = 0;
    forgetGamepadWalk();
    // The stop button always reaches the robot, even when the last text sent was the same.
    sendCmd(protocol::walkCmd(0, 0, 0));
}

void MainWindow::handleControlPressed(int index) {
    qDebug() << "handleControlPressed:" << index;
    orientionIndex = index;
    switch (index) {
        case 1:
            ySpeed = xySpeedMax;
            break;
        case 2:
            ySpeed = -xySpeedMax;
            break;
        case 3:
            xSpeed = -xySpeedMax;
            break;
        case 4:
            xSpeed = xySpeedMax;
            break;
        default:
            break;
    }
    sendMoveCmd();
}

void MainWindow::handleControlReleased(int index) {
    qDebug() << "handleControlReleased:" << index;
    orientionIndex = 0;
    xSpeed = ySpeed = 0;
    walkOnWithGamepad();
    sendMoveCmd();
}

void MainWindow::moveControl(int h, int v) {
    xSpeed = h;
    ySpeed = v;
    // A joystick let go while a walking key is still held walks on with the key at once, rather
    // than stopping until the next key scan.
    const bool keyWalks = isKeyHeld("W") || isKeyHeld("S") || isKeyHeld("A") || isKeyHeld("D");
    if (h == 0 && v == 0 && keyWalks && tabWidget->currentIndex() == 0)
        sendKeyPressCmd();
    else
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
    rotateValue = padTurn;
    sendMoveCmd();
}

void MainWindow::turnRightReleased() { turnLeftReleased(); }

int MainWindow::indexOfPressedKeys(const QString& key) {
    for (int i = 0; i < pressedKeys.size(); ++i)
        if (pressedKeys.at(i)->keyText == key) return i;
    return -1;
}

bool MainWindow::detectExclude(const QString& key) {
    const QString opposite = oppositeKey(key);
    if (opposite.isEmpty()) return false;
    std::lock_guard<std::mutex> lock(pressedKeysMutex);
    return indexOfPressedKeys(opposite) >= 0;
}

bool MainWindow::isKeyHeld(const QString& key) {
    std::lock_guard<std::mutex> lock(pressedKeysMutex);
    return indexOfPressedKeys(key) >= 0;
}

void MainWindow::keyPressEvent(QKeyEvent* event) { trackKeyEvent(event, true); }

void MainWindow::keyReleaseEvent(QKeyEvent* event) { trackKeyEvent(event, false); }

void MainWindow::trackKeyEvent(QKeyEvent* event, bool press) {
    const QString key = event->text().toUpper();
    if (detectExclude(key)) {
        event->ignore();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(pressedKeysMutex);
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
    // A key that started a walk on this tab may be let go after another tab was chosen; the
    // walk it started must still end there, or the robot would walk on with nothing held.
    const bool onWalkingTab = tabWidget->currentIndex() == 0;
    bool movementKeyReleased = false;
    for (const QString& key : keys) {
        if (key == "A" || key == "D") {
            xSpeed = 0;
            orientionView->setBtnStatusByKey(key, false);
            movementKeyReleased = true;
        } else if (key == "W" || key == "S") {
            ySpeed = 0;
            orientionView->setBtnStatusByKey(key, false);
            movementKeyReleased = true;
        } else if (key == "Q" || key == "E") {
            rotateValue = 0;
        }
        setShortCutBtnStyle(key == "Q" ? 0 : 1, false);
    }
    // A diagonal at half speed that loses one of its keys returns to full speed on the other
    // axis. An unrelated key (Shift, a letter) must not double a speed that the pad or the
    // joystick gave, so double only when the release touched walking by key, and only here,
    // where the press handling of the same scan then sets the speeds of the keys still held.
    const bool keyStillWalks = isKeyHeld("W") || isKeyHeld("S") || isKeyHeld("A") || isKeyHeld("D");
    if (onWalkingTab && (movementKeyReleased || keyStillWalks)) {
        if (xSpeed == 0 && ySpeed != 0)
            ySpeed *= 2;
        else if (xSpeed != 0 && ySpeed == 0)
            xSpeed *= 2;
    }
    if (!keyStillWalks) walkOnWithGamepad();
    sendMoveCmd();
}

void MainWindow::handleKeyPress() {
    QStringList keys;
    {
        std::lock_guard<std::mutex> lock(pressedKeysMutex);
        for (const KeyDetect* detect : pressedKeys) keys.append(detect->keyText);
    }
    if (keys.isEmpty()) {
        setShortCutBtnStyle(-1, false);
        return;
    }
    sendKeyPressCmd();
    if (tabWidget->currentIndex() != 0) return;
    for (const QString& key : keys) {
        if (key == "W" || key == "S" || key == "A" || key == "D") {
            orientionView->setBtnStatusByKey(key, true);
            padShowsKeys = true;
        } else if (key == "Q") {
            setShortCutBtnStyle(0, true);
        } else if (key == "E") {
            setShortCutBtnStyle(1, true);
        }
    }
}

void MainWindow::sendKeyPressCmd() {
    if (tabWidget->currentIndex() != 0) return;
    const double full = xySpeedMax;
    const double half = xySpeedMax / 2;
    const bool w = isKeyHeld("W"), s = isKeyHeld("S"), a = isKeyHeld("A"), d = isKeyHeld("D");
    if (w || s) {
        const double sign = w ? 1 : -1;
        if (a || d) {
            ySpeed = sign * half;
            xSpeed = a ? -half : half;
        } else if (orientionIndex == 3 || orientionIndex == 4) {
            ySpeed = sign * half;
            xSpeed = orientionIndex == 3 ? -half : half;
        } else {
            ySpeed = sign * full;
            xSpeed = 0;
        }
    } else if (a || d) {
        const double sign = a ? -1 : 1;
        if (orientionIndex == 1 || orientionIndex == 2) {
            xSpeed = sign * half;
            ySpeed = orientionIndex == 1 ? half : -half;
        } else {
            xSpeed = sign * full;
            ySpeed = 0;
        }
    }
    if (isKeyHeld("Q"))
        rotateValue = 1;
    else if (isKeyHeld("E"))
        rotateValue = 2;
    else if (!rotatePress)
        rotateValue = padTurn;
    sendMoveCmd();
}

void MainWindow::handleKeyAllRelease() {
    xSpeed = ySpeed = 0;
    rotateValue = 0;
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
