#include "link/clientsocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDebug>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

#include "link/logging.h"
#include "link/protocol.h"
#include "link/tracetext.h"

namespace {

QString errorText(int error) { return QString::fromStdString(std::system_category().message(error)); }

qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A peer that stops answering (a WiFi link gone, the robot switched off) is found within about
// five seconds: idle probes after 2 s, one a second, three unanswered; and commands that are never
// acknowledged end the connection after as long, not after the system's minutes of retransmission.
void keepAlive(int fd) {
    const int on = 1, idleS = 2, intervalS = 1, probes = 3;
    const unsigned int unacknowledgedMs = 5000;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idleS, sizeof idleS);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &intervalS, sizeof intervalS);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledgedMs, sizeof unacknowledgedMs);
}

// Waits for a non-blocking connect to finish; the result is the connection's error, 0 when made.
int finishConnect(int fd, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return ETIMEDOUT;
        pollfd pfd{fd, POLLOUT, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>(left));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (ready == 0) return ETIMEDOUT;
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0) return errno;
        return error;
    }
}

}  // namespace

ClientSocket::ClientSocket(QObject* parent) : QObject(parent) {}

ClientSocket::~ClientSocket() { disconnect_to_server(); }

void ClientSocket::connect_to_server(const QString& host, quint16 port) {
    disconnect_to_server();
    recvFlag = false;
    discardInput();
    const int fd = openConnection(host, port, kConnectTimeoutMs);
    if (fd >= 0) adopt(fd, host, port);
}

int ClientSocket::openConnection(const QString& host, quint16 port, int timeoutMs) {
    auto fail = [](const QString& reason) {
        qCDebug(lcLink).noquote() << "Error connecting to server: " + reason;
        return -1;
    };

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr) != 1)
        return fail(QStringLiteral("\"%1\" is not an IPv4 address").arg(host));

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return fail(errorText(errno));
    // Non-blocking only while connecting, so that the attempt has a time-out of its own.
    int error = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
        error = errno == EINPROGRESS ? finishConnect(fd, timeoutMs) : errno;
    }
    if (error == 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) error = errno;
    }
    if (error != 0) {
        ::close(fd);
        return fail(errorText(error));
    }
    timeval sendTimeout{kSendTimeoutMs / 1000, (kSendTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    keepAlive(fd);
    return fd;
}

void ClientSocket::adopt(int fd, const QString& host, quint16 port) {
    if (fd < 0) return;
    if (sockfd >= 0 || receive_thread.joinable()) disconnect_to_server();
    discardInput();
    sockfd = fd;
    recvFlag = true;
    qCDebug(lcLink).noquote() << QStringLiteral("Connected to server at %1:%2").arg(host).arg(port);
}

void ClientSocket::startReceiveThread() {
    if (sockfd < 0 || receive_thread.joinable()) return;
    receive_thread = std::thread(&ClientSocket::start_listening, this);
}

void ClientSocket::start_listening() {
    const int fd = sockfd;
    char buffer[kChunkSize];
    // The first bytes of a character that the next read completes.
    QByteArray carried;
    silence_.start(nowMs());
    // Whoever clears the flag first (this thread, or a failed send) reports the end, once; a
    // local close has cleared it already and needs no report.
    auto end = [this]() {
        if (recvFlag.exchange(false)) {
            wakeReaders();
            emit disconnected();
        }
    };
    while (recvFlag) {
        if (watchSilence_) {
            const qint64 left = silence_.msLeft(nowMs());
            if (left == 0) {
                if (recvFlag) {
                    qCDebug(lcLink).noquote()
                        << QStringLiteral("Error receiving data: nothing received for %1 ms")
                               .arg(silence_.spanMs());
                }
                end();
                return;
            }
            pollfd pfd{fd, POLLIN, 0};
            const int ready =
                ::poll(&pfd, 1, left < 0 ? -1 : static_cast<int>(std::min<qint64>(left, 60000)));
            if (ready < 0 && errno != EINTR) {
                const int error = errno;
                if (recvFlag) qCDebug(lcLink).noquote() << "Error receiving data: " + errorText(error);
                end();
                return;
            }
            if (ready <= 0) continue;
        }
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        if (count < 0) {
            if (errno == EINTR) continue;
            // A local close wakes the read with an error or an end; it is not the robot's doing.
            const int error = errno;
            // A reset or a lost route: the connection is gone and must not be shown open.
            if (recvFlag) qCDebug(lcLink).noquote() << "Error receiving data: " + errorText(error);
            end();
            return;
        }
        if (count == 0) {
            end();
            return;
        }
        silence_.heard(nowMs());
        const QByteArray received(buffer, static_cast<int>(count));
        keep(received);
        QByteArray bytes = carried + received;
        const int tail = protocol::incompleteUtf8Tail(bytes);
        carried = bytes.right(tail);
        bytes.chop(tail);
        if (bytes.isEmpty()) continue;
        QString text;
        if (!protocol::decodeUtf8(bytes, &text)) {
            // Dropped as the serial link drops them: reception goes on with the next read.
            qCDebug(lcLink).noquote()
                << "Error receiving data: " +
                       QStringLiteral("%1 bytes that are not UTF-8: ").arg(bytes.size()) +
                       tracetext::quotedHex(bytes);
            continue;
        }
        if (text.isEmpty()) continue;
        emit messageReceived(text);
    }
    end();
}

void ClientSocket::send_message(const QString& text) { write(protocol::frame(text)); }

bool ClientSocket::write(const QByteArray& bytes) {
    if (sockfd < 0) return false;
    qint64 sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL: a robot that has reset the connection must not end the program by SIGPIPE.
        const ssize_t count = ::send(sockfd, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0) {
            if (errno == EINTR) continue;
            qCDebug(lcLink).noquote() << "Error sending message: " + errorText(errno);
            // A time-out may come after part of the message has left; whatever is sent next would
            // be glued onto that fragment and read by the robot as one garbled message. A robot
            // that takes nothing for a whole time-out is not listening either: the connection ends.
            const bool wasOpen = recvFlag.exchange(false);
            disconnect_to_server();
            if (wasOpen) emit disconnected();
            return false;
        }
        sent += count;
    }
    return true;
}

