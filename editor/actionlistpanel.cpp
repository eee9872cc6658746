#include "editor/actionlistpanel.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QList>
#include <QScrollBar>
#include <QTableView>

#include "editor/actiondocument.h"
#include "editor/actiontablemodel.h"
#include "editor/documentnotices.h"
#include "editor/editorpreview.h"
#include "editor/onlinerun.h"
#include "editor/robotcommands.h"
#include "editor/servopanel.h"
#include "model/actionfile.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"
#include "widgets/numberedit.h"
#include "widgets/rangevalidatordelegate.h"
#include "widgets/readonlydelegate.h"

namespace {

constexpr int kCentre = ActionInfo::kCentrePosition;
constexpr int kResetDuration = 1500;
constexpr int kDurationMin = 1;
constexpr int kDurationMax = actionfile::kMaxDuration;
// The all-servo move that brings the robot into a mirrored pose: the duration entry's value when
// it can travel in two bytes, else this.
constexpr int kMirrorMoveDuration = 1000;

const char* const kTableStyle =
    "QTableView { background-color: #61697E; color: white; gridline-color: #3D3D3D;"
    " border: 1px solid #3D3D3D; font-size: 12px; }"
    "QTableView::item { padding: 1px; }"
    "QTableView::item:selected { background-color: #2A2C3B; color: white; }"
    // The duration cell's editor: otherwise the main window's dark ground with the toolkit's dark
    // text, unreadable.
    "QTableView QLineEdit { background-color: #61697E; color: white; border: 1px solid white;"
    " selection-background-color: #2A2C3B; selection-color: white; }"
    "QHeaderView::section { background-color: #596072; color: white; padding: 1px;"
    " border: 1px solid #2A2C3B; font-size: 12px; }"
    "QHeaderView::section:hover { background-color: #616161; }"
    "QScrollBar:vertical { width: 14px; background: #2A2C3B; border: none; margin: 16px 0px 16px 0px; }"
    "QScrollBar::handle:vertical { background: #6E768B; min-height: 30px; }"
    "QScrollBar::add-page:vertical { background: #b4b4b4; }"
    "QScrollBar::sub-page:vertical { background: #2A2C3B; }"
    "QScrollBar::sub-line:vertical { height: 16px; background: #2A2C3B; border: none;"
    " subcontrol-position: top; subcontrol-origin: margin; }"
    "QScrollBar::add-line:vertical { height: 16px; background: #2A2C3B; border: none;"
    " subcontrol-position: bottom; subcontrol-origin: margin; }"
    "QScrollBar::up-arrow:vertical, QScrollBar::down-arrow:vertical { width: 10px; height: 10px; }";

}  // namespace

ActionListPanel::ActionListPanel(const Widgets& widgets, const Objects& objects, const QString& lan,
                                 QObject* parent)
    : QObject(parent), form(widgets), parts(objects), language(lan) {
    QTableView* view = form.table;
    tableModel = new ActionTableModel(&parts.document->list(), this);
    tableModel->setHeaderData(ActionTableModel::kNumberColumn, Qt::Horizontal, text("number"));
    tableModel->setHeaderData(ActionTableModel::kDurationColumn, Qt::Horizontal, text("duration"));
    view->setModel(tableModel);
    // The form shows the header's sort indicator; the table is not sorted, so no section carries it.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    QHeaderView* header = view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(ActionTableModel::kMarkerColumn, QHeaderView::Interactive);
    header->setSectionResizeMode(ActionTableModel::kDurationColumn, QHeaderView::Interactive);
    header->resizeSection(ActionTableModel::kMarkerColumn, 30);
    header->resizeSection(ActionTableModel::kDurationColumn, 90);
    view->setItemDelegate(new ReadOnlyDelegate(view));
    view->setItemDelegateForColumn(ActionTableModel::kDurationColumn,
                                   new RangeValidatorDelegate(kDurationMin, kDurationMax, view));
    // A position is edited in place as a card sets it.
    auto* positions = new RangeValidatorDelegate(actionfile::kMinPosition, actionfile::kMaxPosition, view);
    for (int column = ActionTableModel::kFirstServoColumn; column < ActionTableModel::kColumnCount; ++column)
        view->setItemDelegateForColumn(column, positions);
    // Whole rows are chosen, by Shift and Ctrl as in any table; copy, cut, mirror and export take them.
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setStyleSheet(QLatin1String(kTableStyle));
    // The header and the scroll bar are given the sheet themselves: inherited from the table, it
    // lost to the sheet of the main window that the editor is built in, and they were drawn in the
    // toolkit's defaults. The sheet's selectors pick what applies to each.
    const QList<QWidget*> pieces{view->horizontalHeader(), view->verticalHeader(), view->verticalScrollBar()};
    for (QWidget* piece : pieces) piece->setStyleSheet(QLatin1String(kTableStyle));

    connect(parts.document, &ActionDocument::spliced, tableModel, &ActionTableModel::splice);
    connect(parts.document, &ActionDocument::reloaded, tableModel, &ActionTableModel::reload);
    connect(parts.document, &ActionDocument::markerChanged, tableModel, &ActionTableModel::setMarkedRow);
    // What a list edit names is marked, and the total follows the list.
    connect(parts.notices, &DocumentNotices::markRow, this, &ActionListPanel::setSelectCurrentRow);
    connect(parts.notices, &DocumentNotices::listChanged, this, &ActionListPanel::updateTotalDuration);
}

QString ActionListPanel::text(const char* key) const {
    return LanguageTool::getTranslateStr(language, QLatin1String(key));
}

int ActionListPanel::duration() const { return form.duration->wholeNumber(); }

bool ActionListPanel::runningOnline() const { return parts.online->isOn(); }

