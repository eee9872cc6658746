/*
 * Paints the servos' curves beside a legend of tick boxes, and lets the user drag a point to
 * change one position or one duration. The row ends are kept in step with the document through its
 * signals, and painting, hovering and dragging all measure with the same plot(). A press that hits
 * a point starts a drag, which works on copies of the list once its direction is settled. Only the
 * release writes to the document, as a single edit; Escape or a change of the list from elsewhere
 * drops the copies. The time axis is not changed here: the wheel only asks for another one.
 */
#include "editor/curvesview.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "editor/actiondocument.h"
#include "editor/actiontablemodel.h"
#include "editor/documentnotices.h"
#include "editor/onlinerun.h"
#include "editor/piecestep.h"
#include "ui/languagetool.h"

using namespace curvesgeometry;

namespace {

// Servo numbers are leg * kJoints + joint and index `shown`, so the product of the two must stay
// ActionInfo::kServoCount. Leg 4, joint 2 is servo 14, labelled ID:15.
constexpr int kLegs = 6;
constexpr int kJoints = 3;
constexpr double kTopMargin = 10.0;
constexpr double kBottomMargin = 22.0;  // room for the time labels
constexpr double kLegendGap = 6.0;
constexpr double kPointRadius = 3.0;
// Points closer than this are not drawn one by one, and the rows' borders only while their rows
// are at least this wide.
constexpr double kPointSpacing = 6.0;
// Pieces closer than this many pixels are thinned out of the drawn path.
constexpr double kPieceSpacing = 2.0;
constexpr double kTickSpacing = 90.0;

const QColor kBackground(0x2A, 0x2C, 0x3B);
const QColor kGrid(0x3C, 0x3F, 0x52);
const QColor kRowBorder(0x34, 0x37, 0x48);
const QColor kText(0xB0, 0xB6, 0xC8);
const QColor kSelected(0x3A, 0x4A, 0x72);
const QColor kPlayhead(0xF5, 0xC0, 0x42);

// The legs as the robot model counts them, from the rear right anticlockwise seen from above.
const char* const kLegKeys[kLegs] = {"curves_rear_right", "curves_middle_right", "curves_front_right",
                                     "curves_front_left", "curves_middle_left",  "curves_rear_left"};

// The boxes drawn by the sheet: the toolkit's own are lost on the dark background.
const char* const kLegendAreaStyle =
    "QScrollArea { background: #23252F; }"
    "QScrollBar:vertical { background: #23252F; width: 10px; margin: 0; }"
    "QScrollBar::handle:vertical { background: #4A4F63; min-height: 20px; border-radius: 4px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }";

// The first rule finds the legend by the object name given in buildLegend. The indeterminate look
// is for a leg, or the box for all, with only some of its servos shown.
const char* const kLegendStyle =
    "QWidget#curvesLegend { background: #23252F; }"
    "QCheckBox { color: #D8DCE8; font-size: 12px; background: transparent; spacing: 5px; }"
    "QCheckBox::indicator { width: 10px; height: 10px; border: 1px solid #8A90A2; border-radius: 2px;"
    " background: #2A2C3B; }"
    "QCheckBox::indicator:checked { background: #5B8DEF; border-color: #C9D6F5; }"
    "QCheckBox::indicator:indeterminate { background: #3B4F7D; border-color: #8EA8E6; }";

// Ticks are multiples of `step`, so no digit is lost: 1500 with step 500 reads 1.5s, and 1020 with
// step 20 reads 1.02s.
QString secondsText(qint64 ms, qint64 step) {
    // Whole seconds while the ticks are, else as many decimals as the ticks need.
    const int decimals = step >= 1000 ? 0 : step >= 100 ? 1 : step >= 10 ? 2 : 3;
    return QString::number(double(ms) / 1000.0, 'f', decimals) + QLatin1Char('s');
}

QIcon swatch(const QColor& colour) {
    QPixmap pixmap(10, 10);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

}  // namespace

// The document must be there, as it is used unchecked; the selection, the online run and the
// notices may be null. `shown` has to be filled before buildLegend, which sets the boxes from it.
CurvesView::CurvesView(const Objects& objects, const QString& lan, QWidget* parent)
    : TimelineLane(parent), parts(objects), language(lan), shown(ActionInfo::kServoCount, false) {
    setObjectName(QStringLiteral("curvesView"));
    // Brings moves without a button held too, which mouseMoveEvent needs to change the cursor over
    // a point.
    setMouseTracking(true);
    // The click that starts a drag also takes the keyboard, so that Escape reaches keyPressEvent.
    setFocusPolicy(Qt::ClickFocus);
    // Qt no longer clears the background first, so paintEvent has to fill the whole rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The first leg's three servos until the user ticks others: a view of all 18 is a tangle.
    for (int servo = 0; servo < kJoints; ++servo) shown[servo] = true;
    buildLegend();
    ends = rowEnds(parts.document->actions());
    connect(parts.document, &ActionDocument::spliced, this,
            [this](int first, int, int) { listSpliced(first); });
    connect(parts.document, &ActionDocument::reloaded, this, &CurvesView::listReloaded);
    if (parts.selection)
        connect(parts.selection, &QItemSelectionModel::selectionChanged, this, &CurvesView::updatePlot);
}

// The boxes are connected to clicked, which setChecked and setCheckState do not emit, so showTicks
// can set them without coming back here. The texts and ticks are set last, since both need every
// box to exist.
void CurvesView::buildLegend() {
    legendArea = new QScrollArea(this);
    legendArea->setFrameShape(QFrame::NoFrame);
    legendArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    legendArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    legendArea->setStyleSheet(QLatin1String(kLegendAreaStyle));
    legend = new QWidget;
    legend->setObjectName(QStringLiteral("curvesLegend"));
    legend->setAttribute(Qt::WA_StyledBackground);
    legend->setStyleSheet(QLatin1String(kLegendStyle));
    auto* grid = new QGridLayout(legend);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    all = new QCheckBox(legend);
    grid->addWidget(all, 0, 0, 1, 1 + kJoints);
    // The choice is made from `shown`, not from the box's new state: once set partly checked, a
    // QCheckBox has three states and a click moves it to the next of them. With 3 of 18 shown a
    // click shows all, and the next one none; ticked() then puts the box right.
    connect(all, &QCheckBox::clicked, this, [this] {
        const bool every = std::all_of(shown.begin(), shown.end(), [](bool on) { return on; });
        std::fill(shown.begin(), shown.end(), !every);
        ticked();
    });
    for (int leg = 0; leg < kLegs; ++leg) {
        auto* legBox = new QCheckBox(legend);
        grid->addWidget(legBox, leg + 1, 0);
        // The same rule for one leg: with one or two of its servos shown, a click adds the rest,
        // and only a complete leg is switched off.
        connect(legBox, &QCheckBox::clicked, this, [this, leg] {
            const bool every = shown[leg * kJoints] && shown[leg * kJoints + 1] && shown[leg * kJoints + 2];
            for (int j = 0; j < kJoints; ++j) shown[leg * kJoints + j] = !every;
            ticked();
        });
        legs << legBox;
        for (int joint = 0; joint < kJoints; ++joint) {
            const int servo = leg * kJoints + joint;
            // Named as the cards and the table's columns name them.
            auto* box = new QCheckBox(QStringLiteral("ID:%1").arg(servo + 1), legend);
            box->setIcon(swatch(servoColour(servo)));
            grid->addWidget(box, leg + 1, 1 + joint);
            connect(box, &QCheckBox::clicked, this, [this, servo](bool on) {
                shown[servo] = on;
                ticked();
            });
            servos << box;
        }
    }
    // The scroll area takes ownership of the legend, which was made without a parent.
    legendArea->setWidget(legend);
    legendArea->setWidgetResizable(true);
    retext();
    showTicks();
}

// The scroll bar's width is added only when the legend is higher than the lane. Without it the bar
// would cover part of the boxes, as there is no scrolling sideways. plot() subtracts the same
// width, so the curves end before the legend begins.
int CurvesView::legendWidth() const {
    const QSize size = legend->sizeHint();
    return size.width() +
           (size.height() > height() ? legendArea->verticalScrollBar()->sizeHint().width() : 0);
}

void CurvesView::placeLegend() {
    // At the right: the plot starts at the lane's left edge, where every lane's axis starts.
    const int w = legendWidth();
    legendArea->setGeometry(width() - w, 0, w, height());
}

void CurvesView::resizeEvent(QResizeEvent* event) {
    placeLegend();
    TimelineLane::resizeEvent(event);
}

void CurvesView::setLanguage(const QString& lan) {
    language = lan;
    retext();
}

void CurvesView::retext() {
    all->setText(LanguageTool::getTranslateStr(language, QStringLiteral("curves_all")));
    for (int leg = 0; leg < kLegs; ++leg)
        legs[leg]->setText(LanguageTool::getTranslateStr(language, QLatin1String(kLegKeys[leg])));
    // The legend's width follows the language's texts.
    placeLegend();
}

void CurvesView::ticked() {
    showTicks();
    updatePlot();
}

// Makes the boxes follow `shown`, which alone holds the choice. With the first leg's three servos
// on, that leg is checked, the other legs are not, and the box for all is partly checked.
void CurvesView::showTicks() {
    const auto state = [](int on, int of) {
        return on == 0 ? Qt::Unchecked : on == of ? Qt::Checked : Qt::PartiallyChecked;
    };
    for (int servo = 0; servo < servos.size(); ++servo) servos[servo]->setChecked(shown[servo]);
    for (int leg = 0; leg < kLegs; ++leg) {
        const int on =
            int(std::count(shown.begin() + leg * kJoints, shown.begin() + (leg + 1) * kJoints, true));
        legs[leg]->setCheckState(state(on, kJoints));
    }
    all->setCheckState(state(int(std::count(shown.begin(), shown.end(), true)), int(shown.size())));
}

// In rising order, the order in which paintEvent draws them; hitPoint depends on that to pick the
// point lying on top.
QVector<int> CurvesView::shownServos() const {
    QVector<int> list;
    for (int servo = 0; servo < shown.size(); ++servo)
        if (shown[servo]) list << servo;
    return list;
}

void CurvesView::setShownServos(const QVector<int>& list) {
    std::fill(shown.begin(), shown.end(), false);
    for (int servo : list)
        if (servo >= 0 && servo < shown.size()) shown[servo] = true;
    ticked();
}

// Legs are 60 degrees of hue apart and the joints of one leg span 32, so the hues of two legs do
// not overlap. Servo 7 is leg 2, joint 1: hue 2 * 60 + 16 = 136, saturation 150.
QColor CurvesView::servoColour(int servo) {
    const int leg = servo / kJoints;
    const int joint = servo % kJoints;
    static const int saturation[kJoints] = {235, 150, 80};
    return QColor::fromHsv((leg * 60 + joint * 16) % 360, saturation[joint], 255);
}

void CurvesView::updatePlot() {
    // The legend beside the plot stays as it is: its boxes cost more to paint than the curves.
    update(QRect(0, 0, int(std::ceil(plot().width)) + 1, height()));
}

// At the hinted height of 74 the positions run from y 10 to y 52, so one pixel is worth about 48
// units. The lower limits keep the width from going negative and `bottom` at least a pixel below
// `top`, however small the lane gets.
Plot CurvesView::plot() const {
    Plot p;
    p.axis = axis();
    p.width = std::max(0.0, double(width() - legendWidth()) - kLegendGap);
    p.top = kTopMargin;
    p.bottom = std::max(kTopMargin + 1, height() - kBottomMargin);
    return p;
}

// No higher than the timeline's blocks, so that the tab costs the table no rows; the legend
// scrolls, and the splitter gives the plot more height when the user wants it.
QSize CurvesView::sizeHint() const { return QSize(900, 74); }

// At a height of 26 the plot is down to its one-pixel band, as 26 - 22 = 4 lies above the top
// margin.
QSize CurvesView::minimumSizeHint() const { return QSize(legend->sizeHint().width() + 200, 26); }

void CurvesView::listSpliced(int first) {
    // An edit made elsewhere while a point is held: the held values no longer fit the list.
    if (drag.active()) endDrag(false);
    // Every row from the splice on is summed again, so the counts of removed and inserted rows are
    // not needed.
    updateRowEnds(parts.document->actions(), first, &ends);
    updatePlot();
}

void CurvesView::listReloaded() {
    if (drag.active()) endDrag(false);
    ends = rowEnds(parts.document->actions());
    updatePlot();
}

bool CurvesView::editable() const { return !(parts.online && parts.online->isOn()); }

// The copies are filled only when dragTo settles the direction; until then they are empty and the
// document's list is drawn.
const QVector<ActionInfo>& CurvesView::drawnActions() const {
    return drag.active() && drag.axis != DragAxis::Undecided ? dragActions : parts.document->actions();
}

// A drag of a position leaves all ends as they are, so only a drag in time needs its own.
const QVector<qint64>& CurvesView::drawnEnds() const {
    return drag.active() && drag.axis == DragAxis::Time ? dragEnds : ends;
}

// Also turns away the -1 that rowAt gives for an empty list. The document's marker is set even
// when there is no selection to go with it.
void CurvesView::selectRow(int row) {
    if (row < 0 || row >= parts.document->size()) return;
    parts.document->setMarkedRow(row);
    if (!parts.selection || !parts.selection->model()) return;
    const QAbstractItemModel* model = parts.selection->model();
    parts.selection->select(model->index(row, 0),
                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate leaves the selection of the whole row just made as it is; only the current cell
    // moves.
    parts.selection->setCurrentIndex(model->index(row, ActionTableModel::kMarkerColumn),
                                     QItemSelectionModel::NoUpdate);
}

void CurvesView::mousePressEvent(QMouseEvent* event) {
    const Plot p = plot();
    if (event->button() != Qt::LeftButton || event->pos().x() > p.width || !editable()) {
        TimelineLane::mousePressEvent(event);
        return;
    }
    event->accept();
    const Hit hit =
        hitPoint(p, parts.document->actions(), ends, shownServos(), event->localPos(), kHitRadius);
    // A press beside the points chooses the row being played at that time, and no drag begins.
    if (hit.row < 0) {
        selectRow(rowAt(ends, p.axis.ms(event->localPos().x())));
        return;
    }
    const ActionInfo& action = parts.document->actions().at(hit.row);
    // Only the starting values are noted here. Nothing is copied or changed before the threshold
    // is passed, so a plain click on a point just selects its row.
    drag = Drag();
    drag.row = hit.row;
    drag.servo = hit.servo;
    drag.pressedAt = event->localPos();
    drag.startPosition = action.servoPos.value(hit.servo);
    drag.startDuration = action.duration;
    selectRow(hit.row);
    updatePlot();
}

void CurvesView::mouseMoveEvent(QMouseEvent* event) {
    if (drag.active() && (event->buttons() & Qt::LeftButton)) {
        dragTo(event->localPos());
        return;
    }
    const Plot p = plot();
    // The same test and radius as in mousePressEvent, so the cursor changes exactly where a press
    // would take hold of a point.
    const bool over =
        editable() && event->pos().x() <= p.width &&
        hitPoint(p, parts.document->actions(), ends, shownServos(), event->localPos(), kHitRadius).row >= 0;
    if (over)
        setCursor(Qt::SizeAllCursor);
    else
        unsetCursor();
}

// Every move is measured from the press and applied to the starting value, so rounding does not
// add up over many small moves. The direction is settled once and then kept until the drag ends.
void CurvesView::dragTo(QPointF at) {
    const QPointF moved = at - drag.pressedAt;
    if (drag.axis == DragAxis::Undecided) {
        drag.axis = dragAxis(moved, kDragThreshold);
        if (drag.axis == DragAxis::Undecided) return;
        // From here on drawnActions() reads this copy, so it has to be filled before the next
        // paint. The document stays untouched, which is why giving up a drag needs no undoing.
        dragActions = parts.document->actions();
        dragEnds = ends;
        setCursor(drag.axis == DragAxis::Position ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    }
    ActionInfo& action = dragActions[drag.row];
    if (drag.axis == DragAxis::Position) {
        drag.value = draggedPosition(plot(), drag.startPosition, moved.y());
        action.servoPos[drag.servo] = drag.value;
    } else {
        drag.value = draggedDuration(axis(), drag.startDuration, moved.x());
        action.duration = drag.value;
        // The rows behind move along: a row lengthened from 200 to 250 puts each later end 50 ms
        // further on.
        updateRowEnds(dragActions, drag.row, &dragEnds);
    }
    updatePlot();
}

void CurvesView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !drag.active()) {
        TimelineLane::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    endDrag(true);
}

void CurvesView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && drag.active()) {
        event->accept();
        endDrag(false);
        return;
    }
    TimelineLane::keyPressEvent(event);
}

