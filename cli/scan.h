#pragma once
// `scan`: the window's discovery from a shell. The same request ("QUOLT_NET_DISCOVER" to the
// broadcast address, port 9027, from port 9025, every 150 ms) for a given time, on every local
// network that can broadcast, and the robots that answered: name, identifier and address.
#include <QByteArray>
#include <QString>
#include <QVector>

namespace cli {

class ToolIo;

struct FoundRobot {
    QString name;
    QString id;
    QString address;
};

// The answers as the window lists them: a robot's answer (a name that begins with "VANTORIK"),
// once per address, in the order of the first answers.
class FoundRobots {
public:
    // False when the datagram is no robot's answer or its address is listed already.
    bool take(const QByteArray& datagram, const QString& address);
    const QVector<FoundRobot>& robots() const { return robots_; }

private:
    QVector<FoundRobot> robots_;
};

// Listens for `waitMs` and prints what answered; returns the exit status (no robot: no answer).
int scanRobots(ToolIo& io, int waitMs);

}  // namespace cli
