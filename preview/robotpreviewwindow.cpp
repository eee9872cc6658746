/*
 * Shows one robot pose at a time and keeps in source_ where it came from: a pose handed in or
 * edited, a row, a row being followed, or a moment of the timeline. showPose(), placeRow() and
 * showListAt() are the ways to change it; they set source_ and row_ before the view gets its turn
 * and positions, then refresh the controls. Playing is a timer that calls showListAt() with a time
 * worked out from clock_. A foot moved in the view edits the pose panel's pose, which returns
 * through showPose(). A new list or model also runs the row check again.
 */
#include "preview/robotpreviewwindow.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "kinematics/robotmodelfile.h"
#include "model/wholefilewriter.h"
#include "preview/logging.h"
#include "preview/posepanel.h"
#include "preview/robotmodeldialog.h"
#include "preview/robotpreviewview.h"
#include "ui/languagetool.h"
#include "ui/styles.h"
#include "ui/toasttip.h"

namespace {

const char* const kWindowStyle =
    "RobotPreviewWindow { background-color: rgb(42, 44, 59); }"
    "QLabel { color: white; font-family: \"Microsoft YaHei\"; font-size: 13px; }"
    "QSlider::groove:horizontal { height: 6px; background: rgb(150, 150, 150); border-radius: 3px; }"
    "QSlider::sub-page:horizontal { background: #F4A01B; border-radius: 3px; }"
    "QSlider::handle:horizontal { background: rgb(193, 204, 208); width: 14px; margin: -5px 0;"
    " border-radius: 7px; }"
    "QSlider::handle:horizontal:hover { background: rgb(252, 181, 52); }"
    "QListWidget { background-color: rgb(30, 31, 42); color: white; border: 1px solid rgb(78, 82, 104);"
    " font-family: \"Microsoft YaHei\"; font-size: 13px; }"
    "QListWidget::item { padding: 3px; }"
    "QListWidget::item:selected { background-color: rgb(80, 90, 140); }"
    "QScrollArea#previewSideArea, QWidget#previewSideColumn { background-color: rgb(42, 44, 59); }";

// The side column's scroll bar in the window's colours: the toolkit's own is lost on the dark
// background.
const char* const kSideBarStyle =
    "QScrollBar:vertical { background: rgb(42, 44, 59); width: 8px; margin: 0; }"
    "QScrollBar::handle:vertical { background: #6E768B; min-height: 30px; border-radius: 3px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }";

// The text with its "{}" placeholders replaced by the values, in order.
QString fill(QString pattern, const QStringList& values) {
    // Surplus values are dropped, and placeholders without a value stay in the text. "{} of {}"
    // with 3 and 8 becomes "3 of 8".
    for (const QString& value : values) {
        const int at = pattern.indexOf(QLatin1String("{}"));
        if (at < 0) break;
        pattern.replace(at, 2, value);
    }
    return pattern;
}

// The column beside the view: the pose panel over the rows to check, with room for its scroll bar
// (the column takes that room while the bar is hidden).
constexpr int kSideWidth = 260;
constexpr int kSideScrollBarWidth = 8;

// Three decimals keep the milliseconds: 1234 becomes "1.234".
QString seconds(qint64 ms) { return QString::number(double(ms) / 1000, 'f', 3); }

}  // namespace

RobotPreviewWindow::RobotPreviewWindow(const QString& lan, QWidget* parent)
    : QWidget(parent, Qt::Window), lan(lan) {
    setObjectName(QStringLiteral("RobotPreviewWindow"));
    monotonic_.start();
    // The time comes through a function so that setClock() can put another source in its place.
    clock_ = [this] { return monotonic_.elapsed(); };
    toast_ = new ToastTip();
    toast_->setHostWindow(this);
    // The widgets must exist before setModelPath() below, which hands the model to the view and
    // the panel and fills the problem list.
    buildForm();
    frameTimer_ = new QTimer(this);
    frameTimer_->setInterval(kFrameMs);
    frameTimer_->setTimerType(Qt::PreciseTimer);
    connect(frameTimer_, &QTimer::timeout, this, &RobotPreviewWindow::tick);
    // The window is not visible yet, so a refused file is only noted here and told in showEvent().
    setModelPath(defaultModelPath());
    retext();
    updateSlider();
    updateLabels();
}

