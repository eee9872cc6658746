#pragma once
// scale FILE --factor F [--rows A-B] --out FILE2 and reverse FILE [--rows A-B] --out FILE2: the
// table's edits over time on a file, for scripts. No robot.
#include "cli/cliargs.h"

namespace cli {

class ToolIo;

// Reads the file, edits the rows (every row without --rows) and writes the whole list to
// options.out, whole or not at all ("-" for standard output; never the file read). Rows past the
// list's end are refused before anything is written.
int scaleList(ToolIo& io, const Options& options);
int reverseList(ToolIo& io, const Options& options);

}  // namespace cli