// The drag is cleared before the document is changed, so that a splice told during the edit finds
// none active and does not end it a second time. What the commit needs is kept in `done`.
void CurvesView::endDrag(bool commit) {
    const Drag done = drag;
    drag = Drag();
    dragActions.clear();
    dragEnds.clear();
    unsetCursor();
    updatePlot();
    // The online run is asked about again, as it may have been switched on since the press. A
    // point brought back to its starting value makes no edit either.
    if (!commit || done.axis == DragAxis::Undecided || !editable()) return;
    // One edit of the document for the whole drag: one step to undo.
    ActionDocument::Result result;
    if (done.axis == DragAxis::Position && done.value != done.startPosition)
        result = parts.document->setPosition(done.row, done.servo, done.value);
    else if (done.axis == DragAxis::Time && done.value != done.startDuration)
        result = parts.document->setDuration(done.row, done.value);
    else
        return;
    if (parts.notices) parts.notices->listResult(result);
}

void CurvesView::wheelEvent(QWheelEvent* event) {
    // Over the legend the anchor is the plot's right edge. plot() keeps the width at 0 or more,
    // which std::clamp needs for its upper bound.
    const double anchor = std::clamp(event->position().x(), 0.0, plot().width);
    const bool zoom = event->modifiers() & Qt::ControlModifier;
    const TimeAxis next = wheelAxis(axis(), event->angleDelta(), zoom, anchor);
    event->accept();
    // Scrolling back when the axis already starts at 0 changes nothing, so nothing is asked for.
    if (next != axis()) emit axisChangeRequested(next);
}

