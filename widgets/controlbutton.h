#ifndef CONTROLBUTTON_H
#define CONTROLBUTTON_H

#include <QPixmap>
#include <QPushButton>
#include <QString>

// One image button of the direction pad. Its picture gives its fixed size and its click mask, so
// the transparent corners of a ring segment let presses through to the neighbouring button.
class ControlButton : public QPushButton {
    Q_OBJECT

public:
    // `imageName` is a file name under ":/images"; its highlighted partner is "bg_" + imageName.
    ControlButton(const QString& text, const QString& imageName, QWidget* parent = nullptr);

    // Held look: the highlighted picture, whether or not the pointer hovers.
    void setPressedStyle();
    // Normal look: the normal picture, highlighted only while hovered.
    void setNormalStyle();

private:
    QString img;
    QString bgImg;
    QPixmap pix;
};

#endif  // CONTROLBUTTON_H
