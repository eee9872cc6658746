#pragma once
// The servo card's position spin box: a spin box for real numbers shown without decimals, so that
// it holds whole numbers, with its text centred.
#include <QDoubleSpinBox>

class SpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit SpinBox(QWidget* parent = nullptr);

    bool isPressed() const { return pressed; }

signals:
    // Editing finished, or the value moved while the mouse holds the spin box (an arrow clicked or
    // held down).
    void valueNeedChange();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void emitWhilePressed();

    bool pressed = false;
};
