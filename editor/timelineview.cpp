/*
 * Draws the actions as blocks along the shared axis and turns mouse, wheel and keys into selection
 * changes, axis requests and duration edits. The row ends are a copy worked out from the document:
 * listChanged rebuilds them after each change to the list, while a drag shifts them directly and
 * leaves the document alone until release emits durationDragged. Painting and hit testing both
 * read these ends, so they agree during a drag. The axis is never set here; a wished-for one is
 * emitted and comes back through setAxis. Pose pictures are cached until the robot model changes
 * or the cache is full.
 */
#include "editor/timelineview.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "editor/actiondocument.h"
#include "editor/onlinerun.h"
#include "kinematics/forwardkinematics.h"
#include "render/robotpainter.h"

namespace {

const QColor kGround(30, 31, 42);
const QColor kBlock(59, 63, 82);
const QColor kBlockChosen(76, 96, 150);
const QColor kOutline(110, 118, 139);
const QColor kMarked(240, 200, 80);
const QColor kText(224, 228, 238);
const QColor kCurve(132, 151, 198);
const QColor kCurveNamed(120, 220, 170);
const QColor kPlayhead(235, 87, 87);

constexpr int kTop = 3;
constexpr int kNumberHeight = 15;
// A wheel notch scrolls this many pixels, or zooms by this factor with Ctrl.
constexpr double kWheelPixels = 60.0;
constexpr double kWheelZoom = 1.25;

}  // namespace

TimelineView::TimelineView(ActionDocument* document, QItemSelectionModel* selection, const OnlineRun* online,
                           QWidget* parent)
    : TimelineLane(parent), document(document), selection(selection), online(online) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // over an edge.
    setMouseTracking(true);
    // Qt then leaves out clearing the background, so paintEvent has to fill the whole exposed
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(document, &ActionDocument::spliced, this, &TimelineView::listChanged);
    connect(document, &ActionDocument::reloaded, this, &TimelineView::listChanged);
    connect(document, &ActionDocument::markerChanged, this, [this] { update(); });
    if (selection) {
        connect(selection, &QItemSelectionModel::selectionChanged, this, [this] { update(); });
        connect(selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
            // A row chosen in the table comes into view here too.
            if (current.isValid() && !isDragging()) reveal(current.row());
            update();
        });
    }
    listChanged();
}

// That is 3 + 15 + 48 + 8 = 74 pixels high; the minimum below leaves out the picture and comes to
// 26.
QSize TimelineView::sizeHint() const { return {600, kTop + kNumberHeight + kThumbHeight + 8}; }
// Lower than that on a low screen: the pictures are cut, the blocks stay.
QSize TimelineView::minimumSizeHint() const { return {100, kTop + kNumberHeight + 8}; }

// The cached pictures show the former robot and are keyed by pose alone, so they must go when the
// model changes.
void TimelineView::setModel(const kinematics::RobotModel& robot) {
    if (robot == model) return;
    model = robot;
    thumbs_.clear();
    update();
}

// Takes the ends afresh from the document, which also throws away whatever a drag had shifted. The
// drag is cleared before the signal goes out, because the panel asks isDragging to decide whether
// it may move the axis.
void TimelineView::listChanged() {
    // An edit under a drag (an undo by key, a run's reload) ends the drag: its row may be gone.
    dragRow_ = -1;
    ends_ = timelinegeometry::endsOf(document->actions());
    emit totalChanged(total());
    update();
}