// The toast is made without a parent, so the window deletes it itself.
RobotPreviewWindow::~RobotPreviewWindow() { delete toast_; }

void RobotPreviewWindow::buildForm() {
    setStyleSheet(QLatin1String(kWindowStyle));
    resize(960, 700);
    // Low enough to open above or below the editor's chosen rows on a 768-line laptop screen.
    setMinimumSize(520, 340);

    view_ = new RobotPreviewView(this);
    view_->setFeetDraggable(true);
    const auto button = [this](const char* name, int minWidth) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setStyleSheet(QLatin1String(styles::kBlueButton));
        b->setMinimumSize(minWidth, 32);
        // A click on a button leaves the keyboard focus where it was, so the arrow keys can go on
        // moving the chosen foot in the view.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    frontBtn_ = button("frontViewBtn", 70);
    sideBtn_ = button("sideViewBtn", 70);
    topBtn_ = button("topViewBtn", 70);
    resetViewBtn_ = button("resetViewBtn", 90);
    modelBtn_ = button("robotModelBtn", 120);
    saveImageBtn_ = button("saveImageBtn", 110);
    previousBtn_ = button("previousRowBtn", 100);
    playBtn_ = button("playBtn", 90);
    nextBtn_ = button("nextRowBtn", 100);

    timeSlider_ = new QSlider(Qt::Horizontal, this);
    timeSlider_->setObjectName(QStringLiteral("timeSlider"));
    timeSlider_->setMinimumHeight(24);
    timeLabel_ = new QLabel(this);
    timeLabel_->setObjectName(QStringLiteral("timeLabel"));
    timeLabel_->setMinimumWidth(150);
    timeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rowLabel_ = new QLabel(this);
    rowLabel_->setObjectName(QStringLiteral("rowLabel"));

    auto* views = new QHBoxLayout;
    views->setSpacing(8);
    for (QPushButton* b : {frontBtn_, sideBtn_, topBtn_, resetViewBtn_}) views->addWidget(b);
    views->addStretch(1);
    views->addWidget(saveImageBtn_);
    views->addWidget(modelBtn_);

    auto* time = new QHBoxLayout;
    time->setSpacing(10);
    time->addWidget(timeSlider_, 1);
    time->addWidget(timeLabel_);

    auto* transport = new QHBoxLayout;
    transport->setSpacing(8);
    transport->addWidget(previousBtn_);
    transport->addWidget(playBtn_);
    transport->addWidget(nextBtn_);
    transport->addSpacing(12);
    transport->addWidget(rowLabel_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    // Below the column's height (the window opened under the chosen rows on a laptop screen) the
    // column scrolls instead of squeezing the pose panel's rows into each other.
    auto* sideArea = new QScrollArea(this);
    sideArea->setObjectName(QStringLiteral("previewSideArea"));
    sideArea->setFrameShape(QFrame::NoFrame);
    sideArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideArea->setWidgetResizable(true);
    // The rows to check stand beside the robot, narrow, so the drawing keeps most of the width.
    // The column and its widgets are made where they stay: each move to another parent styles
    // the moved widgets again, which cost more than building them.
    auto* side = new QWidget(sideArea->viewport());
    side->setObjectName(QStringLiteral("previewSideColumn"));
    posePanel_ = new PosePanel(lan, side);
    problemLabel_ = new QLabel(side);
    problemLabel_->setObjectName(QStringLiteral("problemLabel"));
    problemLabel_->setWordWrap(true);
    problemList_ = new QListWidget(side);
    problemList_->setObjectName(QStringLiteral("problemList"));
    problemList_->setFocusPolicy(Qt::NoFocus);
    auto* problems = new QVBoxLayout(side);
    problems->setContentsMargins(0, 0, 0, 0);
    problems->setSpacing(6);
    problems->addWidget(posePanel_);
    problems->addSpacing(6);
    problems->addWidget(problemLabel_);
    problems->addWidget(problemList_, 1);
    sideArea->setWidget(side);
    sideArea->setFixedWidth(kSideWidth + kSideScrollBarWidth);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(view_, 1);
    top->addWidget(sideArea);
    sideArea->verticalScrollBar()->setStyleSheet(QLatin1String(kSideBarStyle));
    layout->addLayout(top, 1);
    layout->addLayout(views);
    layout->addLayout(time);
    layout->addLayout(transport);

    connect(frontBtn_, &QPushButton::clicked, view_, &RobotPreviewView::showFront);
    connect(sideBtn_, &QPushButton::clicked, view_, &RobotPreviewView::showSide);
    connect(topBtn_, &QPushButton::clicked, view_, &RobotPreviewView::showTop);
    connect(resetViewBtn_, &QPushButton::clicked, view_, &RobotPreviewView::resetView);
    connect(modelBtn_, &QPushButton::clicked, this, &RobotPreviewWindow::editModel);
    connect(saveImageBtn_, &QPushButton::clicked, this, &RobotPreviewWindow::saveImageAs);
    connect(problemList_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { problemClicked(problemList_->row(item)); });
    connect(previousBtn_, &QPushButton::clicked, this, [this] { step(-1); });
    connect(nextBtn_, &QPushButton::clicked, this, [this] { step(1); });
    connect(playBtn_, &QPushButton::clicked, this, [this] { isPlaying() ? pause() : play(); });
    connect(timeSlider_, &QSlider::valueChanged, this, &RobotPreviewWindow::scrubbed);

    // The chosen leg comes back to the view through marksChanged and setMarks(), and from then on
    // the arrow keys move that foot.
    connect(view_, &RobotPreviewView::footPressed, posePanel_, &PosePanel::chooseLeg);
    connect(view_, &RobotPreviewView::footMoved, posePanel_, &PosePanel::moveFootUnderBody);
    connect(posePanel_, &PosePanel::marksChanged, view_, [this] { view_->setMarks(posePanel_->marks()); });
    // The panel also sends this after a rebase, when the view may be showing a row; showTurn()
    // looks at source_ to decide whether the panel's turn applies.
    connect(posePanel_, &PosePanel::bodyChanged, this, &RobotPreviewWindow::showTurn);
    // The pose is drawn before the signal is passed on, so its receivers find the window already
    // showing it and no longer playing.
    connect(posePanel_, &PosePanel::poseEdited, this, [this](const QVector<int>& positions) {
        showPose(positions);
        emit poseEdited(positions);
    });
    connect(posePanel_, &PosePanel::recordToggled, this, &RobotPreviewWindow::recordToggled);
}

void RobotPreviewWindow::setLanguage(const QString& code) {
    lan = code;
    posePanel_->setLanguage(code);
    retext();
    updateLabels();
    // The entries are finished texts, so they are built again in the new language from the stored
    // problems_, without another check.
    fillProblemList();
}

void RobotPreviewWindow::retext() {
    const auto t = [this](const char* key) { return LanguageTool::getTranslateStr(lan, QLatin1String(key)); };
    setWindowTitle(t("preview_title"));
    frontBtn_->setText(t("preview_front"));
    sideBtn_->setText(t("preview_side"));
    topBtn_->setText(t("preview_top"));
    resetViewBtn_->setText(t("preview_reset_view"));
    modelBtn_->setText(t("preview_model"));
    saveImageBtn_->setText(t("preview_save_image"));
    previousBtn_->setText(t("preview_previous"));
    nextBtn_->setText(t("preview_next"));
    // The caption depends on whether the timer runs, so play() and pause() set it too.
    playBtn_->setText(t(isPlaying() ? "preview_pause" : "preview_play"));
}

void RobotPreviewWindow::setActions(const QVector<ActionInfo>& actions, int step) {
    actions_ = actions;
    // Built before anything below, since the slider, the labels and the row positions all read the
    // timeline.
    timeline_ = kinematics::Timeline(actions_, step);
    checkRows();
    // An empty list has nothing to play. Pausing here also keeps the block below from restarting
    // the clock for it.
    if (actions_.isEmpty()) pause();
    if (isPlaying()) {
        // Go on from the same moment of the new list.
        playFromMs_ = std::min(ms_, timeline_.total());
        playClockStart_ = clock_();
    }
    // The window keeps showing what it showed before, as far as the new list allows. An edited
    // pose stays as it is, and only the slider and labels follow the list.
    switch (source_) {
        case Source::Cards:
            updateSlider();
            updateLabels();
            break;
        case Source::Row:
        case Source::RunRow:
            if (actions_.isEmpty()) {
                showListAt(0, false);
            } else {
                // A row past the new end becomes the last one: index 7 in a list cut to 5 rows
                // becomes 4. The source is passed on, so a followed row keeps its own label.
                placeRow(std::min(row_, int(actions_.size()) - 1), source_);
            }
            break;
        case Source::Time:
            // The change came from the caller, so no rowShown is sent back for it.
            showListAt(ms_, false);
            break;
    }
}

void RobotPreviewWindow::showPose(const QVector<int>& positions) {
    // Stopped first, because the next tick of a running timer would draw the timeline over this
    // pose.
    pause();
    // Set before showTurn(), which reads source_ to choose between the panel's turn and none.
    source_ = Source::Cards;
    row_ = -1;
    showTurn();
    view_->setPositions(kinematics::toPositions(positions));
    updateLabels();
}

void RobotPreviewWindow::showTurn() {
    // A row holds servo positions alone, so only the pose panel's pose has a turn of the body.
    view_->setBodyTurn(source_ == Source::Cards ? posePanel_->edit().body() : kinematics::BodyShift());
}

void RobotPreviewWindow::showRow(int row) {
    // A row outside the list is ignored, and playing goes on undisturbed.
    if (row < 0 || row >= actions_.size()) return;
    pause();
    // No rowShown follows, as the caller named the row itself; step() and problemClicked() send it
    // on their own.
    placeRow(row, Source::Row);
}

void RobotPreviewWindow::followRunRow(int row) {
    if (row < 0 || row >= actions_.size()) return;
    pause();
    // Differs from showRow() in the source alone, which makes updateLabels() use the robot's text
    // for the row.
    placeRow(row, Source::RunRow);
}

// `row` must lie within actions_, which is read here without a check; the callers test or clamp it
// first.
void RobotPreviewWindow::placeRow(int row, Source source) {
    source_ = source;
    row_ = row;
    // Counts the row as told, so moving the slider within it afterwards sends no rowShown.
    toldRow_ = row;
    // A row's pose is placed at the row's end, so Play continues from there instead of moving into
    // this row again.
    ms_ = timeline_.rowEnd(row);
    showTurn();
    view_->setPositions(kinematics::toPositions(actions_[row].servoPos));
    updateSlider();
    updateLabels();
}

// Shows the pose at a moment of the timeline, clamped to its length. With `tell`, rowShown goes
// out when the row differs from the last one told, so a row that lasts many frames is announced
// once.
void RobotPreviewWindow::showListAt(qint64 ms, bool tell) {
    source_ = Source::Time;
    ms_ = std::clamp<qint64>(ms, 0, timeline_.total());
    row_ = timeline_.rowAt(ms_);
    showTurn();
    view_->setPositions(timeline_.poseAt(ms_));
    updateSlider();
    updateLabels();
    if (tell && row_ >= 0 && row_ != toldRow_) {
        // Noted before the signal, so a slot that leads back here within the same row does not
        // send it again.
        toldRow_ = row_;
        emit rowShown(row_);
    }
}

void RobotPreviewWindow::play() {
    if (actions_.isEmpty() || isPlaying()) return;
    // Starts over when the list has played to its end, and also from an edited pose, which has no
    // place in the list.
    if (ms_ >= timeline_.total() || source_ == Source::Cards) ms_ = 0;
    playFromMs_ = ms_;
    playClockStart_ = clock_();
    // Forgets the row told last, so the first frame announces its row even if that row was already
    // shown.
    toldRow_ = -1;
    frameTimer_->start();
    playBtn_->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("preview_pause")));
    qCDebug(lcPreview) << "preview plays from" << ms_ << "ms of" << timeline_.total();
    // Draws the first frame at once instead of waiting for the timer's first timeout.
    showListAt(ms_, true);
    emit playingChanged(true);
}

