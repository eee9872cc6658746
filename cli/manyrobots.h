#pragma once
// One command on several robots at once: a worker thread per port, none of which can stop the
// others; on a terminal a progress line per robot, in a pipe one line per robot as it ends, then a
// summary that names every port that did not answer. The exit status is 0 when every robot
// succeeded, else the worst robot's; with --expect N, fewer than N robots is a failure of its own.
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

// Returns kNotARobot, having written nothing but the JSON lines of the ports, when no port held a
// robot and no count was expected.
int runOnRobots(ToolIo& io, const Options& options, const QStringList& ports, const RobotWork& work);

// The line for one robot after its port: "downloaded 12 actions to slot 6 in 1.6 s", "no answer
// after action 3 of 12; slot 6 is incomplete", the values read, or the failure's own line.
QString robotLine(const ToolIo& io, Command command, const Captured& result);

// "1 port did not answer: /dev/ttyUSB5", "2 ports did not answer: ..."; empty for no port.
QString notAnsweredText(const ToolIo& io, const QStringList& ports);

// The worst of the robots' exit statuses: the highest, so that the order is the documented one.
int worstStatus(const QVector<int>& statuses);

}  // namespace cli
