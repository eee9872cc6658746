// The direction pad's pictures. The pad is 260 x 260 around (130, 130); each arrow button shows the
// part of one ring that lies in its rectangle. The segments' corners are rounded by building the
// shape eroded by kCornerRadius and drawing it with a pen of twice that width: with these radii the
// rounded segments fit their rectangles whole, so no edge is cut straight by the button border.
#include <QPainterPath>
#include <QRect>
#include <QtMath>

#include "painting.h"
#include "pictures.h"

namespace imagegen {

namespace {

constexpr qreal kPadCentre = 130;
constexpr qreal kInnerRadius = 52;
constexpr qreal kOuterRadius = 129;
constexpr qreal kHalfSpanDeg = 42.5;  // 85 degrees per segment leaves a 5 degree gap between them
constexpr qreal kCornerRadius = 6;

struct SegmentPlace {
    qreal directionDeg;  // counter-clockwise from 3 o'clock, screen y up
    QRect button;        // rectangle of the button in the pad
};

SegmentPlace placeOf(PadDirection direction) {
    switch (direction) {
        case PadDirection::Up:
            return {90, QRect(44, 0, 171, 90)};
        case PadDirection::Down:
            return {270, QRect(44, 170, 171, 90)};
        case PadDirection::Left:
            return {180, QRect(0, 44, 90, 171)};
        case PadDirection::Right:
            break;
    }
    return {0, QRect(170, 44, 90, 171)};
}

// The segment shrunk by kCornerRadius on every side: arcs of the smaller and larger circle joined
// by lines parallel to the segment's radial edges, at distance kCornerRadius inside them.
QPainterPath erodedSegment(qreal directionDeg) {
    const QPointF c(kPadCentre, kPadCentre);
    const qreal rOut = kOuterRadius - kCornerRadius;
    const qreal rIn = kInnerRadius + kCornerRadius;
    const qreal insetOut = qRadiansToDegrees(qAsin(kCornerRadius / rOut));
    const qreal insetIn = qRadiansToDegrees(qAsin(kCornerRadius / rIn));
    const QRectF outer(c.x() - rOut, c.y() - rOut, 2 * rOut, 2 * rOut);
    const QRectF inner(c.x() - rIn, c.y() - rIn, 2 * rIn, 2 * rIn);
    const qreal startOut = directionDeg - kHalfSpanDeg + insetOut;
    const qreal endOut = directionDeg + kHalfSpanDeg - insetOut;
    const qreal startIn = directionDeg - kHalfSpanDeg + insetIn;
    const qreal endIn = directionDeg + kHalfSpanDeg - insetIn;

    QPainterPath path;
    path.arcMoveTo(outer, startOut);
    path.arcTo(outer, startOut, endOut - startOut);
    QPainterPath innerArc;
    innerArc.arcMoveTo(inner, endIn);
    path.lineTo(innerArc.currentPosition());
    path.arcTo(inner, endIn, startIn - endIn);
    path.closeSubpath();
    return path;
}

}  // namespace

QImage padCenter(const QColor& fill) {
    QImage canvas = newCanvas(90, 90);
    QPainter painter(&canvas);
    prepare(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(0, 0, 90, 90));
    painter.end();
    return finished(canvas);
}

QImage padSegment(PadDirection direction, const QColor& fill) {
    const SegmentPlace place = placeOf(direction);
    QImage canvas = newCanvas(place.button.width(), place.button.height());
    QPainter painter(&canvas);
    prepare(painter);
    painter.translate(-place.button.topLeft());
    painter.setPen(roundPen(fill, 2 * kCornerRadius));
    painter.setBrush(fill);
    painter.drawPath(erodedSegment(place.directionDeg));
    painter.end();
    return finished(canvas);
}

}  // namespace imagegen