void CurvesView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    const Plot p = plot();
    painter.setClipRect(QRectF(0, 0, p.width, height()));
    const QVector<qint64>& rowEndsNow = drawnEnds();
    // A point's width to either side, so that a row just off the edge still draws its line in.
    const RowSpan rows = visibleRows(rowEndsNow, p.axis.ms(-kPointRadius), p.axis.ms(p.width + kPointRadius));
    // Later drawing covers earlier: the selection lies under the grid, the curves over both, and
    // the drag's label and the playhead on top.
    paintSelection(painter, p);
    paintGrid(painter, p, rows);
    // Switched on only after the selection and the grid, whose straight edges are drawn without
    // smoothing.
    painter.setRenderHint(QPainter::Antialiasing);
    for (int servo = 0; servo < shown.size(); ++servo)
        if (shown[servo]) paintServo(painter, p, rows, servo);
    if (drag.active() && drag.axis != DragAxis::Undecided) paintDragLabel(painter, p);
    if (playhead() >= 0) {
        const double x = p.axis.x(double(playhead()));
        painter.setPen(QPen(kPlayhead, 1.5));
        painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    }
}

void CurvesView::paintSelection(QPainter& painter, const Plot& p) const {
    if (!parts.selection) return;
    const QVector<qint64>& rowEndsNow = drawnEnds();
    // Each range is one block of neighbouring rows and becomes one rectangle: with ends 100, 300,
    // 600, rows 1 to 2 fill 100 to 600 ms. Rows that have no end yet are cut off.
    for (const QItemSelectionRange& range : parts.selection->selection()) {
        const int top = range.top();
        const int bottom = std::min(range.bottom(), int(rowEndsNow.size()) - 1);
        if (top < 0 || top > bottom) continue;
        const double from = p.axis.x(top > 0 ? double(rowEndsNow[top - 1]) : 0.0);
        const double to = p.axis.x(double(rowEndsNow[bottom]));
        if (to < 0 || from > p.width) continue;
        // A row of no time is still shown as chosen, a little around its point.
        painter.fillRect(QRectF(from, 0, std::max(to - from, 2.0), height()), kSelected);
    }
}

