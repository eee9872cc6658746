/*
 * Shows the action list as a flat table without changing it: the model holds a const pointer to
 * the list and reads cells from it on demand. Edits leave as signals, and the result comes back
 * through splice or reload once the list has changed. Since the list is then ahead of the views,
 * the row count is kept separately and a temporary gap maps the views' old rows to the new list
 * while rows are inserted or removed. The marked row is state of the model itself, checked against
 * that count, so a marker on a new row has to be set after its splice.
 */
#include "editor/actiontablemodel.h"

#include <QItemSelectionModel>
#include <algorithm>

#include "model/actionlist.h"

namespace {

// What a plain table cell allows; the delegates decide which of them may really be edited.
constexpr Qt::ItemFlags kCellFlags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled |
                                     Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;

}  // namespace

// The list is neither copied nor owned, so it must outlive the model.
ActionTableModel::ActionTableModel(const ActionList* list, QObject* parent)
    : QAbstractTableModel(parent),
      list(list),
      markerIcon(QStringLiteral(":/images/index.png")),
      shown(list->size()) {
    headers << QStringLiteral(" ") << QString() << QString();
    for (int id = 1; id <= ActionInfo::kServoCount; ++id) headers << QStringLiteral("ID:%1").arg(id);
}

// Answers with the count the views were last told, not the list's present size, which may already
// differ when splice is called.
int ActionTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown; }

int ActionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

// Maps a row as the views still count it to its place in the changed list, or -1 if it was
// removed. With rows 1 and 2 of five taken out, gapAt is 1 and gapShift -2: row 1 gives -1 and row
// 3 gives 1. With two rows put in at 1, old row 1 gives 3.
int ActionTableModel::listRow(int row) const {
    if (gapAt < 0 || row < gapAt) return row;
    if (gapShift > 0) return row + gapShift;
    return row < gapAt - gapShift ? -1 : row + gapShift;
}

QString ActionTableModel::cellText(int row, int column) const {
    if (column == kNumberColumn) return QString::number(row + 1);
    const int at = listRow(row);
    if (column == kMarkerColumn || at < 0 || at >= list->size()) return QString();
    const ActionInfo& action = list->at(at);
    if (column == kDurationColumn) return QString::number(action.duration);
    // value() yields 0 for a position the action does not hold, where at() would assert or read
    // past the end.
    return QString::number(action.servoPos.value(column - kFirstServoColumn));
}

QVariant ActionTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return QVariant();
    const int row = index.row();
    const int column = index.column();
    const bool isMarker = column == kMarkerColumn;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (isMarker) return QVariant();
            return cellText(row, column);
        case Qt::TextAlignmentRole:
            if (!isMarker) return int(Qt::AlignCenter);
            return row == marked ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
        case Qt::DecorationRole:
            return isMarker && row == marked ? QVariant(markerIcon) : QVariant();
        case MarkerRole:
            return row == marked;
        default:
            return QVariant();
    }
}

// True means the number was passed on, not stored: the cell keeps showing the list's value until
// the list itself changes. Text that is not a whole number, such as "12.5", is refused.
bool ActionTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || index.column() < kDurationColumn) return false;
    if (role != Qt::EditRole && role != Qt::DisplayRole) return false;
    bool ok = false;
    const int number = value.toString().toInt(&ok);
    if (!ok) return false;
    if (index.column() == kDurationColumn) {
        emit durationEdited(index.row(), number);
    } else {
        emit positionEdited(index.row(), index.column() - kFirstServoColumn, number);
    }
    return true;
}

Qt::ItemFlags ActionTableModel::flags(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return Qt::NoItemFlags;
    // Every cell can be chosen, the number and the marker included: the view selects whole rows,
    // and a Ctrl+click on a row's number takes the row out of the selection only if the number
    // counts as selected too. The delegates decide which cells open an editor.
    return kCellFlags;
}

