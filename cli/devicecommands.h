#pragma once
// The editor's operations on the robot, run from the command line over an open serial port:
// download, run, stop, erase, erase all, read positions and offsets, set offsets.
#include <QVector>

#include "cli/cliargs.h"
#include "cli/failure.h"
#include "model/actioninfo.h"

class SerialPort;

namespace cli {

class ToolIo;

// What a command takes from its file, read before any port is opened.
struct DevicePlan {
    QVector<ActionInfo> actions;  // download
    QVector<int> offsets;         // set-offsets, servos 1 to 18
};

// Reads and checks the command's file, if it has one; reports a refusal through `io`.
Failure prepareDeviceCommand(ToolIo& io, const Options& options, DevicePlan* plan);

// Runs the command on the open port and returns the exit status.
int runDeviceCommand(ToolIo& io, const Options& options, const DevicePlan& plan, SerialPort* port);

}  // namespace cli
