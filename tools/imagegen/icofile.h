#pragma once
// Writes a Windows icon file holding several sizes of one picture. Qt's own ICO writer cannot be
// relied on to store more than one image, so the container is written here.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>

namespace imagegen {

// The icon file's bytes: the directory, then each image PNG-compressed, in the order given.
// Images must be square, 1 to 256 pixels. Returns an empty array if one is not.
QByteArray icoBytes(const QVector<QImage>& images);

// Writes icoBytes(images) to path; false if the images are unfit or the file cannot be written.
bool writeIcoFile(const QString& path, const QVector<QImage>& images, QString* error);

}  // namespace imagegen
