// Editing the action list from the buttons, the table and the servo cards: add, update, insert,
// delete, the moves, reset, loading a row and a duration typed into the table.
#include <QGuiApplication>
#include <QTableView>

#include "device/operations.h"
#include "editor/actioneditdlg.h"
#include "editor/actiontablemodel.h"
#include "editor/documentnotices.h"
#include "editor/editorlog.h"
#include "editor/editorpreview.h"
#include "editor/onlinerun.h"
#include "editor/robotcommands.h"
#include "editor/servopanel.h"
#include "model/actionfile.h"
#include "ui/toasttip.h"
#include "widgets/numberedit.h"
#include "widgets/servowidget.h"

namespace {

constexpr int kCentre = ActionInfo::kCentrePosition;
constexpr int kResetDuration = 1500;

}  // namespace

void ActionEditDlg::addAction() {
    notices->listResult(document->add(cards->action(lineEdit_time->wholeNumber())));
}

void ActionEditDlg::updateAction() {
    if (runningOnline()) return;
    notices->listResult(document->update(currentRow(), cards->action(lineEdit_time->wholeNumber())));
}

void ActionEditDlg::insertAction() {
    if (runningOnline()) return;
    notices->listResult(document->insert(currentRow(), cards->action(lineEdit_time->wholeNumber())));
}

void ActionEditDlg::deleteAction() {
    if (runningOnline()) return;
    notices->listResult(document->remove(currentRow()));
}

void ActionEditDlg::moveUpAction() {
    if (runningOnline()) return;
    notices->listResult(document->move(currentRow(), -1));
}

void ActionEditDlg::moveDownAction() {
    if (runningOnline()) return;
    notices->listResult(document->move(currentRow(), 1));
}

void ActionEditDlg::resetServos() {
    cards->setPose(QVector<int>(ActionInfo::kServoCount, kCentre));
    commands->sendPose(kResetDuration, QVector<int>(ActionInfo::kServoCount, kCentre));
}

void ActionEditDlg::updateSlidersByValue(int index) {
    if (index < 0 || index >= document->size()) return;
    const ActionInfo action = document->list().at(index);
    // The preview takes the row rather than the cards' pose.
    cards->setPose(action.servoPos, false);
    if (preview) preview->rowLoaded(index);
    // A duration edited in the table may be beyond what the message carries: the cards follow,
    // the robot is not told a time it would misread. Nothing outside the cards' range is sent
    // either (the list never holds such a position).
    if (!checkActions({action}).isEmpty()) {
        toolTip->showText(QStringLiteral("error"), keyText("duration_invalid"));
        return;
    }
    commands->sendPose(action.duration, action.servoPos);
}

void ActionEditDlg::tableCellChanged(int row, int column) {
    if (ActionTableModel::clickEffect(column, QGuiApplication::keyboardModifiers()).mark)
        setSelectCurrentRow(row);
}

void ActionEditDlg::actionSelect(const QModelIndex& index) {
    if (!index.isValid()) return;
    const int row = index.row();
    // Shift and Ctrl choose rows as in any table; the marker stays where it was.
    const ActionTableModel::ClickEffect effect = ActionTableModel::clickEffect(
        tableWidget->currentIndex().column(), QGuiApplication::keyboardModifiers());
    if (effect.loadPose) updateSlidersByValue(row);
    if (effect.mark) setSelectCurrentRow(row);
}

void ActionEditDlg::tableChanged(int row, int duration) {
    // The column's delegate writes back only whole numbers in range; the list refuses the rest.
    if (row < 0 || row >= document->size() || duration == document->list().at(row).duration) return;
    // The marker and the current cell stay where they are.
    if (document->setDuration(row, duration).changed()) updateTotalDuration();
}
