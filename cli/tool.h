#pragma once
// The command-line tool: reads the words, opens the link, runs the command and reports. Output on
// standard output, one-line errors on standard error, the exit status from the failure's kind.
#include <QString>
#include <QStringList>

#include "cli/failure.h"

namespace cli {

// Runs one command line (`words` without the program name) and returns the exit status.
int runTool(const QStringList& words);

// The serial port to use: the one asked for with -p, else the only one present. `error` gets the
// language key of the refusal ("cli_no_port", "cli_several_ports") and `Failure::NoPort`.
struct PortChoice {
    QString path;
    Failure failure = Failure::None;
    QString errorKey;
    QString errorArg;  // the ports present, for "cli_several_ports"
};
PortChoice choosePort(const QString& requested, const QStringList& available);

}  // namespace cli
