#include "cli/answers.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>

#include "link/protocol.h"

namespace cli {

namespace {

// A decimal whole number as the protocol prints it, with an optional "-".
bool readInt(const QString& field, int* value) {
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]{0,8})$"));
    if (!number.match(field).hasMatch()) return false;
    bool ok = false;
    *value = field.toInt(&ok);
    return ok;
}

}  // namespace

std::optional<QVector<ServoValue>> parsePositions(const QString& fields) {
    const QStringList parts = fields.split(QLatin1Char('|'));
    if (parts.size() < 2 * protocol::kServoCount || parts.size() % 2 != 0) return std::nullopt;
    QVector<ServoValue> values;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        ServoValue v;
        if (!readInt(parts.at(i), &v.id) || !readInt(parts.at(i + 1), &v.value)) return std::nullopt;
        values.append(v);
    }
    return values;
}

std::optional<QVector<ServoValue>> parseOffsets(const QString& fields) {
    const QStringList parts = fields.split(QLatin1Char('|'));
    if (parts.size() < protocol::kServoCount) return std::nullopt;
    QVector<ServoValue> values;
    for (int i = 0; i < protocol::kServoCount; ++i) {
        ServoValue v;
        v.id = i + 1;
        if (!readInt(parts.at(i), &v.value)) return std::nullopt;
        values.append(v);
    }
    return values;
}

std::optional<QVector<int>> parseOffsetsFile(const QByteArray& bytes) {
    QString text;
    if (!protocol::decodeUtf8(bytes, &text)) return std::nullopt;
    text = text.trimmed();
    if (text.startsWith(QLatin1String("G|3|"))) text = text.mid(4);
    if (text.endsWith(QLatin1Char('&'))) text.chop(1);
    static const QRegularExpression separators(QStringLiteral("[|,\\s]+"));
    const QStringList parts = text.split(separators, Qt::SkipEmptyParts);
    QVector<int> numbers;
    for (const QString& part : parts) {
        int v = 0;
        if (!readInt(part, &v)) return std::nullopt;
        numbers.append(v);
    }
    QVector<int> offsets;
    if (numbers.size() == protocol::kServoCount) {
        offsets = numbers;
    } else if (numbers.size() == 2 * protocol::kServoCount) {
        for (int i = 0; i < protocol::kServoCount; ++i) {
            if (numbers.at(2 * i) != i + 1) return std::nullopt;
            offsets.append(numbers.at(2 * i + 1));
        }
    } else {
        return std::nullopt;
    }
    for (int v : offsets) {
        if (v < kMinOffset || v > kMaxOffset) return std::nullopt;
    }
    return offsets;
}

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
        if (end < 0) break;
        if (const auto mv = protocol::parseBatteryReport(chunk.mid(start, end - start + 1)))
            reports.append(*mv);
        start = end + 1;
    }
    return reports;
}

QString fillText(QString text, const QStringList& args) {
    if (text.contains(QLatin1String("{0}"))) {
        for (int i = 0; i < args.size(); ++i) text.replace(QStringLiteral("{%1}").arg(i), args.at(i));
        return text;
    }
    if (!args.isEmpty()) text.replace(QStringLiteral("{}"), args.first());
    return text;
}

QString progressLine(const QString& templ, int sent, int total, qint64 elapsedMs) {
    return fillText(templ, {QString::number(sent), QString::number(total),
                            QString::number(static_cast<double>(elapsedMs) / 1000.0, 'f', 1)});
}

}  // namespace cli
