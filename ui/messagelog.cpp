/*
 * Appends messages to a capped list and turns a kind into a translation key, leaving the lookup of
 * the word to the caller.
 */
#include "ui/messagelog.h"

void MessageLog::add(const QDateTime& time, const QString& kind, const QString& text) {
    list.append(Entry{time, kind, text});
    ++total;
    // Drops from the front, the oldest: after 201 adds the list holds 200 while total says 201.
    if (list.size() > kCap) list.remove(0, list.size() - kCap);
}

QString MessageLog::kindKey(const QString& kind) {
    if (kind == QLatin1String("success")) return QStringLiteral("message_kind_success");
    if (kind == QLatin1String("error")) return QStringLiteral("message_kind_error");
    return QStringLiteral("message_kind_info");
}

QString MessageLog::line(const Entry& entry, const QString& kindWord) {
    return entry.time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + kindWord +
           QStringLiteral("  ") + entry.text;
}
