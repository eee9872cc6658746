#include "ui/picturewarmup.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QPixmapCache>
#include <QThread>
#include <QVector>
#include <mutex>

namespace {

// Each byte of the value as two hex digits, low digit first, in memory order: the form QPixmap
// writes the numbers of its cache key in.
template <typename T>
QString hexOf(T value) {
    static const char digits[] = "0123456789abcdef";
    QString out;
    const auto* c = reinterpret_cast<const unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        out += QLatin1Char(digits[c[i] & 0xf]);
        out += QLatin1Char(digits[(c[i] & 0xf0) >> 4]);
    }
    return out;
}

}  // namespace

// The decoding thread; its pictures are read on the user-interface thread once it has ended.
// Everything it touches is under `lock`, so that the hand-over is one a race detector sees too
// (QThread's own wait is inside a library it does not watch).
class PictureWarmup::Decoder : public QThread {
public:
    explicit Decoder(const QStringList& paths) : paths(paths) {}
    std::mutex lock;
    const QStringList paths;
    QVector<QImage> images;

protected:
    void run() override {
        std::lock_guard<std::mutex> held(lock);
        for (const QString& path : paths) images.append(QImage(path));
    }
};

PictureWarmup* PictureWarmup::start(const QStringList& paths, QObject* parent) {
    auto* warmup = new PictureWarmup(parent);
    warmup->decoder = new Decoder(paths);
    connect(warmup->decoder, &QThread::finished, warmup, [warmup] {
        Decoder* d = warmup->decoder;
        {
            std::lock_guard<std::mutex> held(d->lock);
            for (int i = 0; i < d->paths.size(); ++i) {
                // A picture the window already loaded itself meanwhile is left as it is.
                QPixmap cached;
                if (d->images.at(i).isNull() || QPixmapCache::find(cacheKey(d->paths.at(i)), &cached))
                    continue;
                QPixmapCache::insert(cacheKey(d->paths.at(i)), QPixmap::fromImage(d->images.at(i)));
            }
            d->images.clear();
        }
        emit warmup->ready();
    });
    // Below the user-interface thread, so that the window's own work goes first.
    warmup->decoder->start(QThread::LowPriority);
    return warmup;
}

PictureWarmup::PictureWarmup(QObject* parent) : QObject(parent) {}

PictureWarmup::~PictureWarmup() {
    if (!decoder) return;
    decoder->wait();
    {
        std::lock_guard<std::mutex> held(decoder->lock);
        decoder->images.clear();
    }
    delete decoder;
}

QString PictureWarmup::cacheKey(const QString& path) {
    const QFileInfo info(path);
    return QLatin1String("qt_pixmap") + info.absoluteFilePath() +
           hexOf<uint>(uint(info.lastModified().toSecsSinceEpoch())) + hexOf<quint64>(quint64(info.size())) +
           hexOf<uint>(0);  // a raster picture (QPlatformPixmap::PixmapType)
}