void RobotPreviewWindow::pause() {
    // Does nothing unless playing, so the other methods can call it freely and
    // playingChanged(false) goes out once for each stop. The null test covers the time before the
    // constructor has made the timer.
    if (!frameTimer_ || !frameTimer_->isActive()) return;
    frameTimer_->stop();
    playBtn_->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("preview_play")));
    emit playingChanged(false);
}

bool RobotPreviewWindow::isPlaying() const { return frameTimer_ && frameTimer_->isActive(); }

void RobotPreviewWindow::tick() {
    // Time is read from the clock, not counted in ticks, so late frames do not slow the playing
    // down. Started at 400 ms with the clock at 1000, a tick at 1250 shows 650 ms.
    const qint64 at = playFromMs_ + (clock_() - playClockStart_);
    if (at >= timeline_.total()) {
        // The last tick usually falls past the end, so the exact end is drawn before stopping;
        // otherwise the robot would halt just short of its final pose.
        showListAt(timeline_.total(), true);
        pause();
        return;
    }
    showListAt(at, true);
}

void RobotPreviewWindow::step(int delta) {
    if (actions_.isEmpty()) return;
    // An edited pose has row_ at -1, so the step then counts from the row at the time last shown.
    const int from = row_ >= 0 ? row_ : timeline_.rowAt(ms_);
    // At either end the step stays on the same row: back from row 0 gives row 0, which is placed
    // and told again.
    const int row = std::clamp(from + delta, 0, int(actions_.size()) - 1);
    pause();
    placeRow(row, Source::Row);
    emit rowShown(row);
}

