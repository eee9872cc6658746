#pragma once
// The list as spreadsheet rows: a header line, then one action a line, its duration and its 18
// positions separated by tabs (the clipboard, which spreadsheets paste as cells) or commas (a .csv
// file). Reading takes what a spreadsheet writes (tabs, commas or semicolons; quoted cells; a header
// line or none; Windows line ends) with the same limits as opening an action file.
#include <QChar>
#include <QString>
#include <QVector>

#include "model/actionfile.h"
#include "model/actioninfo.h"

namespace actiontable {

// The header's cells: "duration", "servo1" ... "servo18".
QStringList headerCells();

// The header line and one line per action, each ended by a line feed; `separator` is '\t' or ','.
// When an action has a curve, every line ends in a "curve" cell (quoted where it holds the separator).
QString toText(const QVector<ActionInfo>& actions, QChar separator);

// The actions of spreadsheet rows. The separator is the first line's: a tab, else a semicolon when
// the line has one and no comma, else a comma. A first line whose first cell is not a number is a
// header and is skipped; blank lines and cells left empty at the end of a line are ignored. Every
// other line must hold 19 whole numbers in range (and may add a 20th cell, the row's curve as
// curves::fromText reads it), or the whole text is refused with the first bad
// line named by its line number (1 for the text's first line), so that nothing is half-taken.
ActionFileResult fromText(const QString& text);

// The actions of a .csv file's bytes: fromText() of their UTF-8, a spreadsheet's byte-order mark
// left out.
ActionFileResult fromFileBytes(QByteArray bytes);

}  // namespace actiontable
