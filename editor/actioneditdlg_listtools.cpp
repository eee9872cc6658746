// The list's tools beyond the form's buttons: undo and redo of every change to the list, rows on
// the clipboard and in .csv files, mirrored poses, no unsaved work lost without a question, and the
// files used last. The fixed form gets no new buttons: these live on the shortcuts and context
// menus of EditorActions; the work itself is the document's and the servo panel's.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <memory>

#include "editor/actioneditdlg.h"
#include "editor/actiontablemodel.h"
#include "editor/documentnotices.h"
#include "editor/editoractions.h"
#include "editor/editorpreview.h"
#include "editor/onlinerun.h"
#include "editor/robotcommands.h"
#include "editor/servopanel.h"
#include "model/posemirror.h"
#include "ui/toasttip.h"
#include "widgets/servowidget.h"

namespace {

// The all-servo move that brings the robot into a mirrored pose: the duration entry's value when
// it can travel in two bytes, else this.
constexpr int kMirrorMoveDuration = 1000;

// The text field inside the window that has the keyboard (the duration entry, a card's spin box,
// a duration cell being edited), if any: there Ctrl+Z, C, X and V are the field's own. Qt gives
// a focused field the first claim on them, but the handlers check as well, so that the list
// never changes under a key meant for the field.
QLineEdit* focusedTextField(const QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !window->isAncestorOf(focus)) return nullptr;
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) return edit;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus)) return spin->findChild<QLineEdit*>();
    return nullptr;
}

}  // namespace

void ActionEditDlg::undoListChange() {
    if (QLineEdit* field = focusedTextField(this)) return field->undo();
    // An online run plays the list as it stood; like the other list changes, undo waits for it.
    if (runningOnline()) return;
    // Only the list and the table: the sliders stay, and nothing is sent to the robot.
    notices->listResult(document->undo());
}

void ActionEditDlg::redoListChange() {
    if (QLineEdit* field = focusedTextField(this)) return field->redo();
    if (runningOnline()) return;
    notices->listResult(document->redo());
}

void ActionEditDlg::copyRows() {
    if (QLineEdit* field = focusedTextField(this)) return field->copy();
    putOnClipboard(table->chosenRows(tableWidget->selectionModel()));
}

bool ActionEditDlg::putOnClipboard(const QList<int>& rows) {
    ActionDocument::ClipboardText text;
    const ActionDocument::Result copied = document->copy(rows, &text);
    if (copied.reason == ActionDocument::Reason::Empty) return false;
    if (copied.refused()) {
        toolTip->showText(QStringLiteral("error"), notices->refusalText(copied.refusal));
        return false;
    }
    // The action file's text for editors and text editors, and the same rows for spreadsheets.
    auto* data = new QMimeData;
    data->setText(text.actionText);
    data->setData(QStringLiteral("text/tab-separated-values"), text.spreadsheetText.toUtf8());
    data->setHtml(text.html);
    QApplication::clipboard()->setMimeData(data);
    return true;
}

void ActionEditDlg::cutRows() {
    if (QLineEdit* field = focusedTextField(this)) return field->cut();
    if (runningOnline()) return;
    const QList<int> rows = table->chosenRows(tableWidget->selectionModel());
    // Rows that cannot be copied are not removed either.
    if (putOnClipboard(rows)) notices->listResult(document->removeRows(rows));
}

void ActionEditDlg::pasteRows() {
    if (QLineEdit* field = focusedTextField(this)) return field->paste();
    if (runningOnline()) return;
    notices->rowsResult(document->paste(QApplication::clipboard()->text(), currentRow()),
                        "paste_refused_reason");
}

void ActionEditDlg::exportCsv(bool selectedOnly) {
    const QList<int> rows = selectedOnly ? table->chosenRows(tableWidget->selectionModel()) : QList<int>();
    if (selectedOnly ? rows.isEmpty() : document->list().isEmpty()) {
        toolTip->showText(QStringLiteral("error"), keyText("csv_nothing_to_export"));
        return;
    }
    const QString path = chooseCsvPath(true, keyText("csv_export_caption"));
    if (path.isEmpty()) return;
    const ActionDocument::Result written = document->exportCsv(path, rows);
    if (written.refused()) {
        notices->writeRefused(written);
        return;
    }
    toolTip->showText(QString(),
                      keyText("csv_exported").replace(QLatin1String("{}"), QString::number(written.count)) +
                          QStringLiteral(": ") + QDir::toNativeSeparators(written.path));
}

void ActionEditDlg::importCsv() {
    if (runningOnline()) return;
    const QString path = chooseCsvPath(false, keyText("csv_import_caption"));
    if (path.isEmpty()) return;
    notices->rowsResult(document->importCsv(path, currentRow()), "csv_import_refused");
}

void ActionEditDlg::mirrorRows() {
    if (runningOnline()) return;
    notices->listResult(document->mirror(table->chosenRows(tableWidget->selectionModel())));
}

void ActionEditDlg::mirrorSliders() {
    if (!cards->mirror()) {
        toolTip->showText(QStringLiteral("error"), keyText("mirror_refused"));
        return;
    }
    // The robot follows in one message, as when a row is loaded.
    bool ok = false;
    int duration = lineEdit_time->text().toInt(&ok);
    if (!ok || duration < 0 || duration > 65535) duration = kMirrorMoveDuration;
    commands->sendPose(duration, cards->pose());
}

bool ActionEditDlg::settleUnsaved() {
    if (!document->isModified()) return true;
    switch (askUnsaved()) {
        case UnsavedAnswer::Save:
            return saveActions();
        case UnsavedAnswer::Discard:
            return true;
        case UnsavedAnswer::Cancel:
            break;
    }
    return false;
}

ActionEditDlg::UnsavedAnswer ActionEditDlg::askUnsaved() {
    // Over the editor when it is open, else over the main window that is closing.
    QWidget* over = isVisible() ? this : parentWidget();
    QMessageBox box(QMessageBox::Question, keyText("unsaved_title"), keyText("unsaved_text"),
                    QMessageBox::NoButton, over);
    QPushButton* save = box.addButton(keyText("save"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(keyText("discard"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(keyText("cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) return UnsavedAnswer::Save;
    if (box.clickedButton() == discard) return UnsavedAnswer::Discard;
    return UnsavedAnswer::Cancel;
}

void ActionEditDlg::openRecentFile(const QString& path) {
    if (runningOnline()) return;
    if (!settleUnsaved()) return;
    notices->fileResult(document->open(path), "open_file");
}

QString ActionEditDlg::chooseCsvPath(bool save, const QString& caption) {
    const QString filter = QStringLiteral("CSV (*.csv)");
    if (!save) return QFileDialog::getOpenFileName(this, caption, document->lastFolder(), filter);
    QFileDialog dialog(this, caption, document->lastFolder(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

void ActionEditDlg::openPreview() { preview->open(lan, document->actions()); }
