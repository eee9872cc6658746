/*
 * Packs several square images into one icon container in memory, then writes it to disk in one go.
 * The images are PNG-encoded first, because the directory at the front has to state each one's
 * length and position. An empty byte array is the failure signal from the packing step to the
 * writing step.
 */
#include "icofile.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

namespace imagegen {

namespace {

void putLe16(QByteArray& out, quint16 v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

// Lowest byte first: 102 becomes 66 00 00 00 in hex.
void putLe32(QByteArray& out, quint32 v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.append(char((v >> shift) & 0xFF));
    }
}

}  // namespace

QByteArray icoBytes(const QVector<QImage>& images) {
    constexpr int kDirSize = 6;
    constexpr int kEntrySize = 16;
    // The directory stores the count in 16 bits.
    if (images.isEmpty() || images.size() > 0xFFFF) {
        return {};
    }
    QVector<QByteArray> encoded;
    for (const QImage& image : images) {
        if (image.width() != image.height() || image.width() < 1 || image.width() > 256) {
            return {};
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG")) {
            return {};
        }
        encoded.append(png);
    }

    QByteArray out;
    putLe16(out, 0);  // reserved
    putLe16(out, 1);  // type: icon
    putLe16(out, quint16(images.size()));
    // The first PNG starts right after the directory: with six images that is 6 + 16 * 6 = 102.
    quint32 offset = quint32(kDirSize + kEntrySize * images.size());
    for (int i = 0; i < images.size(); ++i) {
        const int side = images[i].width();
        // A size byte of 0 stands for 256, which does not fit in a byte.
        out.append(char(side == 256 ? 0 : side));
        out.append(char(side == 256 ? 0 : side));
        out.append(char(0));  // no palette
        out.append(char(0));  // reserved
        putLe16(out, 1);      // colour planes
        putLe16(out, 32);     // bits per pixel
        putLe32(out, quint32(encoded[i].size()));
        putLe32(out, offset);
        offset += quint32(encoded[i].size());
    }
    for (const QByteArray& png : encoded) {
        out.append(png);
    }
    return out;
}

bool writeIcoFile(const QString& path, const QVector<QImage>& images, QString* error) {
    const QByteArray bytes = icoBytes(images);
    if (bytes.isEmpty()) {
        *error = QStringLiteral("icon images must be square, 1 to 256 pixels");
        return false;
    }
    QSaveFile file(path);
    // The data goes to a temporary file that commit() renames over path, so a failed or short
    // write leaves an existing icon as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace imagegen
