// The editor's readings of what the robot sends back: an answer between a head and the next "&",
// and the progress markers of the online run, "$$>report<$$". The first byte picks the head (the
// editor's "M|" and "G|", or, when odd, the text up to the first newline); the rest is the text,
// decoded strictly as the links do.
#include "fuzzcheck.h"
#include "link/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    QByteArray rest = fuzzcheck::bytes(data + 1, size - 1);
    QString head = (data[0] & 2) ? QStringLiteral("G|") : QStringLiteral("M|");
    if (data[0] & 1) {
        const int newline = rest.indexOf('\n');
        if (newline < 0) return 0;
        head = QString::fromUtf8(rest.left(newline));
        rest = rest.mid(newline + 1);
    }
    QString text;
    if (!protocol::decodeUtf8(rest, &text)) return 0;

    const std::optional<QString> answer = protocol::answerBetween(text, head);
    const int at = text.indexOf(head);
    if (answer) {
        FUZZ_CHECK(at >= 0);
        FUZZ_CHECK(!answer->contains(QLatin1Char('&')));
        // The answer is what follows the first head, up to the terminator right after it.
        FUZZ_CHECK(text.mid(at + head.size(), answer->size() + 1) == *answer + QLatin1Char('&'));
    } else {
        FUZZ_CHECK(at < 0 || text.indexOf(QLatin1Char('&'), at + head.size()) < 0);
    }

    static const QString open = QStringLiteral("$$>");
    static const QString close = QStringLiteral("<$$");
    const QStringList reports = protocol::progressMarkers(text);
    // Each report stands in the text between its markers, in order, none overlapping the next.
    int pos = 0;
    for (const QString& report : reports) {
        FUZZ_CHECK(!report.contains(close));
        const int found = text.indexOf(open + report + close, pos);
        FUZZ_CHECK_MSG(found >= 0, report.left(80));
        pos = found + open.size() + report.size() + close.size();
    }
    // No further complete marker after the last one taken.
    const int nextOpen = text.indexOf(open, pos);
    FUZZ_CHECK(nextOpen < 0 || text.indexOf(close, nextOpen + open.size()) < 0);

    // The online run's scan: the same reports whether the bytes come in one poll or cut in two
    // (at a place the first byte picks), as long as no unfinished report was too long to keep.
    const QByteArray bytes = text.toUtf8();
    const protocol::ProgressScan whole = protocol::scanProgress(bytes);
    FUZZ_CHECK(whole.pending.size() <= protocol::kMaxPendingProgress);
    FUZZ_CHECK(bytes.endsWith(whole.pending));
    int reportPos = 0;
    bool keepable = true;
    for (const QString& report : whole.reports) {
        const int found = bytes.indexOf(open.toUtf8() + report.toUtf8() + close.toUtf8(), reportPos);
        FUZZ_CHECK_MSG(found >= 0, report.left(80));
        reportPos = found + 6 + report.toUtf8().size();
        if (report.toUtf8().size() > protocol::kMaxPendingProgress - 6) keepable = false;
    }
    const int cut = bytes.isEmpty() ? 0 : data[0] % (bytes.size() + 1);
    const protocol::ProgressScan first = protocol::scanProgress(bytes.left(cut));
    const protocol::ProgressScan second = protocol::scanProgress(first.pending + bytes.mid(cut));
    if (keepable) FUZZ_CHECK(first.reports + second.reports == whole.reports);
    return 0;
}
