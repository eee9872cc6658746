#include "app/wificonnection.h"

#include <QDebug>

#include "app/logging.h"
#include "link/protocol.h"
#include "link/robotchannel.h"

WifiConnection::WifiConnection(QObject* parent) : QObject(parent) {
    // The window's link is held for as long as the user likes: a robot that stops reporting is
    // taken for gone, so that the retry starts.
    tcpSocket.watchSilence(true);
}

bool WifiConnection::connectTo(const QString& ip, const QString& id) {
    deviceIP = ip;
    deviceID = id;
    heardFrom_ = false;
    tcpSocket.connect_to_server(deviceIP, protocol::kTcpPort);
    if (!tcpSocket.receiving()) return false;
    // Another robot, or the same one after the user chose it again: nothing is assumed of it.
    tcpSocket.silenceWatch().forget();
    qCDebug(lcApp).noquote() << "device ip:" + deviceIP;
    qCDebug(lcApp).noquote() << "device id:" + deviceID;
    setConnected(true);
    tcpSocket.startReceiveThread();
    return true;
}

void WifiConnection::resume(int fd) {
    heardFrom_ = false;
    tcpSocket.adopt(fd, deviceIP, protocol::kTcpPort);
    setConnected(tcpSocket.receiving());
    if (wifiIsConnect) tcpSocket.startReceiveThread();
}

void WifiConnection::disconnect() {
    const bool was = wifiIsConnect;
    wifiIsConnect = false;
    tcpSocket.disconnect_to_server();
    // The receive thread has ended: what it learned may be read.
    if (was) heardFrom_ = tcpSocket.silenceWatch().heardSinceStart();
    if (was) emit connectedChanged(false);
}

void WifiConnection::setConnected(bool connected) {
    const bool changed = connected != wifiIsConnect;
    wifiIsConnect = connected;
    if (changed) emit connectedChanged(connected);
}

bool WifiConnection::send(const QString& cmd) {
    if (!wifiIsConnect) return false;
    return sendCommand(tcpSocket, cmd, lcApp());
}
