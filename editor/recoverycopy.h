#pragma once
// A copy of an unsaved action list in the user's data folder, so that a session that ends without
// a close (a logout, a kill) loses at most the last interval of work. It owns the copy's files, its
// timer and the thread that writes them, so that a long list never holds up the window; the
// document tells it when the list changes and whether it is saved.
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "editor/actiondocument.h"
#include "model/actioninfo.h"

class RecoveryCopy : public QObject {
    Q_OBJECT

public:
    static constexpr int kInterval = 30000;

    // What an earlier session left.
    struct Kept {
        QVector<ActionInfo> actions;
        QString saveTarget;  // the file a plain save of that list wrote to; empty for a new list
        QDateTime written;
        bool exists() const { return !actions.isEmpty(); }
    };

    // Writes at most once per `intervalMs` while the list has unsaved changes.
    RecoveryCopy(ActionDocument* document, const QString& folder, int intervalMs = kInterval,
                 QObject* parent = nullptr);
    // Whatever was asked last (a write, or the copy's removal) is done before the thread ends.
    ~RecoveryCopy() override;

    // The user's data folder, where the program keeps its copy.
    static QString defaultFolder();
    // Whether `folder` holds a copy, without reading it.
    static bool existsIn(const QString& folder);
    QString copyPath() const;

    // The copy as found once the writes asked for are done; nothing when there is none or it
    // cannot be read.
    Kept kept() const;
    // Puts the kept list into the document as unsaved work; refused (Reason::Empty) when there was
    // none to take.
    ActionDocument::Result restore();
    // Writes the copy at once when the list has unsaved changes (the session is ending) and waits
    // for it. True when the copy holds the list now.
    bool writeNow();
    // The copy goes: the list was saved, or its changes were let go. Done on the writer's thread.
    void discard();
    // Whether a write is waiting for its turn in the interval.
    bool writePending() const { return timer.isActive(); }

signals:
    // A copy could not be written; `reason` in English, for the trace. Emitted on the writer's
    // thread.
    void writeFailed(const QString& reason);

private:
    // The state the files are to be brought to; a newer job replaces one not yet begun.
    struct Job {
        enum class Kind { None, Write, Remove };
        Kind kind = Kind::None;
        QVector<ActionInfo> actions;
        QString target;
    };

    void listChanged();
    void writeLater();
    void post(Job job);
    // Until nothing is pending or being done; the outcome of the last job.
    bool waitIdle() const;
    void serve();
    bool perform(const Job& job);
    QString targetPath() const;

    ActionDocument* document;
    // Set once at construction; read by both threads.
    const QString folder;
    int interval;
    // The user-interface thread's own.
    QTimer timer;
    QElapsedTimer sinceWrite;  // since the last write asked for; invalid before the first

    // Guarded by `lock`: `pending` and `stopping` written by the user-interface thread, `busy` and
    // `lastOk` by the writer; `changed` is signalled on every change of them.
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    Job pending;
    bool busy = false;
    bool stopping = false;
    bool lastOk = true;
    std::thread writer;
};
