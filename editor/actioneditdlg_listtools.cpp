// The window's side of the list's tools beyond the form's buttons: rows in .csv files, the mirrored
// pose of the cards, no unsaved work lost without a question, the files used last and the preview.
// The fixed form gets no new buttons: these live on the shortcuts and context menus of
// EditorActions; the work itself is the document's and the servo panel's.
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

#include "editor/actioneditdlg.h"
#include "editor/actiontablemodel.h"
#include "editor/documentnotices.h"
#include "editor/editorpreview.h"
#include "editor/robotcommands.h"
#include "editor/servopanel.h"
#include "ui/toasttip.h"

namespace {

// The all-servo move that brings the robot into a mirrored pose: the duration entry's value when
// it can travel in two bytes, else this.
constexpr int kMirrorMoveDuration = 1000;

}  // namespace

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

bool ActionEditDlg::settleUnsaved() { return files->settle(); }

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
