// Editing the action list from the table and the servo cards, and the editor's own send path.
#include <QDebug>
#include <QTableWidget>

#include "editor/actioneditdlg.h"
#include "link/protocol.h"
#include "link/serialport.h"

namespace {

constexpr int kDurationColumn = 2;

}  // namespace

void ActionEditDlg::addAction() {}

void ActionEditDlg::updateAction() {}

void ActionEditDlg::insertAction() {}

void ActionEditDlg::deleteAction() {}

void ActionEditDlg::moveUpAction() {}

void ActionEditDlg::moveDownAction() {}

void ActionEditDlg::resetServos() {}

void ActionEditDlg::tableCellChanged(int, int) {}

void ActionEditDlg::actionSelect(QTableWidgetItem*) {}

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

void ActionEditDlg::angleChanged(int, int) {}

void ActionEditDlg::offsetChanged(int, int) {}

void ActionEditDlg::sendCmd(const QString& cmd) {
    qDebug().noquote() << "cmd:" << cmd;
    writeComData(cmd);
}

void ActionEditDlg::writeComData(const QString& text) {
    if (!comPort || !comPort->isOpen()) return;
    // A failed write is dropped: the port watchdog of the main window deals with a lost device.
    comPort->write(protocol::frame(text));
}
