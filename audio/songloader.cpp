#include "audio/songloader.h"

SongLoader::SongLoader(QObject* parent) : QObject(parent) {}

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
            QMetaObject::invokeMethod(
                this,
                [this, generation, permille]() {
                    if (generation == generation_) emit progress(permille);
                },
                Qt::QueuedConnection);
        };
        const SongResult result = analyseSong(path, control);
        QMetaObject::invokeMethod(
            this,
            [this, generation, result]() {
                if (generation != generation_) return;
                loading_ = false;
                if (result.ok())
                    emit loaded(result.song);
                else if (result.status == SongResult::Status::Refused)
                    emit refused(result.refusal.key, result.refusal.args);
            },
            Qt::QueuedConnection);
    });
}
