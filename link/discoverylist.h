#pragma once
// The robots one discovery found: an entry and an address per robot, in the order of their first
// answers. Anyone on the network can answer, so the list is bounded and each answer costs the same
// however many came before it.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

class DiscoveryList {
public:
    // More robots than a classroom holds; the answers beyond are counted, not listed.
    static constexpr int kMaxEntries = 256;

    enum class Outcome {
        Listed,     // a new robot: its entry is appended
        Duplicate,  // an address already listed
        NotARobot,  // not UTF-8, no ":", or a name that is not a robot's
        Full,       // a new robot, but the list holds kMaxEntries already
    };

    // Reads one answer from `address` (dotted IPv4 text); `entry`, when given, receives the entry
    // of a listed answer.
    Outcome take(const QByteArray& datagram, const QString& address, QString* entry = nullptr);
    void clear();

    const QStringList& entries() const { return entries_; }
    const QStringList& addresses() const { return addresses_; }
    int size() const { return addresses_.size(); }

    // What was not listed since the last clear(), by outcome.
    int duplicates() const { return duplicates_; }
    int notRobots() const { return notRobots_; }
    int beyondLimit() const { return beyondLimit_; }

private:
    QStringList entries_;
    QStringList addresses_;
    QSet<QString> known_;
    int duplicates_ = 0;
    int notRobots_ = 0;
    int beyondLimit_ = 0;
};
