// Editing the action list from the table and the servo cards, the live messages that make the
// robot follow the cards, and the editor's own send path.
#include <QTableWidget>

#include "editor/actioneditdlg.h"
#include "editor/editorlog.h"
#include "link/protocol.h"
#include "link/serialport.h"
#include "model/actionfile.h"
#include "ui/toasttip.h"
#include "widgets/numberedit.h"
#include "widgets/servowidget.h"

namespace {

constexpr int kMarkerColumn = 0;
constexpr int kNumberColumn = 1;
constexpr int kDurationColumn = 2;
constexpr int kFirstServoColumn = 3;
constexpr int kCentre = ActionInfo::kCentrePosition;
constexpr int kResetDuration = 1500;

QTableWidgetItem* centredItem(const QString& text, Qt::ItemFlags flags) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(flags);
    return item;
}

const Qt::ItemFlags kDefaultFlags = QTableWidgetItem().flags();

bool fitsTwoBytes(int value) { return value >= actionfile::kMinValue && value <= actionfile::kMaxValue; }

}  // namespace

std::optional<int> ActionEditDlg::entryDuration() {
    bool ok = false;
    const QString text = lineEdit_time->text().trimmed();
    const int value = text.toInt(&ok);
    // An empty entry, or a duration the robot's two bytes cannot carry, would give a row that can
    // never be downloaded: refuse it now, before the list changes.
    if (!ok || !fitsTwoBytes(value)) {
        qCDebug(lcEditor).noquote() << "duration entry refused:" << lineEdit_time->text();
        toolTip->showText(QStringLiteral("error"), keyText("duration_invalid"));
        return std::nullopt;
    }
    return value;
}

ActionInfo ActionEditDlg::poseFromSliders(int duration) const {
    ActionInfo action;
    action.duration = duration;
    for (int i = 0; i < servoCnt && i < servos.size(); ++i) action.servoPos[i] = servos[i]->getAngleValue();
    return action;
}

void ActionEditDlg::fillRow(int row, const ActionInfo& action) {
    TableFill fill(this);
    if (!tableWidget->item(row, kMarkerColumn))
        tableWidget->setItem(row, kMarkerColumn, new QTableWidgetItem());
    tableWidget->setItem(row, kNumberColumn, centredItem(QString::number(row + 1), Qt::ItemIsEnabled));
    tableWidget->setItem(row, kDurationColumn, centredItem(lineEdit_time->text(), kDefaultFlags));
    for (int i = 0; i < servoCnt; ++i)
        tableWidget->setItem(row, kFirstServoColumn + i,
                             centredItem(QString::number(action.servoPos.value(i)), kDefaultFlags));
}

void ActionEditDlg::addAction() {
    ListEdit edit(this);
    if (!roomForActions(1)) return;
    const auto duration = entryDuration();
    if (!duration) return;
    const ActionInfo action = poseFromSliders(*duration);
    int row;
    {
        TableFill fill(this);
        row = tableWidget->rowCount();
        tableWidget->insertRow(row);
        fillRow(row, action);
    }
    actionsInfo.append(action);
    setSelectCurrentRow(row);
    updateTotalDuration();
}

void ActionEditDlg::updateAction() {
    ListEdit edit(this);
    if (runningOnline) return;
    const int row = tableWidget->currentRow();
    if (row < 0 || row >= actionsInfo.size()) return;
    const auto duration = entryDuration();
    if (!duration) return;
    const ActionInfo action = poseFromSliders(*duration);
    actionsInfo[row] = action;
    fillRow(row, action);
    updateTotalDuration();
}

void ActionEditDlg::insertAction() {
    ListEdit edit(this);
    if (runningOnline) return;
    if (!roomForActions(1)) return;
    const auto duration = entryDuration();
    if (!duration) return;
    int place = tableWidget->currentRow();
    if (place < 0 || place > actionsInfo.size()) place = 0;
    const ActionInfo action = poseFromSliders(*duration);
    {
        TableFill fill(this);
        tableWidget->insertRow(place);
        fillRow(place, action);
    }
    actionsInfo.insert(place, action);
    setSelectCurrentRow(place);
    updateIndexs();
    updateTotalDuration();
}

