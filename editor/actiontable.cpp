/*
 * Turns one action into table cells, each built as a fresh centred item whose flags decide what
 * the user may do with it.
 */
#include "editor/actiontable.h"

#include <QTableWidget>

namespace actiontable {

namespace {

QTableWidgetItem* centredItem(int value, Qt::ItemFlags flags) {
    auto* item = new QTableWidgetItem(QString::number(value));
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(flags);
    return item;
}

}  // namespace

void fillRow(QTableWidget* table, int row, const ActionInfo& action) {
    static const Qt::ItemFlags kDefaultFlags = QTableWidgetItem().flags();
    // Unlike the cells below, an existing marker item is kept, so refilling a row does not wipe
    // its marker.
    if (!table->item(row, kMarkerColumn)) table->setItem(row, kMarkerColumn, new QTableWidgetItem());
    // Enabled only, so the number can be neither edited nor selected; row 0 shows 1.
    table->setItem(row, kNumberColumn, centredItem(row + 1, Qt::ItemIsEnabled));
    table->setItem(row, kDurationColumn, centredItem(action.duration, kDefaultFlags));
    for (int i = 0; i < ActionInfo::kServoCount; ++i)
        table->setItem(row, kFirstServoColumn + i, centredItem(action.servoPos.value(i), kDefaultFlags));
}

}  // namespace actiontable
