#pragma once
// The command-line tool: reads the words, opens the link, runs the command and reports. Output on
// standard output, one-line errors on standard error, the exit status from the failure's kind.
#include <QString>
#include <QStringList>

#include "cli/failure.h"

class ClientSocket;
class SerialPort;

namespace cli {

class ToolIo;

// The user's language as the tool chooses it: "cn" in a Chinese locale, else "en".
QString userLanguage();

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

// Several ports and none named (`choice` says "cli_several_ports"): the one of `available` that
// answers as a robot becomes the choice, or the choice says why none does. Ports that could not
// be asked are reported through `io`; when one may hold the robot, no port is chosen and the
// failure is reported: its exit status is returned, else 0.
int chooseAnsweringPort(ToolIo& io, const QStringList& available, PortChoice* choice);

// Opens the serial device for a command; the refusal is reported through `io` and its exit status
// returned, else 0.
int openPort(ToolIo& io, const QString& path, SerialPort& port);

// "HOST" or "HOST:PORT" (the robot's port 9023 when none is given); false when the robot could not
// be reached. The client's receive thread keeps what comes for the tool's reads: the tool has no
// event loop.
bool connectTo(ClientSocket& link, const QString& hostAndPort);

}  // namespace cli
