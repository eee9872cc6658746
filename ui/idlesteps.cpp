#include "ui/idlesteps.h"

#include <utility>

IdleSteps::IdleSteps(QObject* parent) : QObject(parent) {
    // A zero interval fires once the loop has handled what was waiting: each turn is one step.
    timer.setInterval(0);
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
    if (steps.empty()) {
        timer.stop();
        return;
    }
    Step step = std::move(steps.front());
    steps.pop_front();
    step();
    if (steps.empty()) {
        timer.stop();
        emit finished();
    }
}