void CurvesView::paintGrid(QPainter& painter, const Plot& p, RowSpan rows) const {
    painter.setPen(kGrid);
    QFont small = painter.font();
    small.setPixelSize(10);
    painter.setFont(small);
    for (int position = 500; position <= 2500; position += 500) {
        const double y = yOf(p, position);
        painter.setPen(kGrid);
        painter.drawLine(QPointF(0, y), QPointF(p.width, y));
        painter.setPen(kText);
        // The top line's label goes under it, the others over theirs, so that all stay in view.
        painter.drawText(QPointF(3, position == 2500 ? y + 11 : y - 2), QString::number(position));
    }
    const QVector<qint64>& rowEndsNow = drawnEnds();
    // The width is judged on average over the rows in view: a plot of 600 pixels shows the borders
    // of up to 100 rows.
    if (!rows.isEmpty() && (rows.last - rows.first + 1) * kPointSpacing <= p.width) {
        painter.setPen(kRowBorder);
        for (int row = rows.first; row <= rows.last; ++row) {
            const double x = p.axis.x(double(rowEndsNow[row]));
            painter.drawLine(QPointF(x, p.top), QPointF(x, p.bottom));
        }
    }
    const qint64 step = tickStepMs(p.axis.msPerPixel, kTickSpacing);
    // The first multiple of the step in view: a start at 430 with step 200 gives 600. Ticks tied
    // to multiples keep their times while the view scrolls.
    const qint64 firstTick = qint64(std::ceil(std::max(0.0, p.axis.startMs) / double(step))) * step;
    painter.setPen(kText);
    for (qint64 t = firstTick; p.axis.x(double(t)) <= p.width; t += step) {
        const double x = p.axis.x(double(t));
        painter.drawLine(QPointF(x, p.bottom), QPointF(x, p.bottom + 4));
        painter.drawText(QPointF(x + 2, height() - 5), secondsText(t, step));
    }
}

