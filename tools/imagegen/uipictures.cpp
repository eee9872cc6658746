// The small interface pictures: title-bar buttons, toast badges, connection lamps, the online-run
// button faces and the two little triangles. Glyph strokes are sized for the size each picture is
// shown at (the badges at a quarter, the lamps at a sixth), not for their own pixel size.
#include <QPainterPath>
#include <QRadialGradient>

#include "painting.h"
#include "pictures.h"

namespace imagegen {

namespace {

const QColor kWhite(255, 255, 255);

// A disc filling the square, inset half a pixel so its anti-aliased rim is not cut by the border.
void drawDisc(QPainter& painter, int size, const QColor& fill) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
}

QImage lamp(const QColor& core, const QColor& rim) {
    QImage canvas = newCanvas(150, 150);
    QPainter painter(&canvas);
    prepare(painter);
    drawDisc(painter, 150, rim);
    // A soft highlight toward the upper left keeps the lamp from looking flat at 25 x 25.
    QRadialGradient glow(QPointF(62, 60), 62, QPointF(56, 52));
    glow.setColorAt(0, core.lighter(118));
    glow.setColorAt(1, core);
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(75, 75), 56, 56);
    painter.end();
    return finished(canvas);
}

QImage runFace(const QColor& fill) {
    QImage canvas = newCanvas(120, 120);
    QPainter painter(&canvas);
    prepare(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(2, 2, 116, 116), 22, 22);
    painter.end();
    return canvas;
}

}  // namespace

QImage minimiseButton() {
    QImage canvas = newCanvas(30, 30);
    QPainter painter(&canvas);
    // Pixel-aligned and without anti-aliasing: a two-pixel bar stays crisp at its own size.
    painter.fillRect(QRect(8, 14, 14, 2), kWhite);
    painter.end();
    return finished(canvas);
}

QImage maximiseButton() {
    QImage canvas = newCanvas(30, 30);
    QPainter painter(&canvas);
    painter.fillRect(QRect(8, 8, 14, 2), kWhite);
    painter.fillRect(QRect(8, 20, 14, 2), kWhite);
    painter.fillRect(QRect(8, 10, 2, 10), kWhite);
    painter.fillRect(QRect(20, 10, 2, 10), kWhite);
    painter.end();
    return finished(canvas);
}

QImage closeButton() {
    QImage canvas = newCanvas(30, 30);
    QPainter painter(&canvas);
    prepare(painter);
    painter.setPen(QPen(kWhite, 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(8.5, 8.5), QPointF(21.5, 21.5));
    painter.drawLine(QPointF(21.5, 8.5), QPointF(8.5, 21.5));
    painter.end();
    return finished(canvas);
}

QImage successBadge() {
    QImage canvas = newCanvas(100, 100);
    QPainter painter(&canvas);
    prepare(painter);
    drawDisc(painter, 100, QColor(0x52, 0xC4, 0x1A));
    painter.setPen(roundPen(kWhite, 10));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({{29, 51}, {44, 66}, {72, 37}}));
    painter.end();
    return finished(canvas);
}

QImage errorBadge() {
    QImage canvas = newCanvas(100, 100);
    QPainter painter(&canvas);
    prepare(painter);
    drawDisc(painter, 100, QColor(0xF5, 0x22, 0x2D));
    painter.setPen(roundPen(kWhite, 10));
    painter.drawLine(QPointF(34, 34), QPointF(66, 66));
    painter.drawLine(QPointF(66, 34), QPointF(34, 66));
    painter.end();
    return finished(canvas);
}

QImage infoBadge() {
    QImage canvas = newCanvas(100, 100);
    QPainter painter(&canvas);
    prepare(painter);
    drawDisc(painter, 100, QColor(0x18, 0x90, 0xFF));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kWhite);
    painter.drawEllipse(QPointF(50, 28), 7, 7);
    painter.drawRoundedRect(QRectF(44, 42, 12, 35), 6, 6);
    painter.end();
    return finished(canvas);
}

QImage connectedLamp() { return lamp(QColor(0x52, 0xC4, 0x1A), QColor(0xB7, 0xEB, 0x8F)); }

QImage disconnectedLamp() { return lamp(QColor(0xF5, 0x22, 0x2D), QColor(0xFF, 0xA3, 0x9E)); }

QImage playOnline() {
    QImage canvas = runFace(QColor(0xFC, 0xB5, 0x34));
    QPainter painter(&canvas);
    prepare(painter);
    // The triangle's centroid, not its box, sits on the centre, so it looks centred.
    painter.setPen(roundPen(kWhite, 8));
    painter.setBrush(kWhite);
    painter.drawPolygon(QPolygonF({{48, 38}, {48, 82}, {84, 60}}));
    painter.end();
    return finished(canvas);
}

QImage pauseOnline() {
    QImage canvas = runFace(QColor(0xF3, 0x98, 0x00));
    QPainter painter(&canvas);
    prepare(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kWhite);
    painter.drawRoundedRect(QRectF(40, 40, 40, 40), 6, 6);
    painter.end();
    return finished(canvas);
}

QImage comboArrow() {
    QImage canvas = newCanvas(21, 23);
    QPainter painter(&canvas);
    prepare(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kWhite);
    painter.drawPolygon(QPolygonF({{2, 7}, {19, 7}, {10.5, 17}}));
    painter.end();
    return finished(canvas);
}

QImage rowMarker() {
    QImage canvas = newCanvas(23, 21);
    QPainter painter(&canvas);
    prepare(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0));
    painter.drawPolygon(QPolygonF({{6, 2}, {6, 19}, {19, 10.5}}));
    painter.end();
    return finished(canvas);
}

}  // namespace imagegen

namespace imagegen {

QImage gamepad() {
    QImage canvas = newCanvas(100, 100);
    QPainter painter(&canvas);
    prepare(painter);
    // The body: a wide bar with two grips hanging from its ends.
    QPainterPath body;
    body.addRoundedRect(QRectF(8, 26, 84, 40), 20, 20);
    body.addEllipse(QRectF(6, 40, 30, 42));
    body.addEllipse(QRectF(64, 40, 30, 42));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kWhite);
    painter.drawPath(body.simplified());
    // Cut out the cross, the four buttons and the two sticks, so the page shows through them at
    // the small size the status group draws the picture.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setBrush(Qt::black);
    painter.drawRect(QRectF(16, 42, 18, 6));
    painter.drawRect(QRectF(22, 36, 6, 18));
    for (const QPointF& c : {QPointF(74, 36), QPointF(74, 54), QPointF(65, 45), QPointF(83, 45)})
        painter.drawEllipse(c, 4, 4);
    painter.drawEllipse(QPointF(38, 60), 6, 6);
    painter.drawEllipse(QPointF(62, 60), 6, 6);
    painter.end();
    return finished(canvas);
}

}  // namespace imagegen
