#pragma once
// The editor's operations on the robot, run from the command line over an open link (a serial
// port, or a TCP connection): download, run, stop, erase, erase all, read positions and offsets,
// set offsets.
#include <QVector>

#include "cli/cliargs.h"
#include "cli/failure.h"
#include "model/actionfile.h"
#include "model/actioninfo.h"

class RobotChannel;

namespace cli {

class ToolIo;

// What a command takes from its file, read before any port is opened.
struct DevicePlan {
    QVector<ActionInfo> actions;  // download
    QVector<int> offsets;         // set-offsets, servos 1 to 18
};

// Reads an action file as the editor opens it (a regular file it would take, perhaps holding no
// action); reports a refusal, headed by the path, through `io`.
// The list's song, when it names one, goes to `song` if given.
Failure readActionFile(ToolIo& io, const QString& path, QVector<ActionInfo>* actions,
                       SongReference* song = nullptr);

// Reads and checks an action file as download takes it (a regular file the editor would open,
// holding at least one action); reports a refusal through `io`.
Failure readActionList(ToolIo& io, const QString& path, QVector<ActionInfo>* actions,
                       SongReference* song = nullptr);

// Whether the list can be downloaded with pieces of at most `step` ms: at least one action, every
// value one a message carries, no more pieces than a download numbers. A refusal is reported
// through `io`, headed by `head` (the file's path) when it is not empty.
Failure checkDownloadList(ToolIo& io, const QString& head, const QVector<ActionInfo>& actions, int step);

// Reads and checks the command's file, if it has one; reports a refusal through `io`.
Failure prepareDeviceCommand(ToolIo& io, const Options& options, DevicePlan* plan);

// Runs the command on the open link and returns the exit status. `devicePath`: the serial device,
// whose disappearance ends every wait at once; empty for a TCP connection, whose closing shows
// by itself.
int runDeviceCommand(ToolIo& io, const Options& options, const DevicePlan& plan, RobotChannel* link,
                     const QString& devicePath);

}  // namespace cli
