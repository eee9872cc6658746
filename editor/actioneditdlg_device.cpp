// Work on the robot itself: downloading the list into a slot, erasing, running and stopping
// slots, reading the positions and the offsets and downloading the offsets. What waits for an
// answer runs on the task thread through device/; the rest is written at once.
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

#include "device/answers.h"
#include "editor/actioneditdlg.h"
#include "editor/editorlog.h"
#include "link/protocol.h"
#include "link/serialport.h"
#include "model/actionfile.h"
#include "ui/toasttip.h"
#include "widgets/servowidget.h"

namespace {

constexpr int kReturnDuration = 1500;

}  // namespace

void ActionEditDlg::downloadClick() {
    if (runningOnline) return;
    if (!comPort || !comPort->isOpen()) {
        toolTip->showText(QStringLiteral("info"), keyText("connect_first"));
        return;
    }
    if (tableWidget->rowCount() == 0) {
        showInformation(keyText("download"), keyText("download_add_first"));
        return;
    }
    if (!listFitsMessages()) return;
    Button_Download->setEnabled(false);
    taskQueue.push(Task{TaskKind::DOWNLOAD_ACTION, comboBox_action->currentText(), actionsInfo, 0});
}

void ActionEditDlg::eraseSingle() {
    if (runningOnline) return;
    if (!comPort || !comPort->isOpen()) {
        toolTip->showText(QStringLiteral("info"), keyText("connect_first"));
        return;
    }
    taskQueue.push(Task{TaskKind::ERASE_SINGLE, comboBox_action->currentText(), {}, 0});
}

void ActionEditDlg::eraseAll() {
    if (runningOnline) return;
    if (!comPort || !comPort->isOpen()) {
        toolTip->showText(QStringLiteral("info"), keyText("connect_first"));
        return;
    }
    taskQueue.push(Task{TaskKind::ERASE_ALL, QString(), {}, 0});
}

void ActionEditDlg::runAction() {
    if (runningOnline) return;
    if (!comPort || !comPort->isOpen()) {
        toolTip->showText(QStringLiteral("info"), keyText("connect_first"));
        return;
    }
    sendCmd(protocol::runGroupCmd(comboBox_action->currentText()));
}

void ActionEditDlg::stopRunAction() {
    if (!comPort || !comPort->isOpen()) {
        toolTip->showText(QStringLiteral("info"), keyText("connect_first"));
        return;
    }
    sendCmd(protocol::stopGroupCmd());
}

void ActionEditDlg::readOffsetClick() { taskQueue.push(Task{TaskKind::READ_DEV, QString(), {}, 0}); }

void ActionEditDlg::downloadOffsetClick() { taskQueue.push(Task{TaskKind::DOWNLOAD_DEV, QString(), {}, 0}); }

void ActionEditDlg::downloadStatusShow(bool status) {
    if (status)
        toolTip->showText(QStringLiteral("success"), keyText("download_success"));
    else
        toolTip->showText(QStringLiteral("error"), keyText("download_fail"));
    Button_Download->setEnabled(true);
}

void ActionEditDlg::updateReadAngle(const QString& text) {
    initServosAngle.clear();
    const QVector<device::ServoPosition> pairs = device::parsePositions(text);
    qCDebug(lcEditor).noquote() << "positions read:" << text << "usable pairs:" << pairs.size();
    if (pairs.isEmpty()) return;
    isResetting = true;
    for (const device::ServoPosition& pair : pairs) {
        if (pair.id - 1 < servos.size()) servos[pair.id - 1]->setAngleValue(pair.position);
    }
    isResetting = false;
    // The pose to return to after an offset download; only a whole pose is worth returning to.
    if (const auto byId = device::positionsById(pairs)) initServosAngle = *byId;
}

void ActionEditDlg::updateOffset(const QString& text) {
    const QVector<std::optional<int>> offsets = device::parseOffsets(text);
    qCDebug(lcEditor).noquote() << "offsets read:" << text;
    if (offsets.isEmpty()) return;
    // Each change is reported by its card and so sent back to the robot as a set-offset message.
    for (int k = 0; k < offsets.size() && k < servos.size(); ++k) {
        if (offsets[k]) servos[k]->setOffsetValue(*offsets[k]);
    }
    toolTip->showText(QStringLiteral("success"), keyText("read_offset_success"));
}

