#pragma once
// Opens songs off the user-interface thread: decoding, the waveform and the beats on a thread of
// its own, with progress and cancel. Owns that thread (joined on a new load and in the destructor);
// what it finds arrives as signals on the thread the loader lives in.
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "audio/songanalysis.h"

class SongLoader : public QObject {
    Q_OBJECT

public:
    explicit SongLoader(QObject* parent = nullptr);
    ~SongLoader() override;

    // Starts opening `path`; a load still running is cancelled and tells nothing more.
    void load(const QString& path, bool findBeats = true);
    void cancel();
    bool isLoading() const { return loading_; }

signals:
    void progress(int permille);
    void loaded(std::shared_ptr<const Song> song);
    // The refusal as a language key and its values (see songfile::Refusal).
    void refused(const QString& key, const QStringList& args);

    // From the worker to this object's thread (queued); not for use outside.
    void workerProgress(int generation, int permille, QPrivateSignal);
    void workerDone(QPrivateSignal);

private:
    void done();
    void join();

    std::thread worker_;
    // Set by the user-interface thread, read by the worker after each block.
    std::atomic<bool> cancel_{false};
    // The load whose results count; a result of an older one is dropped. User-interface thread.
    int generation_ = 0;
    bool loading_ = false;
    // The worker's result, handed over under resultLock_: a lock the race detector sees, where
    // Qt's own hand-over of a queued signal happens inside Qt, unseen.
    std::mutex resultLock_;
    SongResult result_;
    int resultGeneration_ = -1;  // the load result_ belongs to; -1 when taken
};
