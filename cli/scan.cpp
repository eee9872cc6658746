#include "cli/scan.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>
#include <memory>
#include <vector>

#include "cli/answers.h"
#include "cli/toolio.h"
#include "link/protocol.h"

namespace cli {

namespace {

constexpr int kRequestPaceMs = 150;
// Fifty robots answer each request within a moment of each other; the system's default buffer
// would drop some of a burst.
constexpr int kReceiveBuffer = 1 << 20;

// The sender as dotted IPv4 text, also when a dual-stack socket reports it IPv4-mapped.
QString ipv4Text(const QHostAddress& address) {
    bool ok = false;
    const quint32 ipv4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(ipv4).toString() : address.toString();
}

// The local IPv4 addresses from which a broadcast leaves: one socket each, so that a laptop on
// two networks asks on both. None: any address, as the window does without a local address.
QList<QHostAddress> broadcastingAddresses() {
    QList<QHostAddress> addresses;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::CanBroadcast) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.ip().isLoopback())
                addresses.append(entry.ip());
        }
    }
    if (addresses.isEmpty()) addresses.append(QHostAddress(QHostAddress::AnyIPv4));
    return addresses;
}

std::unique_ptr<QUdpSocket> boundSocket(const QHostAddress& address) {
    auto socket = std::make_unique<QUdpSocket>();
    // Not shared, as the window's: a second program bound to the port would take the answers.
    // Taken (the window scans at the same time): a port of the system's choosing, to which the
    // robots answer just as well.
    if (!socket->bind(address, protocol::kDiscoveryLocalPort, QAbstractSocket::DontShareAddress) &&
        !socket->bind(address, 0, QAbstractSocket::DontShareAddress))
        return nullptr;
    socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBuffer);
    return socket;
}

}  // namespace

bool FoundRobots::take(const QByteArray& datagram, const QString& address) {
    QString entry;
    if (list_.take(datagram, address, &entry) != DiscoveryList::Outcome::Listed) return false;
    // "NAME:ID": a name holds no ":", so the first one divides them.
    const int colon = entry.indexOf(QLatin1Char(':'));
    robots_.append(FoundRobot{entry.left(colon), entry.mid(colon + 1), address});
    return true;
}

int scanRobots(ToolIo& io, int waitMs) {
    std::vector<std::unique_ptr<QUdpSocket>> sockets;
    for (const QHostAddress& address : broadcastingAddresses()) {
        if (auto socket = boundSocket(address)) sockets.push_back(std::move(socket));
    }
    if (sockets.empty()) return io.fail(Failure::Other, io.text("cli_scan_no_socket"));

    FoundRobots found;
    QEventLoop loop;
    for (const auto& socket : sockets) {
        QUdpSocket* s = socket.get();
        QObject::connect(s, &QUdpSocket::readyRead, &loop, [s, &found]() {
            while (s->hasPendingDatagrams()) {
                const QNetworkDatagram datagram = s->receiveDatagram();
                if (!datagram.isValid()) break;
                found.take(datagram.data(), ipv4Text(datagram.senderAddress()));
            }
        });
    }
    const auto ask = [&sockets]() {
        const QByteArray request(protocol::kDiscoveryRequest);
        for (const auto& socket : sockets)
            socket->writeDatagram(request, QHostAddress(QHostAddress::Broadcast),
                                  protocol::kDiscoveryRobotPort);
    };
    QTimer pace;
    QObject::connect(&pace, &QTimer::timeout, &loop, ask);
    pace.start(kRequestPaceMs);
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    ask();
    loop.exec();
    pace.stop();

    const QVector<FoundRobot>& robots = found.robots();
    const int unlisted = found.beyondLimit();
    if (robots.isEmpty()) {
        return io.fail(Failure::NoAnswer,
                       io.text("cli_scan_nothing", {QString::number(waitMs / 1000.0, 'f', 1)}));
    }
    if (io.json()) {
        QJsonArray list;
        for (const FoundRobot& robot : robots) {
            QJsonObject entry;
            entry.insert(QStringLiteral("name"), robot.name);
            entry.insert(QStringLiteral("id"), robot.id);
            entry.insert(QStringLiteral("address"), robot.address);
            list.append(entry);
        }
        QJsonObject result;
        result.insert(QStringLiteral("robots"), list);
        result.insert(QStringLiteral("unlisted_answers"), unlisted);
        return io.succeed(result);
    }
    for (const FoundRobot& robot : robots) {
        io.print(shownText(robot.name) + QLatin1Char('\t') + shownText(robot.id) + QLatin1Char('\t') +
                 robot.address + QLatin1Char('\n'));
    }
    // On standard error, so that the list stays one robot a line for a script.
    if (unlisted > 0)
        io.errorLine(io.text("cli_scan_beyond_limit",
                             {QString::number(unlisted), QString::number(FoundRobots::maxRobots())}));
    return io.succeed();
}

}  // namespace cli
