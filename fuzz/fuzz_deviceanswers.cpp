// The robot operations' readings of what the robot answers (device/answers.h), on any text a
// read may return: acknowledgements, the positions and offsets answers, the store answer and the
// online run's progress reports. Each reading is checked against what its answer must look like,
// and every value it passes on is within its range. The text is decoded strictly, as the port's
// reader does.
#include <QSet>
#include <QStringList>

#include "device/answers.h"
#include "fuzzcheck.h"
#include "link/protocol.h"

namespace {

void checkPositions(const QString& fields) {
    const QVector<device::ServoPosition> pairs = device::parsePositions(fields);
    const QStringList parts = fields.split(QLatin1Char('|'));
    if (parts.size() < 36) FUZZ_CHECK(pairs.isEmpty());
    FUZZ_CHECK(pairs.size() <= 18);
    int k = 0;
    for (const device::ServoPosition& pair : pairs) {
        FUZZ_CHECK(pair.id >= 1 && pair.id <= 18);
        FUZZ_CHECK(pair.position >= 0 && pair.position <= 65535);
        // Each pair read from its own two fields, in order.
        while (k < 18 && !(device::wholeNumber(parts.at(2 * k)) == pair.id &&
                           device::wholeNumber(parts.at(2 * k + 1)) == pair.position))
            ++k;
        FUZZ_CHECK(k < 18);
        ++k;
    }
    const auto byId = device::positionsById(pairs);
    QSet<int> ids;
    for (const auto& pair : pairs) ids.insert(pair.id);
    FUZZ_CHECK(byId.has_value() == (pairs.size() == 18 && ids.size() == 18));
    if (byId) {
        FUZZ_CHECK(byId->size() == 18);
        for (const auto& pair : pairs) FUZZ_CHECK(byId->at(pair.id - 1) == pair.position);
    }
}

void checkOffsets(const QString& fields) {
    const QVector<std::optional<int>> offsets = device::parseOffsets(fields);
    const QStringList parts = fields.split(QLatin1Char('|'));
    FUZZ_CHECK(offsets.size() == (parts.size() < 18 ? 0 : 18));
    for (int k = 0; k < offsets.size(); ++k) {
        const auto value = device::wholeNumber(parts.at(k));
        const bool fits = value && *value >= -100 && *value <= 100;
        FUZZ_CHECK(offsets.at(k).has_value() == fits);
        if (fits) FUZZ_CHECK(*offsets.at(k) == *value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QString text;
    if (!protocol::decodeUtf8(fuzzcheck::bytes(data, size), &text)) return 0;

    FUZZ_CHECK(device::isDownloadAck(text) == text.contains(QLatin1String("K|3&")));
    const device::EraseAnswer erase = device::eraseAnswer(text);
    FUZZ_CHECK((erase == device::EraseAnswer::Nothing) == text.isEmpty());
    FUZZ_CHECK((erase == device::EraseAnswer::Erased) == text.contains(QLatin1String("K&")));

    for (const char* head : {device::kPositionsHead, device::kOffsetsHead, device::kStoreHead}) {
        const auto answer = device::completeAnswer(text, head);
        const int at = text.indexOf(QLatin1String(head));
        FUZZ_CHECK(answer.has_value() == (at >= 0 && text.indexOf(QLatin1Char('&'), at) >= 0));
        if (!answer) continue;
        FUZZ_CHECK(!answer->contains(QLatin1Char('&')));
        FUZZ_CHECK(text.mid(at).startsWith(QLatin1String(head) + *answer + QLatin1Char('&')));
    }
    // The field readers also take the whole text, as an answer could be anything.
    const auto positions = device::completeAnswer(text, device::kPositionsHead);
    checkPositions(positions ? *positions : text);
    const auto offsets = device::completeAnswer(text, device::kOffsetsHead);
    checkOffsets(offsets ? *offsets : text);
    const auto store = device::completeAnswer(text, device::kStoreHead);
    const device::StoreAnswer stored = device::storeAnswer(store ? *store : text);
    const QString field = store ? *store : text;
    FUZZ_CHECK((stored == device::StoreAnswer::Stored) == (field == QLatin1String("1")));
    FUZZ_CHECK((stored == device::StoreAnswer::Refused) == (field == QLatin1String("0")));

    // The online run's steps for the text as one poll: an end per "end" report, and a row only
    // for the last row report before an end or before the poll's end, never two rows in a row.
    const protocol::ProgressScan scan = protocol::scanProgress(text.toUtf8());
    device::ProgressReader reader;
    QStringList ignored;
    const QVector<device::ProgressStep> steps = reader.take(text.toUtf8(), &ignored);
    FUZZ_CHECK(reader.pending() == scan.pending);
    int ends = 0, rows = 0;
    QSet<int> reportedRows;
    for (const QString& r : scan.reports) {
        const device::ProgressReport report = device::progressReport(r);
        if (report.kind == device::ProgressReport::Kind::End) {
            FUZZ_CHECK(r == QLatin1String("end"));
            ++ends;
        } else if (report.kind == device::ProgressReport::Kind::Index) {
            // The row is the reported number minus one, with no wrap-round.
            const auto number = device::wholeNumber(r);
            FUZZ_CHECK(number.has_value());
            FUZZ_CHECK(static_cast<qint64>(report.row) + 1 == *number);
            reportedRows.insert(report.row);
            ++rows;
        } else {
            FUZZ_CHECK(report.row == -1);
            FUZZ_CHECK(ignored.contains(r));
        }
    }
    FUZZ_CHECK(ends + rows + ignored.size() == scan.reports.size());
    int stepEnds = 0;
    for (int i = 0; i < steps.size(); ++i) {
        if (steps.at(i).kind == device::ProgressStep::Kind::End) {
            ++stepEnds;
            continue;
        }
        FUZZ_CHECK(reportedRows.contains(steps.at(i).row));
        FUZZ_CHECK(i == 0 || steps.at(i - 1).kind == device::ProgressStep::Kind::End);
    }
    FUZZ_CHECK(stepEnds == ends);
    return 0;
}
