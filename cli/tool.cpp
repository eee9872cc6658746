#include "cli/tool.h"

#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

#include "cli/answers.h"
#include "cli/cliargs.h"
#include "cli/devicecommands.h"
#include "cli/erasequestion.h"
#include "cli/expand.h"
#include "cli/kinematicscommands.h"
#include "cli/manyrobots.h"
#include "cli/musiccommands.h"
#include "cli/probe.h"
#include "cli/receivedtail.h"
#include "cli/render.h"
#include "cli/retimecommands.h"
#include "cli/scan.h"
#include "cli/toolio.h"
#include "link/clientsocket.h"
#include "link/logging.h"
#include "link/portlist.h"
#include "link/portopening.h"
#include "link/protocol.h"
#include "link/robotchannel.h"
#include "link/serialport.h"
#include "ui/languagetool.h"

namespace cli {

namespace {

// The robot reports its battery on its own, about once a second; three seconds without a report
// is a robot that does not report.
constexpr int kBatteryWaitMs = 3000;
constexpr int kWatchStepMs = 200;

std::atomic<bool> stopRequested{false};

void requestStop(int) { stopRequested = true; }

// Ctrl-C or a terminating signal ends a watch as a normal end, not as a failure.
void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

int listPorts(ToolIo& io) {
    const QStringList ports = portlist::availablePorts();
    if (io.json()) {
        QJsonObject result;
        result.insert(QStringLiteral("ports"), QJsonArray::fromStringList(ports));
        return io.succeed(result);
    }
    for (const QString& port : ports) io.print(shownText(port) + QLatin1Char('\n'));
    return io.succeed();
}

// The kind of failure of a port that could not be asked.
Failure probeFailure(const ProbedPort& port) {
    const Failure failure = openFailure(port.errorCode);
    return failure == Failure::None ? Failure::Other : failure;
}

// The line for a port that was not asked, without the port: skipped, or why it could not be.
QString notAskedLine(const ToolIo& io, const ProbedPort& port) {
    return io.text(port.outcome == ProbeOutcome::Skipped ? "cli_port_skipped" : "cli_port_not_asked",
                   {port.reason});
}

// Says on standard error which ports were left alone or could not be asked; the worst failure of
// those that could not be asked (None when every port was).
Failure reportNotAsked(ToolIo& io, const QVector<ProbedPort>& ports) {
    Failure worst = Failure::None;
    for (const ProbedPort& port : ports) {
        if (port.outcome != ProbeOutcome::Skipped && port.outcome != ProbeOutcome::Failed) continue;
        io.errorLine(shownText(port.path) + QStringLiteral(": ") + shownText(notAskedLine(io, port)));
        if (port.outcome == ProbeOutcome::Failed && exitStatus(probeFailure(port)) > exitStatus(worst))
            worst = probeFailure(port);
    }
    return worst;
}

// Every port was asked (or left alone) and none answered as a robot; a port that could not be asked
// may hold one, and its own line says why.
bool noRobotThere(const QVector<ProbedPort>& ports) {
    for (const ProbedPort& port : ports)
        if (port.answered() || port.outcome == ProbeOutcome::Failed) return false;
    return true;
}

// No port answered as a robot: which ports were asked, or that there is none.
QString noRobotText(const ToolIo& io, const QVector<ProbedPort>& ports) {
    if (ports.isEmpty()) return io.text("cli_no_port");
    QStringList paths;
    for (const ProbedPort& port : ports) paths << shownText(port.path);
    return io.text("cli_no_robot_answers", {paths.join(QStringLiteral(", "))});
}

int listProbedPorts(ToolIo& io) {
    const QVector<ProbedPort> ports = probePorts(portlist::availablePorts(portlist::Listing::ForProbing));
    if (io.json()) {
        QJsonArray list;
        int status = 0;
        for (const ProbedPort& port : ports) {
            QJsonObject entry;
            entry.insert(QStringLiteral("path"), port.path);
            entry.insert(QStringLiteral("stable_name"), port.stableName);
            entry.insert(QStringLiteral("answered"), port.answered());
            if (port.outcome == ProbeOutcome::Skipped) entry.insert(QStringLiteral("skipped"), port.reason);
            if (port.outcome == ProbeOutcome::Failed) {
                entry.insert(QStringLiteral("error"), failureName(probeFailure(port)));
                entry.insert(QStringLiteral("message"), port.reason);
                status = std::max(status, exitStatus(probeFailure(port)));
            }
            list.append(entry);
        }
        if (noRobotThere(ports)) {
            const int none =
                io.fail(Failure::NoPort, noRobotText(io, ports), {{QStringLiteral("ports"), list}});
            return std::max(status, none);
        }
        QJsonObject result;
        result.insert(QStringLiteral("ports"), list);
        const int output = io.succeed(result);
        return std::max(status, output);
    }
    for (const ProbedPort& port : ports) {
        if (port.answered()) io.print(shownText(port.path) + QLatin1Char('\n'));
    }
    const int status = exitStatus(reportNotAsked(io, ports));
    // An empty list would read as success to a script and as nothing at all to a person.
    if (noRobotThere(ports)) return std::max(status, io.fail(Failure::NoPort, noRobotText(io, ports)));
    return std::max(status, io.succeed());
}

// What came within `timeoutMs`, or nothing; `lost` when the link is gone (port vanished,
// connection closed).
QByteArray receive(RobotChannel& link, int timeoutMs, bool* lost) {
    // A line that never falls silent ends the chunk here, so that one chunk stays small.
    constexpr int kMaxChunk = 64 * 1024;
    constexpr int kSilenceMs = 10;
    bool ok = true;
    QByteArray bytes = link.readSome(timeoutMs, &ok);
    // The rest of what is coming, until the line falls silent: a report cut between two reads is
    // read whole.
    while (ok && !bytes.isEmpty() && bytes.size() < kMaxChunk) {
        const QByteArray more = link.readSome(kSilenceMs, &ok);
        if (more.isEmpty()) break;
        bytes += more;
    }
    *lost = !ok;
    return bytes;
}

int sendText(ToolIo& io, RobotChannel& link, const Options& o) {
    if (!sendCommand(link, o.text, lcLink())) return io.fail(Failure::LinkLost, io.text("cli_link_lost"));
    // A device that talks without pause would otherwise fill the memory over a long wait: only the
    // end of what came is kept, and the rest counted.
    ReceivedTail received;
    QElapsedTimer timer;
    timer.start();
    bool lost = false;
    while (timer.elapsed() < o.waitMs && !lost) {
        received.append(receive(link, static_cast<int>(o.waitMs - timer.elapsed()), &lost));
    }
    qint64 dropped = 0;
    const QString text = QString::fromUtf8(received.bytes(&dropped));
    if (io.json()) {
        QJsonObject result;
        result.insert(QStringLiteral("sent"), o.text);
        if (o.waitMs > 0) {
            result.insert(QStringLiteral("received"), text);
            result.insert(QStringLiteral("dropped_bytes"), dropped);
        }
        return io.succeed(result);
    }
    if (dropped > 0)
        io.print(
            io.text("cli_received_dropped", {QString::number(dropped), QString::number(received.limit())}) +
            QLatin1Char('\n'));
    // For people: what the robot said, with nothing in it that would act on the terminal.
    if (!text.isEmpty()) io.print(shownText(text) + QLatin1Char('\n'));
    if (lost) return io.fail(Failure::LinkLost, io.text("cli_link_lost"));
    return io.succeed();
}

QJsonObject batteryJson(int mv) {
    QJsonObject result;
    result.insert(QStringLiteral("millivolts"), mv);
    result.insert(QStringLiteral("voltage"), protocol::voltageText(mv));
    return result;
}

// `overWifi`: a connection on which not one byte comes back (closed at once, or silent for the
// whole wait) reached no robot, whatever took the connection: a robot on the network reports its
// battery every second. It fails as a robot that cannot be reached.
int battery(ToolIo& io, RobotChannel& link, const Options& o, bool overWifi) {
    if (o.watch) catchStopSignals();
    QElapsedTimer sinceReport;
    sinceReport.start();
    bool anyReceived = false;
    const auto unreachable = [&]() {
        return io.fail(Failure::ConnectFailed,
                       io.text("cli_wifi_nothing", {o.wifiHost, QString::number(kBatteryWaitMs / 1000)}));
    };
    while (!stopRequested && !io.outputLost()) {
        bool lost = false;
        const QByteArray chunk = receive(link, o.watch ? kWatchStepMs : kBatteryWaitMs, &lost);
        if (!chunk.isEmpty()) anyReceived = true;
        QString text;
        if (protocol::decodeUtf8(chunk, &text)) {
            for (int mv : batteryReports(text)) {
                if (!o.watch) {
                    if (io.json()) return io.succeed(batteryJson(mv));
                    io.print(protocol::voltageText(mv) + QLatin1Char('\n'));
                    return io.succeed();
                }
                if (io.json())
                    io.print(
                        QString::fromUtf8(QJsonDocument(batteryJson(mv)).toJson(QJsonDocument::Compact)) +
                        QLatin1Char('\n'));
                else
                    io.print(protocol::voltageText(mv) + QLatin1Char('\n'));
            }
        }
        if (lost) {
            if (overWifi && !anyReceived) return unreachable();
            return io.fail(Failure::LinkLost, io.text("cli_link_lost"));
        }
        if (sinceReport.elapsed() >= kBatteryWaitMs) {
            if (overWifi && !anyReceived) return unreachable();
            if (!o.watch)
                return io.fail(Failure::NoAnswer,
                               io.text("cli_no_battery", {QString::number(kBatteryWaitMs / 1000)}));
        }
    }
    return io.finish();
}

}  // namespace

PortChoice choosePort(const QString& requested, const QStringList& available) {
    PortChoice choice;
    if (!requested.isEmpty()) {
        // A path is taken as given: pseudo-terminals and bridges are in no system list.
        choice.path = requested;
        return choice;
    }
    if (available.size() == 1) {
        choice.path = available.first();
        return choice;
    }
    choice.failure = Failure::NoPort;
    if (available.isEmpty()) {
        choice.errorKey = QStringLiteral("cli_no_port");
    } else {
        choice.errorKey = QStringLiteral("cli_several_ports");
        choice.errorArg = available.join(QStringLiteral(", "));
    }
    return choice;
}

namespace {

// Commands that work on the robot's slots and servos (with a plan read from a file first).
bool isDeviceCommand(Command command) {
    return command != Command::Battery && command != Command::Send && command != Command::Ports &&
           command != Command::Scan && command != Command::None;
}

// The command on an open serial port.
int runOnOpenPort(ToolIo& io, const Options& o, const DevicePlan& plan, SerialPort& port,
                  const QString& path) {
    // What waited on the line before this command (old battery reports, a late answer to an
    // earlier run) must not be taken for an answer to this one. Dropped at once rather than read
    // until the line falls silent: that wait cost every command 10 ms.
    port.discardInput();

    if (o.command == Command::Send) return sendText(io, port, o);
    if (o.command == Command::Battery) return battery(io, port, o, false);
    return runDeviceCommand(io, o, plan, &port, path);
}

// The command on one serial port, from opening it to the result.
int runOnPort(ToolIo& io, const Options& o, const DevicePlan& plan, const QString& path) {
    SerialPort port;
    if (const int refused = openPort(io, path, port)) return refused;
    return runOnOpenPort(io, o, plan, port, path);
}

// --all: each port is asked whether it holds a robot and, if it does, goes on with the command
// at once on the same open port, so that a slow port that never answers holds up no robot.
int probeThenRun(ToolIo& io, const Options& o, const DevicePlan& plan, const QString& path) {
    SerialPort port;
    const ProbedPort probed = probePort(port, path);
    switch (probed.outcome) {
        case ProbeOutcome::Robot:
            return runOnOpenPort(io, o, plan, port, path);
        case ProbeOutcome::NotARobot:
            break;
        case ProbeOutcome::Skipped:
            io.fail(Failure::PortBusy, notAskedLine(io, probed), {{QStringLiteral("skipped"), true}});
            return kSkipped;
        case ProbeOutcome::Failed:
            // Perhaps a robot: its command was not done, which is no success.
            return io.fail(probeFailure(probed), notAskedLine(io, probed));
    }
    return kNotARobot;
}

int runOverWifi(ToolIo& io, const Options& o, const DevicePlan& plan) {
    ClientSocket link;
    // The refusal names the host itself; the lines after it are headed by it.
    if (!connectTo(link, o.wifiHost))
        return io.fail(Failure::ConnectFailed, io.text("cli_wifi_failed", {o.wifiHost}));
    io.setPlace(o.wifiHost);
    if (o.command == Command::Send) return sendText(io, link, o);
    if (o.command == Command::Battery) return battery(io, link, o, true);
    return runDeviceCommand(io, o, plan, &link, QString());
}

}  // namespace

QString userLanguage() {
    return QLocale::system().language() == QLocale::Chinese ? QStringLiteral("cn") : QStringLiteral("en");
}

int chooseAnsweringPort(ToolIo& io, const QStringList& available, PortChoice* choice) {
    // The one that answers as a robot, so that a built-in serial port or a modem does not stand in
    // the way.
    const QVector<ProbedPort> probed = probePorts(available);
    // A port that could not be asked may be the robot, or a second one: no port is chosen.
    const Failure notAsked = reportNotAsked(io, probed);
    if (notAsked != Failure::None) {
        QStringList ports;
        for (const ProbedPort& port : probed)
            if (port.outcome == ProbeOutcome::Failed) ports << shownText(port.path);
        return io.fail(notAsked, io.text("cli_ports_not_asked", {ports.join(QStringLiteral(", "))}));
    }
    const QStringList robots = answeredPaths(probed);
    if (robots.size() == 1) {
        *choice = PortChoice{};
        choice->path = robots.first();
        io.setPlace(choice->path);
    } else if (robots.isEmpty()) {
        choice->errorKey = QStringLiteral("cli_no_robot_answers");
    } else {
        choice->errorKey = QStringLiteral("cli_several_robots");
        choice->errorArg = robots.join(QStringLiteral(", "));
    }
    return 0;
}

int openPort(ToolIo& io, const QString& path, SerialPort& port) {
    const auto texts = [&io] {
        return portopening::RefusalTexts{io.text("serial_erro_tip", {QStringLiteral("{}")}),
                                         io.text("serial_permission_group"),
                                         io.text("serial_permission_other")};
    };
    // The line is headed by the port already.
    const portopening::Opening opening = portopening::openOrExplain(port, path, texts, true);
    if (opening.ok) return 0;
    const Failure failure = openFailure(opening.errorCode);
    return io.fail(failure == Failure::None ? Failure::Other : failure, opening.explanation);
}

bool connectTo(ClientSocket& link, const QString& hostAndPort) {
    QString host = hostAndPort;
    quint16 port = protocol::kTcpPort;
    const int colon = hostAndPort.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        bool ok = false;
        const uint p = hostAndPort.mid(colon + 1).toUInt(&ok);
        if (!ok || p == 0 || p > 65535) return false;
        host = hostAndPort.left(colon);
        port = static_cast<quint16>(p);
    }
    link.connect_to_server(host, port);
    if (!link.receiving()) return false;
    link.startReceiveThread();
    return true;
}

