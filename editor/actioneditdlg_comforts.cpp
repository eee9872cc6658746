// What people who compose motion sequences expect of any editor: undo and redo of every change
// to the list, rows on the clipboard, mirrored poses, no unsaved work lost without a question, and
// the files used last. The fixed form gets no new buttons: these live on shortcuts and on the
// context menus of the table and of the servo cards.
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
#include "editor/editorpreview.h"
#include "editor/onlinerun.h"
#include "editor/robotcommands.h"
#include "model/posemirror.h"
#include "ui/toasttip.h"
#include "widgets/servowidget.h"

namespace {

// The all-servo move that brings the robot into a mirrored pose: the duration entry's value when
// it can travel in two bytes, else this.
constexpr int kMirrorMoveDuration = 1000;

QString shortcutText(const QAction* action) {
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts()) keys << key.toString(QKeySequence::NativeText);
    return keys.join(QStringLiteral(" / "));
}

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

// The main window's dark sheet reaches every descendant; the menus take the light look of the
// message boxes instead, so that entries that cannot act now read as greyed out.
const char* const kMenuStyle =
    "QMenu { background-color: #f5f5f5; color: #333; border: 1px solid #b4b4b4; padding: 2px; }"
    "QMenu::item { padding: 5px 24px 5px 16px; background-color: transparent; }"
    "QMenu::item:selected { background-color: #8497C6; color: white; }"
    "QMenu::item:disabled { color: #a0a0a0; }"
    "QMenu::separator { height: 1px; background: #c8c8c8; margin: 3px 8px; }";

}  // namespace

void ActionEditDlg::initComforts() {
    // The asterisk stands beside the title text, not in it: the title's text is a form text that
    // the language switch looks up, and the window title stays as the main window expects it.
    modifiedLabel = new QLabel(QStringLiteral("*"), widget_7);
    modifiedLabel->setObjectName(QStringLiteral("label_modified"));
    modifiedLabel->setStyleSheet(QStringLiteral("color: white;"));
    if (auto* layout = qobject_cast<QBoxLayout*>(widget_7->layout()))
        layout->insertWidget(layout->indexOf(label_3) + 1, modifiedLabel);
    modifiedLabel->hide();

    auto makeAction = [this](const QList<QKeySequence>& keys, void (ActionEditDlg::*handler)()) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        QWidget::addAction(action);  // the window-wide shortcut; addAction() is the Add button
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    undoAct = makeAction({QKeySequence(Qt::CTRL | Qt::Key_Z)}, &ActionEditDlg::undoListChange);
    redoAct = makeAction({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
                         &ActionEditDlg::redoListChange);
    copyAct = makeAction({QKeySequence(Qt::CTRL | Qt::Key_C)}, &ActionEditDlg::copyRows);
    cutAct = makeAction({QKeySequence(Qt::CTRL | Qt::Key_X)}, &ActionEditDlg::cutRows);
    pasteAct = makeAction({QKeySequence(Qt::CTRL | Qt::Key_V)}, &ActionEditDlg::pasteRows);
    mirrorRowAct = makeAction({QKeySequence(Qt::CTRL | Qt::Key_M)}, &ActionEditDlg::mirrorRows);
    mirrorPoseAct =
        makeAction({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)}, &ActionEditDlg::mirrorSliders);
    previewAct = makeAction({QKeySequence(Qt::CTRL | Qt::Key_P)}, &ActionEditDlg::openPreview);

    tableWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tableWidget, &QWidget::customContextMenuRequested, this, &ActionEditDlg::showTableMenu);
    // A right click on a card that does not take it itself reaches the panel behind the cards.
    widget_6->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget_6, &QWidget::customContextMenuRequested, this, &ActionEditDlg::showServoMenu);

    retextComforts();
}

void ActionEditDlg::retextComforts() {
    const QList<std::pair<QAction*, const char*>> texts{{undoAct, "undo"},
                                                        {redoAct, "redo"},
                                                        {copyAct, "copy_actions"},
                                                        {cutAct, "cut_actions"},
                                                        {pasteAct, "paste_actions"},
                                                        {mirrorRowAct, "mirror_action"},
                                                        {mirrorPoseAct, "mirror_pose"},
                                                        {previewAct, "preview_open"}};
    QStringList tableTips;
    for (const auto& entry : texts) {
        const QString text = keyText(entry.second);
        entry.first->setText(text);
        entry.first->setToolTip(QStringLiteral("%1 (%2)").arg(text, shortcutText(entry.first)));
        if (entry.first != mirrorPoseAct) tableTips << entry.first->toolTip();
    }
    tableWidget->setToolTip(tableTips.join(QLatin1Char('\n')));
    label_29->setToolTip(mirrorPoseAct->toolTip() + QLatin1Char('\n') + previewAct->toolTip());
}

void ActionEditDlg::undoListChange() {
    if (QLineEdit* field = focusedTextField(this)) return field->undo();
    // An online run plays the list as it stood; like the other list changes, undo waits for it.
    if (runningOnline()) return;
    // Only the list and the table: the sliders stay, and nothing is sent to the robot.
    showListResult(document->undo());
}

void ActionEditDlg::redoListChange() {
    if (QLineEdit* field = focusedTextField(this)) return field->redo();
    if (runningOnline()) return;
    showListResult(document->redo());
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
        toolTip->showText(QStringLiteral("error"), refusalText(copied.refusal));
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
    if (putOnClipboard(rows)) showListResult(document->removeRows(rows));
}

