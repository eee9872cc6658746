#pragma once
// Records the values of a one-argument signal on the test's own thread. For a signal emitted on
// another thread (the editor's task thread): a QSignalSpy records on the emitting thread while
// the test reads the record on its own, a data race. Queued, the record is kept on this thread
// alone, and a wait that runs the event loop (QTRY_*) sees it grow.
#include <QList>
#include <QObject>

template <typename T>
class QueuedRecord {
public:
    template <typename Sender, typename Signal>
    QueuedRecord(const Sender* sender, Signal signal) {
        QObject::connect(
            sender, signal, &context_, [this](T value) { values_ << value; }, Qt::QueuedConnection);
    }
    QueuedRecord(const QueuedRecord&) = delete;
    QueuedRecord& operator=(const QueuedRecord&) = delete;

    int count() const { return values_.size(); }
    const QList<T>& values() const { return values_; }
    void clear() { values_.clear(); }

private:
    QObject context_;
    QList<T> values_;
};
