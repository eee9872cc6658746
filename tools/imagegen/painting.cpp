/*
 * Supplies the canvas, pen, arrow and robot drawing steps that the picture functions are built
 * from. A picture is painted on a premultiplied canvas from newCanvas() and converted by
 * finished() at the end. The arrow functions draw with the pen the caller has set and all end in
 * drawArrowHead(), while drawRobotLines() sets its own pen and restores the painter's state
 * afterwards.
 */
#include "painting.h"

#include <QPainterPath>
#include <QtMath>

namespace imagegen {

QImage newCanvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it has to be cleared.
    image.fill(Qt::transparent);
    return image;
}

QImage finished(const QImage& canvas) { return canvas.convertToFormat(QImage::Format_ARGB32); }

void prepare(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QPen roundPen(const QColor& color, qreal width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

static QPointF unit(QPointF v) {
    const qreal length = qSqrt(v.x() * v.x() + v.y() * v.y());
    // A zero vector has no direction and would divide by zero; it is taken as pointing right.
    return length > 0 ? v / length : QPointF(1, 0);
}

void drawArrowHead(QPainter& painter, QPointF tip, QPointF direction, qreal size) {
    const QPointF d = unit(direction);
    const QPointF n(-d.y(), d.x());
    // A head of about 80 degrees reads as an arrow even when the picture is drawn small.
    const QPointF back = tip - d * size;
    QPainterPath head;
    // With size 20 and direction (1, 0) the chevron's ends lie 20 behind the tip and 17 to either
    // side.
    head.moveTo(back + n * size * 0.85);
    head.lineTo(tip);
    head.lineTo(back - n * size * 0.85);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(head);
    painter.restore();
}

void drawArrow(QPainter& painter, QPointF tail, QPointF tip, qreal headSize) {
    painter.drawLine(tail, tip);
    drawArrowHead(painter, tip, tip - tail, headSize);
}

static QPointF ellipsePoint(const QRectF& e, qreal deg) {
    const qreal t = qDegreesToRadians(deg);
    // Screen y grows downward, so the sine is subtracted: 90 degrees gives the top of the ellipse.
    return QPointF(e.center().x() + e.width() / 2 * qCos(t), e.center().y() - e.height() / 2 * qSin(t));
}

// Direction of travel along the ellipse when the angle grows.
static QPointF ellipseTangent(const QRectF& e, qreal deg) {
    const qreal t = qDegreesToRadians(deg);
    return QPointF(-e.width() / 2 * qSin(t), -e.height() / 2 * qCos(t));
}

void drawArcArrow(QPainter& painter, const QRectF& ellipse, qreal startDeg, qreal spanDeg, qreal headSize,
                  bool bothEnds) {
    QPainterPath arc;
    arc.arcMoveTo(ellipse, startDeg);
    arc.arcTo(ellipse, startDeg, spanDeg);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arc);
    painter.restore();
    // A negative span runs clockwise, against the tangent, so the head is turned round: start 68
    // with span -46 ends at 22, pointing down and right.
    const qreal sign = spanDeg >= 0 ? 1 : -1;
    const qreal endDeg = startDeg + spanDeg;
    drawArrowHead(painter, ellipsePoint(ellipse, endDeg), ellipseTangent(ellipse, endDeg) * sign, headSize);
    if (bothEnds) {
        drawArrowHead(painter, ellipsePoint(ellipse, startDeg), ellipseTangent(ellipse, startDeg) * -sign,
                      headSize);
    }
}

void drawRobotLines(QPainter& painter, const QRectF& box, const QColor& color, qreal strokeUnits,
                    qreal minStrokePx) {
    painter.save();
    painter.translate(box.topLeft());
    const qreal scale = box.width() / 100.0;
    painter.scale(scale, scale);
    // The pen is scaled with the box, so the pixel minimum is converted to box units: a box 11.2
    // pixels wide has scale 0.112, and a minimum of 1.4 pixels becomes 12.5 units.
    const qreal stroke = qMax(strokeUnits, minStrokePx / scale);
    painter.setPen(roundPen(color, stroke));
    painter.setBrush(Qt::NoBrush);

    // Legs first, so that the body outline closes cleanly over their roots.
    const QPointF legs[3][3] = {
        {{37, 35}, {23, 27}, {13, 11}},
        {{37, 50}, {20, 50}, {7, 61}},
        {{37, 65}, {23, 73}, {13, 89}},
    };
    for (const auto& leg : legs) {
        for (int side = 0; side < 2; ++side) {
            QPainterPath path;
            for (int i = 0; i < 3; ++i) {
                // The right leg mirrors the left about x = 50, so 13 becomes 87.
                const QPointF p = side == 0 ? leg[i] : QPointF(100 - leg[i].x(), leg[i].y());
                if (i == 0) {
                    path.moveTo(p);
                } else {
                    path.lineTo(p);
                }
            }
            painter.drawPath(path);
        }
    }

    const QPolygonF body({{50, 17}, {63, 27}, {63, 73}, {50, 83}, {37, 73}, {37, 27}});
    painter.drawPolygon(body);

    // Two sensor eyes tell the head from the tail.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // Eyes grow with heavy lines: a stroke of 3 keeps 2.6, one of 12.5 gives 7.5.
    const qreal eye = qMax(2.6, stroke * 0.6);
    painter.drawEllipse(QPointF(45, 31), eye, eye);
    painter.drawEllipse(QPointF(55, 31), eye, eye);
    painter.restore();
}

}  // namespace imagegen