void RobotPreviewWindow::scrubbed(int value) {
    // Only the user moves the slider with its signal on: the window's own updates block it.
    pause();
    // The slider's maximum is rounded down, so its end stands for the whole length. With
    // 3000000001 ms and a unit of 2 the maximum is 1500000000, which multiplied back would fall
    // one millisecond short.
    const qint64 ms = value >= timeSlider_->maximum() ? timeline_.total() : qint64(value) * sliderUnit();
    showListAt(ms, true);
}

qint64 RobotPreviewWindow::sliderUnit() const {
    // A slider holds an int; a list longer than that in milliseconds moves in coarser steps.
    return timeline_.total() / INT_MAX + 1;
}

void RobotPreviewWindow::updateSlider() {
    // Without the block, setRange() and setValue() could reach scrubbed(), which would stop the
    // playing and turn a shown row or edited pose into a moment of the timeline.
    const QSignalBlocker block(timeSlider_);
    const qint64 unit = sliderUnit();
    timeSlider_->setRange(0, int(timeline_.total() / unit));
    // An arrow key moves by about 100 ms and a page step by about a second. max() keeps both from
    // becoming 0 when the unit is coarser than that.
    timeSlider_->setSingleStep(std::max(1, int(100 / unit)));
    timeSlider_->setPageStep(std::max(1, int(1000 / unit)));
    timeSlider_->setValue(int(ms_ / unit));
    timeSlider_->setEnabled(!actions_.isEmpty());
}