// Equal poses share one picture. A full cache is emptied as a whole, and the visible poses are
// then drawn again on demand. The reference points into the hash, so use it before the next call,
// which may insert or clear.
const QPixmap& TimelineView::thumbnail(const QVector<int>& pose) {
    auto found = thumbs_.constFind(pose);
    if (found != thumbs_.constEnd()) return *found;
    if (thumbs_.size() >= kMaxThumbs) thumbs_.clear();
    // The pixmap is sized in device pixels but painted in logical ones: at a ratio of 2 it holds
    // 128 by 96 pixels and still covers 64 by 48.
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(QSize(kThumbWidth, kThumbHeight) * ratio);
    picture.setDevicePixelRatio(ratio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const kinematics::BodyPose body = kinematics::solve(model, kinematics::toPositions(pose));
    // The camera the contact sheet uses, looking at the middle of the body wherever it stands.
    Camera camera = Camera::initial();
    camera.setTarget({0, 0, body.bodyHeight * 0.6});
    // Closer than the sheet: the picture is small, the robot should fill it.
    camera.setZoom(1.7);
    robotpainter::paint(painter, QRectF(0, 0, kThumbWidth, kThumbHeight), model, body, camera);
    painter.end();
    return *thumbs_.insert(pose, picture);
}

void TimelineView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), kGround);
    // If the list has changed and listChanged has not run yet, the ends and the actions differ in
    // length, and a row taken from one could lie outside the other; nothing more is drawn until
    // they match.
    const QVector<ActionInfo>& actions = document->actions();
    // The ends follow the drag; the list itself has not changed yet.
    if (ends_.size() != actions.size()) return;
    const TimeAxis& a = axis();
    const int fromX = event->rect().left();
    // An axis that begins at the exposed rectangle's left pixel, used with that rectangle's width,
    // makes visibleRows return just the rows to repaint. Positions are still computed with the
    // full axis.
    const TimeAxis clipped{a.ms(fromX), a.msPerPixel};
    const timelinegeometry::Rows rows = timelinegeometry::visibleRows(ends_, clipped, event->rect().width());
    const int bottom = height() - 4;
    const int marked = document->markedRow();
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    QPolygonF curve;
    for (int row = rows.first; row <= rows.last; ++row) {
        const timelinegeometry::Span span = timelinegeometry::spanOf(ends_, row, a);
        const QRectF block(span.left, kTop, span.right - span.left, bottom - kTop);
        const bool chosen = selection && selection->isRowSelected(row, QModelIndex());
        painter.fillRect(block, chosen ? kBlockChosen : kBlock);
        painter.setPen(row == marked ? kMarked : kOutline);
        // A one pixel outline falls one pixel beyond the rectangle at the right and bottom, so it
        // is drawn smaller to stay inside its block.
        painter.drawRect(block.adjusted(0, 0, -1, -1));
        // Details depend on the width: below 8 pixels just the box, from 8 the curve, from 16 the
        // row number, from 70 the picture.
        if (block.width() < 8) continue;
        const ActionInfo& action = actions.at(row);
        if (block.width() >= kThumbWidth + 6) {
            const QPointF at(block.center().x() - kThumbWidth / 2.0, kTop + kNumberHeight);
            painter.setOpacity(0.85);
            painter.drawPixmap(at, thumbnail(action.servoPos));
            painter.setOpacity(1.0);
        }
        // The curve from the pose before to this one over the block's height, over the picture.
        const int points = std::clamp(int(block.width() / 4), 2, 32);
        // One segment for every 4 pixels, between 2 and 32: a block 100 pixels wide gets 25
        // segments, hence 26 points. The polygon is reused from row to row.
        curve.resize(points + 1);
        const QRectF inner = block.adjusted(2, kNumberHeight, -2, -3);
        for (int i = 0; i <= points; ++i) {
            const double t = double(i) / points;
            // Widget y grows downwards, so progress is taken off the bottom: 0 lies at the lower
            // edge, 1 at the upper.
            curve[i] = QPointF(inner.left() + t * inner.width(),
                               inner.bottom() - curves::progress(action.curve, t) * inner.height());
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(action.curve.isLinear() ? kCurve : kCurveNamed, 1.5));
        painter.drawPolyline(curve);
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (block.width() >= 16) {
            painter.setPen(kText);
            painter.drawText(QRectF(block.left() + 3, kTop, block.width() - 6, kNumberHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, QString::number(row + 1));
        }
    }
    // Drawn last so that it lies over the blocks; a negative playhead means there is none.
    if (playhead() >= 0) {
        const double x = a.x(double(playhead()));
        painter.setPen(QPen(kPlayhead, 2));
        painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    }
}

// Applies a click or key to the shared selection. A row out of range, or a selection that is gone,
// changes nothing. The Rows flag widens the column 0 index to the entire row. Only a plain choice
// reaches the end and marks the row.
void TimelineView::choose(int row, Qt::KeyboardModifiers modifiers) {
    if (!selection || row < 0 || row >= ends_.size()) return;
    const QAbstractItemModel* table = selection->model();
    const QModelIndex index = table->index(row, 0);
    using Flag = QItemSelectionModel;
    if (modifiers & Qt::ShiftModifier) {
        // From the current row, as the table extends a selection.
        const int anchor = selection->currentIndex().isValid() ? selection->currentIndex().row() : row;
        const QItemSelection range(table->index(std::min(anchor, row), 0),
                                   table->index(std::max(anchor, row), 0));
        selection->select(range, Flag::ClearAndSelect | Flag::Rows);
        // NoUpdate moves the current row without touching the range just selected.
        selection->setCurrentIndex(index, Flag::NoUpdate);
        return;
    }
    if (modifiers & Qt::ControlModifier) {
        // Toggle goes along with the move of the current row, so one call does both.
        selection->setCurrentIndex(index, Flag::Toggle | Flag::Rows);
        return;
    }
    selection->select(index, Flag::ClearAndSelect | Flag::Rows);
    selection->setCurrentIndex(index, Flag::NoUpdate);
    // A plain choice marks the row, as a click in the table does.
    document->setMarkedRow(row);
}

