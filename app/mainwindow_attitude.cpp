// Body attitude: two joysticks and two sliders set yaw, roll, pitch, shift and height; a message
// is sent only when its text changes, and the attention buttons put everything back to zero.
#include <QDebug>

#include "app/logging.h"
#include "app/mainwindow.h"
#include "link/protocol.h"

void MainWindow::sendAttiCmd() {
    if (noSendAttiFlag) return;
    const QString cmd = protocol::attitudeCmd(yaw, roll, pitch, x, y, zHeight);
    if (cmd == attiPrevCmd) return;
    attiPrevCmd = cmd;
    sendCmd(cmd);
}

void MainWindow::controlRotate(int h, int v) {
    // Pulling the stick to the left tilts the body's nose up.
    const int newPitch = -h;
    const int newRoll = v;
    qCDebug(lcApp) << "pitch:" << newPitch;
    qCDebug(lcApp) << "roll:" << newRoll;
    if (newPitch == pitch && newRoll == roll) return;
    pitch = newPitch;
    roll = newRoll;
    sendAttiCmd();
}

void MainWindow::controlPosition(int h, int v) {
    qCDebug(lcApp) << "x:" << h;
    qCDebug(lcApp) << "y:" << v;
    if (h == x && v == y) return;
    x = h;
    y = v;
    sendAttiCmd();
}

void MainWindow::zRotateValueChanged(int value) {
    qCDebug(lcApp) << "zRotateValueChanged" << value;
    yaw = value;
    sendAttiCmd();
}

void MainWindow::zPositionValueChanged(int value) {
    // Keep both height sliders in step; a slider that really moves re-enters this handler with
    // the same value, and that nested run sends the message.
    zMoveSlider->setValue(value);
    verticalSlider->setValue(value);
    qCDebug(lcApp) << "zPositionValueChanged" << value;
    zHeight = value;
    sendAttiCmd();
}

void MainWindow::attentionClicked() {
    noSendAttiFlag = true;
    verticalSlider->setValue(0);
    zMoveSlider->setValue(0);
    zRotateSlider->setValue(0);
    // Remember what the robot was told: otherwise a height that equals the one before the click
    // (a page step on a slider goes straight back to it) would be taken for already sent.
    attiPrevCmd = protocol::attentionCmd();
    sendCmd(attiPrevCmd);
    noSendAttiFlag = false;
}
