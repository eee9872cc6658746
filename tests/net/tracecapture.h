#pragma once
// Collects the program's trace lines (from any thread) while a test runs, and still prints them.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    QStringList lines() const;
    // Lines beginning with the prefix.
    QStringList linesStartingWith(const QString& prefix) const;
    void clear();
};