// Only asks for the scroll, and stays silent when the row is in view already.
void TimelineView::reveal(int row) {
    const TimeAxis moved = timelinegeometry::revealed(ends_, row, axis(), width());
    if (moved != axis()) emit axisChangeRequested(moved);
}

void TimelineView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return TimelineLane::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    const timelinegeometry::Hit hit = timelinegeometry::hitTest(ends_, axis(), event->localPos().x());
    // The drag is recorded before choose runs. Choosing may change the current row, whose handler
    // scrolls it into view unless isDragging is true; a scroll at this moment would move the edge
    // away from the press position that the drag is measured from.
    if (hit.part == timelinegeometry::Hit::Part::Edge && !(online && online->isOn())) {
        dragRow_ = hit.row;
        dragFromX_ = event->localPos().x();
        dragFrom_ = document->actions().at(hit.row).duration;
        dragTo_ = dragFrom_;
    }
    // The block whose edge is taken is chosen too, as a click on it would.
    if (hit.row >= 0) choose(hit.row, event->modifiers());
}

void TimelineView::mouseMoveEvent(QMouseEvent* event) {
    const double x = event->localPos().x();
    if (!isDragging()) {
        const bool onEdge =
            timelinegeometry::hitTest(ends_, axis(), x).part == timelinegeometry::Hit::Part::Edge;
        setCursor(onEdge ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    // Measured from the press and not from the last move, so rounding does not add up: 500 ms
    // dragged 13 pixels at 4 ms each is 552, which snaps to 550.
    const int to = timelinegeometry::draggedDuration(dragFrom_, x - dragFromX_, axis());
    if (to == dragTo_) return;
    // The ends already contain the earlier part of the drag, so only the difference is added:
    // going from 550 back to 530 shifts them by -20.
    const int delta = to - dragTo_;
    dragTo_ = to;
    // Only the blocks from the dragged one on move.
    for (int row = dragRow_; row < ends_.size(); ++row) ends_[row] += delta;
    emit totalChanged(total());
    // The blocks left of the dragged one stay where they are.
    const int left = std::max(0, int(std::floor(timelinegeometry::spanOf(ends_, dragRow_, axis()).left)) - 1);
    update(left, 0, width() - left, height());
}

// The drag's values are copied and the drag ended before the signal, since its receiver may change
// the document and bring listChanged in while this function still runs.
void TimelineView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isDragging()) return TimelineLane::mouseReleaseEvent(event);
    const int row = dragRow_;
    const int to = dragTo_;
    dragRow_ = -1;
    // One edit for the whole drag; the list's answer (taken or refused) redraws the blocks.
    if (to != dragFrom_) emit durationDragged(row, to);
    // Needed even when no edit follows: a refused duration need not change the document, and the
    // blocks must then return to the stored widths.
    listChanged();
}

void TimelineView::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // Qt reports 120 units for one notch, so finer devices give fractions: 30 is a quarter notch.
    // Sideways movement counts only when there is no vertical one.
    const double notches = (delta.y() != 0 ? delta.y() : delta.x()) / 120.0;
    if (notches == 0.0) return;
    if (event->modifiers() & Qt::ControlModifier) {
        // Raising the factor to the notches makes opposite turns cancel: two notches give 1.5625,
        // one back gives 0.8. The pointer's x is the point zoomed about.
        emit axisChangeRequested(axis().zoomedAbout(event->position().x(), std::pow(kWheelZoom, notches)));
    } else {
        TimeAxis moved = axis();
        // One notch up at 10 ms a pixel moves the start 600 ms earlier. It may drop below 0 here;
        // the panel clamps it.
        moved.startMs -= notches * kWheelPixels * moved.msPerPixel;
        emit axisChangeRequested(moved);
    }
    event->accept();
}

// With an empty list or no selection the keys go to the base class, so count - 1 is a valid row
// further down. When there is no current row, the arrows begin at row 0.
void TimelineView::keyPressEvent(QKeyEvent* event) {
    const int count = ends_.size();
    if (count == 0 || !selection) return TimelineLane::keyPressEvent(event);
    const QModelIndex current = selection->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    int to = -1;
    switch (event->key()) {
        case Qt::Key_Home:
            to = 0;
            break;
        case Qt::Key_End:
            to = count - 1;
            break;
        case Qt::Key_Left:
            to = row < 0 ? 0 : std::max(0, row - 1);
            break;
        case Qt::Key_Right:
            to = row < 0 ? 0 : std::min(count - 1, row + 1);
            break;
        default:
            return TimelineLane::keyPressEvent(event);
    }
    // Only Shift is passed on, so Ctrl with an arrow makes a plain choice instead of toggling the
    // row.
    choose(to, event->modifiers() & Qt::ShiftModifier);
    // Called even though a changed current row is revealed anyway: End on the last row changes
    // nothing, yet the view may have been scrolled away from it.
    reveal(to);
    event->accept();
}
