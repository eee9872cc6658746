#pragma once
// The kinds of failure the tool tells apart, each with its own exit status, so that a script can
// react to a robot that is not plugged in differently from one that does not answer.
#include <QString>

namespace cli {

enum class Failure {
    None,           // the robot acknowledged what was asked
    Other,          // anything not listed below
    Usage,          // the command line makes no command
    NoPort,         // no serial port, several without -p, or the named one does not exist
    PortBusy,       // another program holds the port
    NoPermission,   // the account may not open the port
    NoAnswer,       // the robot stayed silent or acknowledged only part of the work
    RefusedFile,    // a .rob or offsets file that cannot be read or taken
    LinkLost,       // the port vanished or the connection broke during the work
    RobotRefused,   // the robot answered that it failed (offsets not stored)
    ConnectFailed,  // the WiFi robot could not be reached
    OutputLost,     // standard output could not be written (disk full, pipe closed): the result is lost
    TooFewRobots,   // --expect N: fewer than N robots answered
    Declined,       // the user answered no when asked before erasing
};

// The exit status: 0 for None, distinct and stable non-zero values for the others.
int exitStatus(Failure failure);
// A short fixed name for scripts reading --json output ("no-answer"); empty for None.
QString failureName(Failure failure);
// The kind of failure of a serial open that failed with this errno.
Failure openFailure(int errorCode);

}  // namespace cli
