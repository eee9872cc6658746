#pragma once
// Reading the robot's answers to the editor's requests. Plain functions on the decoded text of
// what the port returned, so that every malformed answer can be tested and fuzzed. Fields that do
// not fit are ignored one by one; nothing here throws.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace device {

// The answers looked for (Robot to computer, each ended by "&").
constexpr const char* kDownloadAck = "K|3&";  // one per download message
constexpr const char* kEraseAck = "K&";       // to "K|4|slot" and "K|5"
constexpr const char* kPositionsHead = "M|";  // "M|1|1500|2|1500|...|18|1500&"
constexpr const char* kOffsetsHead = "G|3|";  // "G|3|0|-5|12|...&" (18 values)
constexpr const char* kStoreHead = "G|2|";    // "G|2|1&" stored, "G|2|0&" not stored

// What one wait for an answer keeps of its text: beyond `limit` characters the oldest messages
// are dropped, keeping at least half the limit and the newest messages whole, so that a chatty
// device cannot fill the memory and each look at the text stays cheap.
constexpr int kMaxWaitText = 64 * 1024;
void keepRecentText(QString* text, int limit = kMaxWaitText);

// "xxK|3&yy" -> true: the text holds the acknowledgement of one download message.
bool isDownloadAck(const QString& text);

// The answer to an erase, as one wait for it saw it.
enum class EraseAnswer {
    Erased,   // "K&" somewhere in the text
    Other,    // text came, but no "K&" ("K|3&", a battery report "A|7400&", ...)
    Nothing,  // no text at all
};
EraseAnswer eraseAnswer(const QString& text);

// The text between `head` and the next "&" once that answer is complete:
// completeAnswer("A|7400&M|1|1500&", "M|") -> "1|1500"; "M|1|15" -> empty (not yet complete).
std::optional<QString> completeAnswer(const QString& text, const char* head);

// One servo's position from the answer to "M".
struct ServoPosition {
    int id = 0;        // 1 to 18
    int position = 0;  // 0 to 65535 (what the servo card can take is its own business)
    bool operator==(const ServoPosition& o) const { return id == o.id && position == o.position; }
};

// The fields of an "M|" answer, "1|1500|2|1480|...|18|1500": at least 36 fields, read as 18
// pairs of id and position in order (further fields are ignored). A pair whose id is not a whole
// number from 1 to 18 or whose position is not one from 0 to 65535 is left out; fewer than 36
// fields give no pairs at all.
QVector<ServoPosition> parsePositions(const QString& fields);

// The 18 positions in id order, when the answer gave a valid pair for every id 1 to 18 exactly
// once: what the editor can return the servos to later. Empty otherwise.
std::optional<QVector<int>> positionsById(const QVector<ServoPosition>& pairs);

// The fields of a "G|3|" answer, "0|-5|12|...": at least 18 fields, field k the offset of servo
// id k + 1 (further fields are ignored). A field that is not a whole number from -100 to 100 is
// left out (empty optional); fewer than 18 fields give an empty vector.
QVector<std::optional<int>> parseOffsets(const QString& fields);

// The field of a "G|2|" answer: "1" stored, "0" refused, anything else neither.
enum class StoreAnswer { Stored, Refused, Other };
StoreAnswer storeAnswer(const QString& field);

// One progress report of the online run, the text between "$$>" and "<$$": "3" -> Index 2 (the
// 0-based row), "end" -> End, "x", "" or a number whose row cannot be formed -> Unknown.
struct ProgressReport {
    enum class Kind { None, Index, End, Unknown };
    Kind kind = Kind::None;
    int row = -1;  // for Index: the reported action number minus one
};
ProgressReport progressReport(const QString& report);

// What the online run does with one poll's reports.
struct ProgressStep {
    enum class Kind { Row, End };
    Kind kind = Kind::Row;
    int row = -1;  // for Row: the row to mark
    bool operator==(const ProgressStep& o) const { return kind == o.kind && row == o.row; }
};

// The online run's reading of its polls, one after another. Every report of a poll counts, in
// order: the last row report before an end report (or before the end of the poll) marks its row,
// and each end report ends the pass ("$$>1<$$$$>2<$$$$>3<$$$$>end<$$" -> Row 2, End). A report
// split between two polls is joined: only the unfinished marker's bytes are kept between polls.
class ProgressReader {
public:
    // The steps of one poll's bytes; reports that are neither a number nor "end" are left out and,
    // when `ignored` is given, appended to it.
    QVector<ProgressStep> take(const QByteArray& polled, QStringList* ignored = nullptr);
    // The bytes kept for the next poll (at most protocol::kMaxPendingProgress).
    QByteArray pending() const { return pending_; }

private:
    QByteArray pending_;
};

// A decimal whole number as the protocol prints it: an optional "-", then digits, no "+", no
// spaces, fitting an int. "0012" is accepted, as a robot might pad.
std::optional<int> wholeNumber(const QString& text);

}  // namespace device
