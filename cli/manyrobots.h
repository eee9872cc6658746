#pragma once
// One command on several robots at once: a worker thread per port, none of which can stop the
// others; on a terminal a progress line per robot, in a pipe one line per robot as it ends, then a
// summary. The exit status is 0 when every robot succeeded, else the worst robot's.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "cli/cliargs.h"
#include "cli/toolio.h"

namespace cli {

// Runs the command on one port, reporting through the given ToolIo; returns its exit status, or
// kNotARobot when the port turned out to hold no robot (it is then left out of the lines), or
// kSkipped when another program holds it (its line, the failure reported, says so; it is not
// counted among the robots).
using RobotWork = std::function<int(ToolIo& io, const QString& port)>;
constexpr int kNotARobot = -1;
constexpr int kSkipped = -2;

// Returns kNotARobot, having written nothing, when no port held a robot.
int runOnRobots(ToolIo& io, const Options& options, const QStringList& ports, const RobotWork& work);

// The line for one robot after its port: "downloaded 12 actions to slot 6 in 1.6 s", "no answer
// after action 3 of 12; slot 6 is incomplete", the values read, or the failure's own line.
QString robotLine(const ToolIo& io, Command command, const Captured& result);

// The worst of the robots' exit statuses: the highest, so that the order is the documented one.
int worstStatus(const QVector<int>& statuses);

}  // namespace cli
