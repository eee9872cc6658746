#include "app/wificonnection.h"

#include <QDebug>

#include "app/logging.h"
#include "link/protocol.h"
#include "link/robotchannel.h"

namespace wifistate {

State next(State now, Event event) {
    switch (event) {
        case Event::Connected:
            return State::Open;
        case Event::Closed:
            return State::Closed;
        case Event::Lost:
            return now == State::Open ? State::Retrying : now;
    }
    return now;
}

}  // namespace wifistate

WifiConnection::WifiConnection(QObject* parent) : QObject(parent) {
    // The window's link is held for as long as the user likes: a robot that stops reporting is
    // taken for gone, so that the retry starts.
    tcpSocket.watchSilence(true);
    connect(&tcpSocket, &ClientSocket::disconnected, this, &WifiConnection::wifiLost, Qt::QueuedConnection);
    connect(&retry_, &WifiRetry::countdown, this, &WifiConnection::countdown);
    connect(&retry_, &WifiRetry::connected, this, &WifiConnection::retryConnected);
    connect(&retry_, &WifiRetry::gaveUp, this, &WifiConnection::retryGaveUp);
}

void WifiConnection::apply(wifistate::Event event) {
    const State before = state_;
    state_ = wifistate::next(state_, event);
    if (state_ != before) emit stateChanged(state_, before);
}

bool WifiConnection::connectTo(const QString& ip, const QString& id, quint16 port) {
    deviceIP = ip;
    port_ = port;
    deviceID = id;
    heardFrom_ = false;
    tcpSocket.connect_to_server(deviceIP, port_);
    if (!tcpSocket.receiving()) return false;
    // Another robot, or the same one after the user chose it again: nothing is assumed of it.
    tcpSocket.silenceWatch().forget();
    qCDebug(lcApp).noquote() << "device ip:" + deviceIP;
    qCDebug(lcApp).noquote() << "device id:" + deviceID;
    setConnected(true);
    tcpSocket.startReceiveThread();
    apply(wifistate::Event::Connected);
    return true;
}

void WifiConnection::wifiDisconnected() {
    retry_.stop();
    disconnect();
    apply(wifistate::Event::Closed);
}

void WifiConnection::stopRetry() {
    if (retry_.active()) wifiDisconnected();
}

void WifiConnection::shutdown() {
    retry_.stop();
    disconnect();
}

void WifiConnection::resume(int fd) {
    heardFrom_ = false;
    tcpSocket.adopt(fd, deviceIP, port_);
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

void WifiConnection::wifiLost() {
    // The user ended the connection before this report came: nothing to retry.
    if (!wifiIsConnect) return;
    const QString ip = deviceIP;
    disconnect();
    // A retry's connection that did not hold is one more failed attempt of its minute, which may
    // be over (the retry then gives up, and the connection is closed).
    if (retry_.connectionLost(ip, port_, heardFrom_) == wifiretry::AfterLoss::GiveUp) return;
    apply(wifistate::Event::Lost);
}

void WifiConnection::retryConnected(int fd) {
    if (otherLinkUp) {
        wifiDisconnected();
        return;
    }
    resume(fd);
    if (!wifiIsConnect) {
        wifiDisconnected();
        return;
    }
    emit restored();
    apply(wifistate::Event::Connected);
    emit returned(deviceIP);
}

void WifiConnection::retryGaveUp() {
    wifiDisconnected();
    emit gaveUp();
}
