/*
 * Tracks one run at a time by number and state. State changes go through setState(), which signals
 * real changes and then updates the claim on the reader. Work started for an earlier run carries
 * its old number, so startPlaying() and abort() ignore it.
 */
#include "editor/onlinerun.h"

OnlineRun::OnlineRun(QObject* parent) : QObject(parent) { qRegisterMetaType<OnlineRun::State>(); }

int OnlineRun::begin() {
    const int run = number.load() + 1;
    // Raised before the state turns on, or another thread could briefly take the previous run for
    // the current one.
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
    // exchange() returns the old state, so setting the same state again emits nothing.
    if (current.exchange(state) != state) emit stateChanged(state);
    tellClaim();
}

OnlineRun::AtEnd OnlineRun::listPlayed(bool loop, bool connected) {
    if (!isOn()) return AtEnd::Ignored;
    if (connected && loop) return AtEnd::Again;
    end();
    return connected ? AtEnd::Over : AtEnd::Disconnected;
}

void OnlineRun::setWindowShown(bool shown) {
    windowShown = shown;
    tellClaim();
}

void OnlineRun::tellClaim() {
    // Closing the window during a run leaves the claim unchanged, so no signal goes out.
    if (claimsReader() == toldClaim) return;
    toldClaim = claimsReader();
    emit readerClaimChanged(toldClaim);
}

void OnlineRun::abort(int run) {
    if (isCurrent(run)) end();
}