void ActionListPanel::retextHeaders(const QString& lan) {
    for (int column : {ActionTableModel::kNumberColumn, ActionTableModel::kDurationColumn}) {
        const QString now = tableModel->headerData(column, Qt::Horizontal).toString();
        const QString key =
            column == ActionTableModel::kNumberColumn ? QStringLiteral("number") : QStringLiteral("duration");
        tableModel->setHeaderData(column, Qt::Horizontal, LanguageTool::getTranslateStr(lan, key, now));
    }
}

int ActionListPanel::currentRow() const { return form.table->currentIndex().row(); }

void ActionListPanel::setSelectCurrentRow(int row) {
    parts.document->setMarkedRow(row);
    row = parts.document->markedRow();
    if (row < 0) return;
    // Not selectRow(): that adds to the selection while Ctrl is held, as it is during the
    // shortcuts that end by marking a row (undo, paste), and the next copy would take both.
    QItemSelectionModel* selection = form.table->selectionModel();
    selection->select(tableModel->index(row, 0),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection->setCurrentIndex(tableModel->index(row, ActionTableModel::kMarkerColumn),
                               QItemSelectionModel::NoUpdate);
}

void ActionListPanel::updateTableByActions() {
    tableModel->reload();
    setSelectCurrentRow(0);
    if (parts.preview) parts.preview->listChanged(parts.document->actions());
}

void ActionListPanel::updateTotalDuration() {
    form.total->setText(totalDurationText(parts.document->actions()));
}

void ActionListPanel::setActions(const QVector<ActionInfo>& actions) {
    parts.document->reset(actions);
    setSelectCurrentRow(0);
    updateTotalDuration();
}

void ActionListPanel::deleteAllAction() {
    parts.document->reset({});
    updateTotalDuration();
}

bool ActionListPanel::openActionFileUpdate(const QString& fileStr, bool intergrate, QString* error) {
    const ActionDocument::Result result = parts.document->takeFileText(fileStr.toUtf8(), intergrate);
    if (result.refused()) {
        if (error) *error = result.refusal.english();
        return false;
    }
    parts.notices->listResult(result);
    return true;
}

void ActionListPanel::addAction() {
    parts.notices->listResult(parts.document->add(parts.cards->action(duration())));
}

void ActionListPanel::updateAction() {
    if (runningOnline()) return;
    parts.notices->listResult(parts.document->update(currentRow(), parts.cards->action(duration())));
}

void ActionListPanel::insertAction() {
    if (runningOnline()) return;
    parts.notices->listResult(parts.document->insert(currentRow(), parts.cards->action(duration())));
}

void ActionListPanel::deleteAction() {
    if (runningOnline()) return;
    parts.notices->listResult(parts.document->remove(currentRow()));
}

void ActionListPanel::moveUpAction() {
    if (runningOnline()) return;
    parts.notices->listResult(parts.document->move(currentRow(), -1));
}

void ActionListPanel::moveDownAction() {
    if (runningOnline()) return;
    parts.notices->listResult(parts.document->move(currentRow(), 1));
}

void ActionListPanel::resetServos() {
    // A locked servo is not reset: the all-servo message carries the position its card holds.
    const QVector<int> pose = parts.cards->keepLocked(QVector<int>(ActionInfo::kServoCount, kCentre));
    parts.cards->setPose(pose);
    parts.commands->sendPose(kResetDuration, pose);
}

void ActionListPanel::mirrorSliders() {
    if (!parts.cards->mirror()) {
        parts.toast->showText(QStringLiteral("error"), text("mirror_refused"));
        return;
    }
    // The robot follows in one message, as when a row is loaded.
    bool ok = false;
    int move = form.duration->text().toInt(&ok);
    if (!ok || move < 0 || move > 65535) move = kMirrorMoveDuration;
    parts.commands->sendPose(move, parts.cards->pose());
}

void ActionListPanel::updateSlidersByValue(int index) {
    if (index < 0 || index >= parts.document->size()) return;
    const ActionInfo action = parts.document->list().at(index);
    // The preview takes the row rather than the cards' pose.
    parts.cards->setPose(action.servoPos, false);
    if (parts.preview) parts.preview->rowLoaded(index);
    // A duration edited in the table may be beyond what the message carries: the cards follow,
    // the robot is not told a time it would misread. Nothing outside the cards' range is sent
    // either (the list never holds such a position).
    if (!checkActions({action}).isEmpty()) {
        parts.toast->showText(QStringLiteral("error"), text("duration_invalid"));
        return;
    }
    parts.commands->sendPose(action.duration, action.servoPos);
}

void ActionListPanel::tableCellChanged(int row, int column) {
    if (ActionTableModel::clickEffect(column, QGuiApplication::keyboardModifiers()).mark)
        setSelectCurrentRow(row);
}

void ActionListPanel::actionSelect(const QModelIndex& index) {
    if (!index.isValid()) return;
    const int row = index.row();
    // Shift and Ctrl choose rows as in any table; the marker stays where it was.
    const ActionTableModel::ClickEffect effect = ActionTableModel::clickEffect(
        form.table->currentIndex().column(), QGuiApplication::keyboardModifiers());
    if (effect.loadPose) updateSlidersByValue(row);
    if (effect.mark) setSelectCurrentRow(row);
}

void ActionListPanel::tableChanged(int row, int duration) {
    // The column's delegate writes back only whole numbers in range; the list refuses the rest.
    if (row < 0 || row >= parts.document->size() || duration == parts.document->list().at(row).duration)
        return;
    // The marker and the current cell stay where they are.
    if (parts.document->setDuration(row, duration).changed()) updateTotalDuration();
}
