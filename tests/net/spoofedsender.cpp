#include "spoofedsender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "netlab.h"

namespace {

constexpr quint32 kFirstSource = (10u << 24) | (77u << 16) | 1u;  // 10.77.0.1
constexpr quint16 kAppDiscoveryPort = 9025;
constexpr quint16 kRobotDiscoveryPort = 9027;

}  // namespace

SpoofedSender::~SpoofedSender() {
    if (raw_ >= 0) ::close(raw_);
    if (listener_ >= 0) ::close(listener_);
}

QString SpoofedSender::address(int n) {
    const quint32 a = kFirstSource + static_cast<quint32>(n);
    return QStringLiteral("%1.%2.%3.%4")
        .arg(a >> 24)
        .arg((a >> 16) & 0xff)
        .arg((a >> 8) & 0xff)
        .arg(a & 0xff);
}

bool SpoofedSender::open(NetLab& lab, const QString& side, QString* error) {
    if (!NetLab::ip({"-n", lab.appSide(), "route", "replace", "10.77.0.0/16", "dev", "br0"}, error))
        return false;
    if (!lab.enter(side)) {
        *error = QStringLiteral("cannot enter ") + side;
        return false;
    }
    raw_ = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_RAW);
    listener_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(kRobotDiscoveryPort);
    const bool ok = raw_ >= 0 && listener_ >= 0 &&
                    ::bind(listener_, reinterpret_cast<const sockaddr*>(&any), sizeof any) == 0;
    if (!ok)
        *error =
            QStringLiteral("cannot open a raw socket and a listener on ") + side + ": " + strerror(errno);
    if (!lab.enter(lab.appSide())) {
        *error = QStringLiteral("cannot return to the app's side");
        return false;
    }
    return ok;
}

bool SpoofedSender::waitForRequest(int timeoutMs) {
    pollfd pfd{listener_, POLLIN, 0};
    if (::poll(&pfd, 1, timeoutMs) <= 0) return false;
    char buf[256];
    return ::recv(listener_, buf, sizeof buf, 0) > 0;
}

int SpoofedSender::send(int count, const std::function<QByteArray(int n)>& make, int burst, int pauseMs) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    ::inet_pton(AF_INET, NetLab::kAppAddress, &to.sin_addr);
    int sent = 0;
    for (int n = 0; n < count; ++n) {
        if (burst > 0 && n > 0 && n % burst == 0) ::poll(nullptr, 0, pauseMs);
        const QByteArray payload = make(n);
        QByteArray packet(static_cast<int>(sizeof(iphdr) + sizeof(udphdr)), '\0');
        packet += payload;
        auto* ip = reinterpret_cast<iphdr*>(packet.data());
        ip->version = 4;
        ip->ihl = 5;
        ip->ttl = 64;
        ip->protocol = IPPROTO_UDP;
        ip->tot_len = htons(static_cast<quint16>(packet.size()));
        ip->saddr = htonl(kFirstSource + static_cast<quint32>(n));
        ip->daddr = to.sin_addr.s_addr;  // the kernel fills in the identification and checksum
        auto* udp = reinterpret_cast<udphdr*>(packet.data() + sizeof(iphdr));
        udp->source = htons(kRobotDiscoveryPort);
        udp->dest = htons(kAppDiscoveryPort);
        udp->len = htons(static_cast<quint16>(sizeof(udphdr) + payload.size()));
        udp->check = 0;  // none: allowed for UDP over IPv4
        for (;;) {
            const ssize_t r = ::sendto(raw_, packet.constData(), static_cast<size_t>(packet.size()), 0,
                                       reinterpret_cast<const sockaddr*>(&to), sizeof to);
            if (r == packet.size()) ++sent;
            if (r >= 0 || errno != ENOBUFS) break;
            pollfd pfd{raw_, POLLOUT, 0};
            ::poll(&pfd, 1, 10);
        }
    }
    return sent;
}
