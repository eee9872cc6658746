#include "model/actiontable.h"

#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <utility>
#include <vector>

#include "model/decimaltext.h"
#include "model/shortened.h"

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

// The cells of one line, each a view of the line itself where it can be (a cell in quotes with a
// doubled quote inside is made anew), so that an enormous cell is never copied.
struct Cells {
    QVector<QStringView> views;
    std::vector<QString> made;  // the cells that are not views of the line; their text never moves

    void clear() {
        views.clear();
        made.clear();
    }
    void add(QString cell) {
        made.push_back(std::move(cell));
        views.append(QStringView(made.back()));
    }
};

// Splits one line into cells; a cell in double quotes may hold the separator, and "" stands for
// one quote inside it. False when a quote is not closed.
bool splitLine(QStringView line, QChar separator, Cells* cells) {
    cells->clear();
    // The made cells are kept by value in a vector; each holds a quote, so this is room for all of
    // them and none moves while views of the earlier ones are kept.
    // Counted by hand: QStringView::count copies the text first.
    std::size_t quotes = 0;
    for (const QChar c : line) quotes += c == QLatin1Char('"');
    cells->made.reserve(quotes + 1);
    int i = 0;
    int quoteAt = -1;  // the next quote at or after i, looked for again only once passed
    for (;;) {
        const int separatorAt = line.indexOf(separator, i);
        const int end = separatorAt < 0 ? line.size() : separatorAt;
        if (quoteAt < i && quoteAt != line.size()) {
            quoteAt = line.indexOf(QLatin1Char('"'), i);
            if (quoteAt < 0) quoteAt = line.size();
        }
        if (quoteAt >= end) {
            // No quote before the cell's end: the cell as it stands, without the spaces around it.
            cells->views.append(line.mid(i, end - i).trimmed());
            if (separatorAt < 0) return true;
            i = end + 1;
            continue;
        }
        QString cell;
        bool quoted = false;
        bool wasQuoted = false;
        for (; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (quoted) {
                if (c == QLatin1Char('"')) {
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
                break;
            } else if (c == QLatin1Char('"') && cell.trimmed().isEmpty()) {
                cell.clear();
                quoted = true;
                wasQuoted = true;
            } else {
                cell += c;
            }
        }
        if (quoted) return false;
        cells->add(wasQuoted ? cell : cell.trimmed());
        if (i >= line.size()) return true;
        ++i;  // past the separator
    }
}

// Commas inside quotes or inside a curve's brackets separate nothing: a semicolon file's first row
// may end in a custom curve written "[0.1,0.2,0.3,0.4]".
QChar separatorOf(QStringView line) {
    if (line.contains(QLatin1Char('\t'))) return QLatin1Char('\t');
    bool quoted = false;
    int brackets = 0;
    bool semicolon = false;
    bool comma = false;
    for (QChar c : line) {
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (quoted) continue;
        if (c == QLatin1Char('['))
            ++brackets;
        else if (c == QLatin1Char(']') && brackets > 0)
            --brackets;
        else if (brackets == 0 && c == QLatin1Char(';'))
            semicolon = true;
        else if (brackets == 0 && c == QLatin1Char(','))
            comma = true;
    }
    return semicolon && !comma ? QLatin1Char(';') : QLatin1Char(',');
}

// A cell as a whole number, as QString::toLongLong reads it (spaces around it, a sign, decimal
// digits; false beyond the range of qlonglong), without converting or copying the cell: leading
// zeros are passed over, so that a cell of millions of them costs no more than one look at each.
bool wholeNumber(QStringView cell, qlonglong* value) {
    cell = cell.trimmed();
    int i = 0;
    bool negative = false;
    if (i < cell.size() && (cell.at(i) == QLatin1Char('+') || cell.at(i) == QLatin1Char('-')))
        negative = cell.at(i++) == QLatin1Char('-');
    const int digitsFrom = i;
    while (i < cell.size() && cell.at(i) == QLatin1Char('0')) ++i;
    const int significantFrom = i;
    for (; i < cell.size(); ++i)
        if (cell.at(i) < QLatin1Char('0') || cell.at(i) > QLatin1Char('9')) return false;
    if (cell.size() == digitsFrom) return false;  // no digit at all
    const int significant = cell.size() - significantFrom;
    if (significant > 19) return false;  // beyond 9223372036854775807
    // At most 19 digits: the unsigned sum cannot overflow.
    unsigned long long magnitude = 0;
    for (int d = significantFrom; d < cell.size(); ++d)
        magnitude = magnitude * 10 + static_cast<unsigned>(cell.at(d).unicode() - '0');
    const unsigned long long limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    if (magnitude > limit) return false;
    *value = negative ? static_cast<qlonglong>(0ULL - magnitude) : static_cast<qlonglong>(magnitude);
    return true;
}

bool isNumber(QStringView cell) {
    qlonglong value = 0;
    return wholeNumber(cell, &value);
}

}  // namespace

