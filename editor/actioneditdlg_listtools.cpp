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

void ActionEditDlg::initListTools() {
    // The asterisk stands beside the title text, not in it: the title's text is a form text that
    // the language switch looks up, and the window title stays as the main window expects it.
    modifiedLabel = new QLabel(QStringLiteral("*"), widget_7);
    modifiedLabel->setObjectName(QStringLiteral("label_modified"));
    modifiedLabel->setStyleSheet(QStringLiteral("color: white;"));
    if (auto* layout = qobject_cast<QBoxLayout*>(widget_7->layout()))
        layout->insertWidget(layout->indexOf(label_3) + 1, modifiedLabel);
    modifiedLabel->hide();

    actions = new EditorActions(this, [this] {
        EditorActions::State state;
        state.editable = !runningOnline();
        state.hasRows = !chosenRows().isEmpty();
        state.hasList = !document->list().isEmpty();
        state.canUndo = document->list().canUndo();
        state.canRedo = document->list().canRedo();
        state.recentFiles = document->recentFiles();
        return state;
    });
    connect(actions->undo, &QAction::triggered, this, &ActionEditDlg::undoListChange);
    connect(actions->redo, &QAction::triggered, this, &ActionEditDlg::redoListChange);
    connect(actions->copy, &QAction::triggered, this, &ActionEditDlg::copyRows);
    connect(actions->cut, &QAction::triggered, this, &ActionEditDlg::cutRows);
    connect(actions->paste, &QAction::triggered, this, &ActionEditDlg::pasteRows);
    connect(actions->mirrorRows, &QAction::triggered, this, &ActionEditDlg::mirrorRows);
    connect(actions->mirrorPose, &QAction::triggered, this, &ActionEditDlg::mirrorSliders);
    connect(actions->preview, &QAction::triggered, this, &ActionEditDlg::openPreview);
    connect(actions, &EditorActions::exportCsvRequested, this, &ActionEditDlg::exportCsv);
    connect(actions, &EditorActions::importCsvRequested, this, &ActionEditDlg::importCsv);
    connect(actions, &EditorActions::recentFileRequested, this, &ActionEditDlg::openRecentFile);

    tableWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tableWidget, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        std::unique_ptr<QMenu> menu(actions->createTableMenu(this));
        menu->exec(tableWidget->viewport()->mapToGlobal(pos));
    });
    // A right click on a card that does not take it itself reaches the panel behind the cards.
    widget_6->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget_6, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        std::unique_ptr<QMenu> menu(actions->createServoMenu(this));
        menu->exec(widget_6->mapToGlobal(pos));
    });

    retextListTools();
}

void ActionEditDlg::retextListTools() {
    actions->retext(lan);
    tableWidget->setToolTip(actions->tableToolTip());
    label_29->setToolTip(actions->cardsToolTip());
}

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

QList<int> ActionEditDlg::chosenRows() const {
    // By the selection's ranges rather than cell by cell: a selection of the whole table is one
    // range however many rows it has, and each row is taken once, in order.
    const int count = document->size();
    QVector<bool> chosen(count, false);
    for (const QItemSelectionRange& range : tableWidget->selectionModel()->selection()) {
        for (int row = std::max(range.top(), 0); row <= range.bottom() && row < count; ++row)
            chosen[row] = true;
    }
    QList<int> rows;
    for (int row = 0; row < count; ++row)
        if (chosen[row]) rows << row;
    const int current = currentRow();
    if (rows.isEmpty() && current >= 0 && current < count) rows << current;
    return rows;
}

void ActionEditDlg::copyRows() {
    if (QLineEdit* field = focusedTextField(this)) return field->copy();
    putOnClipboard(chosenRows());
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
    const QList<int> rows = chosenRows();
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
    const QList<int> rows = selectedOnly ? chosenRows() : QList<int>();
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
    notices->listResult(document->mirror(chosenRows()));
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
