#pragma once
// Decodes pictures that a window opened later will ask for, on a thread of its own, and hands
// them to Qt's picture cache on the user-interface thread, where that window's form finds them.
// The large picture of the editor otherwise costs its first opening more than a frame.
#include <QObject>
#include <QStringList>

class PictureWarmup : public QObject {
    Q_OBJECT

public:
    // Starts decoding `paths` (":/images/..."); `ready` follows once all are in the cache.
    static PictureWarmup* start(const QStringList& paths, QObject* parent);
    ~PictureWarmup() override;

    // The key under which QPixmap(path) looks for a picture of that file in the cache.
    static QString cacheKey(const QString& path);

signals:
    void ready();

private:
    explicit PictureWarmup(QObject* parent);
    class Decoder;
    Decoder* decoder = nullptr;
};
