/*
 * Keeps the pose in the preview's panel, in the servo cards and on the robot in step, and records
 * takes from the cards. A pose edited in the panel runs through takePose into the cards and on to
 * the robot. A change of the cards comes back through cardsMoved, which records it and, unless the
 * panel caused it, rebases the panel. Recording can start here or at the panel, so both sides
 * check the state before passing it on. Takes and controller turns share clock_.
 */
#include "editor/posetools.h"

#include <QElapsedTimer>
#include <QTimer>
#include <memory>

#include "editor/actiondocument.h"
#include "editor/documentnotices.h"
#include "editor/editorlog.h"
#include "editor/editorpreview.h"
#include "editor/editorsettings.h"
#include "editor/robotcommands.h"
#include "editor/servolocks.h"
#include "editor/servopanel.h"
#include "preview/posepanel.h"
#include "preview/robotpreviewwindow.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

PoseTools::PoseTools(const Objects& objects, const QString& lan, QObject* parent)
    : QObject(parent), parts(objects), lan(lan) {
    auto monotonic = std::make_shared<QElapsedTimer>();
    monotonic->start();
    clock_ = [monotonic] { return monotonic->elapsed(); };
    connect(parts.preview, &EditorPreview::opened, this, &PoseTools::windowOpened);
    connect(parts.cards, &ServoPanel::poseChanged, this, &PoseTools::cardsMoved);
    turnTimer_ = new QTimer(this);
    turnTimer_->setInterval(kTurnMs);
    // Each tick turns the body by the time really passed, not by kTurnMs: a tick after 80 ms turns
    // it for 0.08 s. turnedAt_ moves on even while the preview is hidden, so that time is not made
    // up later.
    connect(turnTimer_, &QTimer::timeout, this, [this] {
        const qint64 now = clock_();
        steerFor(double(now - turnedAt_) / 1000);
        turnedAt_ = now;
    });
}

namespace {
bool same(const kinematics::BodyShift& a, const kinematics::BodyShift& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.roll == b.roll && a.pitch == b.pitch && a.yaw == b.yaw;
}
}  // namespace

void PoseTools::steer(const posesteering::Controller& controller) {
    if (controller == controller_) return;
    const qint64 now = clock_();
    // A turn held until now is counted to its end before the new reading takes over.
    if (posesteering::turning(controller_)) steerFor(double(now - turnedAt_) / 1000);
    const posesteering::Controller before = controller_;
    controller_ = controller;
    turnedAt_ = now;
    if (posesteering::turning(controller))
        turnTimer_->start();
    else
        turnTimer_->stop();
    // A stick that wanders within its dead zone says nothing new: the values the mouse or the
    // keys set stay until the controller really moves.
    if (!window_) return;
    const kinematics::BodyShift body = window_->posePanel()->edit().body();
    // Both readings are applied to the same body for zero seconds, so only what they ask for at
    // once is compared.
    if (!same(posesteering::steer(before, body, PosePanel::kRange, 0),
              posesteering::steer(controller, body, PosePanel::kRange, 0)))
        steerFor(0);
}

void PoseTools::steerFor(double seconds) {
    if (!window_ || !window_->isVisible()) return;
    PosePanel* panel = window_->posePanel();
    const kinematics::BodyShift now = panel->edit().body();
    const kinematics::BodyShift next = posesteering::steer(controller_, now, PosePanel::kRange, seconds);
    if (!same(next, now)) panel->setBody(next);
}

void PoseTools::windowOpened(RobotPreviewWindow* window) {
    // The same window can be opened again; connecting it twice would take and send each of its
    // poses twice.
    if (window != window_) {
        window_ = window;
        connect(window, &RobotPreviewWindow::poseEdited, this, &PoseTools::takePose);
        connect(window, &RobotPreviewWindow::recordToggled, this, [this](bool on) {
            if (on && !isRecording()) startRecording();
            if (!on && isRecording()) stopRecording();
        });
    }
    window->posePanel()->rebase(parts.cards->pose());
}

void PoseTools::takePose(const QVector<int>& positions) {
    const QVector<int> pose = parts.locks->keepLocked(parts.cards->pose(), positions);
    // A poseChanged raised inside setPose lands in cardsMoved, which still records the pose but,
    // seeing this flag, does not rebase the panel during its own edit.
    taking_ = true;
    parts.cards->setPose(pose);
    taking_ = false;
    parts.commands->sendPose(kLiveDuration, pose);
}

void PoseTools::cardsMoved() {
    const QVector<int> pose = parts.cards->pose();
    if (isRecording()) recorder_.moved(clock_(), pose);
    if (!taking_ && window_) window_->posePanel()->rebase(pose);
}

void PoseTools::startRecording() {
    // The recorder starts first, so a recordToggled caused by setRecording finds it running and
    // does not start it again.
    recorder_.start(clock_(), parts.cards->pose());
    qCDebug(lcEditor) << "recording a take";
    if (window_ && !window_->posePanel()->isRecording()) window_->posePanel()->setRecording(true);
}

double PoseTools::tolerance() {
    bool ok = false;
    const double value = editorsettings::open()->value(QLatin1String(kToleranceKey)).toDouble(&ok);
    // A missing, non-numeric or negative setting falls back to the default; 0 is accepted.
    return ok && value >= 0 ? value : kinematics::kTakeTolerance;
}

int PoseTools::stopRecording() {
    const QVector<QVector<int>> take = recorder_.stop(clock_());
    if (window_ && window_->posePanel()->isRecording()) window_->posePanel()->setRecording(false);
    bool moved = false;
    // Each sample is compared with the first, so a servo going 500, 520, 500 counts as moved
    // though it ends where it began. With an empty take the loop never reaches first().
    for (const QVector<int>& sample : take) moved = moved || sample != take.first();
    qCDebug(lcEditor) << "take ended:" << take.size() << "samples" << (moved ? "" : "without a move");
    if (!moved) {
        parts.toast->showText(QStringLiteral("info"),
                              LanguageTool::getTranslateStr(lan, QStringLiteral("pose_take_empty")));
        return 0;
    }
    const QVector<ActionInfo> rows = kinematics::reduceTake(take, kinematics::kTakeSampleMs, tolerance());
    const ActionDocument::Result result = parts.document->insertRows(parts.document->markedRow(), rows);
    parts.notices->listResult(result);
    return result.changed() ? rows.size() : 0;
}
