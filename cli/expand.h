#pragma once
// expand FILE.rob --step MS --out FILE2.rob: the list as download sends it, each curve split into
// its linear pieces, for tools that know no curves. No robot.
#include "cli/cliargs.h"

namespace cli {

class ToolIo;

// Reads the file as download does and writes the pieces as a plain action file to options.out,
// whole or not at all ("-" for standard output; never the file read). A list that download would
// refuse is refused with the same words.
int expandList(ToolIo& io, const Options& options);

}  // namespace cli
