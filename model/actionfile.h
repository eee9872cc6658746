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
// Durations and positions travel to the robot as two bytes each.
constexpr int kMinValue = 0;
constexpr int kMaxValue = 65535;
// Far beyond any real action group (over 30,000 actions as the editor writes them, hours of
// motion), and small enough that reading, parsing and showing a file stays quick and its memory a
// small multiple of its size.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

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

    bool ok() const { return status == Status::Ok; }
};

// Parses the whole text of an action file (UTF-8; any JSON layout, members in any order, unknown
// members ignored). On any refusal the result holds no actions, so a caller cannot half-apply a
// file. Actions are numbered from 1 in the messages, as the table numbers its rows.
ActionFileResult parseActionFile(const QByteArray& text);

// The message for a refused file, given the text of the "robot_error" key in the user's language:
// that text alone for a file of another robot, followed by what is wrong for any other refusal,
// so that a damaged file can be mended. Empty for a file that was taken.
QString refusalText(const ActionFileResult& result, const QString& robotErrorText);

// The file text for these actions: "robot" then "Actions", four-space indentation, one member or
// element per line, no line feed after the final brace. The caller should refuse to save a list
// for which checkActions reports an error, or the file would not open again.
QByteArray writeActionFile(const QVector<ActionInfo>& actions);

// The first reason why these actions cannot be written to a file and read back (a duration or
// position outside 0 to 65535, a pose without exactly 18 positions), in the words parseActionFile
// would use; empty when there is none.
QString checkActions(const QVector<ActionInfo>& actions, actionfile::Refusal* refusal = nullptr);