void CurvesView::paintServo(QPainter& painter, const Plot& p, RowSpan rows, int servo) const {
    const QVector<ActionInfo>& actions = drawnActions();
    const QVector<qint64>& rowEndsNow = drawnEnds();
    const QColor colour = servoColour(servo);
    const QPolygonF line = toPixels(p, servoPath(actions, rowEndsNow, servo, rows, piecestep::current(),
                                                 kPieceSpacing * p.axis.msPerPixel));
    // One pixel wide: wider lines leave the raster engine's fast stroker and cost several times more.
    painter.setPen(QPen(colour, 1.0));
    painter.drawPolyline(line);
    if (rows.isEmpty()) return;
    // Each row's point, as many as stand apart; the rows skipped are found by the ends, not walked.
    painter.setPen(QPen(colour.darker(160), 1));
    painter.setBrush(colour);
    // At 5 ms a pixel this is 30 ms: after a point at 100 the next one drawn is the first row
    // ending at 130 or later.
    const double spacingMs = kPointSpacing * p.axis.msPerPixel;
    int row = rows.first;
    while (row <= rows.last) {
        const double x = p.axis.x(double(rowEndsNow[row]));
        const bool held = drag.active() && drag.row == row && drag.servo == servo;
        const double radius = held ? kPointRadius + 2 : kPointRadius;
        painter.drawEllipse(QPointF(x, yOf(p, actions[row].servoPos.value(servo))), radius, radius);
        const double next = double(rowEndsNow[row]) + spacingMs;
        const int skipTo =
            int(std::lower_bound(rowEndsNow.begin() + row + 1, rowEndsNow.end(), next) - rowEndsNow.begin());
        row = std::max(row + 1, skipTo);
    }
    painter.setBrush(Qt::NoBrush);
}

