#pragma once
// A contact sheet of a list: every row's pose drawn from the same fixed camera in a grid of small
// pictures, left to right and top to bottom, with the row's number (from 1, as the editor's table
// counts) and its duration under each. For a lesson handout or a bug report.
#include <QImage>
#include <QSize>
#include <QVector>

#include "kinematics/robotmodel.h"
#include "model/actioninfo.h"

namespace contactsheet {

constexpr int kColumns = 6;
constexpr int kPictureWidth = 240;
constexpr int kPictureHeight = 180;
constexpr int kLabelHeight = 24;
constexpr int kCellHeight = kPictureHeight + kLabelHeight;
// A sheet holds at most this many rows (43 lines of pictures, about 1440 x 8800 pixels, 50 MB
// while drawn); a longer list is drawn up to it.
constexpr int kMaxRows = 256;

// The number of rows a sheet of `rowCount` rows draws.
inline int drawnRows(int rowCount) { return rowCount < kMaxRows ? rowCount : kMaxRows; }
// The sheet's size for a list of `rowCount` rows (empty for none).
QSize sheetSize(int rowCount);

// The sheet of `actions` (a null image for an empty list).
QImage draw(const kinematics::RobotModel& model, const QVector<ActionInfo>& actions);

}  // namespace contactsheet
