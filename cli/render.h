#pragma once
// render FILE.rob --out SHEET.png: every row of an action file drawn as a contact sheet. No robot
// and no display: the pictures are drawn in memory, on Qt's offscreen platform, by the drawing
// module that only this command loads.
#include <QStringList>
#include <QVector>

#include "cli/cliargs.h"
#include "model/actioninfo.h"

namespace cli {

class ToolIo;

// Whether the words ask for a command that draws (the tool then needs the drawing module's
// application, Qt Gui's on the offscreen platform, rather than the plain core one).
bool drawsPictures(const QStringList& words);

// Reads the file as download does, draws the sheet and writes it to options.out as PNG, whole or
// not at all ("-" for standard output; a target that is no regular file, or is the file read, is
// refused).
int renderSheet(ToolIo& io, const Options& options);

struct DrawingModule;

// Draws `actions` with `module` and writes the sheet to `out` as renderSheet() does; `input`, the
// file the list was read from (may be empty), is never written over.
int writeSheet(ToolIo& io, const DrawingModule& module, const QVector<ActionInfo>& actions,
               const QString& out, const QString& input);

}  // namespace cli