void CurvesView::paintDragLabel(QPainter& painter, const Plot& p) const {
    const QVector<qint64>& rowEndsNow = drawnEnds();
    // The ends being drawn already hold the dragged duration, so the label travels sideways with
    // its point.
    const double x = p.axis.x(double(rowEndsNow[drag.row]));
    const double y = yOf(p, drawnActions()[drag.row].servoPos.value(drag.servo));
    const QString text = drag.axis == DragAxis::Position
                             ? QStringLiteral("ID:%1  %2").arg(drag.servo + 1).arg(drag.value)
                             : QStringLiteral("%1 ms").arg(drag.value);
    const QRectF box = painter.fontMetrics().boundingRect(text).adjusted(-4, -2, 4, 2);
    // The text's rectangle does not start at 0, 0, so its own corner is taken off to bring the box
    // 8 pixels right of the point. If it would pass the plot's edge, it goes to the left side
    // instead.
    QRectF at = box.translated(QPointF(x + 8, y - 10) - box.topLeft());
    if (at.right() > p.width) at.moveRight(x - 8);
    if (at.top() < 0) at.moveTop(y + 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 180));
    painter.drawRoundedRect(at, 3, 3);
    painter.setPen(Qt::white);
    painter.drawText(at, Qt::AlignCenter, text);
    painter.setBrush(Qt::NoBrush);
}
