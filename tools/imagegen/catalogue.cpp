/*
 * Lists the generator's PNG pictures under their file names and derives smaller copies of three of
 * them. pngPictures() draws the whole set on each call; shownCopies() calls it, picks its entries
 * by file name and passes each through an in-memory PNG before scaling. The two lists share file
 * names, so the caller has to keep their output in separate folders.
 */
#include <QBuffer>

#include "pictures.h"

namespace imagegen {

QVector<Picture> pngPictures() {
    return {
        {"icon.png", logo()},
        {"mini.png", minimiseButton()},
        {"normal.png", maximiseButton()},
        {"close.png", closeButton()},
        {"connect.png", connectedLamp()},
        {"disconnect.png", disconnectedLamp()},
        {"c_down.png", comboArrow()},
        {"index.png", rowMarker()},
        {"play-online.png", playOnline()},
        {"pause-online.png", pauseOnline()},
        {"robot.png", robotTopView()},
        {"pic1.png", walkHelp()},
        {"pic2.png", shiftHelp()},
        {"pic3.png", rotateHelp()},
        {"pic4.png", legHelp()},
        {"success.png", successBadge()},
        {"error.png", errorBadge()},
        {"info.png", infoBadge()},
        {"gamepad.png", gamepad()},
        {"center.png", padCenter(kPadNormal)},
        {"bg_center.png", padCenter(kPadHighlight)},
        {"up.png", padSegment(PadDirection::Up, kPadNormal)},
        {"bg_up.png", padSegment(PadDirection::Up, kPadHighlight)},
        {"down.png", padSegment(PadDirection::Down, kPadNormal)},
        {"bg_down.png", padSegment(PadDirection::Down, kPadHighlight)},
        {"left.png", padSegment(PadDirection::Left, kPadNormal)},
        {"bg_left.png", padSegment(PadDirection::Left, kPadHighlight)},
        {"right.png", padSegment(PadDirection::Right, kPadNormal)},
        {"bg_right.png", padSegment(PadDirection::Right, kPadHighlight)},
    };
}

// The result follows the order of the table below, and a table name that matches no catalogue
// entry simply yields no copy.
QVector<Picture> shownCopies() {
    struct Shown {
        const char* name;
        QSize size;
    };
    // The main window's help labels (app/mainwindow.ui).
    const Shown shown[] = {{"pic1.png", {400, 400}}, {"pic2.png", {300, 300}}, {"pic3.png", {300, 300}}};
    QVector<Picture> copies;
    // Drawn once, outside the loops, because each call paints every picture again.
    const QVector<Picture> all = pngPictures();
    for (const Shown& s : shown) {
        for (const Picture& p : all) {
            if (p.fileName != QLatin1String(s.name)) continue;
            // From the pixels the program reads back out of the PNG file; a label scales them
            // premultiplied and smoothly.
            QByteArray bytes;
            // The buffer writes straight into bytes, which is declared first and therefore
            // outlives it.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            p.image.save(&buffer, "PNG");
            const QImage read = QImage::fromData(bytes, "PNG");
            // pic1.png, drawn at 512 x 512, becomes 400 x 400 here. Ignoring the aspect ratio
            // distorts nothing, as source and target are both square.
            copies.append({p.fileName, read.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                           .scaled(s.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)});
        }
    }
    return copies;
}

}  // namespace imagegen
