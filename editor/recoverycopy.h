#pragma once
// A copy of an unsaved action list in the user's data folder, so that a session that ends without
// a close (a logout, a kill) loses at most the last interval of work. It owns the copy's files and
// its timer; the document tells it when the list changes and whether it is saved.
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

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

    // The user's data folder, where the program keeps its copy.
    static QString defaultFolder();
    // Whether `folder` holds a copy, without reading it.
    static bool existsIn(const QString& folder);
    QString copyPath() const;

    // The copy as found; nothing when there is none or it cannot be read.
    Kept kept() const;
    // Puts the kept list into the document as unsaved work; refused (Reason::Empty) when there was
    // none to take.
    ActionDocument::Result restore();
    // Writes the copy at once when the list has unsaved changes (the session is ending). True when
    // the copy holds the list now.
    bool writeNow();
    // The copy goes: the list was saved, or its changes were let go.
    void discard();
    // Whether a write is waiting for its turn.
    bool writePending() const { return timer.isActive(); }

signals:
    // A copy could not be written; `reason` in English, for the trace.
    void writeFailed(const QString& reason);

private:
    void listChanged();
    QString targetPath() const;

    ActionDocument* document;
    QString folder;
    int interval;
    QTimer timer;
    // Since the last write; invalid before the first.
    QElapsedTimer sinceWrite;
};
