/*
 * Keeps one time axis for a set of lanes and limits every change to it in one place. A lane's zoom
 * or scroll and the scroll bar both end in setAxis, which clamps the axis, stores it, hands it to
 * the lanes and then moves the scroll bar with its signals blocked, so the round ends there. A new
 * total from the blocks takes the same way through showTotal, because the limits depend on it. The
 * playhead comes from the online run's rows or the preview's frames. The blocks must exist before
 * a lane is adopted, since they supply total, width and playhead.
 */
#include "editor/timelinepanel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>
#include <algorithm>
#include <cmath>

#include "editor/actiondocument.h"
#include "editor/editorpreview.h"
#include "editor/onlinerun.h"
#include "editor/timelinegeometry.h"
#include "editor/timelineview.h"
#include "preview/robotpreviewview.h"
#include "preview/robotpreviewwindow.h"
#include "ui/languagetool.h"

namespace {

// The share of the view that may lie past the list's end.
constexpr double kPastEnd = 0.25;

// The tabs are plain buttons: a tab bar's own scroll buttons would stand hidden among the window's
// controls. Every rule names the panel's own widgets, so that the lanes keep their looks.
const char* const kPanelStyle =
    "QToolButton[timelineTab=\"true\"] { background: #2A2C3B; color: #C8CCD8; padding: 2px 12px;"
    " border: 1px solid #3B3F52; }"
    "QToolButton[timelineTab=\"true\"]:checked { background: #3B3F52; color: white; }"
    "QLabel#timelineTotal { color: #C8CCD8; padding-right: 6px; }"
    "QScrollBar#timelineScroll { height: 14px; background: #2A2C3B; border: none; margin: 0px; }"
    "QScrollBar#timelineScroll::handle { background: #6E768B; border-radius: 3px; min-width: 30px; }"
    "QScrollBar#timelineScroll::handle:hover { background: #8497C6; }"
    "QScrollBar#timelineScroll::add-page, QScrollBar#timelineScroll::sub-page { background: #2A2C3B; }"
    "QScrollBar#timelineScroll::add-line, QScrollBar#timelineScroll::sub-line { width: 0px; height: 0px;"
    " border: none; }";

}  // namespace

// The order of construction matters: addTab runs retext, which writes the total, so the label and
// the blocks are made before it. The scroll bar is made after it, and updateScroll returns early
// while that pointer is null.
TimelinePanel::TimelinePanel(const Parts& parts, const QString& lan, QWidget* parent)
    : QWidget(parent), parts(parts), lan(lan) {
    setObjectName(QStringLiteral("timelinePanel"));
    setStyleSheet(QLatin1String(kPanelStyle));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabStrip = new QHBoxLayout;
    tabStrip->setContentsMargins(0, 0, 0, 0);
    tabStrip->setSpacing(0);
    // The stretch and the total stay right of the tabs, because addTab inserts each button at its
    // page index, ahead of both.
    tabStrip->addStretch(1);
    totalLabel = new QLabel(this);
    totalLabel->setObjectName(QStringLiteral("timelineTotal"));
    tabStrip->addWidget(totalLabel);
    layout->addLayout(tabStrip);
    tabButtons = new QButtonGroup(this);
    tabButtons->setExclusive(true);
    pages = new QStackedWidget(this);
    // A button's id is its page index, so the id of a click selects the page directly.
    connect(tabButtons, &QButtonGroup::idClicked, pages, &QStackedWidget::setCurrentIndex);
    auto* first = new QWidget(pages);
    lanes = new QVBoxLayout(first);
    lanes->setContentsMargins(0, 0, 0, 0);
    lanes->setSpacing(1);
    blocks = new TimelineView(parts.document, parts.selection, parts.online, first);
    blocks->setObjectName(QStringLiteral("timelineBlocks"));
    lanes->addWidget(blocks);
    addTab(first, QStringLiteral("timeline_tab"));
    layout->addWidget(pages, 1);
    scroll = new QScrollBar(Qt::Horizontal, this);
    scroll->setObjectName(QStringLiteral("timelineScroll"));
    layout->addWidget(scroll);

    adopt(blocks);
    connect(blocks, &TimelineView::durationDragged, this, &TimelinePanel::durationDragged);
    connect(blocks, &TimelineView::totalChanged, this, &TimelinePanel::showTotal);
    connect(scroll, &QScrollBar::valueChanged, this, &TimelinePanel::scrolled);
    if (parts.online) {
        // The run reports rows, not times, so the playhead stands at the row's start: with
        // durations 500, 300 and 200, row 2 puts it at 800 ms. A row outside the blocks' list is
        // ignored.
        connect(parts.online, &OnlineRun::rowChanged, this, [this](int row) {
            const QVector<qint64>& ends = blocks->ends();
            if (row >= 0 && row < ends.size()) setPlayhead(timelinegeometry::startOf(ends, row));
        });
        connect(parts.online, &OnlineRun::stateChanged, this, [this](OnlineRun::State state) {
            if (state == OnlineRun::State::Idle) setPlayhead(-1);
        });
    }
    // The signal covers windows opened later; one that is open already has to be taken up by hand.
    if (parts.preview) {
        connect(parts.preview, &EditorPreview::windowOpened, this, &TimelinePanel::followPreview);
        if (parts.preview->window()) followPreview(parts.preview->window());
    }
    // The blocks measured the list in their own constructor, before totalChanged was connected
    // here, so the first total is fetched.
    showTotal(blocks->total());
    retext();
}

