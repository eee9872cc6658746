#include "link/discoverylist.h"

#include "link/protocol.h"

DiscoveryList::Outcome DiscoveryList::take(const QByteArray& datagram, const QString& address,
                                           QString* entry) {
    // The address first: a robot answers each of the twenty requests, and the answers after its
    // first need no decoding.
    if (known_.contains(address)) {
        ++duplicates_;
        return Outcome::Duplicate;
    }
    const auto found = protocol::discoveryEntry(datagram);
    if (!found) {
        ++notRobots_;
        return Outcome::NotARobot;
    }
    if (addresses_.size() >= kMaxEntries) {
        ++beyondLimit_;
        return Outcome::Full;
    }
    known_.insert(address);
    entries_.append(*found);
    addresses_.append(address);
    if (entry) *entry = *found;
    return Outcome::Listed;
}

void DiscoveryList::clear() {
    entries_.clear();
    addresses_.clear();
    known_.clear();
    duplicates_ = notRobots_ = beyondLimit_ = 0;
}
