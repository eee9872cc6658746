// The editor's action list, the table that shows it (one row per action), the row marker, the
// total duration, and the .rob files that the list is opened from, saved to and joined with.
#include <unistd.h>

#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QSaveFile>
#include <QTableView>
#include <cerrno>
#include <cstring>

#include "editor/actioneditdlg.h"
#include "editor/actiontablemodel.h"
#include "editor/editorpreview.h"
#include "model/actionfile.h"
#include "model/actionfilereader.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

int ActionEditDlg::markedRow() const { return table->markedRow(); }

int ActionEditDlg::currentRow() const { return tableWidget->currentIndex().row(); }

void ActionEditDlg::setSelectCurrentRow(int row) {
    table->setMarkedRow(row);
    list.setMarkedRow(table->markedRow());
    row = table->markedRow();
    if (row < 0) return;
    // Not selectRow(): that adds to the selection while Ctrl is held, as it is during the
    // shortcuts that end by marking a row (undo, paste), and the next copy would take both.
    tableWidget->selectionModel()->select(table->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tableWidget->selectionModel()->setCurrentIndex(table->index(row, ActionTableModel::kMarkerColumn),
                                                   QItemSelectionModel::NoUpdate);
}

void ActionEditDlg::updateTableByActions() {
    table->reload();
    setSelectCurrentRow(0);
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
    list.reset({});
    table->reload();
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
    if (list.isEmpty()) {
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
    // Written beside the target and renamed over it, so a failed save leaves the old file whole.
    // Unbuffered, and written here, so that the system's own reason for a short write (a full
    // disk) is kept: the file object reports a short write without one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        failure.failed = true;
        failure.reason = file.errorString();
        return failure;
    }
    const int fd = file.handle();
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure.systemError = n < 0 ? errno : ENOSPC;
            break;
        }
        written += n;
    }
    // Some file systems report a full disk only when the data goes out.
    if (!failure.systemError && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        failure.systemError = errno;
    if (failure.systemError) {
        failure.failed = true;
        failure.reason = QString::fromLocal8Bit(std::strerror(failure.systemError));
        file.cancelWriting();
        return failure;
    }
    if (!file.commit()) {
        failure.failed = true;
        failure.reason = file.errorString();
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
