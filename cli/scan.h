#pragma once
// `scan`: the window's discovery from a shell. The same request ("QUOLT_NET_DISCOVER" to the
// broadcast address, port 9027, from port 9025, every 150 ms) for a given time, on every local
// network that can broadcast, and the robots that answered: name, identifier and address.
#include <QByteArray>
#include <QString>
#include <QVector>

#include "link/discoverylist.h"

namespace cli {

class ToolIo;

struct FoundRobot {
    QString name;
    QString id;
    QString address;
};

// The answers as the window lists them: a robot's answer (a name that begins with "VANTORIK"),
// once per address, in the order of the first answers, at most the window's 256; the answers of
// robots beyond are counted.
class FoundRobots {
public:
    // False when the datagram is no robot's answer, its address is listed already or the list is
    // full.
    bool take(const QByteArray& datagram, const QString& address);
    const QVector<FoundRobot>& robots() const { return robots_; }
    // Robots' answers from addresses that were not listed because the list was full.
    int beyondLimit() const { return list_.beyondLimit(); }
    static constexpr int maxRobots() { return DiscoveryList::kMaxEntries; }

private:
    DiscoveryList list_;
    QVector<FoundRobot> robots_;
};

// Listens for `waitMs` and prints what answered; returns the exit status (no robot: no answer).
int scanRobots(ToolIo& io, int waitMs);

}  // namespace cli
