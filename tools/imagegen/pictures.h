#pragma once
// Every picture the program compiles in, each drawn from scratch at its own pixel size.
#include <QColor>
#include <QImage>
#include <QString>
#include <QVector>

namespace imagegen {

// Fill colours of the direction pad: normal look and held or hovered look.
inline const QColor kPadNormal(110, 118, 139);
inline const QColor kPadHighlight(132, 151, 198);

enum class PadDirection { Up, Down, Left, Right };

// Direction pad: the centre disc (90 x 90) and the four ring segments, each cut to its button's
// rectangle in the 260 x 260 pad so that its alpha works as the button's click mask.
QImage padCenter(const QColor& fill);
QImage padSegment(PadDirection direction, const QColor& fill);

// Title-bar buttons, 30 x 30, white on transparent.
QImage minimiseButton();
QImage maximiseButton();
QImage closeButton();

// Toast pictures, 100 x 100.
QImage successBadge();
QImage errorBadge();
QImage infoBadge();

// Connection state, 150 x 150.
QImage connectedLamp();
QImage disconnectedLamp();

// Online-run button faces, 120 x 120.
QImage playOnline();
QImage pauseOnline();

// Game controller shown in the status group, 100 x 100, white with the buttons cut out.
QImage gamepad();

QImage comboArrow();  // 21 x 23, white, pointing down
QImage rowMarker();   // 23 x 21, black, pointing right

QImage robotTopView();  // 1200 x 606, head toward the lower edge
QImage walkHelp();      // 512 x 512 each, light line art for a dark page
QImage shiftHelp();
QImage rotateHelp();
QImage legHelp();

QImage logo();                // 50 x 50, white
QImage windowIcon(int size);  // dark grey, any square size
inline const int kIconSizes[] = {256, 128, 96, 48, 32, 16};

struct Picture {
    QString fileName;
    QImage image;
};

// The PNG pictures, under the file names the program looks them up by.
QVector<Picture> pngPictures();

// The pictures that labels show smaller than drawn, at the size shown (under "shown/").
QVector<Picture> shownCopies();

}  // namespace imagegen
