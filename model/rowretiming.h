#pragma once
// Edits over the time of chosen rows: their durations scaled by a factor, their order reversed.
// Plain functions over the list; the list's history makes each one undo step.
#include <QList>
#include <QString>
#include <QVector>

#include "model/actioninfo.h"

namespace rowretiming {

// The factor in thousandths, so that 1.1 x 1005 ms is 1105.5, rounded to 1106, and never a
// binary fraction's 1105.4999.
constexpr int kMinFactor = 250;   // 0.25x
constexpr int kMaxFactor = 4000;  // 4x
constexpr int kUnitFactor = 1000;
// What a scaled duration is clamped to: what the table takes typed in.
constexpr int kMinScaled = 1;
constexpr int kMaxScaled = 3000000;

// `duration` times `factor` / 1000, rounded half up to whole ms and clamped to kMinScaled to
// kMaxScaled; a row of 0 ms (a jump, only from a file) stays 0.
int scaledDuration(int duration, int factor);
// The list with the durations of `rows` (any order, repeats and rows outside ignored) scaled.
QVector<ActionInfo> scaledRows(const QVector<ActionInfo>& list, const QList<int>& rows, int factor);
// The factor of a text such as "1.5", "0.25" or "2" (at most three decimals), in thousandths;
// false for anything else or a factor outside 0.25 to 4.
bool factorFromText(const QString& text, int* factor);
// "1.5" for 1500, "0.25" for 250: the shortest text of a factor.
QString factorText(int factor);

// Where each row of the list comes from after the chosen rows are reversed among themselves: the
// i-th chosen place takes the i-th chosen row from the end, and rows not chosen stay where they
// are. A contiguous choice is plain reversal of that block. The identity when fewer than two rows.
QVector<int> reversedOrder(int size, const QList<int>& rows);
// The list in that order; each row keeps its duration and curve.
QVector<ActionInfo> reversedRows(const QVector<ActionInfo>& list, const QList<int>& rows);

}  // namespace rowretiming
