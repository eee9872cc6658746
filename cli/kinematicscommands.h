#pragma once
// gait, pose and check: action lists made and checked by the robot's kinematics, without a robot.
//   gait KIND [--stride MM] ... --out FILE   a walking gait as an action file
//   pose [--x MM] ... --out FILE             one action: the body posed over the standing feet
//   check FILE                               the rows that would tip or collide
// Each takes --model FILE: the robot-model file the editor's dialog saves, else the compiled-in robot.
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "cli/cliargs.h"
#include "cli/failure.h"
#include "kinematics/bodypose.h"
#include "kinematics/gait.h"
#include "kinematics/posecheck.h"
#include "kinematics/robotmodel.h"
#include "model/actioninfo.h"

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

// The robot-model file asked for (the compiled-in robot when `file` is empty); a file that is
// missing or refused is reported through `io`.
Failure loadModel(ToolIo& io, const QString& file, kinematics::RobotModel* model);
// The gait's rows; parameters it refuses are reported through `io`, saying which row and why.
Failure makeGait(ToolIo& io, const kinematics::GaitParameters& parameters,
                 const kinematics::RobotModel& model, QVector<ActionInfo>* actions);
// One action of `duration` ms with the body posed over its feet; a pose a leg cannot take is
// reported through `io`, naming the leg.
Failure makePose(ToolIo& io, const kinematics::BodyShift& body, int duration,
                 const kinematics::RobotModel& model, ActionInfo* action);
// One problem row as check's JSON gives it: "row" from 1, "tips", and "collisions" with their legs
// from 1, segments and distance.
QJsonObject problemJson(const kinematics::RowProblem& problem);

}  // namespace cli
