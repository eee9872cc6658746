/*
 * Turns input from pad, joystick, turn buttons, keys and attitude controls into command texts for
 * the robot. Walking input updates the speeds and the turn value, mostly through the functions of
 * app/walking.h, and sendMoveCmd() then sends the resulting text if it is new; attitude input
 * takes the same route through sendAttiCmd(). Key events only mark entries in the shared key list:
 * takeReleasedKeys() later removes the ended ones, and keysReleased() or keysHeld() turns the key
 * texts into motion.
 */
#include "app/motioncontrol.h"

#include <QDebug>
#include <QTabWidget>

#include "app/controllerbridge.h"
#include "app/keydetect.h"
#include "app/logging.h"
#include "link/protocol.h"

MotionControl::MotionControl(QObject* parent) : QObject(parent) {}

// The entries are owned here and deleted without taking the lock, so no other thread may still be
// using the key list by now.
MotionControl::~MotionControl() { qDeleteAll(pressedKeys); }

void MotionControl::setMotion(const walking::Motion& m) {
    xSpeed = m.x;
    ySpeed = m.y;
    rotateValue = m.rotate;
}

// The caller supplies the keys, so that one decision works from a single snapshot and the lock is
// not taken here.
walking::Controls MotionControl::controls(const QStringList& keys) const {
    walking::Controls c;
    c.heldKeys = QSet<QString>(keys.begin(), keys.end());
    c.padIndex = orientionIndex;
    c.turnButtonHeld = rotatePress;
    c.fullSpeed = xySpeedMax;
    if (context_.tabs) c.onWalkingTab = context_.tabs->currentIndex() == 0;
    if (context_.controller) c.controller = context_.controller->hold();
    return c;
}

void MotionControl::sendMoveCmd() {
    // Done before the comparison, so leaving the rest is reported even when the text is unchanged;
    // the exchange reports it once per rest.
    if (walkingAtRest.exchange(false)) emit leftRest();
    const QString cmd = protocol::walkCmd(xSpeed, ySpeed, rotateValue);
    if (cmd == movePrevCmd) return;
    movePrevCmd = cmd;
    emit commandReady(cmd, Delivery::Each);
}

void MotionControl::padPressed(int index) {
    qCDebug(lcApp) << "handleControlPressed:" << index;
    orientionIndex = index;
    setMotion(walking::padPressed(motion(), index, xySpeedMax));
    sendMoveCmd();
}

void MotionControl::padReleased() {
    qCDebug(lcApp) << "handleControlReleased";
    // Cleared before controls() runs, which copies it into the decision as the pad index.
    orientionIndex = 0;
    setMotion(walking::withControllerHold(walking::padReleased(motion()), controls(trackedKeys())));
    sendMoveCmd();
}

void MotionControl::joystickMoved(int h, int v) {
    setMotion(walking::joystickMoved(motion(), h, v, controls(trackedKeys())));
    sendMoveCmd();
}

void MotionControl::turnPressed(int code) {
    rotatePress = true;
    rotateValue = code;
    sendMoveCmd();
}

void MotionControl::turnReleased() {
    rotatePress = false;
    // The decision below starts from no turn, while x and y keep their values.
    rotateValue = 0;
    setMotion(walking::withControllerHold(motion(), controls(trackedKeys())));
    sendMoveCmd();
}

void MotionControl::stop() {
    xSpeed = ySpeed = 0;
    rotateValue = 0;
    emit commandReady(protocol::walkCmd(0, 0, 0), Delivery::Each);
}

void MotionControl::linkRestored() {
    movePrevCmd = protocol::walkCmd(0, 0, 0);
    emit commandReady(movePrevCmd, Delivery::Each);
}

bool MotionControl::trackKey(const QString& key, bool press, qint64 nowMs) {
    // The exclusion and the record under one lock: the scan cannot drop the opposite key between
    // the two.
    std::lock_guard<std::mutex> lock(pressedKeysMutex);
    QSet<QString> held;
    KeyDetect* detect = nullptr;
    for (KeyDetect* d : pressedKeys) {
        held.insert(d->keyText);
        if (d->keyText == key) detect = d;
    }
    if (walking::isExcluded(key, held)) return false;
    // A release also lands here when its key has no entry. It only marks the entry; removal is
    // left to takeReleasedKeys().
    if (!detect) {
        detect = new KeyDetect(key);
        pressedKeys.append(detect);
    }
    if (press)
        detect->pressAt(nowMs);
    else
        detect->releaseAt(nowMs);
    return true;
}

