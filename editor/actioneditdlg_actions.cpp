// The editor's action list, the table that mirrors it (one row per action), the row marker, the
// total duration, and the .rob files that the list is opened from, saved to and joined with.
#include <unistd.h>

#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>
#include <cerrno>
#include <cstring>

#include "editor/actioneditdlg.h"
#include "editor/actiontable.h"
#include "editor/editorpreview.h"
#include "model/actionfile.h"
#include "model/actionfilereader.h"
#include "model/wholefilewriter.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

ActionEditDlg::TableFill::TableFill(ActionEditDlg* dlg)
    : dlg(dlg), wasBlocked(dlg->tableWidget->blockSignals(true)) {
    ++dlg->fillingTable;
}

ActionEditDlg::TableFill::~TableFill() {
    --dlg->fillingTable;
    dlg->tableWidget->blockSignals(wasBlocked);
}

void ActionEditDlg::updateActionArgs(int index) {
    if (index < 0 || index >= list.size() || index >= tableWidget->rowCount()) return;
    TableFill fill(this);
    actiontable::fillRow(tableWidget, index, list.at(index));
}

void ActionEditDlg::updateIndexs() {
    TableFill fill(this);
    const int rows = std::min(tableWidget->rowCount(), list.size());
    for (int row = 0; row < rows; ++row) actiontable::fillRow(tableWidget, row, list.at(row));
}

int ActionEditDlg::markedRow() const {
    for (int row = 0; row < tableWidget->rowCount(); ++row) {
        const QTableWidgetItem* item = tableWidget->item(row, actiontable::kMarkerColumn);
        if (item && item->data(Qt::DecorationRole).isValid()) return row;
    }
    return -1;
}

