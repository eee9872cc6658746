#pragma once
// What a wait of the tool keeps of what the robot sends: the most recent bytes up to a bound, and
// the number of those before them, so that a device that never stops talking costs the same
// memory however long the wait.
#include <QByteArray>

namespace cli {

class ReceivedTail {
public:
    // A few thousand messages: far more than any answer, little enough to print.
    static constexpr int kDefaultLimit = 1 << 20;

    explicit ReceivedTail(int limit = kDefaultLimit);

    void append(const QByteArray& bytes);

    // The kept bytes. When older ones were dropped, they begin at a whole message (after the first
    // "&" near the cut) or at least at a whole UTF-8 character; `dropped` receives every byte not
    // returned, those skipped to reach that start included.
    QByteArray bytes(qint64* dropped) const;

    int limit() const { return limit_; }

private:
    int limit_;
    // Grows to twice the limit before the oldest half is let go, so that each byte is moved at
    // most once or twice however small the chunks.
    QByteArray buffer_;
    qint64 dropped_ = 0;
    // Whether the last byte dropped ended a message, so that the kept ones already begin at one.
    bool droppedEndsMessage_ = false;
};

}  // namespace cli
