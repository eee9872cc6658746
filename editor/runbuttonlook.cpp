/*
 * Styles one button by whether the online run is on, at each state change.
 */
#include "editor/runbuttonlook.h"

#include <QPushButton>

#include "ui/styles.h"

RunButtonLook::RunButtonLook(QPushButton* button, const OnlineRun* online, QObject* parent)
    : QObject(parent), button(button), online(online) {
    connect(online, &OnlineRun::stateChanged, this, &RunButtonLook::show);
    show();
}

void RunButtonLook::show() {
    // A change skipped here is not lost: the last Hold to go calls show, which reads the state
    // afresh.
    if (holds > 0) return;
    button->setStyleSheet(styles::runButton(online->isOn()));
}

RunButtonLook::Hold::Hold(RunButtonLook* look) : look(look) { ++look->holds; }

RunButtonLook::Hold::~Hold() {
    if (--look->holds == 0) look->show();
}
