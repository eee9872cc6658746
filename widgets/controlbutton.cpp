/*
 * Builds a button from one picture and changes its look by replacing the whole style sheet, so the
 * last style call wins.
 */
#include "widgets/controlbutton.h"

#include <QBitmap>
#include <QCursor>

namespace {

const QString resourcesPath = QStringLiteral(":/images");

const QString textStyle = QStringLiteral(
    "font-family: \"Microsoft YaHei\"; font-size: 12px; font-weight: bold; color: rgb(255, 255, 255);");

}  // namespace

// pix is loaded from img, so img must stay declared before it in the class: members are
// initialised in declaration order.
ControlButton::ControlButton(const QString& text, const QString& imageName, QWidget* parent)
    : QPushButton(text, parent),
      img(resourcesPath + QLatin1Char('/') + imageName),
      bgImg(resourcesPath + QStringLiteral("/bg_") + imageName),
      pix(img) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(pix.size());
    setMask(pix.mask());
    setNormalStyle();
}

void ControlButton::setPressedStyle() {
    setStyleSheet(QStringLiteral("QPushButton { border-image: url(%1); %2 }").arg(bgImg, textStyle));
}

void ControlButton::setNormalStyle() {
    // The hover rule changes the picture only; font and colour still come from the first rule.
    setStyleSheet(QStringLiteral("QPushButton { border-image: url(%1); %2 }"
                                 "QPushButton:hover { border-image: url(%3); }")
                      .arg(img, textStyle, bgImg));
}
