#ifndef CONTROLJOYSTICKVIEW_H
#define CONTROLJOYSTICKVIEW_H

#include <QPoint>
#include <QWidget>

#include "joystick/joystickdisc.h"

// On-screen joystick: a round base with a knob that follows the mouse while a button is held and
// reports its deflection as (horizontal, vertical) whole numbers in [-maxValue, maxValue].
// It knows nothing of the robot; each user decides what the two values mean.
class ControlJoyStickView : public QWidget {
    Q_OBJECT

public:
    explicit ControlJoyStickView(QWidget* parent = nullptr);

    // Largest magnitude of an emitted value; applies from the next emission.
    int maxValue = 50;

    bool is_inside_joystick(const QPoint& point) const;
    double get_distance(const QPoint& point) const;
    // The value of one axis for a knob coordinate: +maxValue at the top/left rim, -maxValue at
    // the bottom/right rim. Truncates toward zero, so it is one pixel asymmetric about the centre.
    int calc_degree(int coordinate) const;

    QPoint pointerPosition() const { return pointer_position; }
    // Places the knob from another input and reports it like a drag; a point beyond the rim
    // puts the knob on the rim. The centre reports (0, 0), as a release does.
    void setKnob(const QPoint& knob);

signals:
    void pitchRollSignal(int, int);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    JoystickDisc disc() const;
    void traceKnob() const;
    void emitKnobValues();

    int widthValue = 250;
    QPoint joystick_center;
    int joystick_radius = 100;
    int pointer_radius = 10;
    QPoint pointer_position;
};

#endif  // CONTROLJOYSTICKVIEW_H
