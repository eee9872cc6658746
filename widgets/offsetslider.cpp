/*
 * Replaces the style sheet with one that styleWithGround builds from a transparent ground.
 */
#include "widgets/offsetslider.h"

OffsetSlider::OffsetSlider(QWidget* parent) : Slider(parent) {
    setPageStep(1);
    setStyleSheet(styleWithGround(QStringLiteral("QSlider { background: transparent; }")));
}
