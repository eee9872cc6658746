#pragma once
// gait, pose and check: action lists made and checked by the robot's kinematics, without a robot.
//   gait KIND [--stride MM] ... --out FILE   a walking gait as an action file
//   pose [--x MM] ... --out FILE             one action: the body posed over the standing feet
//   check FILE                               the rows that would tip or collide
// Each takes --model FILE: the robot-model file the editor's dialog saves, else the compiled-in robot.
#include <QString>
#include <QStringList>

#include "cli/cliargs.h"
#include "kinematics/bodypose.h"
#include "kinematics/gait.h"

namespace cli {

class ToolIo;

struct KinematicsRequest {
    kinematics::GaitParameters gait;
    kinematics::BodyShift body;
    int duration = 1000;  // pose --duration MS
    QString out;          // gait, pose: the file to write ("-" for standard output)
    QString file;         // check: the file to read
    QString modelFile;    // --model FILE: the robot-model file; empty: the compiled-in robot
};

// The words after the command, read: the request, or the language key of why not and the word it
// is about. --json and --help are the tool's and are passed over.
struct KinematicsParse {
    KinematicsRequest request;
    QString errorKey;
    QString errorArg;
    bool ok() const { return errorKey.isEmpty(); }
};
KinematicsParse parseKinematicsWords(Command command, const QStringList& words);

// Runs gait, pose or check (options.commandWords read as above) and returns the exit status.
int runKinematicsCommand(ToolIo& io, const Options& options);

}  // namespace cli
