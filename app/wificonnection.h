#pragma once
// The main window's WiFi connection: the TCP client, the state the window shows (closed, open, or
// retrying the robot whose connection ended without the user asking) with every change of it, the
// retry (app/wifiretry.h), and the address and identifier of the robot last connected to. The
// client alone knows whether it still receives; it emits `disconnected` when the robot ends the
// connection.
#include <QObject>
#include <QString>

#include "app/wifiretry.h"
#include "link/clientsocket.h"
#include "link/protocol.h"

namespace wifistate {

enum class State { Closed, Open, Retrying };

enum class Event {
    Connected,  // the user's connect, or a retry's connection taken over
    Closed,     // the user disconnected or stopped retrying, the retry gave up, a take-over failed
    Lost,       // the robot ended the connection and the retry goes on
};

// The state after `event`; an event that does not apply to `now` leaves it.
State next(State now, Event event);

}  // namespace wifistate

class WifiConnection : public QObject {
    Q_OBJECT

public:
    using State = wifistate::State;

    explicit WifiConnection(QObject* parent = nullptr);

    // Connects to the robot at `ip` (blocking, bounded by the client's time-out) and starts its
    // receive thread; `id` is the identifier the robot's answer gave. False, with nothing shown, when the
    // robot cannot be reached (the client traces why). Tests give a port of their own.
    bool connectTo(const QString& ip, const QString& id, quint16 port = protocol::kTcpPort);
    // Ends the connection or the retry at the user's request: closed.
    void wifiDisconnected();
    // Ends retrying (closed); nothing while not retrying.
    void stopRetry();
    // Ends the connection and the retry without a change of state, for the program's end.
    void shutdown();
    // Whether the other link is open (set by the fan-out): a retry's connection is then dropped.
    void setOtherLinkUp(bool up) { otherLinkUp = up; }
    // Frames and sends one command while connected.
    bool send(const QString& cmd);

    State state() const { return state_; }
    bool isConnected() const { return wifiIsConnect; }
    bool isRetrying() const { return retry_.active(); }
    // Whether the robot sent anything on the current connection (on the last one, once it ended).
    bool heardFrom() const { return heardFrom_; }
    QString deviceIp() const { return deviceIP; }
    QString deviceId() const { return deviceID; }
    ClientSocket* client() { return &tcpSocket; }
    const WifiRetry& retry() const { return retry_; }

signals:
    void stateChanged(wifistate::State now, wifistate::State before);
    // A retry's connection was taken over: first `restored` (the robot may have restarted
    // mid-walk), then the state, then `returned` with its address.
    void restored();
    void returned(const QString& ip);
    // The retry's minute passed without a connection (after the state went to closed).
    void gaveUp();
    // Every period while retrying, for the countdown.
    void countdown(int secondsLeft);

signals:
    // A connection now stands, or no longer does.
    void connectedChanged(bool connected);

private:
    void setConnected(bool connected);

    void apply(wifistate::Event event);
    // Takes a socket connected to the same robot again and starts receiving on it; a robot that
    // reported before is watched for silence from the first moment.
    void resume(int fd);
    // Ends the connection; again changes nothing.
    void disconnect();
    // The connection ended without the user asking: the address is tried again.
    void wifiLost();
    void retryConnected(int fd);
    void retryGaveUp();

    State state_ = State::Closed;
    bool wifiIsConnect = false;
    bool otherLinkUp = false;
    QString deviceIP;
    QString deviceID;
    quint16 port_ = protocol::kTcpPort;
    bool heardFrom_ = false;
    ClientSocket tcpSocket;
    WifiRetry retry_;
};
