/*
 * Keeps the end of a byte stream and counts what came before it. append() trims only now and then,
 * so the buffer may hold more than the limit; bytes() makes the exact cut when read and moves it
 * on to a good starting point, without changing what is stored.
 */
#include "cli/receivedtail.h"

#include <algorithm>

namespace cli {

namespace {

// How far past the cut a message's end is looked for; beyond it the kept bytes start mid-message.
constexpr int kMessageSearch = 1024;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

ReceivedTail::ReceivedTail(int limit) : limit_(std::max(1, limit)) {}

void ReceivedTail::append(const QByteArray& bytes) {
    if (bytes.size() >= limit_) {
        const int excess = bytes.size() - limit_;
        // With a limit of 4, a buffer of 3 and 6 new bytes, excess is 2 and 5 bytes are dropped in
        // all.
        dropped_ += buffer_.size() + excess;
        if (excess > 0)
            droppedEndsMessage_ = bytes.at(excess - 1) == '&';
        else if (!buffer_.isEmpty())
            droppedEndsMessage_ = buffer_.endsWith('&');
        buffer_ = bytes.right(limit_);
        return;
    }
    buffer_ += bytes;
    // With a limit of 4, 8 bytes stay as they are; a ninth cuts the buffer to 4 and adds 5 to the
    // count.
    if (buffer_.size() > 2 * limit_) {
        const int excess = buffer_.size() - limit_;
        dropped_ += excess;
        droppedEndsMessage_ = buffer_.at(excess - 1) == '&';
        buffer_.remove(0, excess);
    }
}

QByteArray ReceivedTail::bytes(qint64* dropped) const {
    int start = std::max(0, buffer_.size() - limit_);
    const qint64 before = dropped_ + start;
    const bool atMessage = start > 0 ? buffer_.at(start - 1) == '&' : droppedEndsMessage_;
    if (before > 0 && !atMessage) {
        const int end = buffer_.indexOf('&', start);
        if (end >= 0 && end < start + kMessageSearch) {
            start = end + 1;
        } else {
            while (start < buffer_.size() && isContinuationByte(buffer_.at(start))) ++start;
        }
    }
    if (dropped) *dropped = dropped_ + start;
    return buffer_.mid(start);
}

}  // namespace cli
