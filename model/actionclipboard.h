#pragma once
// Rows of the action table on the clipboard: plain text in the action file's own layout, so that a
// pose can travel between two running editors, or through a text editor and back; and beside it the
// same rows as a spreadsheet takes them (tab-separated, and an HTML table).
#include <QString>
#include <QVector>

#include "model/actionfile.h"
#include "model/actioninfo.h"

namespace actionclipboard {

// The clipboard text for these actions: exactly what saving them to a file would write.
QString toText(const QVector<ActionInfo>& actions);

// The same actions as spreadsheet rows: a header line, then the duration and the 18 positions of
// each action separated by tabs (actiontable::toText).
QString toSpreadsheetText(const QVector<ActionInfo>& actions);

// The same rows as an HTML table, which spreadsheets paste as cells.
QString toHtmlTable(const QVector<ActionInfo>& actions);

// The actions of a clipboard text: an action file's text (it begins with "{"), or else spreadsheet
// rows (actiontable::fromText; text that holds no row at all is refused with "table_no_rows"). Anything that
// is not an action file of this robot with at least one action is refused (status not Ok, no actions), so a
// paste never half-applies. The limits of an opened file hold: a text larger than actionfile::kMaxFileBytes
// is refused at once.
ActionFileResult fromText(const QString& text);

}  // namespace actionclipboard
