#pragma once
// Reading and writing the .rob action file: one JSON object with the robot model and the list of
// actions. Plain functions without widgets or I/O so that every malformed case can be tested.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include "model/actioninfo.h"

namespace actionfile {

// The only robot model whose files the editor takes.
constexpr const char* kRobotName = "Vantorik";
// Values that travel to the robot as two bytes each: the duration in a message, and the count and
// the number of an action in the download message.
constexpr int kMinValue = 0;
constexpr int kMaxValue = 65535;
// The most actions a list holds, whatever brings them in (adding, pasting, joining, opening): the
// download message numbers the actions in two bytes, and a robot's slot holds far fewer anyway.
constexpr int kMaxActions = kMaxValue;
// The positions the servo cards show and the servos take.
constexpr int kMinPosition = 500;
constexpr int kMaxPosition = 2500;
// The durations a list holds: what the table's duration cell takes (50 minutes). Only durations up
// to kMaxValue can be sent; the file carries any of them, so that nothing the table holds is lost.
constexpr int kMinDuration = 0;
constexpr int kMaxDuration = 3000000;
// The widest action the writer makes (a duration of kMaxDuration, every position four digits, a
// curve of four numbers of the longest form JSON writes, and the comma after its closing brace), and the file
// bytes opening accepts: every save of kMaxActions such actions opens again. Reading, parsing and showing
// stays quick, and its memory a small multiple of the size.
constexpr qint64 kWidestActionBytes = 690;
constexpr qint64 kMaxFileBytes = 48 * 1024 * 1024;
static_assert(kMaxActions * kWidestActionBytes + 1024 <= kMaxFileBytes, "a full list must open again");

// Why a file or a list is refused, as a language key with the values for its "{}" placeholders, so
// that a window can say it in its own language. english() gives the same words as en.json.
struct Refusal {
    QString key;
    QStringList args;

    QString english() const;
    // The text `pattern` with its "{}" placeholders replaced by args, in order.
    QString fill(const QString& pattern) const;
};

// The English pattern of each refusal key (the texts en.json gives them), for the console and for
// callers without a language table.
QString englishPattern(const QString& key);
QStringList refusalKeys();

}  // namespace actionfile

// The song a list dances to: its file relative to the folder of the .rob file ('/' between
// folders), the shift of its found beats and the factor their tempo was halved or doubled by.
struct SongReference {
    QString file;
    int offsetMs = 0;
    double tempoFactor = 1.0;

    static constexpr int kMaxOffsetMs = 5000;
    bool isSet() const { return !file.isEmpty(); }
    bool operator==(const SongReference& o) const {
        return file == o.file && offsetMs == o.offsetMs && tempoFactor == o.tempoFactor;
    }
    bool operator!=(const SongReference& o) const { return !(*this == o); }
};

struct ActionFileResult {
    enum class Status {
        Ok,             // actions holds the file's actions (possibly none)
        RobotMismatch,  // a well-formed object whose "robot" is missing or names another robot
        Malformed,      // not an action file at all, or an action that cannot be taken
    };
    Status status = Status::Malformed;
    QString error;                // what is wrong, in English; empty when ok
    actionfile::Refusal refusal;  // the same as a language key and its values
    QVector<ActionInfo> actions;
    SongReference song;  // unset when the file names no song

    bool ok() const { return status == Status::Ok; }
};

// Parses the whole text of an action file (UTF-8; any JSON layout, members in any order, unknown
// members ignored; a member given twice, a NUL byte, or more than kMaxActions actions refused).
// A text that is not JSON is told as "line L, column C: what is wrong". On any refusal the result holds no
// actions, so a caller cannot half-apply a file. Actions are numbered from 1 in the messages, as the table
// numbers its rows.
ActionFileResult parseActionFile(const QByteArray& text);

// The file text for these actions: "robot" then "Actions", four-space indentation, one member or
// element per line, no line feed after the final brace. Whatever checkList lets pass opens again.
// A song that is set follows as "Music"; without one the text is what it always was.
QByteArray writeActionFile(const QVector<ActionInfo>& actions, const SongReference& song = {});

// The first reason why these actions cannot be a list (more than kMaxActions of them, a duration
// outside 0 to kMaxDuration, a position outside 500 to 2500, a pose without exactly 18
// positions), in the words parseActionFile would use; empty when there is none.
QString checkList(const QVector<ActionInfo>& actions, actionfile::Refusal* refusal = nullptr);

// The first reason why these actions cannot be sent to the robot: checkList's, and a duration
// beyond what a message carries (kMaxValue), with the action named. Empty when there is none.
QString checkActions(const QVector<ActionInfo>& actions, actionfile::Refusal* refusal = nullptr);