void RobotPreviewWindow::updateLabels() {
    const auto t = [this](const char* key) { return LanguageTool::getTranslateStr(lan, QLatin1String(key)); };
    const QString count = QString::number(actions_.size());
    // Tested first, because an edited pose can be shown with or without rows. The empty list comes
    // next, before the texts that need a row number.
    if (source_ == Source::Cards) {
        rowLabel_->setText(t("preview_cards"));
    } else if (actions_.isEmpty()) {
        rowLabel_->setText(t("preview_no_rows"));
    } else if (source_ == Source::RunRow) {
        // Rows are counted from 0 inside and from 1 for the user: row_ 0 of 8 rows reads as 1 and
        // 8.
        rowLabel_->setText(fill(t("preview_robot_row"), {QString::number(row_ + 1), count}));
    } else {
        rowLabel_->setText(fill(t("preview_row"), {QString::number(row_ + 1), count}));
    }
    timeLabel_->setText(QStringLiteral("%1 / %2 s").arg(seconds(ms_), seconds(timeline_.total())));
    previousBtn_->setEnabled(!actions_.isEmpty());
    nextBtn_->setEnabled(!actions_.isEmpty());
    playBtn_->setEnabled(!actions_.isEmpty());
}

const kinematics::RobotModel& RobotPreviewWindow::model() const { return view_->model(); }

