#include "widgets/padlockbutton.h"

#include <QPainter>
#include <QPainterPath>

PadlockButton::PadlockButton(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // A click must not take the focus from the field being typed into.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

void PadlockButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(1.5, 1.0, -1.5, -1.0);
    const QColor ink = isChecked() ? QColor(30, 30, 40) : QColor(0, 0, 0, underMouse() ? 170 : 90);
    // The body in the lower half, the shackle above it: closed on the right, or lifted open.
    const QRectF body(area.left(), area.top() + area.height() * 0.45, area.width(), area.height() * 0.55);
    const qreal shackleWidth = area.width() * 0.6;
    const qreal lift = isChecked() ? 0.0 : area.height() * 0.15;
    QRectF shackle(area.center().x() - shackleWidth / 2, area.top() - lift, shackleWidth,
                   area.height() * 0.8);
    QPen pen(ink, 1.6);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(shackle.left(), body.top());
    arc.lineTo(shackle.left(), shackle.top() + shackleWidth / 2);
    arc.arcTo(QRectF(shackle.left(), shackle.top(), shackleWidth, shackleWidth), 180, -180);
    if (isChecked()) arc.lineTo(shackle.right(), body.top());
    painter.drawPath(arc);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? ink : QColor(255, 255, 255, 200));
    if (!isChecked()) painter.setPen(QPen(ink, 1.2));
    painter.drawRoundedRect(body, 1.5, 1.5);
}
