#include "widgets/controljoystickview.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>

#include "widgets/logging.h"

ControlJoyStickView::ControlJoyStickView(QWidget* parent)
    : QWidget(parent), joystick_center(widthValue / 2, widthValue / 2), pointer_position(joystick_center) {
    setWindowTitle(QStringLiteral("游戏摇杆"));
    setGeometry(0, 0, widthValue, widthValue);
    // Focus on click and Tab, but no key handling: keys must still reach the main window.
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QStringLiteral("background-color: #6178ae;"));
}

JoystickDisc ControlJoyStickView::disc() const { return JoystickDisc(joystick_center, joystick_radius); }

bool ControlJoyStickView::is_inside_joystick(const QPoint& point) const { return disc().contains(point); }

double ControlJoyStickView::get_distance(const QPoint& point) const { return disc().distance(point); }

int ControlJoyStickView::calc_degree(int coordinate) const { return disc().axisValue(coordinate, maxValue); }

void ControlJoyStickView::setKnob(const QPoint& knob) {
    // Another input (a game controller) placed the knob: show it and report it as a drag would,
    // so the window's handlers see one kind of input whichever device moved the knob.
    pointer_position = disc().contains(knob) ? knob : disc().rimPoint(knob);
    emitKnobValues();
    update();
}

void ControlJoyStickView::traceKnob() const {
    qCDebug(lcWidgets) << "x:" << pointer_position.x();
    qCDebug(lcWidgets) << "y:" << pointer_position.y();
}

void ControlJoyStickView::emitKnobValues() {
    const QPair<int, int> v = disc().values(pointer_position, maxValue);
    emit pitchRollSignal(v.first, v.second);
}

void ControlJoyStickView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The circles keep the painter's initial pen (the widget's text colour) as their outline.
    painter.setBrush(QColor(110, 118, 139));
    painter.drawEllipse(joystick_center, joystick_radius, joystick_radius);
    painter.setBrush(QColor(244, 160, 27));
    painter.drawEllipse(pointer_position, pointer_radius, pointer_radius);

    // Drawn last on purpose: the cross stays visible over the knob.
    painter.setPen(QPen(QColor(254, 254, 254), 1, Qt::SolidLine));
    const int from = widthValue / 2 - joystick_radius;
    const int to = widthValue / 2 + joystick_radius;
    painter.drawLine(from, joystick_center.y(), to, joystick_center.y());
    painter.drawLine(joystick_center.x(), from, joystick_center.x(), to);
}

void ControlJoyStickView::mousePressEvent(QMouseEvent* event) {
    // Accepted even outside the base, so that the drag that follows still reaches this widget.
    event->accept();
    if (!is_inside_joystick(event->pos())) return;
    pointer_position = event->pos();
    traceKnob();
    emitKnobValues();
    update();
}

void ControlJoyStickView::mouseMoveEvent(QMouseEvent* event) {
    if (is_inside_joystick(event->pos())) {
        pointer_position = event->pos();
        traceKnob();
    } else {
        pointer_position = disc().rimPoint(event->pos());
    }
    emitKnobValues();
    update();
}

void ControlJoyStickView::mouseReleaseEvent(QMouseEvent*) {
    pointer_position = joystick_center;
    emitKnobValues();
    update();
}
