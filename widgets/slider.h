#pragma once
// The servo card's position slider: a white pill with a black bar up to the handle.
#include <QSlider>

class Slider : public QSlider {
    Q_OBJECT
public:
    explicit Slider(QWidget* parent = nullptr);

protected:
    // The slider's handle and bars on the given ground (the rule for the slider itself).
    static QString styleWithGround(const QString& groundRule);
};
