#pragma once
// The action list as the editor's table shows it: per action a row of marker, number, duration and
// the 18 positions, read from the list itself, so no cell is ever copied. It owns the row marker and
// the header texts; the list's owner tells it of each change as a splice. A duration or a position
// typed into a cell is only handed on (durationEdited, positionEdited): the list's rules decide
// whether it is taken.
#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>

#include "model/actioninfo.h"

class ActionList;
class QItemSelectionModel;

class ActionTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kMarkerColumn = 0;
    static constexpr int kNumberColumn = 1;
    static constexpr int kDurationColumn = 2;
    static constexpr int kFirstServoColumn = 3;
    static constexpr int kColumnCount = kFirstServoColumn + ActionInfo::kServoCount;
    // True in every cell of the marked row.
    static constexpr int MarkerRole = Qt::UserRole + 1;

    ActionTableModel(const ActionList* list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    // The list has changed: from `first`, `removed` rows gave way to `inserted`. Told after the
    // change; until the notifications are through, the rows behind the splice are read where they
    // now stand, so that every view sees a consistent table at each step.
    void splice(int first, int removed, int inserted);
    // The list was replaced without a splice (a list put in place whole).
    void reload();

    // The row carrying the marker, or -1; a row outside the list takes it away.
    int markedRow() const { return marked; }
    // The rows chosen in a view over this model: the selected ones in order, else the current one.
    QList<int> chosenRows(const QItemSelectionModel* selection) const;
    void setMarkedRow(int row);

    // What a click on a cell does besides what the view makes of it: a plain click marks the row,
    // and on the marker column loads its pose; a click with Shift or Ctrl only extends or changes
    // the view's selection of rows.
    struct ClickEffect {
        bool mark = false;
        bool loadPose = false;
    };
    static ClickEffect clickEffect(int column, Qt::KeyboardModifiers modifiers);

signals:
    // The user committed `duration` in the duration cell of `row`.
    void durationEdited(int row, int duration);
    // The user committed `position` for servo `servo` (0 for ID 1) in a cell of `row`.
    void positionEdited(int row, int servo, int position);

private:
    // The list's row shown at table row `row` while a splice is being told, or -1 for a row that
    // is about to go.
    int listRow(int row) const;
    QString cellText(int row, int column) const;

    const ActionList* list;
    QStringList headers;
    QIcon markerIcon;
    int marked = -1;
    // The rows the views have been told of, and, during a splice, the rows from `gapAt` on that
    // stand `gapShift` rows further on in the list (negative: rows about to go).
    int shown = 0;
    int gapAt = -1;
    int gapShift = 0;
};