// The servo positions stay as they are; the drawing, the pose panel's reckoning and the row check
// change with the model.
void RobotPreviewWindow::setModel(const kinematics::RobotModel& model) {
    view_->setModel(model);
    // The pose being edited keeps counting from the pose shown, in the new model's legs.
    posePanel_->setModel(model);
    // Needs the new model in the panel first. It sends no poseEdited, so a model change does not
    // reach showPose() and source_ stays.
    posePanel_->rebase(kinematics::wholePositions(view_->positions()));
    checker_.setModel(model);
    checkRows();
}

// problems_ and the visible list are renewed together, because problemClicked() finds a row by the
// entry's place in that list.
void RobotPreviewWindow::checkRows() {
    problems_ = checker_.check(actions_);
    fillProblemList();
}

void RobotPreviewWindow::fillProblemList() {
    const auto t = [this](const char* key) { return LanguageTool::getTranslateStr(lan, QLatin1String(key)); };
    QStringList entries;
    // Counts all problems, while entries stops at kMaxListedProblems; the difference is the number
    // in the closing line.
    int total = 0;
    for (const kinematics::RowProblem& p : problems_) {
        const QString row = QString::number(p.row + 1);
        // Tipping comes before the collisions of the same row. problemClicked() relies on one
        // entry for each, so a change here must be made there too.
        if (p.tips) {
            if (entries.size() < kMaxListedProblems) entries << fill(t("preview_problem_tips"), {row});
            ++total;
        }
        for (const kinematics::Collision& c : p.collisions) {
            // Legs as the user counts them, from 1.
            if (entries.size() < kMaxListedProblems)
                entries << fill(t("preview_problem_collide"),
                                {row, QString::number(c.legA + 1), QString::number(c.legB + 1)});
            ++total;
        }
    }
    problemList_->clear();
    problemList_->addItems(entries);
    // A click on this closing line counts as the entry after the listed ones, so it leads to the
    // first problem left out.
    if (total > entries.size())
        problemList_->addItem(fill(t("preview_problems_more"), {QString::number(total - entries.size())}));
    problemLabel_->setText(total == 0 ? t("preview_problems_none")
                                      : fill(t("preview_problems_count"), {QString::number(total)}));
}

void RobotPreviewWindow::problemClicked(int entry) {
    // The entry's row: entries follow the problems in order, one for tipping, one per collision.
    int n = 0;
    for (const kinematics::RowProblem& p : problems_) {
        // n is the number of entries up to and including this row. If row 2 tips and has two
        // collisions, it owns entries 0 to 2; entry 3 is not below 3, so the search goes on to the
        // next problem row.
        n += (p.tips ? 1 : 0) + p.collisions.size();
        if (entry < n) {
            if (p.row >= actions_.size()) return;
            pause();
            placeRow(p.row, Source::Row);
            emit rowShown(p.row);
            return;
        }
    }
}

QString RobotPreviewWindow::chooseImagePath() {
    const auto t = [this](const char* key) { return LanguageTool::getTranslateStr(lan, QLatin1String(key)); };
    QString path = QFileDialog::getSaveFileName(this, t("preview_save_image_title"),
                                                QDir::home().filePath(QStringLiteral("robot.png")),
                                                t("preview_png_filter"));
    // A cancelled dialog returns an empty path, which must stay empty because saveImageAs() takes
    // it as no choice. "robot" becomes "robot.png", while a name with a suffix is kept.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QLatin1String(".png");
    return path;
}

void RobotPreviewWindow::saveImageAs() {
    const QString path = chooseImagePath();
    if (!path.isEmpty()) saveImage(path);
}

