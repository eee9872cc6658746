#pragma once
// Reading what the robot answers and what the user gives, and writing the results, as plain
// functions: one servo a line for people, JSON for scripts.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVector>
#include <optional>

namespace cli {

struct ServoValue {
    int id = 0;
    int value = 0;
    bool operator==(const ServoValue& o) const { return id == o.id && value == o.value; }
};

// The text between "M|" and "&" of a position answer: 18 pairs of servo id and position,
// "1|1500|2|1500|...". Empty unless it holds at least 36 fields, an even number, all whole numbers.
std::optional<QVector<ServoValue>> parsePositions(const QString& fields);

// The text between "G|3|" and "&" of an offset answer: the 18 signed offsets of servos 1 to 18,
// further fields ignored. Empty unless the first 18 fields are whole numbers.
std::optional<QVector<ServoValue>> parseOffsets(const QString& fields);

// An offsets file: the 18 signed offsets as the offset answer gives them ("0|-5|12|...", also with
// its "G|3|" head and "&"), or separated by blanks, commas or line ends, or the tool's own
// `offsets` output (18 lines "ID OFFSET", ids 1 to 18 in order). Every value from -100 to 100.
std::optional<QVector<int>> parseOffsetsFile(const QByteArray& text);
constexpr int kMinOffset = -100;
constexpr int kMaxOffset = 100;

// "1 1500\n2 1500\n...": one servo a line, id and value, each line ended.
QString servoLines(const QVector<ServoValue>& values);
// {"positions": [{"id": 1, "position": 1500}, ...]} with the given member names.
QJsonObject servoJson(const QString& listName, const QString& valueName, const QVector<ServoValue>& values);

// The battery reports in one received chunk, in order: each "A?MV&" message that the main
// window's reading takes, also when it is not at the start of the chunk ("K&A|7400&" -> 7400).
QVector<int> batteryReports(const QString& chunk);

// Replaces "{}" (once) or "{0}", "{1}"... in a text of the language files.
QString fillText(QString text, const QStringList& args);

// The progress line of a download: the text of the language key with the actions sent, the total
// and the elapsed seconds with one decimal.
QString progressLine(const QString& templ, int sent, int total, qint64 elapsedMs);

}  // namespace cli
