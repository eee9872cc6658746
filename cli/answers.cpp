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
    for (int i = 0; i < byId->size(); ++i) values.append(ServoValue{i + 1, byId->at(i)});
    return values;
}

std::optional<QVector<ServoValue>> offsetsOf(const QString& fields) {
    const QVector<std::optional<int>> offsets = device::parseOffsets(fields);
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
    if (text.startsWith(QLatin1String(device::kOffsetsHead))) text = text.mid(4);
    if (text.endsWith(QLatin1Char('&'))) text.chop(1);
    static const QRegularExpression separators(QStringLiteral("[|,\\s]+"));
    QStringList parts = text.split(separators, Qt::SkipEmptyParts);
    if (parts.size() == 2 * protocol::kServoCount) {
        // The tool's own output: pairs of id and offset, ids in order.
        QStringList values;
        for (int i = 0; i < protocol::kServoCount; ++i) {
            if (device::wholeNumber(parts.at(2 * i)) != i + 1) return std::nullopt;
            values.append(parts.at(2 * i + 1));
        }
        parts = values;
    }
    if (parts.size() != protocol::kServoCount) return std::nullopt;
    const auto offsets = offsetsOf(parts.join(QLatin1Char('|')));
    if (!offsets) return std::nullopt;
    QVector<int> result;
    for (const ServoValue& v : *offsets) result.append(v.value);
    return result;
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
