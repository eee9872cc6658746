/*
 * Keeps a connected flag beside the TCP client: commands are refused while it is false, and the
 * receive thread starts only once the client reports that it is receiving.
 */
#include "app/wificonnection.h"

#include <QDebug>

#include "app/logging.h"
#include "link/protocol.h"
#include "link/robotchannel.h"

WifiConnection::WifiConnection(QObject* parent) : QObject(parent) {}

bool WifiConnection::connectTo(const QString& ip, const QString& id) {
    deviceIP = ip;
    deviceID = id;
    tcpSocket.connect_to_server(deviceIP, protocol::kTcpPort);
    if (!tcpSocket.receiving()) return false;
    qCDebug(lcApp).noquote() << "device ip:" + deviceIP;
    qCDebug(lcApp).noquote() << "device id:" + deviceID;
    wifiIsConnect = true;
    tcpSocket.startReceiveThread();
    return true;
}

void WifiConnection::resume(int fd) {
    // The address is the one connectTo() stored, so that call has to come first.
    tcpSocket.adopt(fd, deviceIP, protocol::kTcpPort);
    wifiIsConnect = tcpSocket.receiving();
    if (wifiIsConnect) tcpSocket.startReceiveThread();
}

void WifiConnection::disconnect() {
    // Cleared first, so send() already refuses while the client closes.
    wifiIsConnect = false;
    tcpSocket.disconnect_to_server();
}

bool WifiConnection::send(const QString& cmd) {
    if (!wifiIsConnect) return false;
    return sendCommand(tcpSocket, cmd, lcApp());
}
