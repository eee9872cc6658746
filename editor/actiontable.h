#pragma once
// How the action list is shown in the table: its columns, and the one function that writes a
// row's cells from an action (never from an entry field).
#include "model/actioninfo.h"

class QTableWidget;

namespace actiontable {

constexpr int kMarkerColumn = 0;
constexpr int kNumberColumn = 1;
constexpr int kDurationColumn = 2;
constexpr int kFirstServoColumn = 3;
constexpr int kColumnCount = kFirstServoColumn + ActionInfo::kServoCount;

// Number, duration and position cells of `row` from `action`; the marker cell is given an empty
// item if it has none. The caller holds back the table's signals.
void fillRow(QTableWidget* table, int row, const ActionInfo& action);

}  // namespace actiontable