void ActionEditDlg::setSelectCurrentRow(int row) {
    const QIcon markerIcon(QStringLiteral(":/images/index.png"));
    TableFill fill(this);
    const int rows = tableWidget->rowCount();
    list.setMarkedRow(row >= 0 && row < rows ? row : -1);
    constexpr int kMarkerColumn = actiontable::kMarkerColumn;
    // Rows move under insertions and deletions, so the marker is looked for rather than
    // remembered. Cells that are already empty are left alone: marking stays cheap in long lists,
    // where the online run marks a row per step.
    for (int r = 0; r < rows; ++r) {
        const QTableWidgetItem* item = tableWidget->item(r, kMarkerColumn);
        if (!item || item->data(Qt::DecorationRole).isValid())
            tableWidget->setItem(r, kMarkerColumn, new QTableWidgetItem());
    }
    if (row < 0 || row >= rows) return;

    auto* marker = new QTableWidgetItem();
    marker->setIcon(markerIcon);
    marker->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    marker->setFlags(Qt::ItemIsEnabled);
    tableWidget->setItem(row, kMarkerColumn, marker);
    // Not selectRow(): that adds to the selection while Ctrl is held, as it is during the
    // shortcuts that end by marking a row (undo, paste), and the next copy would take both.
    tableWidget->selectionModel()->select(tableWidget->model()->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tableWidget->setCurrentCell(row, kMarkerColumn, QItemSelectionModel::NoUpdate);
}

void ActionEditDlg::updateTableByActions() {
    TableFill fill(this);
    // Filling cell by cell repaints and re-lays out per cell; one repaint at the end is enough.
    const bool updates = tableWidget->updatesEnabled();
    tableWidget->setUpdatesEnabled(false);
    // The old rows go first, so that no old cell is rewritten only to be replaced again.
    tableWidget->setRowCount(0);
    tableWidget->setRowCount(list.size());
    for (int row = 0; row < list.size(); ++row) actiontable::fillRow(tableWidget, row, list.at(row));
    setSelectCurrentRow(0);
    tableWidget->setUpdatesEnabled(updates);
    if (preview) preview->listChanged(list.actions());
}

void ActionEditDlg::updateTotalDuration() { label_TotalTime->setText(totalDurationText(list.actions())); }

void ActionEditDlg::setActions(const QVector<ActionInfo>& actions) {
    list.reset(actions);
    updateTableByActions();
    updateTotalDuration();
    listChanged();
}

void ActionEditDlg::deleteAllAction() {
    TableFill fill(this);
    tableWidget->setRowCount(0);
    list.reset({});
    updateTotalDuration();
}

bool ActionEditDlg::openActionFileUpdate(const QString& fileStr, bool intergrate, QString* error) {
    bool mismatch = false;
    return applyActionFile(fileStr.toUtf8(), intergrate, error, &mismatch);
}

bool ActionEditDlg::applyActionFile(const QByteArray& bytes, bool intergrate, QString* error,
                                    bool* robotMismatch, actionfile::Refusal* refusal) {
    ActionFileResult result = parseActionFile(bytes);
    *robotMismatch = result.status == ActionFileResult::Status::RobotMismatch;
    if (!result.ok()) {
        if (error) *error = result.error;
        if (refusal) *refusal = result.refusal;
        return false;
    }
    if (result.actions.isEmpty()) return true;
    const ActionList::Result taken = intergrate ? list.join(result.actions) : list.replace(result.actions);
    if (taken.outcome == ActionList::Outcome::ListFull) {
        // Joining must leave a list that opens again and can be numbered in the download message.
        const actionfile::Refusal full{QStringLiteral("list_full"),
                                       {QString::number(actionfile::kMaxActions)}};
        if (error)
            *error = QStringLiteral("the list would hold more than %1 actions").arg(actionfile::kMaxActions);
        if (refusal) *refusal = full;
        return false;
    }
    // A list equal to the file's is shown again all the same: the marker returns to the first row.
    if (!taken.ok()) {
        updateTableByActions();
        listChanged();
        return true;
    }
    showListResult(taken);
    return true;
}

void ActionEditDlg::takeFile(const QString& caption, bool intergrate, const char* successKey) {
    if (runningOnline()) return;
    // Opening replaces the list, so a changed list is settled before anything is asked; joining
    // keeps it.
    if (!intergrate && !settleUnsaved()) return;
    const QString path = chooseOpenPath(caption);
    if (path.isEmpty()) return;
    takePath(path, intergrate, successKey);
}

void ActionEditDlg::takePath(const QString& path, bool intergrate, const char* successKey) {
    QByteArray bytes;
    const actionfile::Refusal unread = readActionFileBytes(path, &bytes);
    if (!unread.key.isEmpty()) {
        qDebug().noquote() << "cannot read" << path << ":" << unread.english();
        toolTip->showText(QStringLiteral("error"), QStringLiteral("%1: %2").arg(path, refusalText(unread)));
        return;
    }

    QString error;
    bool mismatch = false;
    actionfile::Refusal refusal;
    if (applyActionFile(bytes, intergrate, &error, &mismatch, &refusal)) {
        // Only a file the list was taken from is named: a refused one leaves the name of the one
        // the list still holds.
        filePathLabel->setText(path);
        recent.remember(path);
        toolTip->showText(QStringLiteral("success"), keyText(successKey));
        return;
    }
    qDebug().noquote() << "refused" << path << ":" << error;
    // A file of another robot gets the plain message; any other refusal also says what is wrong,
    // so that a damaged file can be mended. A file that is fine but does not fit beside the list
    // is told as such.
    if (refusal.key == QLatin1String("list_full")) {
        toolTip->showText(QStringLiteral("error"), refusalText(refusal));
        return;
    }
    toolTip->showText(QStringLiteral("error"),
                      mismatch ? keyText("robot_error")
                               : QStringLiteral("%1: %2").arg(keyText("robot_error"), refusalText(refusal)));
}

QString ActionEditDlg::refusalText(const actionfile::Refusal& refusal) const {
    const QString pattern = LanguageTool::getTranslateStr(lan, refusal.key);
    return pattern.isEmpty() ? refusal.english() : refusal.fill(pattern);
}

void ActionEditDlg::openFileClick() { takeFile(QString(), false, "open_file"); }

void ActionEditDlg::integFileClick() { takeFile(keyText("choose_path_open"), true, "integrate_file"); }

void ActionEditDlg::saveFileClick() { saveActions(); }

bool ActionEditDlg::saveActions() {
    if (runningOnline()) return false;
    if (tableWidget->rowCount() == 0) {
        showInformation(keyText("save_file"), keyText("add_action_first"));
        return false;
    }
    const QVector<ActionInfo> snapshot = list.actions();
    // The file keeps whatever the list holds, durations the robot cannot take included (sending
    // refuses those); the list rules only guard against a list that would not open again.
    actionfile::Refusal invalid;
    if (!checkList(snapshot, &invalid).isEmpty()) {
        toolTip->showText(QStringLiteral("error"), refusalText(invalid));
        return false;
    }
    const QString path = withFileSuffix(chooseSavePath(keyText("choose_path_save")));
    if (path.isEmpty()) return false;

    const SaveFailure failure = writeWhole(path, writeActionFile(snapshot));
    if (failure.failed) {
        qDebug().noquote() << "cannot save" << path << ":" << failure.reason;
        toolTip->showText(QStringLiteral("error"),
                          QStringLiteral("%1: %2").arg(path, saveFailureText(failure)));
        return false;
    }
    // What was written, not the list now: nothing can change it while the dialog is open, but
    // the file is what the list must be compared with.
    list.markClean(snapshot);
    listChanged();
    filePathLabel->setText(path);
    recent.remember(path);
    toolTip->showText(QStringLiteral("success"), keyText("save_file_success"));
    return true;
}

QString ActionEditDlg::withFileSuffix(const QString& path) {
    if (path.isEmpty()) return path;
    // "three" and "three." would not be listed by the open dialog's filter; "three.json" is the
    // user's own choice.
    if (path.endsWith(QLatin1Char('.'))) return path + QLatin1String(kFileSuffix);
    if (QFileInfo(path).suffix().isEmpty()) return path + QLatin1Char('.') + QLatin1String(kFileSuffix);
    return path;
}

ActionEditDlg::SaveFailure ActionEditDlg::writeWhole(const QString& path, const QByteArray& bytes) {
    SaveFailure failure;
    const WholeFileWriter::Result written = WholeFileWriter(path).write(bytes);
    if (!written.ok()) {
        failure.failed = true;
        failure.systemError = written.systemError;
        failure.reason = written.reason();
    }
    return failure;
}

QString ActionEditDlg::saveFailureText(const SaveFailure& failure) const {
    if (failure.systemError == ENOSPC || failure.systemError == EDQUOT) return keyText("save_disk_full");
    return keyText("save_failed_reason").replace(QLatin1String("{}"), failure.reason);
}

QString ActionEditDlg::chooseOpenPath(const QString& caption) {
    return QFileDialog::getOpenFileName(this, caption, recent.lastFolder(), QLatin1String(kFileFilter));
}

QString ActionEditDlg::chooseSavePath(const QString& caption) {
    // The dialog adds the extension itself, so that it asks before replacing "three.rob" when
    // the user typed "three".
    QFileDialog dialog(this, caption, recent.lastFolder(), QLatin1String(kFileFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QLatin1String(kFileSuffix));
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
}

void ActionEditDlg::showInformation(const QString& title, const QString& text) {
    QMessageBox::information(this, title, text, QMessageBox::Yes, QMessageBox::Yes);
}
