/*
 * Calls the drawing functions one after another and pairs each image with the file name it is
 * saved under. The list is built anew on each call and holds all its images in memory; saving them
 * is left to the caller, which joins each name to its output folder.
 */
#include "pictures.h"

namespace imagegen {

QVector<Picture> pngPictures() {
    // Each pad shape is listed twice with only the fill changed, so up.png and bg_up.png share one
    // outline. Names must stay distinct, or a later picture would overwrite an earlier one.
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

}  // namespace imagegen
