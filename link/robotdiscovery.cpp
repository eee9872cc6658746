#include "link/robotdiscovery.h"

#include <sys/socket.h>

#include <QDebug>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "link/logging.h"
#include "link/protocol.h"

namespace {

constexpr int kDiscoveryRequests = 20;
constexpr auto kDiscoveryPace = std::chrono::milliseconds(150);
// Answers to the last request may still be on their way when the discovery ends.
constexpr int kAnswerGraceMs = 1000;
// Datagrams read per notification: a flood of answers must not hold the user-interface thread;
// what is left is read on the next turn of the event loop.
constexpr int kDatagramsPerTurn = 64;
// Room for a classroom's answers to one request arriving at once (each small datagram takes
// about a kilobyte of the buffer). Without the privilege to exceed the system's limit
// (net.core.rmem_max) the socket gets that limit.
constexpr int kReceiveBufferBytes = 1024 * 1024;

// The sender as dotted IPv4 text, also when a dual-stack socket reports it IPv4-mapped.
QString ipv4Text(const QHostAddress& address) {
    bool ok = false;
    const quint32 ipv4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(ipv4).toString() : address.toString();
}

}  // namespace

RobotDiscovery::RobotDiscovery(QObject* parent) : QObject(parent) {
    connect(this, &RobotDiscovery::scanSendSignal, this, &RobotDiscovery::sendDiscoveryRequest,
            Qt::QueuedConnection);
}

RobotDiscovery::~RobotDiscovery() { stopScanThread(); }

void RobotDiscovery::getLocalIP() {
    localIP.clear();
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        if (iface.type() != QNetworkInterface::Ethernet && iface.type() != QNetworkInterface::Wifi) continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
            const QString address = entry.ip().toString();
            if (address.startsWith(QLatin1String("127.0."))) continue;
            if (address.startsWith(QLatin1String("192.168."))) {
                localIP = address;
                break;
            }
        }
    }
    qCDebug(lcLink).noquote() << "local ip:" << localIP;
}

void RobotDiscovery::start() {
    // The caller keeps a new discovery from starting until the previous sender has signalled its
    // end, so this wait is at most the moment between that signal and the thread's return.
    stopScanThread();
    closeScanSocket();
    devices.clear();

    scanSocket = new QUdpSocket(this);
    const QHostAddress address =
        localIP.isEmpty() ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(localIP);
    // Not shared: with address reuse a second program, or a second copy of this one, could bind
    // the port too and take the robots' answers, and this discovery would list nothing. UDP
    // leaves nothing behind on close, so the next discovery binds the port again at once.
    if (!scanSocket->bind(address, protocol::kDiscoveryLocalPort, QAbstractSocket::DontShareAddress)) {
        // Without the fixed port the requests still leave from a port of the system's choosing,
        // and the robots answer to whatever port asked.
        qCDebug(lcLink).noquote() << "scan socket bind failed:" << scanSocket->errorString();
        if (!scanSocket->bind(address, 0, QAbstractSocket::DontShareAddress))
            qCDebug(lcLink).noquote() << "scan socket bind failed:" << scanSocket->errorString();
    }
    int wanted = kReceiveBufferBytes;
    if (::setsockopt(static_cast<int>(scanSocket->socketDescriptor()), SOL_SOCKET, SO_RCVBUFFORCE, &wanted,
                     sizeof wanted) != 0)
        scanSocket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBufferBytes);
    qCDebug(lcLink).noquote()
        << "scan socket receive buffer:"
        << scanSocket->socketOption(QAbstractSocket::ReceiveBufferSizeSocketOption).toInt() << "bytes";
    connect(scanSocket, &QUdpSocket::readyRead, this, &RobotDiscovery::receiveDeviceMsg);

    scanStop = false;
    sendFailureTold = false;
    scanCnt = 0;
    scanThread = std::thread(&RobotDiscovery::scanDeviceThread, this);
}

void RobotDiscovery::scanDeviceThread() {
    for (int i = 0; i < kDiscoveryRequests; ++i) {
        emit scanSendSignal();
        const auto until = std::chrono::steady_clock::now() + kDiscoveryPace;
        std::unique_lock<std::mutex> lock(scanStopMutex);
        if (scanStopChanged.wait_until(lock, until, [this] { return scanStop.load(); })) return;
        if (scanCnt % 3 == 0) emit scaningSignal(scanCnt / 3);
        if (scanCnt == 6) scanCnt = 0;
        ++scanCnt;
    }
    emit scanOverSignal();
}

void RobotDiscovery::stopScanThread() {
    if (!scanThread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(scanStopMutex);
        scanStop = true;
    }
    scanStopChanged.notify_all();
    scanThread.join();
}

void RobotDiscovery::sendDiscoveryRequest() {
    if (!scanSocket) return;
    const QByteArray request(protocol::kDiscoveryRequest);
    errno = 0;
    if (scanSocket->writeDatagram(request, QHostAddress(QHostAddress::Broadcast),
                                  protocol::kDiscoveryRobotPort) >= 0)
        return;
    // The socket's own text is often only "Unable to send a message"; the system's says why.
    const int systemError = errno;
    const QString reason =
        systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError)) : scanSocket->errorString();
    qCDebug(lcLink).noquote() << "discovery request not sent:" << reason;
    // Twenty requests fail alike: the first says why.
    if (sendFailureTold) return;
    sendFailureTold = true;
    emit requestNotSent(reason);
}

void RobotDiscovery::scanOver() {
    scanCnt = 0;
    // The socket is the timer's context: a new discovery that replaces it cancels this close (and
    // until the replaced socket is gone, the check keeps the close off the new one).
    if (scanSocket)
        QTimer::singleShot(kAnswerGraceMs, scanSocket, [this, socket = scanSocket] {
            if (scanSocket == socket) closeScanSocket();
        });
}

void RobotDiscovery::closeScanSocket() {
    if (!scanSocket) return;
    qCDebug(lcLink).noquote()
        << QStringLiteral(
               "discovery over: %1 listed; not listed: %2 repeated, %3 not from a robot, "
               "%4 beyond the list's %5 entries")
               .arg(devices.size())
               .arg(devices.duplicates())
               .arg(devices.notRobots())
               .arg(devices.beyondLimit())
               .arg(DiscoveryList::kMaxEntries);
    scanSocket->close();
    scanSocket->deleteLater();
    scanSocket = nullptr;
}

void RobotDiscovery::receiveDeviceMsg() {
    if (!scanSocket) return;
    QStringList found;
    for (int n = 0; n < kDatagramsPerTurn && scanSocket->hasPendingDatagrams(); ++n) {
        const QNetworkDatagram datagram = scanSocket->receiveDatagram();
        if (!datagram.isValid()) break;
        const QString address = ipv4Text(datagram.senderAddress());
        QString entry;
        if (devices.take(datagram.data(), address, &entry) != DiscoveryList::Outcome::Listed) continue;
        qCDebug(lcLink).noquote() << "discovery answer:" << entry << "from" << address;
        found.append(entry);
    }
    // One hand-over per read: the list box then lays itself out once for a classroom answering
    // together, not once per robot.
    if (!found.isEmpty()) emit devicesFound(found);
    // Reading re-arms the socket's notification: datagrams left over come back on the next turn,
    // after the events that waited behind these.
}
