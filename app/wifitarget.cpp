/*
 * Turns the address field and the list's selection into one target. Typed text takes precedence:
 * when it is no valid address the result is Invalid, and the selection is not used in its place.
 */
#include "app/wifitarget.h"

#include <QRegularExpression>

namespace wifitarget {

QString normalisedAddress(const QString& text) {
    static const QRegularExpression dotted(
        QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch match = dotted.match(text.trimmed());
    if (!match.hasMatch()) return QString();
    QStringList parts;
    for (int i = 1; i <= 4; ++i) {
        const int value = match.captured(i).toInt();
        if (value > 255) return QString();
        parts << QString::number(value);
    }
    const QString address = parts.join(QLatin1Char('.'));
    if (address == QLatin1String("0.0.0.0") || address == QLatin1String("255.255.255.255")) return QString();
    return address;
}

Target choose(const QString& typed, int index, const QString& entry, const QStringList& addresses) {
    Target target;
    const auto entryId = [&entry] {
        const QStringList parts = entry.split(QLatin1Char(':'));
        // Only an entry with exactly one colon yields an identifier; any other form leaves it
        // empty.
        return parts.size() == 2 ? parts.at(1) : QString();
    };
    if (!typed.trimmed().isEmpty()) {
        target.ip = normalisedAddress(typed);
        if (target.ip.isEmpty()) {
            target.kind = Target::Kind::Invalid;
            return target;
        }
        // The field shows the chosen robot's address: connecting to it keeps its identifier.
        if (index >= 0 && index < addresses.size() && addresses.at(index) == target.ip) {
            target.kind = Target::Kind::Listed;
            target.id = entryId();
        } else {
            target.kind = Target::Kind::Typed;
        }
        return target;
    }
    // With a blank field and no usable index, the target keeps its default kind, None.
    if (index < 0 || index >= addresses.size()) return target;
    target.kind = Target::Kind::Listed;
    target.ip = addresses.at(index);
    target.id = entryId();
    return target;
}

}  // namespace wifitarget
