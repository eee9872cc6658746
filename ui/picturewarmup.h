#pragma once
// Decodes pictures that a window opened later will ask for, on a thread of its own, and hands
// them to Qt's picture cache on the user-interface thread, where that window's form finds them.
// The large picture of the editor otherwise costs its first opening more than a frame.
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QVector>

class PictureWarmup : public QObject {
    Q_OBJECT

public:
    // A picture and the size a label with scaled contents shows it at: decoded at that size
    // (times the screen's pixel ratio), the full picture is never held.
    struct Picture {
        QString path;
        QSize shown;
    };
    // Starts decoding `paths` (":/images/..."); `ready` follows once all are in the cache.
    static PictureWarmup* start(const QStringList& paths, QObject* parent);
    static PictureWarmup* start(const QVector<Picture>& pictures, QObject* parent);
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
