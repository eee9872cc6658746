/*
 * Turns what the TCP client's receive thread delivers into timed, blocking reads for the caller.
 * The handlers queue chunks or set closed_ under mutex_ and wake the waiter; receive takes one
 * chunk, readSome takes all that are queued, and poll repeats readSome until an interval stays
 * quiet. connectTo has to come first, as it starts the receive thread. Chunks queued before a
 * disconnect are handed out before the loss is reported.
 */
#include "cli/wifilink.h"

#include <algorithm>
#include <chrono>

#include "link/protocol.h"
#include "link/serialport.h"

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
    // "robot:9100" gives host "robot" and port 9100; "robot:" is refused, because an empty number
    // does not parse.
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
        // Held for the check alone, so that the handlers can take mutex_ while send_message is at
        // work.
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

namespace cli {

bool WifiLink::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !closed_ && socket_.isConnected();
}

bool WifiLink::write(const QByteArray& bytes) {
    // The operations hand over the framed message; the client frames it again from the text.
    QByteArray text = bytes;
    if (text.endsWith(protocol::kTerminator)) text.chop(1);
    return send(QString::fromUtf8(text));
}

QByteArray WifiLink::readSome(int timeoutMs, bool* ok) {
    std::unique_lock<std::mutex> lock(mutex_);
    arrived_.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                      [this]() { return !chunks_.isEmpty() || closed_; });
    QByteArray bytes;
    while (!chunks_.isEmpty()) bytes += chunks_.dequeue();
    // With bytes in hand a closed link still counts as fine; the next call finds the queue empty
    // and gives false.
    if (ok) *ok = !(closed_ && bytes.isEmpty());
    return bytes;
}

QByteArray WifiLink::poll(bool* ok) {
    bool fine = true;
    QByteArray bytes = readSome(SerialPort::kReadTimeoutMs, &fine);
    // Each chunk restarts the wait of kReadTimeoutMs. A link that closes after some bytes ends the
    // loop, and those bytes are still returned with ok true.
    while (fine && !bytes.isEmpty()) {
        const QByteArray more = readSome(SerialPort::kReadTimeoutMs, &fine);
        if (more.isEmpty()) break;
        bytes += more;
    }
    if (ok) *ok = fine || !bytes.isEmpty();
    return bytes;
}

void WifiLink::discardInput() {
    std::lock_guard<std::mutex> lock(mutex_);
    chunks_.clear();
}

}  // namespace cli