// Makes the PNG in memory before touching the file, so a picture that cannot be encoded leaves an
// existing file as it was. Each step leaves its reason in `failure`, and an empty one means
// success.
bool RobotPreviewWindow::saveImage(const QString& path) {
    // Grabs the view alone, so the picture holds the robot without the window's controls.
    const QImage image = view_->grab().toImage();
    QString failure;
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull()) {
        failure = QStringLiteral("nothing drawn");
    } else if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        failure = QStringLiteral("the picture could not be made");
    } else {
        failure = WholeFileWriter(path).write(png).reason();
    }
    if (failure.isEmpty()) {
        toast_->showText(
            QStringLiteral("success"),
            fill(LanguageTool::getTranslateStr(lan, QStringLiteral("preview_image_saved")), {path}));
        return true;
    }
    qCWarning(lcPreview) << "preview picture not saved:" << path << failure;
    toast_->showText(QStringLiteral("error"),
                     fill(LanguageTool::getTranslateStr(lan, QStringLiteral("preview_image_failed")),
                          {path + QLatin1String(": ") + failure}));
    return false;
}

QString RobotPreviewWindow::defaultModelPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QLatin1Char('/') +
           QLatin1String(kinematics::kRobotModelFileName);
}

// Returns an empty string when the file was accepted, otherwise the reason it was refused. The
// path is kept either way, and editModel() saves there later.
QString RobotPreviewWindow::setModelPath(const QString& path) {
    modelPath_ = path;
    const kinematics::RobotModelRead read = kinematics::loadRobotModel(path);
    // Set even after a refusal, so the window works with whatever model the loader returned along
    // with it.
    setModel(read.model);
    if (read.ok()) return QString();
    qCWarning(lcPreview) << "robot model file refused:" << read.refusal;
    pendingRefusal_ = read.refusal;
    // A message can be seen only while the window is open; before that the reason waits in
    // pendingRefusal_ for showEvent().
    if (isVisible()) {
        toast_->showText(QStringLiteral("error"),
                         fill(LanguageTool::getTranslateStr(lan, QStringLiteral("preview_model_refused")),
                              {pendingRefusal_}));
        pendingRefusal_.clear();
    }
    return read.refusal;
}

void RobotPreviewWindow::editModel() {
    // The dialog works on its own copy, so cancelling changes nothing. exec() runs an event loop
    // of its own, and a preview that is playing goes on behind it.
    RobotModelDialog dialog(lan, model(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Taken into use before saving, so a failed write costs only the file: the new model stays in
    // effect for this window.
    setModel(dialog.model());
    const QString failure = kinematics::saveRobotModel(modelPath_, dialog.model());
    if (failure.isEmpty()) {
        toast_->showText(QStringLiteral("success"),
                         LanguageTool::getTranslateStr(lan, QStringLiteral("preview_model_saved")));
    } else {
        qCWarning(lcPreview) << "robot model not saved:" << modelPath_ << failure;
        toast_->showText(
            QStringLiteral("error"),
            fill(LanguageTool::getTranslateStr(lan, QStringLiteral("preview_model_save_failed")), {failure}));
    }
}

void RobotPreviewWindow::setClock(std::function<qint64()> clock) {
    clock_ = std::move(clock);
    // Two clocks need not share a zero point. The start is taken anew from the moment shown, or
    // the next tick would jump by the difference between them.
    if (isPlaying()) {
        playFromMs_ = ms_;
        playClockStart_ = clock_();
    }
}

void RobotPreviewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (pendingRefusal_.isEmpty()) return;
    toast_->showText(
        QStringLiteral("error"),
        fill(LanguageTool::getTranslateStr(lan, QStringLiteral("preview_model_refused")), {pendingRefusal_}));
    // Cleared once told, so hiding and showing the window does not repeat the message.
    pendingRefusal_.clear();
}

void RobotPreviewWindow::closeEvent(QCloseEvent* event) {
    // Otherwise the timer would keep running and sending rowShown for a window nobody sees.
    pause();
    // A take cannot go on unseen: closing the window ends it as the Record button would.
    posePanel_->setRecording(false);
    QWidget::closeEvent(event);
}
