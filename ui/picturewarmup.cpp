#include "ui/picturewarmup.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPixmapCache>
#include <QThread>
#include <QVector>
#include <mutex>
#include <utility>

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
    Decoder(const QVector<Picture>& pictures, qreal pixelRatio)
        : pictures(pictures), pixelRatio(pixelRatio) {}
    std::mutex lock;
    const QVector<Picture> pictures;
    const qreal pixelRatio;
    QVector<QImage> images;

protected:
    void run() override {
        std::lock_guard<std::mutex> held(lock);
        for (const Picture& picture : pictures) images.append(shownImage(picture));
    }

private:
    QImage shownImage(const Picture& picture) const {
        QImage image(picture.path);
        const QSize size = picture.shown * pixelRatio;
        if (image.isNull() || !size.isValid() || size == image.size()) return image;
        // A label scales the picture as its pixmap holds it, with or without alpha: scaled here in
        // that form, the pixels are the label's own, and the pixmap takes the image without a copy.
        image.convertTo(hasAlphaPixels(image) ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    static bool hasAlphaPixels(const QImage& image) {
        if (!image.hasAlphaChannel()) return false;
        const QImage argb =
            image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            for (int x = 0; x < argb.width(); ++x)
                if (qAlpha(line[x]) != 255) return true;
        }
        return false;
    }
};

PictureWarmup* PictureWarmup::start(const QStringList& paths, QObject* parent) {
    QVector<Picture> pictures;
    for (const QString& path : paths) pictures.append({path, QSize()});
    return start(pictures, parent);
}

PictureWarmup* PictureWarmup::start(const QVector<Picture>& pictures, QObject* parent) {
    auto* warmup = new PictureWarmup(parent);
    warmup->decoder = new Decoder(pictures, qApp->devicePixelRatio());
    connect(warmup->decoder, &QThread::finished, warmup, [warmup] {
        Decoder* d = warmup->decoder;
        {
            std::lock_guard<std::mutex> held(d->lock);
            for (int i = 0; i < d->pictures.size(); ++i) {
                // A picture the window already loaded itself meanwhile is left as it is.
                const QString key = cacheKey(d->pictures.at(i).path);
                QPixmap cached;
                if (d->images.at(i).isNull() || QPixmapCache::find(key, &cached)) continue;
                QPixmapCache::insert(key, QPixmap::fromImage(std::move(d->images[i])));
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
