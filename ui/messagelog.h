#pragma once
// The messages a window has shown in its toast, newest last, so that one that vanished can still
// be read and copied. A plain value; the oldest go once there are more than the cap.
#include <QDateTime>
#include <QString>
#include <QVector>

class MessageLog {
public:
    static constexpr int kCap = 200;

    struct Entry {
        QDateTime time;
        QString kind;  // as the toast was given it: "success", "error", anything else for information
        QString text;
    };

    void add(const QDateTime& time, const QString& kind, const QString& text);
    const QVector<Entry>& entries() const { return list; }
    int size() const { return list.size(); }
    // How many were added since the start, also those that have gone.
    int added() const { return total; }

    // The kind's word in the log's language, from the keys of the three kinds the toast knows.
    static QString kindKey(const QString& kind);
    // One entry as a line of text: "22:10:03  Error  text" (the time of day, to the second).
    static QString line(const Entry& entry, const QString& kindWord);

private:
    QVector<Entry> list;
    int total = 0;
};
