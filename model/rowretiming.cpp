/*
 * Scales the durations of chosen rows or reverses their order, returning a new list and leaving
 * the given one as it was. Row choices pass through validRows() first, so they may come unsorted,
 * repeated or out of range. Factors stay whole thousandths from text to product, which keeps the
 * rounding exact.
 */
#include "model/rowretiming.h"

#include <algorithm>

namespace rowretiming {

namespace {

// The rows that are in the list, ascending, each once.
QList<int> validRows(int size, const QList<int>& rows) {
    QList<int> sorted;
    for (int row : rows)
        if (row >= 0 && row < size) sorted.append(row);
    std::sort(sorted.begin(), sorted.end());
    // unique() drops only neighbouring repeats, so the sort has to come first.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

}  // namespace

int scaledDuration(int duration, int factor) {
    if (duration <= 0) return duration;
    // The product needs 64 bits: 3000000 x 4000 does not fit an int. At factor 250, 2 ms gives
    // (500 + 500) / 1000 = 1, while 1 ms gives 750 / 1000 = 0 and is clamped to 1.
    const qint64 scaled = (static_cast<qint64>(duration) * factor + kUnitFactor / 2) / kUnitFactor;
    return static_cast<int>(std::clamp<qint64>(scaled, kMinScaled, kMaxScaled));
}

QVector<ActionInfo> scaledRows(const QVector<ActionInfo>& list, const QList<int>& rows, int factor) {
    QVector<ActionInfo> out = list;
    for (int row : validRows(list.size(), rows))
        out[row].duration = scaledDuration(list[row].duration, factor);
    return out;
}

bool factorFromText(const QString& text, int* factor) {
    const QString t = text.trimmed();
    const int dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    const QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
    if ((whole.isEmpty() && fraction.isEmpty()) || whole.size() > 2 || fraction.size() > 3) return false;
    if (dot >= 0 && fraction.isEmpty()) return false;
    for (const QChar c : whole + fraction)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    // Padding on the right makes thousandths of the decimals: "1.5" is 1000 + 500, and ".5" is 0 +
    // 500, its empty whole part reading as 0.
    const int value = whole.toInt() * kUnitFactor + fraction.leftJustified(3, QLatin1Char('0')).toInt();
    if (value < kMinFactor || value > kMaxFactor) return false;
    *factor = value;
    return true;
}

QString factorText(int factor) {
    QString text = QString::number(factor / kUnitFactor) + QLatin1Char('.') +
                   QStringLiteral("%1").arg(factor % kUnitFactor, 3, 10, QLatin1Char('0'));
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

QVector<int> reversedOrder(int size, const QList<int>& rows) {
    QVector<int> order(std::max(size, 0));
    for (int i = 0; i < order.size(); ++i) order[i] = i;
    const QList<int> chosen = validRows(size, rows);
    // With size 5 and rows 4, 1, 2, chosen is 1, 2, 4 and the order becomes 0, 4, 2, 3, 1.
    for (int i = 0; i < chosen.size(); ++i) order[chosen[i]] = chosen[chosen.size() - 1 - i];
    return order;
}

QVector<ActionInfo> reversedRows(const QVector<ActionInfo>& list, const QList<int>& rows) {
    const QVector<int> order = reversedOrder(list.size(), rows);
    QVector<ActionInfo> out;
    out.reserve(list.size());
    for (int from : order) out.append(list[from]);
    return out;
}

}  // namespace rowretiming
