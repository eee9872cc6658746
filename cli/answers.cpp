/*
 * Turns the robot's position and offset answers, and a user's offsets text, into per-servo values,
 * and formats results as lines, JSON or messages. Readings are all or nothing: an answer that
 * lacks a usable value for some servo yields an empty optional rather than a partial list. An
 * offsets file is first reduced to the robot's own "|" form, so that it passes through the same
 * reading as a live answer. The functions keep no data between calls. Escaping is a separate step:
 * fillText inserts values as they are, and only shownText makes control characters visible.
 */
#include "cli/answers.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>

#include "device/answers.h"
#include "link/protocol.h"

namespace cli {

std::optional<QVector<ServoValue>> positionsOf(const QString& fields) {
    const auto byId = device::positionsById(device::parsePositions(fields));
    if (!byId) return std::nullopt;
    QVector<ServoValue> values;
    // Ids count from 1 while the list counts from 0, so index 0 becomes servo 1.
    for (int i = 0; i < byId->size(); ++i) values.append(ServoValue{i + 1, byId->at(i)});
    return values;
}

std::optional<QVector<ServoValue>> offsetsOf(const QString& fields) {
    const QVector<std::optional<int>> offsets = device::parseOffsets(fields);
    // The count is checked first, since an id here is nothing but the place in the answer.
    if (offsets.size() != protocol::kServoCount) return std::nullopt;
    QVector<ServoValue> values;
    for (int i = 0; i < offsets.size(); ++i) {
        if (!offsets.at(i)) return std::nullopt;
        values.append(ServoValue{i + 1, *offsets.at(i)});
    }
    return values;
}

std::optional<QVector<int>> parseOffsetsFile(const QByteArray& bytes) {
    QString text;
    if (!protocol::decodeUtf8(bytes, &text)) return std::nullopt;
    text = text.trimmed();
    // Cuts the four characters of "G|3|"; the number must stay equal to the head's length.
    if (text.startsWith(QLatin1String(device::kOffsetsHead))) text = text.mid(4);
    if (text.endsWith(QLatin1Char('&'))) text.chop(1);
    static const QRegularExpression separators(QStringLiteral("[|,\\s]+"));
    QStringList parts = text.split(separators, Qt::SkipEmptyParts);
    // The count alone tells the two layouts apart: 36 parts are id and offset pairs, 18 are bare
    // offsets.
    if (parts.size() == 2 * protocol::kServoCount) {
        // The tool's own output: pairs of id and offset, ids in order.
        QStringList values;
        for (int i = 0; i < protocol::kServoCount; ++i) {
            // An id out of place refuses the file, so an offset can't land on another servo.
            if (device::wholeNumber(parts.at(2 * i)) != i + 1) return std::nullopt;
            values.append(parts.at(2 * i + 1));
        }
        parts = values;
    }
    if (parts.size() != protocol::kServoCount) return std::nullopt;
    // Pairs "1 0", "2 -5" arrive here as "0|-5|...", the form offsetsOf reads.
    const auto offsets = offsetsOf(parts.join(QLatin1Char('|')));
    if (!offsets) return std::nullopt;
    QVector<int> result;
    for (const ServoValue& v : *offsets) result.append(v.value);
    return result;
}

// For offsets, parseOffsetsFile reads these lines back, so id first and a blank between must stay.
QString servoLines(const QVector<ServoValue>& values) {
    QString out;
    for (const ServoValue& v : values) out += QStringLiteral("%1 %2\n").arg(v.id).arg(v.value);
    return out;
}

QJsonObject servoJson(const QString& listName, const QString& valueName, const QVector<ServoValue>& values) {
    QJsonArray list;
    for (const ServoValue& v : values) {
        QJsonObject servo;
        servo.insert(QStringLiteral("id"), v.id);
        // A valueName of "id" would replace the id just inserted.
        servo.insert(valueName, v.value);
        list.append(servo);
    }
    QJsonObject result;
    result.insert(listName, list);
    return result;
}

QVector<int> batteryReports(const QString& chunk) {
    QVector<int> reports;
    int start = 0;
    while (start < chunk.size()) {
        const int end = chunk.indexOf(QLatin1Char('&'), start);
        // A tail without its "&" is dropped: "A|7400&A|73" gives only 7400.
        if (end < 0) break;
        if (const auto mv = protocol::parseBatteryReport(chunk.mid(start, end - start + 1)))
            reports.append(*mv);
        start = end + 1;
    }
    return reports;
}

QString fillText(QString text, const QStringList& args) {
    // One pass over the pattern, so that a value holding "{1}" (a file name) is never filled in turn.
    const bool numbered = text.contains(QLatin1String("{0}"));
    QString out;
    out.reserve(text.size());
    int next = 0;  // the value of the next "{}"
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('{')) {
            const int close = text.indexOf(QLatin1Char('}'), i + 1);
            // Without a closing brace indexOf gives -1, and the "{" is copied as plain text.
            if (close > i) {
                const QString inside = text.mid(i + 1, close - i - 1);
                bool isNumber = false;
                const int n = inside.toInt(&isNumber);
                if (numbered && isNumber && n >= 0 && n < args.size()) {
                    out += args.at(n);
                    // The loop's own increment then steps past the "}".
                    i = close;
                    continue;
                }
                if (!numbered && inside.isEmpty() && next < args.size()) {
                    out += args.at(next++);
                    i = close;
                    continue;
                }
            }
        }
        // Only one character is copied, so a later brace still gets its chance: "{{0}" becomes "{"
        // and the first value.
        out += text.at(i);
    }
    return out;
}

namespace {

bool isControl(char16_t c) {
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f)  // C0, DEL, C1 (0x9b starts a sequence)
           || c == 0x2028 || c == 0x2029                      // line and paragraph separators
           || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069)  // bidirectional overrides
           || c == 0x200e || c == 0x200f || c == 0x061c;                    // direction marks
}

}  // namespace

QString shownText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // Surrogate halves aren't in the list, so characters beyond 16 bits pass through intact.
        if (!isControl(c)) {
            out += ch;
        } else if (c < 0x100) {
            // Escape, 0x1b, becomes "\x1b"; U+202E takes the four-digit form below.
            out += QStringLiteral("\\x%1").arg(static_cast<int>(c), 2, 16, QLatin1Char('0'));
        } else {
            out += QStringLiteral("\\u%1").arg(static_cast<int>(c), 4, 16, QLatin1Char('0'));
        }
    }
    return out;
}

// In a numbered template {0} is sent, {1} total and {2} seconds; 12300 ms shows as 12.3.
QString progressLine(const QString& templ, int sent, int total, qint64 elapsedMs) {
    return fillText(templ, {QString::number(sent), QString::number(total),
                            QString::number(static_cast<double>(elapsedMs) / 1000.0, 'f', 1)});
}

}  // namespace cli
