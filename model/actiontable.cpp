/*
 * Turns actions into separated text and back. Reading cuts the text into lines, splits each line
 * into cells and checks their count, form and range in that order. The first failure returns a
 * fresh refusal, with a key and its arguments, instead of the rows gathered so far, so a result
 * with status Ok covers the whole text.
 */
#include "model/actiontable.h"

#include <QStringList>

namespace actiontable {

namespace {

constexpr int kCells = 1 + ActionInfo::kServoCount;

ActionFileResult refused(const QString& key, const QStringList& args) {
    ActionFileResult result;
    result.status = ActionFileResult::Status::Malformed;
    result.refusal = actionfile::Refusal{key, args};
    result.error = result.refusal.english();
    return result;
}

// Splits one line into cells; a cell in double quotes may hold the separator, and "" stands for
// one quote inside it. False when a quote is not closed.
bool splitLine(const QString& line, QChar separator, QStringList* cells) {
    cells->clear();
    QString cell;
    bool quoted = false;
    // Outlives `quoted`, which is false again by the time the separator comes: a quoted cell keeps
    // its outer spaces, the others are trimmed.
    bool wasQuoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote gives one character and its second half is skipped: "a""b"
                // becomes a"b.
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == separator) {
            cells->append(wasQuoted ? cell : cell.trimmed());
            cell.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('"') && cell.trimmed().isEmpty()) {
            // Blanks before the opening quote are dropped. A quote after other text is an ordinary
            // character, as in 5"6.
            cell.clear();
            quoted = true;
            wasQuoted = true;
        } else {
            cell += c;
        }
    }
    // A quoted cell cannot run on to the next line, because the text was cut at its line feeds
    // beforehand.
    if (quoted) return false;
    cells->append(wasQuoted ? cell : cell.trimmed());
    return true;
}

QChar separatorOf(const QString& line) {
    if (line.contains(QLatin1Char('\t'))) return QLatin1Char('\t');
    if (line.contains(QLatin1Char(';')) && !line.contains(QLatin1Char(','))) return QLatin1Char(';');
    return QLatin1Char(',');
}

// Range is not looked at: a first cell of -5 makes the line data, left to the range check in
// fromText(), and not a header.
bool isNumber(const QString& cell) {
    bool ok = false;
    cell.trimmed().toLongLong(&ok);
    return ok;
}

}  // namespace

QStringList headerCells() {
    QStringList cells{QStringLiteral("duration")};
    for (int s = 1; s <= ActionInfo::kServoCount; ++s) cells << QStringLiteral("servo%1").arg(s);
    return cells;
}

QString toText(const QVector<ActionInfo>& actions, QChar separator) {
    QString text = headerCells().join(separator) + QLatin1Char('\n');
    // Room for 8 characters of duration and line end and 5 for each position with its separator, 8
    // + 5 * 18 = 98 per action, to spare repeated reallocation.
    text.reserve(text.size() + actions.size() * (8 + 5 * ActionInfo::kServoCount));
    for (const ActionInfo& a : actions) {
        text += QString::number(a.duration);
        for (int p : a.servoPos) {
            text += separator;
            text += QString::number(p);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

ActionFileResult fromText(const QString& text) {
    // A text takes at least as many UTF-8 bytes as it has UTF-16 units: the limit of an opened file.
    if (text.size() > actionfile::kMaxFileBytes) {
        return refused(QStringLiteral("file_too_large"),
                       {QString::number(actionfile::kMaxFileBytes / (1024 * 1024))});
    }
    if (text.contains(QChar(0))) return refused(QStringLiteral("table_nul"), {});
    const QStringList lines = text.split(QLatin1Char('\n'));
    ActionFileResult result;
    QChar separator;
    bool first = true;
    QStringList cells;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // Left in place, the carriage return would be added to a quoted last cell, which is not
        // trimmed.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        // Done anew while `first` holds, so a leading row of empty cells does not settle the
        // separator.
        if (first) separator = separatorOf(line);
        // Counts blank lines and the header too, so the number matches the line in the source
        // text.
        const QString lineNumber = QString::number(i + 1);
        if (!splitLine(line, separator, &cells))
            return refused(QStringLiteral("table_quote_open"), {lineNumber});
        while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
        if (cells.isEmpty()) continue;  // a row of empty cells
        if (first) {
            // Cleared before the header test, so only one header is skipped; a second line of
            // words is refused.
            first = false;
            if (!isNumber(cells.first())) continue;  // the header
        }
        if (cells.size() != kCells) {
            return refused(QStringLiteral("table_cells"), {lineNumber, QString::number(cells.size())});
        }
        // Checked before appending: exactly kMaxActions rows pass and the next is refused.
        if (result.actions.size() >= actionfile::kMaxActions) {
            return refused(QStringLiteral("file_too_many_actions"),
                           {QString::number(actionfile::kMaxActions)});
        }
        ActionInfo action;
        for (int c = 0; c < kCells; ++c) {
            bool ok = false;
            // Read in 64 bits, so that the range is checked before the value is narrowed to int.
            const qlonglong value = cells.at(c).toLongLong(&ok);
            if (!ok) {
                // Columns are named from 1, the duration being column 1, and a long cell is cut to
                // 20 characters for the message.
                return refused(QStringLiteral("table_not_whole"),
                               {lineNumber, QString::number(c + 1), cells.at(c).left(20)});
            }
            if (c == 0) {
                if (value < actionfile::kMinDuration || value > actionfile::kMaxDuration) {
                    return refused(QStringLiteral("table_duration_range"), {lineNumber, cells.at(c)});
                }
                action.duration = int(value);
            } else {
                // Cell 0 is the duration, so `c` is the servo id itself: cell 3 is servo3 and goes
                // to servoPos[2].
                if (value < actionfile::kMinPosition || value > actionfile::kMaxPosition) {
                    return refused(QStringLiteral("table_position_range"),
                                   {lineNumber, QString::number(c), cells.at(c)});
                }
                action.servoPos[c - 1] = int(value);
            }
        }
        result.actions.append(action);
    }
    if (result.actions.isEmpty()) return refused(QStringLiteral("table_no_rows"), {});
    result.status = ActionFileResult::Status::Ok;
    return result;
}

}  // namespace actiontable
