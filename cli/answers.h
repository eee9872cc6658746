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

// An offsets file: the 18 signed offsets as the offset answer gives them ("0|-5|12|...", also with
// its "G|3|" head and "&"), or separated by blanks, commas or line ends, or the tool's own
// `offsets` output (18 lines "ID OFFSET", ids 1 to 18 in order). Every value within the range the
// robot's offset answer may hold (-100 to 100), read as that answer is read.
std::optional<QVector<int>> parseOffsetsFile(const QByteArray& text);

// The 18 servos of a position answer in id order, when it gave every one; empty otherwise.
std::optional<QVector<ServoValue>> positionsOf(const QString& fields);
// The 18 offsets of an offset answer, when every one is readable; empty otherwise.
std::optional<QVector<ServoValue>> offsetsOf(const QString& fields);

// "1 1500\n2 1500\n...": one servo a line, id and value, each line ended.
QString servoLines(const QVector<ServoValue>& values);
// {"positions": [{"id": 1, "position": 1500}, ...]} with the given member names.
QJsonObject servoJson(const QString& listName, const QString& valueName, const QVector<ServoValue>& values);

// The battery reports in one received chunk, in order: each "A?MV&" message that the main
// window's reading takes, also when it is not at the start of the chunk ("K&A|7400&" -> 7400).
QVector<int> batteryReports(const QString& chunk);

// Fills the placeholders of a text of the language files: "{0}", "{1}"... by number, or each "{}"
// with the next value in order; what the values hold is never filled in turn.
QString fillText(QString text, const QStringList& args);

// The text with every character that a terminal would act on rather than show (C0 and C1 controls
// such as escape and carriage return, DEL, line separators, bidirectional overrides) written as
// "\xNN" or "\uNNNN": what a file, a file name or the robot holds is never shown raw.
QString shownText(const QString& text);

// The progress line of a download: the text of the language key with the actions sent, the total
// and the elapsed seconds with one decimal.
QString progressLine(const QString& templ, int sent, int total, qint64 elapsedMs);

}  // namespace cli