QStringList headerCells() {
    QStringList cells{QStringLiteral("duration")};
    for (int s = 1; s <= ActionInfo::kServoCount; ++s) cells << QStringLiteral("servo%1").arg(s);
    return cells;
}

QString toText(const QVector<ActionInfo>& actions, QChar separator) {
    // Built as bytes and converted once: a QString per number made a full list's text slow.
    // The curve column only when a row has a curve, so that plain rows stay as they always were.
    const bool withCurves =
        std::any_of(actions.begin(), actions.end(), [](const ActionInfo& a) { return !a.curve.isLinear(); });
    const QByteArray between = QString(separator).toUtf8();
    QByteArray text = headerCells().join(separator).toUtf8();
    if (withCurves) text += between + "curve";
    text += '\n';
    text.reserve(text.size() + actions.size() * (8 + 6 * ActionInfo::kServoCount));
    for (const ActionInfo& a : actions) {
        decimaltext::append(text, a.duration);
        for (int p : a.servoPos) {
            text += between;
            decimaltext::append(text, p);
        }
        if (withCurves) {
            const QString curve = curves::text(a.curve);
            text += between;
            text +=
                (curve.contains(separator) ? QLatin1Char('"') + curve + QLatin1Char('"') : curve).toUtf8();
        }
        text += '\n';
    }
    return QString::fromUtf8(text);
}

ActionFileResult fromText(const QString& text) {
    // A text takes at least as many UTF-8 bytes as it has UTF-16 units: the limit of an opened file.
    if (text.size() > actionfile::kMaxFileBytes) {
        return refused(QStringLiteral("file_too_large"),
                       {QString::number(actionfile::kMaxFileBytes / (1024 * 1024))});
    }
    if (text.contains(QChar(0))) return refused(QStringLiteral("table_nul"), {});
    const QVector<QStringRef> lines = text.splitRef(QLatin1Char('\n'));
    ActionFileResult result;
    QChar separator;
    bool first = true;
    Cells cells;
    for (int i = 0; i < lines.size(); ++i) {
        QStringView line(lines.at(i));
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        if (first) separator = separatorOf(line);
        const QString lineNumber = QString::number(i + 1);
        if (!splitLine(line, separator, &cells))
            return refused(QStringLiteral("table_quote_open"), {lineNumber});
        QVector<QStringView>& row = cells.views;
        while (!row.isEmpty() && row.last().isEmpty()) row.removeLast();
        if (row.isEmpty()) continue;  // a row of empty cells
        if (first) {
            first = false;
            if (!isNumber(row.first())) continue;  // the header
        }
        // A 20th cell is the curve, unless it is a number: then a position too many was pasted.
        if (row.size() != kCells && !(row.size() == kCells + 1 && !isNumber(row.at(kCells)))) {
            return refused(QStringLiteral("table_cells"), {lineNumber, QString::number(row.size())});
        }
        if (result.actions.size() >= actionfile::kMaxActions) {
            return refused(QStringLiteral("file_too_many_actions"),
                           {QString::number(actionfile::kMaxActions)});
        }
        ActionInfo action;
        for (int c = 0; c < kCells; ++c) {
            qlonglong value = 0;
            if (!wholeNumber(row.at(c), &value)) {
                return refused(QStringLiteral("table_not_whole"),
                               {lineNumber, QString::number(c + 1), shortened(row.at(c))});
            }
            if (c == 0) {
                if (value < actionfile::kMinDuration || value > actionfile::kMaxDuration) {
                    return refused(QStringLiteral("table_duration_range"),
                                   {lineNumber, shortened(row.at(c))});
                }
                action.duration = int(value);
            } else {
                if (value < actionfile::kMinPosition || value > actionfile::kMaxPosition) {
                    return refused(QStringLiteral("table_position_range"),
                                   {lineNumber, QString::number(c), shortened(row.at(c))});
                }
                action.servoPos[c - 1] = int(value);
            }
        }
        if (row.size() > kCells && !curves::fromText(row.at(kCells).toString(), &action.curve))
            return refused(QStringLiteral("table_curve"), {lineNumber, shortened(row.at(kCells))});
        result.actions.append(action);
    }
    if (result.actions.isEmpty()) return refused(QStringLiteral("table_no_rows"), {});
    result.status = ActionFileResult::Status::Ok;
    return result;
}

ActionFileResult fromFileBytes(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    return fromText(QString::fromUtf8(bytes));
}

}  // namespace actiontable
