/*
 * Formats a summed duration by integer division and remainder, with the sign split off first.
 */
#include "model/actioninfo.h"

#include <QLatin1Char>

QString totalDurationText(const QVector<ActionInfo>& actions) {
    qint64 total = 0;
    for (const ActionInfo& action : actions) total += action.duration;
    const bool negative = total < 0;
    // Negating after the cast to unsigned stays defined even for the lowest qint64.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(total) : static_cast<quint64>(total);
    return QStringLiteral("%1%2.%3s")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / 1000)
        .arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
}