QStringList MotionControl::trackedKeys() const {
    std::lock_guard<std::mutex> lock(pressedKeysMutex);
    QStringList keys;
    for (const KeyDetect* detect : pressedKeys) keys.append(detect->keyText);
    return keys;
}

QStringList MotionControl::takeReleasedKeys(qint64 nowMs) {
    QStringList released;
    std::lock_guard<std::mutex> lock(pressedKeysMutex);
    // Walks backwards so that takeAt() does not shift entries still to be visited, and prepends to
    // restore the list's order: with A, B, C tracked and A and C released, it takes C, then A, and
    // returns A, C.
    for (int i = pressedKeys.size() - 1; i >= 0; --i) {
        if (pressedKeys.at(i)->isPressed(nowMs)) continue;
        released.prepend(pressedKeys.at(i)->keyText);
        delete pressedKeys.takeAt(i);
    }
    return released;
}

bool MotionControl::keysTracked() const {
    std::lock_guard<std::mutex> lock(pressedKeysMutex);
    return !pressedKeys.isEmpty();
}

void MotionControl::keysReleased(const QStringList& keys) {
    // One copy of the tracked keys for the whole decision.
    const walking::Controls c = controls(trackedKeys());
    setMotion(walking::withControllerHold(walking::afterKeyRelease(motion(), keys, c), c));
    sendMoveCmd();
}

void MotionControl::keysHeld(const QStringList& keys) {
    setMotion(walking::fromHeldKeys(motion(), controls(keys)));
    sendMoveCmd();
}

void MotionControl::allReleased() {
    setMotion(walking::Motion{});
    sendMoveCmd();
    {
        // Locked only after the send: the mutex is not recursive, so a directly connected slot
        // that asked for the tracked keys would deadlock.
        std::lock_guard<std::mutex> lock(pressedKeysMutex);
        qDeleteAll(pressedKeys);
        pressedKeys.clear();
    }
    // Stopped, sent and forgotten: a further all-release would change nothing.
    walkingAtRest = true;
}

void MotionControl::sendAttiCmd() {
    if (noSendAttiFlag) return;
    const QString cmd = protocol::attitudeCmd(yaw, roll, pitch, shiftX, shiftY, zHeight);
    if (cmd == attiPrevCmd) return;
    attiPrevCmd = cmd;
    // Each text carries all six attitude values, so a newer one can replace a waiting one without
    // losing a change.
    emit commandReady(cmd, Delivery::Latest);
}

void MotionControl::tilt(int newPitch, int newRoll) {
    if (newPitch == pitch && newRoll == roll) return;
    // Both angles are stored before the one send, so a diagonal move gives one message, not two.
    pitch = newPitch;
    roll = newRoll;
    sendAttiCmd();
}

void MotionControl::shift(int x, int y) {
    qCDebug(lcApp) << "x:" << x;
    qCDebug(lcApp) << "y:" << y;
    if (x == shiftX && y == shiftY) return;
    shiftX = x;
    shiftY = y;
    sendAttiCmd();
}

void MotionControl::setYaw(int value) {
    qCDebug(lcApp) << "zRotateValueChanged" << value;
    yaw = value;
    sendAttiCmd();
}

void MotionControl::setHeight(int value) {
    zHeight = value;
    sendAttiCmd();
}

void MotionControl::attention(const std::function<void()>& resetControls) {
    // The setters still store their values during the reset, but sendAttiCmd() returns early. This
    // covers only changes made before resetControls returns; a queued one would be sent.
    noSendAttiFlag = true;
    if (resetControls) resetControls();
    // Remember what the robot was told: otherwise a height that equals the one before the click
    // (a page step on a slider goes straight back to it) would be taken for already sent.
    attiPrevCmd = protocol::attentionCmd();
    emit commandReady(attiPrevCmd, Delivery::Each);
    noSendAttiFlag = false;
}