// Page index, button id, place in the strip and position in viewTitles are one and the same
// number; retext and setCurrentTab rely on that, so pages are only ever appended.
void TimelinePanel::addTab(QWidget* page, const QString& title) {
    const int index = pages->addWidget(page);
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("timelineTab%1").arg(index));
    button->setProperty("timelineTab", true);
    button->setCheckable(true);
    button->setChecked(index == 0);
    button->setFocusPolicy(Qt::NoFocus);
    tabButtons->addButton(button, index);
    tabStrip->insertWidget(index, button);
    viewTitles << title;
    retext();
}

int TimelinePanel::tabCount() const { return pages->count(); }
int TimelinePanel::currentTab() const { return pages->currentIndex(); }
QString TimelinePanel::tabTitle(int index) const {
    QAbstractButton* button = tabButtons->button(index);
    return button ? button->text() : QString();
}

// Checking a button in code does not emit idClicked, so the page is switched here as well. An
// index without a button changes nothing.
void TimelinePanel::setCurrentTab(int index) {
    if (QAbstractButton* button = tabButtons->button(index)) {
        button->setChecked(true);
        pages->setCurrentIndex(index);
    }
}

// A lane added late gets the present axis and playhead at once, so it lines up with the others
// before the next change.
void TimelinePanel::adopt(TimelineLane* lane) {
    all << lane;
    lane->setAxis(timeAxis);
    lane->setPlayhead(blocks->playhead());
    connect(lane, &TimelineLane::axisChangeRequested, this, &TimelinePanel::setAxis);
}

void TimelinePanel::addLane(TimelineLane* lane) {
    lanes->addWidget(lane);
    adopt(lane);
    updateGeometry();
}

void TimelinePanel::addView(TimelineLane* lane, const QString& title) {
    addTab(lane, title);
    adopt(lane);
}

void TimelinePanel::setLanguage(const QString& code) {
    lan = code;
    retext();
}

// Titles are kept as keys, so they can be translated again at any time; the key itself is the
// fallback. The total is rewritten too, because its label holds a translated word.
void TimelinePanel::retext() {
    for (int i = 0; i < viewTitles.size(); ++i)
        if (QAbstractButton* button = tabButtons->button(i))
            button->setText(LanguageTool::getTranslateStr(lan, viewTitles.at(i), viewTitles.at(i)));
    if (blocks) showTotal(shownTotal);
}

QString TimelinePanel::totalText() const { return totalLabel->text(); }

