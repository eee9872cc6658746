#pragma once
// The list's files as the editor's window opens and saves them, for a program without the window
// (a script): the .rob file byte for byte as the window writes it and the .csv rows as it exports
// them, with the window's refusals, reported through a ToolIo.
#include <QString>
#include <QVector>

#include "cli/failure.h"
#include "model/actioninfo.h"

namespace cli {

class ToolIo;

// Writes the list as the window saves it: refused when empty or holding a value its file cannot
// keep; written whole or not at all. The path is taken as given.
Failure writeListFile(ToolIo& io, const QString& path, const QVector<ActionInfo>& actions);

// The rows of a .csv file (or any spreadsheet text), as the window imports them.
Failure readCsvFile(ToolIo& io, const QString& path, QVector<ActionInfo>* actions);

// The list as the window exports it to a .csv file: refused when empty.
Failure writeCsvFile(ToolIo& io, const QString& path, const QVector<ActionInfo>& actions);

}  // namespace cli
