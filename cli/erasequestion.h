#pragma once
// Erasing cannot be undone: on a terminal the tool asks first, unless --yes was given. A script
// (standard input not a terminal) is never asked, so that it goes on as before.
#include <QString>
#include <cstdio>

#include "cli/cliargs.h"

namespace cli {

class ToolIo;

// Whether the command must be confirmed before anything is sent.
bool asksBeforeErasing(const Options& options, bool inputIsTerminal);

// Whether the typed answer says yes: one of the words of `yesWords` ("y|yes"), in any case and
// with blanks around it. Anything else, an empty line included, is no.
bool saysYes(const QString& answer, const QString& yesWords);

// Asks on standard error and reads one line from `input`; 0 when the user said yes, else the
// Declined status with its line (nothing was sent).
int confirmErase(ToolIo& io, const Options& options, std::FILE* input);

}  // namespace cli