void ActionEditDlg::downloadOffsetOver() {
    if (initServosAngle.size() != servoCnt) return;
    isResetting = true;
    for (int i = 0; i < servoCnt && i < servos.size(); ++i) servos[i]->setAngleValue(initServosAngle[i]);
    sendCmd(protocol::moveServosCmd(kReturnDuration, initServosAngle));
    isResetting = false;
}

bool ActionEditDlg::downloadAction(const QString& actNum, const QVector<ActionInfo>& actions) {
    if (!comPort) {
        emit downloadStatusSignal(false);
        return false;
    }
    const device::DownloadResult result = device::downloadActions(*comPort, actNum, actions, taskControl());
    qCDebug(lcEditor).noquote() << "download to slot" << actNum << "status" << static_cast<int>(result.status)
                                << "acknowledged" << result.acknowledged << "of" << actions.size();
    if (result.status == device::DownloadResult::Status::Cancelled) return false;
    emit downloadStatusSignal(result.ok());
    return result.ok();
}

bool ActionEditDlg::listFitsMessages() {
    // A duration edited in the table may be beyond what the message carries; the robot would
    // store another time than the table shows. The reason is told in the window's language.
    actionfile::Refusal invalid;
    if (checkActions(actionsInfo, &invalid).isEmpty()) return true;
    toolTip->showText(QStringLiteral("error"), keyText("download_values_invalid")
                                                   .replace(QLatin1String("{}"), refusalText(invalid)));
    return false;
}

void ActionEditDlg::deleteActionFile(const QString& num) {
    if (!comPort) return;
    showEraseResult(device::eraseSlot(*comPort, num, taskControl()), "delete_file_success");
}

void ActionEditDlg::deleteAllActionFile() {
    if (!comPort) return;
    showEraseResult(device::eraseAllSlots(*comPort, taskControl()), "delete_all_file_success");
}

void ActionEditDlg::showEraseResult(const device::EraseResult& result, const char* successKey) {
    switch (result.status) {
        case device::EraseResult::Status::Erased:
            emit tooltipShowSignal(QStringLiteral("success"), keyText(successKey));
            break;
        case device::EraseResult::Status::NoAnswer:
        case device::EraseResult::Status::PortClosed:
            emit tooltipShowSignal(QStringLiteral("error"), keyText("delete_file_fail"));
            break;
        // Another answer is not taken for a failure; a cancelled erase says nothing.
        case device::EraseResult::Status::OtherAnswer:
        case device::EraseResult::Status::Cancelled:
            break;
    }
}

void ActionEditDlg::readAngle() {
    if (!comPort || !comPort->isOpen()) return;
    const device::ReadResult result = device::readPositions(*comPort, taskControl());
    if (result.ok()) emit readAngleSignal(result.fields);
}

void ActionEditDlg::readOffset() {
    if (!comPort || !comPort->isOpen()) return;
    const device::ReadResult result = device::readOffsets(*comPort, taskControl());
    if (result.ok())
        emit readOffsetSignal(result.fields);
    else if (result.status != device::ReadResult::Status::Cancelled)
        emit tooltipShowSignal(QStringLiteral("error"), keyText("read_offset_fail"));
}

void ActionEditDlg::downloadDev() {
    if (comPort && comPort->isOpen()) {
        const device::StoreResult result = device::storeOffsets(*comPort, taskControl());
        if (result.status == device::StoreResult::Status::Cancelled) return;
        if (result.status == device::StoreResult::Status::Stored)
            emit tooltipShowSignal(QStringLiteral("success"), keyText("download_offset_success"));
        else if (result.status == device::StoreResult::Status::Refused)
            emit tooltipShowSignal(QStringLiteral("error"), keyText("download_offset_fail"));
    }
    emit downloadOffsetOverSignal();
}
