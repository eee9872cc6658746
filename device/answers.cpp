/*
 * Turns the decoded text of the robot's answers into typed values. A waiting caller can trim its
 * text with keepRecentText and cut out one answer's fields with completeAnswer; parsePositions and
 * parseOffsets then split those fields, and positionsById checks that the pairs make a full set.
 * Numbers are read through wholeNumber, so the same strict form holds throughout. Only
 * ProgressReader keeps state, the unfinished bytes between two polls.
 */
#include "device/answers.h"

#include <QStringList>
#include <limits>

#include "link/protocol.h"

namespace device {

namespace {

constexpr int kServoCount = 18;
constexpr int kMinOffset = -100;
constexpr int kMaxOffset = 100;
constexpr int kMaxTwoByteValue = 65535;

}  // namespace

std::optional<int> wholeNumber(const QString& text) { return protocol::parseWholeNumber(text); }

void keepRecentText(QString* text, int limit) {
    if (text->size() <= limit) return;
    // The cut goes back to the end of a message, so that the newest messages stay whole; a stretch
    // of half the limit without one is no answer and is cut anywhere.
    const int cut = text->size() - limit / 2;
    // With a limit of 10 and 12 characters, cut is 7 and the search runs back from index 6. An "&"
    // at index 2 to 6 is accepted, which keeps 9 to 5 characters; an earlier one would leave the
    // text at its limit or above, so the cut is made at 7.
    const int end = text->lastIndexOf(QLatin1Char('&'), cut - 1);
    text->remove(0, end >= 0 && end >= text->size() - limit ? end + 1 : cut);
}

bool isDownloadAck(const QString& text) { return text.contains(QLatin1String(kDownloadAck)); }

EraseAnswer eraseAnswer(const QString& text) {
    if (text.isEmpty()) return EraseAnswer::Nothing;
    return text.contains(QLatin1String(kEraseAck)) ? EraseAnswer::Erased : EraseAnswer::Other;
}

std::optional<QString> completeAnswer(const QString& text, const char* head) {
    return protocol::answerBetween(text, QLatin1String(head));
}

QVector<ServoPosition> parsePositions(const QString& fields) {
    const QStringList parts = fields.split(QLatin1Char('|'));
    QVector<ServoPosition> pairs;
    // Guards the at() calls below, which read up to index 35.
    if (parts.size() < 2 * kServoCount) return pairs;
    for (int k = 0; k < kServoCount; ++k) {
        const auto id = wholeNumber(parts.at(2 * k));
        const auto position = wholeNumber(parts.at(2 * k + 1));
        // Skipping a pair shortens the result, which positionsById then refuses. A repeated id is
        // not noticed here.
        if (!id || !position || *id < 1 || *id > kServoCount || *position < 0 || *position > kMaxTwoByteValue)
            continue;
        pairs.append(ServoPosition{*id, *position});
    }
    return pairs;
}

std::optional<QVector<int>> positionsById(const QVector<ServoPosition>& pairs) {
    if (pairs.size() != kServoCount) return std::nullopt;
    // -1 marks an id not yet seen, which works because parsePositions yields no negative position.
    // Ids must be 1 to 18, as they index the vector unchecked. With 18 pairs and no repeat, every
    // id is present.
    QVector<int> byId(kServoCount, -1);
    for (const ServoPosition& pair : pairs) {
        if (byId[pair.id - 1] >= 0) return std::nullopt;  // an id twice means another one is missing
        byId[pair.id - 1] = pair.position;
    }
    return byId;
}

QVector<std::optional<int>> parseOffsets(const QString& fields) {
    const QStringList parts = fields.split(QLatin1Char('|'));
    QVector<std::optional<int>> offsets;
    if (parts.size() < kServoCount) return offsets;
    for (int k = 0; k < kServoCount; ++k) {
        const auto value = wholeNumber(parts.at(k));
        // A bad field still takes its place, so index k stays servo k + 1: in "0|x|12|..." the 12
        // remains servo 3's.
        if (value && *value >= kMinOffset && *value <= kMaxOffset)
            offsets.append(value);
        else
            offsets.append(std::nullopt);
    }
    return offsets;
}

StoreAnswer storeAnswer(const QString& field) {
    if (field == QLatin1String("1")) return StoreAnswer::Stored;
    if (field == QLatin1String("0")) return StoreAnswer::Refused;
    return StoreAnswer::Other;
}

ProgressReport progressReport(const QString& report) {
    if (report == QLatin1String("end")) return ProgressReport{ProgressReport::Kind::End, -1};
    const auto number = wholeNumber(report);
    // A number so large that one less cannot be formed would wrap round; it names no row anyway.
    if (!number || *number == std::numeric_limits<int>::min())
        return ProgressReport{ProgressReport::Kind::Unknown, -1};
    // The row is not checked against a list: "0" gives Index with row -1, so the range is the
    // caller's to check.
    return ProgressReport{ProgressReport::Kind::Index, *number - 1};
}

QVector<ProgressStep> ProgressReader::take(const QByteArray& polled, QStringList* ignored) {
    const protocol::ProgressScan scan = protocol::scanProgress(pending_ + polled);
    // Replaced, not appended to: the scan above already included the old bytes, and adding them
    // again would read them twice.
    pending_ = scan.pending;
    QVector<ProgressStep> steps;
    std::optional<int> lastRow;
    for (const QString& text : scan.reports) {
        const ProgressReport report = progressReport(text);
        switch (report.kind) {
            case ProgressReport::Kind::Index:
                // Overwrites an earlier row of the same pass. Reports 4, end, 1, 2 give Row 3,
                // End, Row 1.
                lastRow = report.row;
                break;
            case ProgressReport::Kind::End:
                if (lastRow) steps.append(ProgressStep{ProgressStep::Kind::Row, *lastRow});
                // Without the reset, 4 and end would mark row 3 a second time after the End step.
                lastRow.reset();
                steps.append(ProgressStep{ProgressStep::Kind::End, -1});
                break;
            case ProgressReport::Kind::Unknown:
            case ProgressReport::Kind::None:
                // An unreadable report leaves lastRow as it was, so the row before it still
                // counts.
                if (ignored) ignored->append(text);
                break;
        }
    }
    if (lastRow) steps.append(ProgressStep{ProgressStep::Kind::Row, *lastRow});
    return steps;
}

}  // namespace device
