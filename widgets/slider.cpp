/*
 * Joins a rule for the slider's own ground to the shared bar and handle rules; a subclass can pass
 * another ground to the same helper and keep the rest of the look.
 */
#include "widgets/slider.h"

namespace {

// At a height of 20 px the 8 px margins leave a bar 4 px thick. The disabled rules must stay last:
// hover and disabled selectors weigh the same, so the later one wins.
const char* const kHandleAndBars =
    "QSlider::groove:horizontal { border: 0px solid #fff; }"
    "QSlider::sub-page:horizontal { background: rgb(0, 0, 0); border-radius: 2px;"
    " margin-top: 8px; margin-bottom: 8px; margin-left: 3px; }"
    "QSlider::add-page:horizontal { background: rgb(150, 150, 150); border: 0px solid #777;"
    " border-radius: 2px; margin-top: 8px; margin-bottom: 8px; margin-right: 3px; }"
    "QSlider::handle:horizontal { background: rgb(193, 204, 208); width: 14px;"
    " border: 1px solid rgb(255, 255, 255); border-radius: 8px; margin-top: 1px; margin-bottom: 1px; }"
    "QSlider::handle:horizontal:hover { background: rgb(252, 181, 52); width: 14px;"
    " border: 1px solid rgb(255, 255, 255); border-radius: 8px; margin-top: 1px; margin-bottom: 1px; }"
    // A disabled slider (a locked servo's) is drawn faded, its handle without the hover colour.
    "QSlider::sub-page:horizontal:disabled { background: rgb(170, 170, 170); }"
    "QSlider::add-page:horizontal:disabled { background: rgb(215, 215, 215); }"
    "QSlider::handle:horizontal:disabled { background: rgb(228, 232, 234); }";

}  // namespace

Slider::Slider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setSingleStep(1);
    setPageStep(10);
    setStyleSheet(styleWithGround(QStringLiteral("QSlider { background: white; border-radius: 8px; }")));
}

// The ground rule must be complete, braces included, since the texts are simply concatenated.
QString Slider::styleWithGround(const QString& groundRule) {
    return groundRule + QLatin1String(kHandleAndBars);
}
