#include "editor/rowtools.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QTableView>

#include "editor/actiondocument.h"
#include "editor/actiontablemodel.h"
#include "editor/documentnotices.h"
#include "editor/editorprompts.h"
#include "editor/onlinerun.h"
#include "editor/servopanel.h"
#include "ui/toasttip.h"

namespace {

// The text field inside the window that has the keyboard (the duration entry, a card's spin box,
// a duration cell being edited), if any: there Ctrl+Z, C, X and V are the field's own. Qt gives
// a focused field the first claim on them, but the tools check as well, so that the list never
// changes under a key meant for the field.
QLineEdit* focusedTextField(const QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !window->isAncestorOf(focus)) return nullptr;
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) return edit;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus)) return spin->findChild<QLineEdit*>();
    return nullptr;
}

}  // namespace

RowTools::RowTools(QWidget* window, QTableView* table, ActionDocument* document, const OnlineRun* online,
                   DocumentNotices* notices, ToastTip* toast, EditorPrompts* prompts, const ServoPanel* cards,
                   QObject* parent)
    : QObject(parent),
      window(window),
      table(table),
      document(document),
      online(online),
      notices(notices),
      toast(toast),
      prompts(prompts),
      cards(cards) {}

QList<int> RowTools::chosen() const {
    const auto* model = qobject_cast<const ActionTableModel*>(table->model());
    return model ? model->chosenRows(table->selectionModel()) : QList<int>();
}

int RowTools::currentRow() const { return table->currentIndex().row(); }

void RowTools::undo() {
    if (QLineEdit* field = focusedTextField(window)) return field->undo();
    // An online run plays the list as it stood; like the other list changes, undo waits for it.
    if (online->isOn()) return;
    // Only the list and the table: the sliders stay, and nothing is sent to the robot.
    notices->listResult(document->undo());
}

void RowTools::redo() {
    if (QLineEdit* field = focusedTextField(window)) return field->redo();
    if (online->isOn()) return;
    notices->listResult(document->redo());
}

void RowTools::copy() {
    if (QLineEdit* field = focusedTextField(window)) return field->copy();
    putOnClipboard(chosen());
}

bool RowTools::putOnClipboard(const QList<int>& rows) {
    ActionDocument::ClipboardText text;
    const ActionDocument::Result copied = document->copy(rows, &text);
    if (copied.reason == ActionDocument::Reason::Empty) return false;
    if (copied.refused()) {
        toast->showText(QStringLiteral("error"), notices->refusalText(copied.refusal));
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

void RowTools::cut() {
    if (QLineEdit* field = focusedTextField(window)) return field->cut();
    if (online->isOn()) return;
    const QList<int> rows = chosen();
    // Rows that cannot be copied are not removed either.
    if (putOnClipboard(rows)) notices->listResult(document->removeRows(rows));
}

void RowTools::paste() {
    if (QLineEdit* field = focusedTextField(window)) return field->paste();
    if (online->isOn()) return;
    // Pasted rows take the locked servos' positions from the cards: a lock holds the card's
    // position, and a pasted row has no position of its own to keep.
    const ServoLocks::Mask locked = cards ? cards->lockedMask() : ServoLocks::Mask();
    notices->rowsResult(document->paste(QApplication::clipboard()->text(), currentRow(), locked,
                                        cards ? cards->pose() : QVector<int>()),
                        "paste_refused_reason");
}

template <typename Edit>
void RowTools::editChosen(Edit edit) {
    const QItemSelection rows = table->selectionModel()->selection();
    const QModelIndex current = table->selectionModel()->currentIndex();
    if (!notices->listResult(edit(chosen()))) return;
    table->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    table->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
}

void RowTools::mirror() {
    if (online->isOn()) return;
    // The mirrored rows stay chosen, for a copy or a cut of them that follows; in each row the
    // locked servos keep the row's own positions.
    const ServoLocks::Mask locked = cards ? cards->lockedMask() : ServoLocks::Mask();
    editChosen([&](const QList<int>& rows) { return document->mirror(rows, locked); });
}

void RowTools::scaleDurations() {
    if (online->isOn() || !prompts) return;
    const QList<int> rows = chosen();
    if (rows.isEmpty()) return;
    const int factor = prompts->askDurationScale(document->actions(), rows);
    // The online run may have started while the box was open.
    if (factor <= 0 || online->isOn()) return;
    editChosen([&](const QList<int>& picked) { return document->scaleDurations(picked, factor); });
}

void RowTools::reverseRows() {
    if (online->isOn()) return;
    editChosen([&](const QList<int>& rows) { return document->reverseRows(rows); });
}

void RowTools::setCurve(const Curve& curve) {
    if (online->isOn()) return;
    editChosen([&](const QList<int>& rows) { return document->setCurve(rows, curve); });
}
