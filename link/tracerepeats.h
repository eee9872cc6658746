#pragma once
// Summarises a trace line for identical battery reports: the first of a run is traced, the same
// report again within a second is only counted, and the count is traced before the next line, so
// that a device repeating one report many times a second writes about two lines a second. Each
// trace point keeps its own; not shared between threads.
#include <QString>
#include <QtGlobal>

class TraceRepeats {
public:
    struct Step {
        int repeats = 0;    // identical reports counted since the last traced one, to trace first
        bool trace = true;  // whether to trace this text
    };

    // What to trace for `text`, received at `nowMs` (any steady clock).
    Step take(const QString& text, qint64 nowMs);
    // As take(), on the steady clock.
    Step take(const QString& text);

    // The summary line's text for `repeats` counted reports.
    static QString repeatsText(int repeats);

private:
    QString last_;
    qint64 lastTracedMs_ = 0;
    int repeats_ = 0;
};
