/*
 * Sends UDP datagrams to the app from several source addresses at once. open() binds one socket
 * per address inside a robot side, start() sends through them in turn on a background thread, and
 * wait() joins that thread and gives the count. open() must have made at least one socket before
 * start() sends anything.
 */
#include "floodsender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "netlab.h"

FloodSender::~FloodSender() {
    // The thread must be done before the sockets it sends on are closed.
    wait();
    for (int fd : fds_) ::close(fd);
}

QString FloodSender::address(int first, int sender) {
    return QStringLiteral("192.168.77.%1").arg(first + sender);
}

bool FloodSender::open(NetLab& lab, const QString& side, int first, int count, QString* error) {
    for (int s = 0; s < count; ++s) {
        // "replace" adds the address, or leaves it as it is when an earlier test added it.
        if (!NetLab::ip({"-n", side, "addr", "replace", address(first, s) + "/24", "dev", "eth0"}, error))
            return false;
    }
    if (!lab.enter(side)) {
        *error = QStringLiteral("cannot enter ") + side;
        return false;
    }
    bool ok = true;
    for (int s = 0; s < count && ok; ++s) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, address(first, s).toLatin1().constData(), &from.sin_addr);
        ok = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) == 0;
        // Kept even when the bind failed, so the destructor closes it.
        if (fd >= 0) fds_.push_back(fd);
        if (!ok) *error = QStringLiteral("cannot bind a sender to ") + address(first, s);
    }
    // Done after a failed bind too, so the caller is back on the app's side. The sockets stay in
    // the network they were created in.
    if (!lab.enter(lab.appSide())) {
        *error = QStringLiteral("cannot return to the app's side");
        return false;
    }
    return ok;
}

void FloodSender::start(int total, const std::function<QByteArray(int sender)>& make) {
    // Joins an earlier run first: assigning to a thread that is still joinable would end the
    // program.
    wait();
    sent_ = 0;
    std::vector<QByteArray> datagrams;
    for (size_t s = 0; s < fds_.size(); ++s) datagrams.push_back(make(static_cast<int>(s)));
    thread_ = std::thread([this, total, datagrams] {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(9025);
        ::inet_pton(AF_INET, NetLab::kAppAddress, &to.sin_addr);
        for (int n = 0; n < total; ++n) {
            const size_t s = static_cast<size_t>(n) % fds_.size();
            const QByteArray& d = datagrams[s];
            if (::sendto(fds_[s], d.constData(), static_cast<size_t>(d.size()), 0,
                         reinterpret_cast<const sockaddr*>(&to), sizeof to) == d.size())
                ++sent_;
        }
    });
}

int FloodSender::wait() {
    if (thread_.joinable()) thread_.join();
    return sent_;
}
