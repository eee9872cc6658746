/*
 * Puts off decoding a label's picture until the label's first Show event, caught by an event
 * filter that load() removes again, so that it loads once.
 */
#include "ui/shownpicture.h"

#include <QEvent>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

ShownPicture* ShownPicture::attach(QLabel* label, const QString& name) {
    auto* picture = new ShownPicture(label, name);
    // A label already on screen may get no further Show event.
    if (label->isVisible()) picture->load();
    return picture;
}

QString ShownPicture::bestPath(const QString& name, const QSize& shownSize) {
    const QString copy = QStringLiteral(":/images/shown/") + name;
    // Only the header is read here; a copy of another size (another display scale) is no use.
    if (QFile::exists(copy) && QImageReader(copy).size() == shownSize) return copy;
    return QStringLiteral(":/images/") + name;
}

ShownPicture::ShownPicture(QLabel* label, const QString& name) : QObject(label), label(label), name(name) {
    label->installEventFilter(this);
}

bool ShownPicture::eventFilter(QObject* watched, QEvent* event) {
    if (watched == label && event->type() == QEvent::Show) load();
    // False lets the label handle its event as usual.
    return false;
}

void ShownPicture::load() {
    label->removeEventFilter(this);
    // A picture set by other code in the meantime is kept.
    if (!label->pixmap(Qt::ReturnByValue).isNull()) return;
    const qreal ratio = label->devicePixelRatioF();
    // In device pixels: a 100 by 50 label at ratio 2 asks for 200 by 100.
    const QSize shown = label->hasScaledContents() ? label->size() * ratio : QSize();
    QPixmap pixmap(bestPath(name, shown));
    label->setPixmap(pixmap);
}
