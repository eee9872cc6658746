#pragma once
// What the drawing module offers the tool. Qt Gui, its fonts and the drawing code are in a module
// of their own that only `render` loads, so that every other command starts without them.
#include <QByteArray>
#include <QVector>

#include "model/actioninfo.h"

class QCoreApplication;

namespace cli {

// The module's file: beside the tool (the build, a copy), or in lib/vantorik/cli beside bin/.
constexpr const char* kSheetModuleFile = "vantorik-cli-render.so";

// Makes Qt Gui's application on the offscreen platform (the tool never shows a window). `argc`
// must outlive it, as for any Qt application.
using MakeApplicationFn = QCoreApplication* (*)(int* argc, char** argv);
constexpr const char* kMakeApplicationSymbol = "vantorikSheetApplication";

// Draws the rows as a contact sheet and encodes it as PNG; false when it could not be drawn.
// `drawn` gets the number of rows the sheet shows.
struct DrawnSheet {
    QByteArray png;
    int width = 0;
    int height = 0;
    int drawn = 0;
};
using DrawSheetFn = bool (*)(const QVector<ActionInfo>* actions, DrawnSheet* sheet);
constexpr const char* kDrawSheetSymbol = "vantorikDrawSheet";

}  // namespace cli
