#pragma once
// The servo card's offset slider: the position slider's looks on a transparent ground, and a page
// step of 1 since offsets are fine corrections.
#include "widgets/slider.h"

class OffsetSlider : public Slider {
    Q_OBJECT
public:
    explicit OffsetSlider(QWidget* parent = nullptr);
};
