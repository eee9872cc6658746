#include "cli/wifilink.h"

#include <chrono>

#include "link/protocol.h"

namespace cli {

WifiLink::WifiLink() {
    QObject::connect(
        &socket_, &ClientSocket::messageReceived, &socket_,
        [this](const QString& text) {
            std::lock_guard<std::mutex> lock(mutex_);
            chunks_.enqueue(text.toUtf8());
            arrived_.notify_all();
        },
        Qt::DirectConnection);
    QObject::connect(
        &socket_, &ClientSocket::disconnected, &socket_,
        [this]() {
            std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
            arrived_.notify_all();
        },
        Qt::DirectConnection);
}

WifiLink::~WifiLink() { socket_.disconnect_to_server(); }

bool WifiLink::connectTo(const QString& hostAndPort) {
    QString host = hostAndPort;
    quint16 port = protocol::kTcpPort;
    const int colon = hostAndPort.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        bool ok = false;
        const uint p = hostAndPort.mid(colon + 1).toUInt(&ok);
        if (!ok || p == 0 || p > 65535) return false;
        host = hostAndPort.left(colon);
        port = static_cast<quint16>(p);
    }
    socket_.connect_to_server(host, port);
    if (!socket_.recvFlag) return false;
    socket_.startReceiveThread();
    return true;
}

bool WifiLink::send(const QString& cmd) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closed_) return false;
    }
    socket_.send_message(cmd);
    return socket_.isConnected();
}

QByteArray WifiLink::receive(int timeoutMs, bool* lost) {
    std::unique_lock<std::mutex> lock(mutex_);
    arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                      [this]() { return !chunks_.isEmpty() || closed_; });
    *lost = false;
    if (!chunks_.isEmpty()) return chunks_.dequeue();
    *lost = closed_;
    return QByteArray();
}

}  // namespace cli
