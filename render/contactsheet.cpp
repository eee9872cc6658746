/*
 * Lays a list's poses out as a grid of small pictures on one image. The size comes from the same
 * row limit as the drawing loop, so each cell falls inside the sheet. Each row is solved into a
 * pose, painted, then labelled beneath.
 */
#include "render/contactsheet.h"

#include <QFont>
#include <QPainter>

#include "kinematics/forwardkinematics.h"
#include "render/robotpainter.h"

namespace contactsheet {

namespace {
const QColor kLabelBackground(30, 31, 42);
const QColor kLabelText(224, 228, 238);
const QColor kGap(20, 21, 30);
}  // namespace

QSize sheetSize(int rowCount) {
    const int drawn = drawnRows(rowCount);
    if (drawn <= 0) return {};
    const int columns = drawn < kColumns ? drawn : kColumns;
    // Rounds up so a part-filled last line gets its full height: 7 rows give (7 + 5) / 6 = 2
    // lines, 6 rows give 1.
    const int lines = (drawn + kColumns - 1) / kColumns;
    return {columns * kPictureWidth, lines * kCellHeight};
}

QImage draw(const kinematics::RobotModel& model, const QVector<ActionInfo>& actions) {
    const QSize size = sheetSize(actions.size());
    if (size.isEmpty()) return {};
    QImage sheet(size, QImage::Format_RGB32);
    // A new QImage starts with uninitialised pixels; this colour also stays visible in unused
    // cells of the last line.
    sheet.fill(kGap);
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    const int drawn = drawnRows(actions.size());
    for (int row = 0; row < drawn; ++row) {
        const QPoint at((row % kColumns) * kPictureWidth, (row / kColumns) * kCellHeight);
        // A pixel's gap to the right and below keeps neighbouring pictures apart.
        const QRectF picture(at, QSizeF(kPictureWidth - 1, kPictureHeight));
        const kinematics::BodyPose pose =
            kinematics::solve(model, kinematics::toPositions(actions[row].servoPos));
        // The view's initial camera, looking at the middle of the body wherever it stands.
        Camera camera = Camera::initial();
        camera.setTarget({0, 0, pose.bodyHeight * 0.6});
        robotpainter::paint(painter, picture, model, pose, camera);
        const QRectF label(at.x(), at.y() + kPictureHeight, kPictureWidth - 1, kLabelHeight - 1);
        // paint() restores the painter's state, so its clip to the picture does not cut off this
        // strip.
        painter.fillRect(label, kLabelBackground);
        painter.setPen(kLabelText);
        painter.drawText(label.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         QStringLiteral("#%1").arg(row + 1));
        painter.drawText(label.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignRight,
                         QStringLiteral("%1 ms").arg(actions[row].duration));
    }
    return sheet;
}

}  // namespace contactsheet
