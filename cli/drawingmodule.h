#pragma once
// Finds and loads the drawing module (sheetmodule.h) the first time `render` needs it; never
// unloaded, since the application it makes lives until the tool ends.
#include <QString>
#include <QStringList>

#include "cli/sheetmodule.h"

namespace cli {

struct DrawingModule {
    MakeApplicationFn makeApplication = nullptr;
    DrawSheetFn draw = nullptr;
    QString error;  // why it could not be loaded: the places tried and the loader's reason
    bool ok() const { return makeApplication != nullptr && draw != nullptr; }
};

// The places the module is looked for, in order, for a tool in `programDir`.
QStringList drawingModulePlaces(const QString& programDir);

// Loads the module from the first of `places` that exists (a program other than the tool says
// where it keeps it); the module is never unloaded.
DrawingModule loadDrawingModule(const QStringList& places);

// Loads the module beside the tool on the first call; the same result after.
const DrawingModule& drawingModule();

}  // namespace cli
