#include "cli/batterytap.h"

#include "cli/answers.h"
#include "link/protocol.h"

namespace cli {

namespace {

// Longer than any battery report: bytes beyond it without a terminator are no report.
constexpr int kMaxTail = 32;

}  // namespace

QByteArray BatteryTap::seen(const QByteArray& bytes) {
    if (bytes.isEmpty()) return bytes;
    QByteArray text = tail_ + bytes;
    const int end = text.lastIndexOf(protocol::kTerminator);
    // Only what may begin a report is kept for the next read: other bytes without a terminator
    // would stand in front of the next report and hide it.
    tail_ = text.mid(end + 1);
    if (tail_.size() > kMaxTail || !tail_.startsWith('A')) tail_.clear();
    QString decoded;
    if (end >= 0 && protocol::decodeUtf8(text.left(end + 1), &decoded)) {
        const QVector<int> reports = batteryReports(decoded);
        if (!reports.isEmpty()) millivolts_ = reports.last();
    }
    return bytes;
}

QByteArray BatteryTap::readSome(int timeoutMs, bool* ok) { return seen(link_.readSome(timeoutMs, ok)); }

QByteArray BatteryTap::poll(bool* ok) { return seen(link_.poll(ok)); }

void BatteryTap::discardInput() {
    // At most what has arrived: a line that never falls silent cannot hold the request back.
    constexpr int kMaxLooks = 64;
    for (int i = 0; i < kMaxLooks; ++i) {
        bool ok = true;
        if (seen(link_.readSome(0, &ok)).isEmpty() || !ok) break;
    }
    link_.discardInput();
    tail_.clear();
}

std::optional<int> BatteryTap::lastReport() {
    for (int i = 0; i < 64; ++i) {
        bool ok = true;
        if (seen(link_.readSome(0, &ok)).isEmpty() || !ok) break;
    }
    const int mv = millivolts_;
    if (mv < 0) return std::nullopt;
    return mv;
}

}  // namespace cli
