#pragma once
// Drawing helpers shared by the picture generator: transparent canvases, arrows in line-art style
// and the robot's top-view line drawing that the logo and the help pictures share.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>

namespace imagegen {

// A fully transparent canvas. Painting happens premultiplied, which keeps anti-aliased edges exact.
QImage newCanvas(int width, int height);

// The form every picture is saved in: straight (non-premultiplied) ARGB32, so the PNG keeps alpha.
QImage finished(const QImage& canvas);

// A painter with anti-aliasing and smooth transforms switched on.
void prepare(QPainter& painter);

QPen roundPen(const QColor& color, qreal width);

// An open chevron head at tip, pointing along direction (which need not be normalised).
void drawArrowHead(QPainter& painter, QPointF tip, QPointF direction, qreal size);

// A straight arrow from tail to tip with an open head; both ends round.
void drawArrow(QPainter& painter, QPointF tail, QPointF tip, qreal headSize);

// An arrow along an ellipse arc, angles in degrees counter-clockwise from 3 o'clock (as QPainterPath
// takes them). The head sits at the end the span runs to; with bothEnds, at the start as well.
void drawArcArrow(QPainter& painter, const QRectF& ellipse, qreal startDeg, qreal spanDeg, qreal headSize,
                  bool bothEnds);

// The robot seen from above, head up, as a line drawing in a square box. strokeUnits is the line
// width in hundredths of the box; minStrokePx keeps small icons legible.
void drawRobotLines(QPainter& painter, const QRectF& box, const QColor& color, qreal strokeUnits,
                    qreal minStrokePx);

}  // namespace imagegen