void ClientSocket::disconnect_to_server() {
    recvFlag = false;
    wakeReaders();
    if (sockfd >= 0) ::shutdown(sockfd, SHUT_RDWR);
    if (receive_thread.joinable()) {
        if (receive_thread.get_id() == std::this_thread::get_id())
            receive_thread.detach();
        else
            receive_thread.join();
    }
    // Closed only after the reader has gone, so that it never reads a descriptor number that
    // the system has meanwhile given to something else.
    if (sockfd >= 0) {
        ::close(sockfd);
        sockfd = -1;
    }
}

void ClientSocket::keep(const QByteArray& chunk) {
    std::lock_guard<std::mutex> lock(keptMutex);
    kept.enqueue(chunk);
    keptBytes += chunk.size();
    while (keptBytes > kKeptBytes && kept.size() > 1) keptBytes -= kept.dequeue().size();
    keptChanged.notify_all();
}

void ClientSocket::wakeReaders() {
    // Under the lock, so that a reader between its look at the flag and its wait cannot miss it.
    std::lock_guard<std::mutex> lock(keptMutex);
    keptChanged.notify_all();
}

bool ClientSocket::isOpen() const { return sockfd >= 0 && recvFlag; }

QByteArray ClientSocket::readSome(int timeoutMs, bool* ok) {
    std::unique_lock<std::mutex> lock(keptMutex);
    keptChanged.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                         [this]() { return !kept.isEmpty() || !recvFlag; });
    QByteArray bytes;
    while (!kept.isEmpty()) bytes += kept.dequeue();
    keptBytes = 0;
    if (ok) *ok = recvFlag || !bytes.isEmpty();
    return bytes;
}

QByteArray ClientSocket::poll(bool* ok) {
    // As the serial port's poll: what comes until a short silence.
    constexpr int kSilenceMs = 10;
    bool fine = true;
    QByteArray bytes = readSome(kSilenceMs, &fine);
    while (fine && !bytes.isEmpty()) {
        const QByteArray more = readSome(kSilenceMs, &fine);
        if (more.isEmpty()) break;
        bytes += more;
    }
    if (ok) *ok = fine || !bytes.isEmpty();
    return bytes;
}

void ClientSocket::discardInput() {
    std::lock_guard<std::mutex> lock(keptMutex);
    kept.clear();
    keptBytes = 0;
}
