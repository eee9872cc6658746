// The online run: the list downloaded into slot 0 and played from the computer, the table
// following the robot's progress reports, once or in a loop.
#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

#include "editor/actioneditdlg.h"
#include "editor/editorlog.h"
#include "link/protocol.h"
#include "link/serialport.h"
#include "model/actionfile.h"
#include "ui/toasttip.h"

namespace {

QString runLookStyle(const char* image) {
    return QStringLiteral(
               "QPushButton { border-image: url(%1); font-family: \"Microsoft YaHei\"; font-size: 17px;"
               " font-weight: bold; color: rgb(255, 255, 255); }"
               "QPushButton:hover { border-image: url(%1); }")
        .arg(QLatin1String(image));
}

}  // namespace

void ActionEditDlg::setRunLook(bool running) {
    Button_Run->setStyleSheet(running ? runLookStyle(":/images/pause-online.png")
                                      : runLookStyle(":/images/play-online.png"));
}

void ActionEditDlg::runOnlineClick() {
    if (!comPort || !comPort->isOpen()) {
        toolTip->showText(QStringLiteral("info"), keyText("connect_first"));
        return;
    }
    if (tableWidget->rowCount() == 0) {
        showInformation(keyText("runonline"), keyText("add_action_first"));
        return;
    }
    if (runningOnline) {
        stopOnlineRun();
        return;
    }
    if (!listFitsMessages()) return;
    const int run = currentRun.load() + 1;
    currentRun = run;
    runningOnline = true;
    setRunLook(true);
    updateReaderClaim();
    qCDebug(lcEditor) << "online run" << run << "starts with" << actionsInfo.size() << "actions";
    taskQueue.push(Task{TaskKind::RUN_ONLINE, QLatin1String(kOnlineSlot), actionsInfo, run});
}

void ActionEditDlg::stopOnlineRun() {
    stopRunAction();
    runningOnline = false;
    setRunLook(false);
    updateReaderClaim();
}

void ActionEditDlg::runonlineSetIndex(int index) { setSelectCurrentRow(index); }

void ActionEditDlg::handleRunonlineOver() {
    if (!runningOnline) return;
    if (!comPort || !comPort->isOpen()) {
        runningOnline = false;
        updateReaderClaim();
        showInformation(keyText("runonline_stop"), keyText("disconnect_to_stop"));
        setRunLook(false);
        return;
    }
    if (checkBox->isChecked()) {
        sendCmd(protocol::runGroupCmd(QLatin1String(kOnlineSlot)));
        emit runonlineSetIndexSignal(0);
        return;
    }
    runningOnline = false;
    updateReaderClaim();
    showInformation(keyText("runonline_over"), keyText("runonline_over"));
    setRunLook(false);
}

void ActionEditDlg::handleRunonlineAbort(int run) {
    if (!runningOnline || currentRun.load() != run) return;
    runningOnline = false;
    setRunLook(false);
    updateReaderClaim();
}

void ActionEditDlg::runOnlineTask(const Task& task) {
    // Downloaded even when the user has already stopped the run: the slot then holds this list,
    // as the user saw it being sent; only the run message is held back.
    const bool downloaded = downloadAction(task.slot, task.actions);
    if (!downloaded) {
        emit runonlineAbortSignal(task.run);
        return;
    }
    if (!taskWait(taskControl().timing.onlineStart)) return;
    if (!onlineRunIs(task.run)) return;
    sendCmd(protocol::runGroupCmd(QLatin1String(kOnlineSlot)));
    taskQueue.push(Task{TaskKind::RUN_ONLINE_START, QString(), {}, task.run});
}

void ActionEditDlg::runOnlineStartTask(int run) {
    if (!comPort) return;
    const device::PlaybackEnd end = device::playback(
        *comPort, [this, run] { return onlineRunIs(run); },
        [this](int row) { emit runonlineSetIndexSignal(row); },
        [this, run] {
            // Stopped during the pause after the end report: neither box nor next pass.
            if (onlineRunIs(run)) emit runonlineOverSignal();
        },
        taskControl());
    if (end == device::PlaybackEnd::PortClosed && onlineRunIs(run)) emit runonlineOverSignal();
}
