// Body attitude: two joysticks and two sliders set yaw, roll, pitch, shift and height; motion
// control sends a message only when its text changes, and the attention buttons put everything
// back to zero.
#include <QDebug>

#include "app/logging.h"
#include "app/mainwindow.h"
#include "app/motioncontrol.h"

void MainWindow::controlRotate(int h, int v) {
    // Pulling the stick to the left tilts the body's nose up.
    const int newPitch = -h;
    const int newRoll = v;
    qCDebug(lcApp) << "pitch:" << newPitch;
    qCDebug(lcApp) << "roll:" << newRoll;
    motionControl->tilt(newPitch, newRoll);
}

void MainWindow::zPositionValueChanged(int value) {
    // Keep both height sliders in step; a slider that really moves re-enters this handler with
    // the same value, and that nested run sends the message.
    zMoveSlider->setValue(value);
    verticalSlider->setValue(value);
    qCDebug(lcApp) << "zPositionValueChanged" << value;
    motionControl->setHeight(value);
}

void MainWindow::attentionClicked() {
    motionControl->attention([this] {
        verticalSlider->setValue(0);
        zMoveSlider->setValue(0);
        zRotateSlider->setValue(0);
    });
}