void ActionEditDlg::pasteRows() {
    if (QLineEdit* field = focusedTextField(this)) return field->paste();
    if (runningOnline()) return;
    showRowsResult(document->paste(QApplication::clipboard()->text(), currentRow()), "paste_refused_reason");
}

void ActionEditDlg::showRowsResult(const ActionDocument::Result& result, const char* refusedKey) {
    switch (result.reason) {
        case ActionDocument::Reason::None:
            showListResult(result);
            return;
        case ActionDocument::Reason::ListFull:
            qDebug().noquote() << "list full:" << document->size() << "actions, refused more";
            toolTip->showText(QStringLiteral("error"), refusalText(result.refusal));
            return;
        default:
            break;
    }
    qDebug().noquote() << "rows refused:" << result.refusal.english();
    // Text that is not an action list at all (prose, another robot's file) gets the plain
    // message; a refused action list says what is wrong with it, so that it can be mended.
    const QString& key = result.refusal.key;
    const bool notActions = result.reason == ActionDocument::Reason::OtherRobot || key.isEmpty() ||
                            key.startsWith(QLatin1String("json_")) || key == QLatin1String("table_no_rows") ||
                            key == QLatin1String("file_not_object") ||
                            key == QLatin1String("file_no_actions") ||
                            key == QLatin1String("file_actions_not_array");
    toolTip->showText(QStringLiteral("error"),
                      notActions && qstrcmp(refusedKey, "paste_refused_reason") == 0
                          ? keyText("paste_refused")
                          : keyText(refusedKey).replace(QLatin1String("{}"), refusalText(result.refusal)));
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
        qDebug().noquote() << "cannot export" << written.path << ":" << written.refusal.english();
        toolTip->showText(QStringLiteral("error"),
                          QStringLiteral("%1: %2").arg(written.path, refusalText(written.refusal)));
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
    showRowsResult(document->importCsv(path, currentRow()), "csv_import_refused");
}

void ActionEditDlg::mirrorRows() {
    if (runningOnline()) return;
    showListResult(document->mirror(chosenRows()));
}

void ActionEditDlg::mirrorSliders() {
    QVector<int> positions;
    for (const ServoWidget* servo : servos) positions << servo->getAngleValue();
    if (!posemirror::mirrorPositions(positions, &positions)) {
        toolTip->showText(QStringLiteral("error"), keyText("mirror_refused"));
        return;
    }
    // The cards move together and the robot follows in one message, as when a row is loaded.
    isResetting = true;
    for (int i = 0; i < servos.size(); ++i) servos[i]->setAngleValue(positions[i]);
    endCardsMove();
    bool ok = false;
    int duration = lineEdit_time->text().toInt(&ok);
    if (!ok || duration < 0 || duration > 65535) duration = kMirrorMoveDuration;
    commands->sendPose(duration, positions);
}

bool ActionEditDlg::settleUnsaved() {
    if (!isModified()) return true;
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
    showFileResult(document->open(path), "open_file");
}

QMenu* ActionEditDlg::createTableMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setStyleSheet(QLatin1String(kMenuStyle));
    const bool editable = !runningOnline();
    const bool hasRows = !chosenRows().isEmpty();
    undoAct->setEnabled(editable && document->list().canUndo());
    redoAct->setEnabled(editable && document->list().canRedo());
    copyAct->setEnabled(hasRows);
    cutAct->setEnabled(editable && hasRows);
    pasteAct->setEnabled(editable);
    mirrorRowAct->setEnabled(editable && hasRows);
    menu->addActions({undoAct, redoAct});
    menu->addSeparator();
    menu->addActions({copyAct, cutAct, pasteAct});
    menu->addSeparator();
    menu->addAction(mirrorRowAct);
    menu->addAction(previewAct);
    menu->addSeparator();
    QAction* exportAll = menu->addAction(keyText("csv_export_list"), this, [this] { exportCsv(false); });
    exportAll->setEnabled(document->size() > 0);
    QAction* exportChosen = menu->addAction(keyText("csv_export_rows"), this, [this] { exportCsv(true); });
    exportChosen->setEnabled(hasRows);
    menu->addAction(keyText("csv_import"), this, [this] { importCsv(); })->setEnabled(editable);
    menu->addSeparator();
    QMenu* recentMenu = menu->addMenu(keyText("recent_files"));
    recentMenu->setObjectName(QStringLiteral("recentMenu"));
    const QStringList files = recentFiles();
    for (const QString& path : files) {
        QAction* entry = recentMenu->addAction(QDir::toNativeSeparators(path));
        entry->setEnabled(editable);
        connect(entry, &QAction::triggered, this, [this, path] { openRecentFile(path); });
    }
    if (files.isEmpty()) recentMenu->addAction(keyText("no_recent_files"))->setEnabled(false);
    // The shortcuts stay live after the menu: each handler checks for itself whether it may act.
    connect(menu, &QMenu::aboutToHide, this, [this] {
        for (QAction* action : {undoAct, redoAct, copyAct, cutAct, pasteAct, mirrorRowAct})
            action->setEnabled(true);
    });
    return menu;
}

QMenu* ActionEditDlg::createServoMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setStyleSheet(QLatin1String(kMenuStyle));
    menu->addAction(mirrorPoseAct);
    menu->addAction(previewAct);
    return menu;
}

void ActionEditDlg::showTableMenu(const QPoint& pos) {
    std::unique_ptr<QMenu> menu(createTableMenu(this));
    menu->exec(tableWidget->viewport()->mapToGlobal(pos));
}

void ActionEditDlg::showServoMenu(const QPoint& pos) {
    std::unique_ptr<QMenu> menu(createServoMenu(this));
    menu->exec(widget_6->mapToGlobal(pos));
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
