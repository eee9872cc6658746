#pragma once
// Tries a robot's address again after its connection ended without the user asking: one attempt
// a second for a minute. It owns the attempt's thread (one at a time), so the window never waits
// on a connect; a connected socket is handed over by signal on the user-interface thread.
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <thread>

namespace wifiretry {

// A connection a retry made must stand this long, and the robot must have sent something on it,
// before the robot counts as back: a peer that accepts and closes, or a robot that takes the
// connection but stays silent, is one more failed attempt of the same minute.
constexpr qint64 kHoldMs = 3000;

enum class AfterLoss {
    NewMinute,   // a connection that stood (the user's, or a retry's that held): a minute of retries
    SameMinute,  // a retry's connection that did not hold: the minute goes on
    GiveUp,      // ... and the minute is over: idle
};

// What a lost connection starts. `madeByRetry`: the connection was handed over by the retry;
// `heldMs`: how long it stood; `heardFrom`: the robot sent something on it; `minuteLeftMs`: what
// is left of the retry's minute.
AfterLoss afterLoss(bool madeByRetry, qint64 heldMs, bool heardFrom, qint64 minuteLeftMs);

}  // namespace wifiretry

class WifiRetry : public QObject {
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 1000;
    static constexpr int kSpanMs = 60000;
    // An attempt ends within the period, so attempts never pile up.
    static constexpr int kAttemptTimeoutMs = 900;

    explicit WifiRetry(QObject* parent = nullptr);
    // Waits for an attempt in flight (at most kAttemptTimeoutMs).
    ~WifiRetry() override;

    // User-interface thread. start() begins a new minute; stop() ends retrying, and a socket an
    // attempt still makes is closed.
    void start(const QString& ip, quint16 port, int spanMs = kSpanMs);
    void stop();
    // The connection to `ip` ended without the user asking: a new minute of retries, the rest of
    // the minute whose hand-over it was (wifiretry::afterLoss), or gaveUp() at once.
    wifiretry::AfterLoss connectionLost(const QString& ip, quint16 port, bool heardFrom,
                                        int spanMs = kSpanMs);
    bool active() const { return active_; }
    QString address() const { return ip_; }
    // Whole seconds left, rounded up (0 once the minute is over).
    int secondsLeft() const;

signals:
    // Every period while retrying, for the countdown.
    void countdown(int secondsLeft);
    // An attempt connected: the socket for the client (ClientSocket::adopt), now the receiver's.
    void connected(int fd);
    // The minute passed without a connection.
    void gaveUp();
    // From the attempt's thread: its socket (-1 when it failed) and the minute it belongs to;
    // handled queued on the user-interface thread.
    void attemptFinished(int fd, quint64 number);

private:
    void period();
    void attempt();
    void attemptDone(int fd, quint64 number);
    void joinAttempt();

    // User-interface thread only.
    QTimer timer_;
    QDeadlineTimer deadline_;
    QString ip_;
    quint16 port_ = 0;
    bool active_ = false;
    // Since the last hand-over, until stop() or the next minute: for connectionLost().
    bool handedOver_ = false;
    QElapsedTimer handedOverAt_;
    quint64 number_ = 0;  // of the current minute, so that a late attempt of an earlier one is dropped
    std::thread attempt_;
    // Set by the user-interface thread when an attempt starts, cleared there when its result lands.
    bool inFlight_ = false;
};
