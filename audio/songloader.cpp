#include "audio/songloader.h"

SongLoader::SongLoader(QObject* parent) : QObject(parent) {
    // Queued signals, not queued functors: the worker's hand-over then goes through Qt's copy of
    // the arguments alone.
    connect(
        this, &SongLoader::workerProgress, this,
        [this](int generation, int permille) {
            if (generation == generation_) emit progress(permille);
        },
        Qt::QueuedConnection);
    connect(this, &SongLoader::workerDone, this, &SongLoader::done, Qt::QueuedConnection);
}

SongLoader::~SongLoader() {
    cancel();
    join();
}

void SongLoader::join() {
    if (worker_.joinable()) worker_.join();
}

void SongLoader::cancel() {
    cancel_ = true;
    ++generation_;
    loading_ = false;
}

void SongLoader::load(const QString& path, bool findBeats) {
    cancel();
    // The old worker stops after the block it is reading.
    join();
    cancel_ = false;
    loading_ = true;
    const int generation = generation_;
    worker_ = std::thread([this, path, findBeats, generation]() {
        SongAnalysisControl control;
        control.cancel = &cancel_;
        control.findBeats = findBeats;
        control.progress = [this, generation](int permille) {
            emit workerProgress(generation, permille, QPrivateSignal());
        };
        SongResult result = analyseSong(path, control);
        {
            std::lock_guard<std::mutex> lock(resultLock_);
            result_ = std::move(result);
            resultGeneration_ = generation;
        }
        emit workerDone(QPrivateSignal());
    });
}

void SongLoader::done() {
    SongResult result;
    {
        // The result of the load now on, whichever worker's signal this is; an older one is dropped.
        std::lock_guard<std::mutex> lock(resultLock_);
        const bool current = resultGeneration_ == generation_;
        if (resultGeneration_ < 0 || !current) {
            if (!current) resultGeneration_ = -1;
            return;
        }
        result = std::move(result_);
        result_ = SongResult{};
        resultGeneration_ = -1;
    }
    loading_ = false;
    if (result.ok())
        emit loaded(result.song);
    else if (result.status == SongResult::Status::Refused)
        emit refused(result.refusal.key, result.refusal.args);
}
