#include "widgets/spinbox.h"

SpinBox::SpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
    setDecimals(0);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(
        QStringLiteral("QDoubleSpinBox { background: rgb(255, 255, 255); border-radius: 0px;"
                       " font-family: \"Microsoft YaHei\"; font-size: 13px; }"));
    connect(this, &QAbstractSpinBox::editingFinished, this, &SpinBox::valueNeedChange);
    connect(this, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &SpinBox::emitWhilePressed);
}

void SpinBox::emitWhilePressed() {
    if (pressed) emit valueNeedChange();
}

void SpinBox::mousePressEvent(QMouseEvent* event) {
    // Set before the base class runs: a press on an arrow steps the value inside that call.
    pressed = true;
    QDoubleSpinBox::mousePressEvent(event);
}

void SpinBox::mouseReleaseEvent(QMouseEvent* event) {
    pressed = false;
    QDoubleSpinBox::mouseReleaseEvent(event);
}
