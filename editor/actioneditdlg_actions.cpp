// The window's side of the action list: the marker and selection in the table, the total
// duration, the file buttons (DocumentFiles' work) and the file dialogs they ask through.
#include <QDebug>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTableView>

#include "editor/actioneditdlg.h"
#include "editor/actiontablemodel.h"
#include "editor/documentnotices.h"
#include "editor/editorpreview.h"
#include "model/actionfile.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

int ActionEditDlg::currentRow() const { return tableWidget->currentIndex().row(); }

void ActionEditDlg::setSelectCurrentRow(int row) {
    document->setMarkedRow(row);
    row = document->markedRow();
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
    if (preview) preview->listChanged(document->actions());
}

void ActionEditDlg::updateTotalDuration() {
    label_TotalTime->setText(totalDurationText(document->actions()));
}

void ActionEditDlg::setActions(const QVector<ActionInfo>& actions) {
    document->reset(actions);
    setSelectCurrentRow(0);
    updateTotalDuration();
}

void ActionEditDlg::deleteAllAction() {
    document->reset({});
    updateTotalDuration();
}

bool ActionEditDlg::openActionFileUpdate(const QString& fileStr, bool intergrate, QString* error) {
    const ActionDocument::Result result = document->takeFileText(fileStr.toUtf8(), intergrate);
    if (result.refused()) {
        if (error) *error = result.refusal.english();
        return false;
    }
    notices->listResult(result);
    return true;
}

void ActionEditDlg::openFileClick() { files->take(QString(), false, "open_file"); }

void ActionEditDlg::integFileClick() { files->take(keyText("choose_path_open"), true, "integrate_file"); }

// The form's button always asks where, as it always did; Ctrl+S and the menu's Save do not.
void ActionEditDlg::saveFileClick() { files->saveAs(); }

QString ActionEditDlg::chooseOpenPath(const QString& caption) {
    // Action files and tables of actions together first, so that either shows without a change
    // of filter.
    const QString filters = QStringList{keyText("file_filter_any") + QStringLiteral(" (*.rob *.csv)"),
                                        QLatin1String(kFileFilter), QStringLiteral("CSV (*.csv)")}
                                .join(QStringLiteral(";;"));
    return QFileDialog::getOpenFileName(this, caption, document->lastFolder(), filters);
}

QString ActionEditDlg::chooseSavePath(const QString& caption) {
    // The dialog adds the extension itself, so that it asks before replacing "three.rob" when
    // the user typed "three".
    QFileDialog dialog(this, caption, document->suggestedSaveName(), QLatin1String(kFileFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QLatin1String(kFileSuffix));
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
}

void ActionEditDlg::showInformation(const QString& title, const QString& text) {
    QMessageBox::information(this, title, text, QMessageBox::Yes, QMessageBox::Yes);
}
