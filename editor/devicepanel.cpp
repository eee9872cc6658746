/*
 * Starts robot work only after its checks pass, then hands it over as a task on the session or as
 * a direct command. Download, erase and run first give way to an online run in progress, then must
 * pass the guard of RobotCommands. Results come back through separate methods that pass them on to
 * the download button, the cards or the toast. An online run goes from runOnlineClick through
 * runonlineSetIndex, which follows its rows, to handleRunonlineOver, where it loops or ends.
 */
#include "editor/devicepanel.h"

#include <QCheckBox>
#include <QComboBox>

#include "editor/actiondocument.h"
#include "editor/documentnotices.h"
#include "editor/downloadbutton.h"
#include "editor/editorlog.h"
#include "editor/editorprompts.h"
#include "editor/onlinerun.h"
#include "editor/robotcommands.h"
#include "editor/robotsession.h"
#include "editor/servopanel.h"
#include "editor/songtrack.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

namespace {

using Task = RobotSession::Task;
using TaskKind = RobotSession::TaskKind;

// The duration of the move back to the pose read, after an offset download.
constexpr int kReturnDuration = 1500;

}  // namespace

// The pointers in both structs are kept as given and used without a null check, so what they point
// to must outlive the panel. Only the song may be null.
DevicePanel::DevicePanel(const Widgets& widgets, const Objects& objects, const QString& lan, QObject* parent)
    : QObject(parent), form(widgets), parts(objects), language(lan) {}

// Looked up with the language held at the time of the call, so a change through setLanguage shows
// from the next message on.
QString DevicePanel::text(const char* key) const {
    return LanguageTool::getTranslateStr(language, QLatin1String(key));
}

bool DevicePanel::runningOnline() const { return parts.online->isOn(); }

QString DevicePanel::chosenSlot() const { return form.slot->currentText(); }

void DevicePanel::downloadClick() {
    if (runningOnline()) return;
    if (!parts.commands->guard()) return;
    if (parts.document->list().isEmpty()) {
        parts.prompts->showInformation(text("download"), text("download_add_first"));
        return;
    }
    if (!parts.notices->listFits()) return;
    // The button is started before the task is queued, so a result that reaches downloadStatusShow
    // finds the button already started.
    parts.download->start(chosenSlot(), parts.document->size());
    parts.session->queue(Task{TaskKind::DOWNLOAD_ACTION, chosenSlot(), parts.document->actions(), 0});
}

void DevicePanel::eraseSingle() {
    if (runningOnline()) return;
    if (!parts.commands->guard()) return;
    // Read once before the question, so the slot erased is the slot the user confirmed.
    const QString slot = chosenSlot();
    if (!parts.commands->confirmErase(slot)) return;
    parts.session->queue(Task{TaskKind::ERASE_SINGLE, slot, {}, 0});
}

void DevicePanel::eraseAll() {
    if (runningOnline()) return;
    if (!parts.commands->guard()) return;
    // The empty slot name stands for all the slots in the question.
    if (!parts.commands->confirmErase(QString())) return;
    parts.session->queue(Task{TaskKind::ERASE_ALL, QString(), {}, 0});
}

void DevicePanel::runAction() {
    if (runningOnline()) return;
    if (!parts.commands->guard()) return;
    parts.commands->runGroup(chosenSlot());
}

// Works during an online run too, unlike runAction, because endOnlineRun stops the robot through
// it while the run is still on.
void DevicePanel::stopRunAction() {
    if (!parts.commands->guard()) return;
    parts.commands->stopGroup();
}

void DevicePanel::readOffsetClick() { parts.session->queue(Task{TaskKind::READ_DEV, QString(), {}, 0}); }

void DevicePanel::downloadOffsetClick() {
    parts.session->queue(Task{TaskKind::DOWNLOAD_DEV, QString(), {}, 0});
}

void DevicePanel::downloadStatusShow(bool status) { parts.download->finished(status); }

void DevicePanel::readPositions() { parts.session->queue(Task{TaskKind::READ_ANGLE, QString(), {}, 0}); }

void DevicePanel::updateOffset(const QString& fields) {
    // Each change is reported by its card and so sent back to the robot as a set-offset message.
    if (parts.cards->takeOffsets(fields))
        parts.toast->showText(QStringLiteral("success"), text("read_offset_success"));
}

void DevicePanel::downloadOffsetOver() {
    // Back to the pose read before the offsets were stored; only a whole pose.
    const QVector<int> pose = parts.cards->returnPose();
    // A pose of any other size, an empty one included, leaves both the cards and the robot as they
    // are.
    if (pose.size() != ActionInfo::kServoCount) return;
    parts.cards->setPose(pose);
    parts.commands->sendPose(kReturnDuration, pose);
}

void DevicePanel::runOnlineClick() {
    if (!parts.commands->guard()) return;
    if (parts.document->list().isEmpty()) {
        parts.prompts->showInformation(text("runonline"), text("add_action_first"));
        return;
    }
    if (runningOnline()) {
        // The same button starts and ends the run, so a click during a run goes no further than
        // this.
        endOnlineRun();
        return;
    }
    if (!parts.notices->listFits()) return;
    // The number from begin goes into the task to tell which run it belongs to; the other tasks
    // carry 0.
    const int run = parts.online->begin();
    qCDebug(lcEditor) << "online run" << run << "starts with" << parts.document->size() << "actions";
    parts.session->queue(
        Task{TaskKind::RUN_ONLINE, QLatin1String(RobotSession::kOnlineSlot), parts.document->actions(), run});
}

void DevicePanel::runonlineSetIndex(int index) {
    // With a song the marker keeps to the song (SongTrack::runRowAtSong); the first report starts it.
    if (!song || !song->playsRun()) emit rowPlayed(index);
    // The run's row is set even when the song holds the marker and rowPlayed isn't emitted.
    parts.online->setRow(index);
}

void DevicePanel::handleRunonlineOver() {
    // The loop box and the connection are read when a pass of the list ends, so a tick made
    // halfway through counts for that pass. Again runs the group in kOnlineSlot without queueing
    // the actions a second time, and goes back to row 0.
    switch (parts.online->listPlayed(form.loop->isChecked(), parts.commands->isConnected())) {
        case OnlineRun::AtEnd::Ignored:
            return;
        case OnlineRun::AtEnd::Disconnected:
            parts.prompts->showInformation(text("runonline_stop"), text("disconnect_to_stop"));
            return;
        case OnlineRun::AtEnd::Again:
            parts.commands->runGroup(QLatin1String(RobotSession::kOnlineSlot));
            runonlineSetIndex(0);
            return;
        case OnlineRun::AtEnd::Over:
            parts.prompts->showInformation(text("runonline_over"), text("runonline_over"));
            return;
    }
}

void DevicePanel::endOnlineRun() {
    if (!runningOnline()) return;
    // The stop goes out while the run still counts as on; the run then ends even if the guard in
    // stopRunAction held the stop back.
    stopRunAction();
    parts.online->end();
}