// The remainder is padded to three digits, so 5040 ms reads 5.040s and not 5.40s.
void TimelinePanel::showTotal(qint64 ms) {
    shownTotal = ms;
    // As the table's total reads: seconds with three decimals.
    const QString seconds = QStringLiteral("%1.%2s").arg(ms / 1000).arg(ms % 1000, 3, 10, QLatin1Char('0'));
    totalLabel->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("total_duration")).trimmed() +
                        QLatin1Char(' ') + seconds);
    // A shorter list may leave the view past its end; not while an edge is dragged, under the mouse.
    if (blocks->isDragging())
        updateScroll();
    else
        setAxis(timeAxis);
}

// The start may go as far as leaves a quarter of the view past the end. With 800 pixels at 10 ms
// each the view shows 8000 ms, so a list of 20000 ms allows a start up to 20000 + 2000 - 8000 =
// 14000. A list of 3000 ms gives a negative limit, which becomes 0: it cannot scroll. The scale is
// clamped first, as the limit is computed from it.
void TimelinePanel::setAxis(const TimeAxis& wanted) {
    TimeAxis a = wanted;
    a.msPerPixel = std::clamp(a.msPerPixel, TimeAxis::kMinMsPerPixel, TimeAxis::kMaxMsPerPixel);
    const double shown = std::max(1, blocks->width()) * a.msPerPixel;
    const double latest = std::max(0.0, double(blocks->total()) + kPastEnd * shown - shown);
    // A NaN would pass through clamp unchanged, so it is replaced before.
    if (!std::isfinite(a.startMs)) a.startMs = 0;
    a.startMs = std::clamp(a.startMs, 0.0, latest);
    timeAxis = a;
    for (TimelineLane* lane : all)
        if (lane) lane->setAxis(a);
    updateScroll();
}

// The same limit as in setAxis, in pixels: 20000 ms at 10 ms each is 2000, plus 200 past the end,
// less the 800 in view, gives 1400, which is 14000 ms. It is capped because the scroll bar counts
// in int.
void TimelinePanel::updateScroll() {
    if (!scroll || !blocks) return;
    const double width = std::max(1, blocks->width());
    const double content = double(blocks->total()) / timeAxis.msPerPixel + kPastEnd * width;
    const double most = std::min(double(INT_MAX), std::max(0.0, content - width));
    // Changing the range or value would otherwise call scrolled, which would round the axis start
    // to a whole pixel and enter setAxis again.
    const QSignalBlocker quiet(scroll);
    // Whole pixels within the list's reach: the last one never scrolls past it.
    scroll->setRange(0, int(most));
    scroll->setPageStep(int(width));
    scroll->setSingleStep(20);
    scroll->setValue(int(std::lround(std::min(most, timeAxis.startMs / timeAxis.msPerPixel))));
}

void TimelinePanel::scrolled(int value) {
    TimeAxis a = timeAxis;
    a.startMs = value * a.msPerPixel;
    setAxis(a);
}

// The furthest start depends on the width, so a resize has to clamp the axis again.
void TimelinePanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setAxis(timeAxis);
}

// Being told of the same window again must not connect its view a second time.
void TimelinePanel::followPreview(RobotPreviewWindow* window) {
    if (!window || window == previewWindow) return;
    previewWindow = window;
    blocks->setModel(window->model());
    // The view redraws on every frame of a play: the time it shows is the playhead.
    connect(window->view(), &RobotPreviewView::positionsChanged, this, [this] {
        if (!previewWindow) return;
        // A redraw of a preview that is not playing clears the playhead only while no online run
        // is on; otherwise it would wipe the position the run has set.
        if (previewWindow->isPlaying())
            setPlayhead(previewWindow->currentMs());
        else if (!(parts.online && parts.online->isOn()))
            setPlayhead(-1);
    });
}

void TimelinePanel::setPlayhead(qint64 ms) {
    for (TimelineLane* lane : all)
        if (lane) lane->setPlayhead(ms);
}
