/*
 * Steps the online run through its states, signalling only real changes.
 */
#include "editor/onlinerun.h"

OnlineRun::OnlineRun(QObject* parent) : QObject(parent) { qRegisterMetaType<OnlineRun::State>(); }

int OnlineRun::begin() {
    const int run = number.load() + 1;
    // Set before the state leaves Idle, or the task thread could briefly take a stopped run's
    // number for the current one.
    number = run;
    playedRow = -1;
    setState(State::Downloading);
    return run;
}

void OnlineRun::startPlaying(int run) {
    if (!isCurrent(run)) return;
    setState(State::Playing);
}

void OnlineRun::setRow(int row) {
    if (row == playedRow) return;
    playedRow = row;
    emit rowChanged(row);
}

void OnlineRun::end() {
    playedRow = -1;
    setState(State::Idle);
}

void OnlineRun::setState(State state) {
    if (current.exchange(state) != state) emit stateChanged(state);
}