int runTool(const QStringList& words) {
    const QString lan = userLanguage();
    const ParseResult parsed = parseArgs(words);
    ToolIo io(lan, parsed.options.json, ::isatty(STDERR_FILENO) == 1);
    if (!parsed.ok()) {
        return io.fail(Failure::Usage, io.text(parsed.errorKey, {parsed.errorArg}) + QLatin1String(" (") +
                                           io.text("cli_see_help") + QLatin1Char(')'));
    }
    const Options& o = parsed.options;
    if (o.help) {
        io.print(io.text(helpKey(o.command)) + QLatin1Char('\n'));
        return io.finish();
    }
    if (o.version) {
        io.print(QStringLiteral("vantorik-cli " VANTORIK_BUILD_VERSION "\n"));
        return io.finish();
    }
    portlist::setExtraPorts(o.extraPorts);
    if (o.command == Command::Ports) return o.probe ? listProbedPorts(io) : listPorts(io);
    if (o.command == Command::Scan) return scanRobots(io, o.waitMs);
    if (o.command == Command::Render) return renderSheet(io, o);
    if (o.command == Command::Expand) return expandList(io, o);
    if (o.command == Command::Scale) return scaleList(io, o);
    if (o.command == Command::Reverse) return reverseList(io, o);
    if (o.command == Command::Beats || o.command == Command::Snap) return runMusicCommand(io, o);
    if (readsOwnWords(o.command)) return runKinematicsCommand(io, o);

    // The port is chosen first, so that every failure line names it, but neither opened nor
    // touched before the files are checked: a refused file sends nothing. Which of several ports
    // holds the robot is asked only after that, for the same reason.
    const bool many = manyRobots(o);
    // The system's port list only where a port is to be found: a port named with -p is taken as
    // given, and listing every device costs more than the command itself.
    const bool findsPorts = o.wifiHost.isEmpty() && (many ? o.all : o.port.isEmpty());
    const QStringList available =
        findsPorts ? portlist::availablePorts(portlist::Listing::ForProbing) : QStringList();
    PortChoice choice = o.wifiHost.isEmpty() && !many ? choosePort(o.port, available) : PortChoice{};
    io.setPlace(choice.path);
    DevicePlan plan;
    if (isDeviceCommand(o.command)) {
        const Failure prepared = prepareDeviceCommand(io, o, &plan);
        if (prepared != Failure::None) return exitStatus(prepared);
    }

    // Asked once the command can go ahead, and before anything is sent to any robot.
    const bool ask = asksBeforeErasing(o, ::isatty(STDIN_FILENO) == 1);
    const auto confirmed = [&]() { return ask ? confirmErase(io, o, stdin) : 0; };

    if (!o.wifiHost.isEmpty()) {
        if (const int declined = confirmed()) return declined;
        return runOverWifi(io, o, plan);
    }

    const RobotWork work = [&o, &plan](ToolIo& own, const QString& path) {
        return runOnPort(own, o, plan, path);
    };
    if (many) {
        if (!o.all) {
            if (const int declined = confirmed()) return declined;
            return runOnRobots(io, o, o.ports, work);
        }
        if (available.isEmpty()) return io.fail(Failure::NoPort, io.text("cli_no_port"));
        if (const int declined = confirmed()) return declined;
        const RobotWork ifRobot = [&o, &plan](ToolIo& own, const QString& path) {
            return probeThenRun(own, o, plan, path);
        };
        const int status = runOnRobots(io, o, available, ifRobot);
        if (status == kNotARobot)
            return io.fail(Failure::NoPort,
                           io.text("cli_no_robot_answers", {available.join(QStringLiteral(", "))}));
        return status;
    }

    if (choice.errorKey == QLatin1String("cli_several_ports")) {
        if (const int notAsked = chooseAnsweringPort(io, available, &choice)) return notAsked;
    }
    if (choice.failure != Failure::None)
        return io.fail(choice.failure, io.text(choice.errorKey, {choice.errorArg}));
    if (const int declined = confirmed()) return declined;
    return runOnPort(io, o, plan, choice.path);
}

}  // namespace cli