void ActionEditDlg::deleteAction() {
    ListEdit edit(this);
    if (runningOnline) return;
    const int row = tableWidget->currentRow();
    if (row >= 0 && row < actionsInfo.size()) {
        {
            TableFill fill(this);
            tableWidget->removeRow(row);
        }
        actionsInfo.removeAt(row);
        const int rows = tableWidget->rowCount();
        if (rows > 0) setSelectCurrentRow(row < rows ? row : row - 1);
    }
    updateIndexs();
    updateTotalDuration();
}

void ActionEditDlg::moveRow(int step) {
    ListEdit edit(this);
    if (runningOnline) return;
    const int row = tableWidget->currentRow();
    const int other = row + step;
    if (row < 0 || row >= actionsInfo.size() || other < 0 || other >= actionsInfo.size()) return;
    std::swap(actionsInfo[row], actionsInfo[other]);
    updateActionArgs(row);
    updateActionArgs(other);
    setSelectCurrentRow(other);
}

void ActionEditDlg::moveUpAction() { moveRow(-1); }

void ActionEditDlg::moveDownAction() { moveRow(1); }

void ActionEditDlg::resetServos() {
    isResetting = true;
    for (ServoWidget* servo : qAsConst(servos)) servo->setAngleValue(kCentre);
    sendCmd(protocol::moveServosCmd(kResetDuration, QVector<int>(servoCnt, kCentre)));
    isResetting = false;
}

void ActionEditDlg::updateSlidersByValue(int index) {
    if (index < 0 || index >= actionsInfo.size()) return;
    const ActionInfo action = actionsInfo.at(index);
    isResetting = true;
    for (int i = 0; i < servos.size() && i < action.servoPos.size(); ++i)
        servos[i]->setAngleValue(action.servoPos[i]);
    isResetting = false;
    // A duration edited in the table may be beyond what the message carries: the cards follow,
    // the robot is not told a time it would misread. Nothing outside the cards' range is sent
    // either (the list never holds such a position).
    if (!checkActions({action}).isEmpty()) {
        toolTip->showText(QStringLiteral("error"), keyText("duration_invalid"));
        return;
    }
    sendCmd(protocol::moveServosCmd(action.duration, action.servoPos));
}

void ActionEditDlg::tableCellChanged(int row, int) { setSelectCurrentRow(row); }

void ActionEditDlg::actionSelect(QTableWidgetItem* item) {
    if (!item) return;
    const int row = item->row();
    if (tableWidget->currentColumn() == kMarkerColumn) updateSlidersByValue(row);
    setSelectCurrentRow(row);
}

void ActionEditDlg::tableChanged(int row, int column) {
    // Cells the editor fills itself are not the user's edits.
    if (fillingTable > 0) return;
    if (column != kDurationColumn || row < 0 || row >= actionsInfo.size()) return;
    const QTableWidgetItem* item = tableWidget->item(row, column);
    if (!item) return;
    bool ok = false;
    const int duration = item->text().toInt(&ok);
    // The column's delegate writes back only whole numbers in range; anything else keeps the list.
    if (!ok || duration == actionsInfo[row].duration) return;
    ListEdit edit(this);
    actionsInfo[row].duration = duration;
    updateTotalDuration();
}

void ActionEditDlg::angleChanged(int sid, int angle) {
    qCDebug(lcEditor).noquote() << "angleChanged" << sid << angle;
    if (isResetting) return;
    sendPosChangeCmd(sid, angle);
}

void ActionEditDlg::offsetChanged(int sid, int offset) {
    qCDebug(lcEditor).noquote() << "offsetChanged" << sid << offset;
    sendOffsetChangeCmd(sid, offset);
}

void ActionEditDlg::sendPosChangeCmd(int sid, int angle, int duration) {
    sendCmd(protocol::moveServoCmd(sid, angle, duration));
}

void ActionEditDlg::sendOffsetChangeCmd(int sid, int offset) { sendCmd(protocol::setOffsetCmd(sid, offset)); }

void ActionEditDlg::sendCmd(const QString& cmd) {
    qCDebug(lcEditor).noquote() << "cmd:" << cmd;
    writeComData(cmd);
}

void ActionEditDlg::writeComData(const QString& text) {
    if (!comPort || !comPort->isOpen()) return;
    // A failed write is dropped: the port watchdog of the main window deals with a lost device.
    comPort->write(protocol::frame(text));
}
