#include "ui/idlesteps.h"

#include <utility>

IdleSteps::IdleSteps(QObject* parent) : QObject(parent) {
    // A zero interval fires once the loop has handled what was waiting: each turn is one step.
    // Armed again only after a step has run: a repeating timer's next turn counts from the step's
    // start, so it would come before the timers that fell due during the step.
    timer.setInterval(0);
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &IdleSteps::runNext);
}

void IdleSteps::add(Step step) {
    steps.push_back(std::move(step));
    if (started && !timer.isActive()) timer.start();
}

void IdleSteps::start() {
    started = true;
    if (!steps.empty()) timer.start();
}

void IdleSteps::finish() {
    timer.stop();
    if (steps.empty()) return;
    while (!steps.empty()) {
        Step step = std::move(steps.front());
        steps.pop_front();
        step();
    }
    emit finished();
}

void IdleSteps::runNext() {
    if (steps.empty()) return;
    Step step = std::move(steps.front());
    steps.pop_front();
    step();
    if (steps.empty()) {
        emit finished();
    } else {
        // Also when a step added one and so armed it: its turn counts from now.
        timer.start();
    }
}
