/*
 * Keeps the text of Qt messages in one process-wide list, guarded by a mutex, and passes each on
 * to the handler installed before.
 */
#include "tracecapture.h"

#include <mutex>

namespace {

std::mutex traceMutex;
QStringList traceLines;
QtMessageHandler previousHandler = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    {
        std::lock_guard<std::mutex> lock(traceMutex);
        traceLines.append(message);
    }
    // Runs after the lock is released, so other threads can record while this one prints.
    if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

// One capture at a time: a nested one would save capture itself as previousHandler and recurse
// endlessly.
TraceCapture::TraceCapture() {
    clear();
    previousHandler = qInstallMessageHandler(capture);
}

TraceCapture::~TraceCapture() { qInstallMessageHandler(previousHandler); }

QStringList TraceCapture::lines() const {
    std::lock_guard<std::mutex> lock(traceMutex);
    return traceLines;
}

QStringList TraceCapture::linesStartingWith(const QString& prefix) const {
    QStringList found;
    for (const QString& line : lines())
        if (line.startsWith(prefix)) found.append(line);
    return found;
}

void TraceCapture::clear() {
    std::lock_guard<std::mutex> lock(traceMutex);
    traceLines.clear();
}