QVariant ActionTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole))
        return section >= 0 && section < headers.size() ? QVariant(headers.at(section)) : QVariant();
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ActionTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                     int role) {
    if (orientation != Qt::Horizontal || section < 0 || section >= headers.size()) return false;
    if (role != Qt::EditRole && role != Qt::DisplayRole) return false;
    headers[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

void ActionTableModel::splice(int first, int removed, int inserted) {
    // The list has already changed, so its former size is worked out backwards: six rows now after
    // one insertion means five before, which must equal what the views were told.
    const int before = list->size() - inserted + removed;
    if (before != shown || first < 0 || removed < 0 || inserted < 0 || first + removed > shown) {
        // Not a change of what the views were told of: tell them all again.
        reload();
        return;
    }
    // Rows both removed and inserted count as overwritten in place; only the difference is a
    // change of length. For first 1, removed 3, inserted 1, row 1 is redrawn and rows 2 and 3 are
    // removed.
    const int kept = std::min(removed, inserted);
    const int at = first + kept;
    if (removed > inserted) {
        const int gone = removed - inserted;
        // The gap is set before beginRemoveRows because its signal lets views read old rows while
        // the list is already shorter. The count and the gap change before endRemoveRows, whose
        // listeners expect the new state.
        gapAt = at;
        gapShift = -gone;
        beginRemoveRows(QModelIndex(), at, at + gone - 1);
        shown -= gone;
        gapAt = -1;
        gapShift = 0;
        endRemoveRows();
    } else if (inserted > removed) {
        const int added = inserted - removed;
        gapAt = at;
        gapShift = added;
        beginInsertRows(QModelIndex(), at, at + added - 1);
        shown += added;
        gapAt = -1;
        gapShift = 0;
        endInsertRows();
    }
    // The marker does not move with its row here; it is only dropped when it falls past the end.
    if (marked >= shown) marked = -1;
    if (kept > 0) emit dataChanged(index(first, 0), index(first + kept - 1, kColumnCount - 1));
    // The rows behind a change of length are numbered anew.
    if (removed != inserted && first + inserted < shown)
        emit dataChanged(index(first + inserted, kNumberColumn), index(shown - 1, kNumberColumn),
                         {Qt::DisplayRole, Qt::EditRole});
}

void ActionTableModel::reload() {
    beginResetModel();
    shown = list->size();
    gapAt = -1;
    gapShift = 0;
    // The marker is kept by row number, whatever action now stands in that row.
    if (marked >= shown) marked = -1;
    endResetModel();
}

void ActionTableModel::setMarkedRow(int row) {
    const int next = row >= 0 && row < shown ? row : -1;
    if (next == marked) return;
    const int old = marked;
    marked = next;
    // Both rows are announced over their full width, as MarkerRole answers for every cell and not
    // just the marker's. A -1 on either side is skipped.
    for (int changed : {old, next})
        if (changed >= 0) emit dataChanged(index(changed, 0), index(changed, kColumnCount - 1));
}

ActionTableModel::ClickEffect ActionTableModel::clickEffect(int column, Qt::KeyboardModifiers modifiers) {
    ClickEffect effect;
    // With Shift or Ctrl held, the effect goes back as constructed, leaving the click to the
    // selection.
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) return effect;
    effect.mark = true;
    effect.loadPose = column == kMarkerColumn;
    return effect;
}

QList<int> ActionTableModel::chosenRows(const QItemSelectionModel* selection) const {
    // By the selection's ranges rather than cell by cell: a selection of the whole table is one
    // range however many rows it has, and each row is taken once, in order.
    const int count = rowCount();
    QVector<bool> chosen(count, false);
    for (const QItemSelectionRange& range : selection->selection()) {
        for (int row = std::max(range.top(), 0); row <= range.bottom() && row < count; ++row)
            chosen[row] = true;
    }
    QList<int> rows;
    for (int row = 0; row < count; ++row)
        if (chosen[row]) rows << row;
    // With nothing selected, the current row stands in; without a valid one the result is empty.
    const int current = selection->currentIndex().row();
    if (rows.isEmpty() && current >= 0 && current < count) rows << current;
    return rows;
}
