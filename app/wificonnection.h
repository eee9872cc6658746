#pragma once
// The main window's WiFi connection: the TCP client, whether a connection stands, and the address
// and identifier of the robot last connected to. The client alone knows whether it still
// receives; it emits `disconnected` when the robot ends the connection.
#include <QObject>
#include <QString>

#include "link/clientsocket.h"

class WifiConnection : public QObject {
    Q_OBJECT

public:
    explicit WifiConnection(QObject* parent = nullptr);

    // Connects to the robot at `ip` (blocking, bounded by the client's time-out) and starts its
    // receive thread; `id` is the identifier the robot's answer gave. False, with nothing shown, when the
    // robot cannot be reached (the client traces why).
    bool connectTo(const QString& ip, const QString& id);
    // Takes a socket connected to the same robot again (WifiRetry) and starts receiving on it; a
    // robot that reported before is watched for silence from the first moment.
    void resume(int fd);
    // Ends the connection; again changes nothing.
    void disconnect();
    // Frames and sends one command while connected.
    bool send(const QString& cmd);

    bool isConnected() const { return wifiIsConnect; }
    // Whether the robot sent anything on the current connection (on the last one, once it ended).
    bool heardFrom() const { return heardFrom_; }
    QString deviceIp() const { return deviceIP; }
    QString deviceId() const { return deviceID; }
    ClientSocket* client() { return &tcpSocket; }

signals:
    // A connection now stands, or no longer does.
    void connectedChanged(bool connected);

private:
    void setConnected(bool connected);

    bool wifiIsConnect = false;
    QString deviceIP;
    QString deviceID;
    bool heardFrom_ = false;
    ClientSocket tcpSocket;
};
