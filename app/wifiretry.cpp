/*
 * Retries a lost connection from a timer on the user-interface thread while the blocking connect
 * runs on a worker thread. The worker only emits its result; the queued attemptDone then changes
 * the state, so the fields need no lock. A change of number_ marks results still under way as
 * belonging to an earlier run. After a hand-over the deadline is kept, which lets connectionLost
 * carry on with what is left of it.
 */
#include "app/wifiretry.h"

#include <unistd.h>

#include <QDebug>

#include "app/logging.h"
#include "link/clientsocket.h"

namespace wifiretry {

AfterLoss afterLoss(bool madeByRetry, qint64 heldMs, bool heardFrom, qint64 minuteLeftMs) {
    // A retry's connection that stood 2000 ms with 40000 ms left gives SameMinute even if the
    // robot was heard; from 3000 ms on, hearing it earns a new minute.
    if (!madeByRetry || (heldMs >= kHoldMs && heardFrom)) return AfterLoss::NewMinute;
    return minuteLeftMs > 0 ? AfterLoss::SameMinute : AfterLoss::GiveUp;
}

}  // namespace wifiretry

WifiRetry::WifiRetry(QObject* parent) : QObject(parent) {
    timer_.setInterval(kPeriodMs);
    connect(&timer_, &QTimer::timeout, this, &WifiRetry::period);
    // Run directly on the worker, attemptDone would have the thread join itself.
    connect(this, &WifiRetry::attemptFinished, this, &WifiRetry::attemptDone, Qt::QueuedConnection);
}

WifiRetry::~WifiRetry() {
    active_ = false;
    timer_.stop();
    joinAttempt();
}

void WifiRetry::start(const QString& ip, quint16 port, int spanMs) {
    handedOver_ = false;
    ip_ = ip;
    port_ = port;
    active_ = true;
    ++number_;
    deadline_ = QDeadlineTimer(spanMs);
    timer_.start();
    qCDebug(lcApp).noquote() << "retrying" << ip << "every second";
}

void WifiRetry::stop() {
    handedOver_ = false;
    if (!active_) return;
    active_ = false;
    ++number_;
    timer_.stop();
}

wifiretry::AfterLoss WifiRetry::connectionLost(const QString& ip, quint16 port, bool heardFrom, int spanMs) {
    using wifiretry::AfterLoss;
    const bool madeByRetry = handedOver_ && ip == ip_ && port == port_;
    const AfterLoss next = wifiretry::afterLoss(madeByRetry, madeByRetry ? handedOverAt_.elapsed() : 0,
                                                heardFrom, deadline_.remainingTime());
    switch (next) {
        case AfterLoss::NewMinute:
            start(ip, port, spanMs);
            break;
        case AfterLoss::SameMinute:
            // The deadline stays; the next attempt comes with the next period.
            handedOver_ = false;
            active_ = true;
            ++number_;
            timer_.start();
            qCDebug(lcApp).noquote() << "the connection to" << ip << "did not hold; retrying still";
            break;
        case AfterLoss::GiveUp:
            stop();
            emit gaveUp();
            break;
    }
    return next;
}

int WifiRetry::secondsLeft() const {
    if (!active_) return 0;
    const qint64 ms = deadline_.remainingTime();
    // Rounding up keeps 1 ms showing as 1 second, and 59001 ms as 60.
    return ms <= 0 ? 0 : static_cast<int>((ms + 999) / 1000);
}

void WifiRetry::period() {
    if (!active_) return;
    if (deadline_.hasExpired()) {
        // The last attempt may still connect; it is waited for.
        if (inFlight_) return;
        // Stopping comes before the signal, so a slot sees an idle retry and a start() made there
        // is not undone.
        stop();
        emit gaveUp();
        return;
    }
    emit countdown(secondsLeft());
    // A slot of countdown may have called stop(), so active_ is read again.
    if (active_ && !inFlight_) attempt();
}

void WifiRetry::attempt() {
    joinAttempt();
    inFlight_ = true;
    const QString ip = ip_;
    const quint16 port = port_;
    const quint64 number = number_;
    attempt_ = std::thread([this, ip, port, number] {
        // The destructor joins this thread, so `this` outlives the emission.
        emit attemptFinished(ClientSocket::openConnection(ip, port, kAttemptTimeoutMs), number);
    });
}

void WifiRetry::attemptDone(int fd, quint64 number) {
    inFlight_ = false;
    joinAttempt();
    if (!active_ || number != number_) {
        // A stale result's socket has no other owner here, so it is closed.
        if (fd >= 0) ::close(fd);
        return;
    }
    if (fd >= 0) {
        stop();
        // Set after stop(), which clears it.
        handedOver_ = true;
        handedOverAt_.start();
        emit connected(fd);
        return;
    }
    // While an attempt is in flight, period() leaves giving up to this place.
    if (deadline_.hasExpired()) {
        stop();
        emit gaveUp();
    }
}

void WifiRetry::joinAttempt() {
    if (attempt_.joinable()) attempt_.join();
}
