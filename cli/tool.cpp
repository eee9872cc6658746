#include "cli/tool.h"

#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <atomic>
#include <cstdio>
#include <memory>

#include "cli/answers.h"
#include "cli/cliargs.h"
#include "cli/devicecommands.h"
#include "cli/seriallink.h"
#include "cli/toolio.h"
#include "cli/wifilink.h"
#include "link/permissionhint.h"
#include "link/portlist.h"
#include "link/protocol.h"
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
    for (const QString& port : ports) io.print(port + QLatin1Char('\n'));
    return io.succeed();
}

int sendText(ToolIo& io, RobotLink& link, const Options& o) {
    if (!link.send(o.text)) return io.fail(Failure::LinkLost, io.text("cli_link_lost"));
    QByteArray received;
    QElapsedTimer timer;
    timer.start();
    bool lost = false;
    while (timer.elapsed() < o.waitMs && !lost) {
        received += link.receive(static_cast<int>(o.waitMs - timer.elapsed()), &lost);
    }
    const QString text = QString::fromUtf8(received);
    if (io.json()) {
        QJsonObject result;
        result.insert(QStringLiteral("sent"), o.text);
        if (o.waitMs > 0) result.insert(QStringLiteral("received"), text);
        return io.succeed(result);
    }
    if (!text.isEmpty()) io.print(text + QLatin1Char('\n'));
    if (lost) return io.fail(Failure::LinkLost, io.text("cli_link_lost"));
    return io.succeed();
}

QJsonObject batteryJson(int mv) {
    QJsonObject result;
    result.insert(QStringLiteral("millivolts"), mv);
    result.insert(QStringLiteral("voltage"), protocol::voltageText(mv));
    return result;
}

int battery(ToolIo& io, RobotLink& link, const Options& o) {
    if (o.watch) catchStopSignals();
    QElapsedTimer sinceReport;
    sinceReport.start();
    while (!stopRequested) {
        bool lost = false;
        const QByteArray chunk = link.receive(o.watch ? kWatchStepMs : kBatteryWaitMs, &lost);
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
        if (lost) return io.fail(Failure::LinkLost, io.text("cli_link_lost"));
        if (!o.watch && sinceReport.elapsed() >= kBatteryWaitMs)
            return io.fail(Failure::NoAnswer,
                           io.text("cli_no_battery", {QString::number(kBatteryWaitMs / 1000)}));
    }
    return 0;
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

int runTool(const QStringList& words) {
    const QString lan =
        QLocale::system().language() == QLocale::Chinese ? QStringLiteral("cn") : QStringLiteral("en");
    const ParseResult parsed = parseArgs(words);
    ToolIo io(lan, parsed.options.json, ::isatty(STDERR_FILENO) == 1);
    if (!parsed.ok()) {
        return io.fail(Failure::Usage, io.text(parsed.errorKey, {parsed.errorArg}) + QLatin1String(" (") +
                                           io.text("cli_see_help") + QLatin1Char(')'));
    }
    const Options& o = parsed.options;
    if (o.help) {
        io.print(io.text(helpKey(o.command)) + QLatin1Char('\n'));
        return 0;
    }
    portlist::setExtraPorts(o.extraPorts);
    if (o.command == Command::Ports) return listPorts(io);

    // Files are checked before any port is touched: a refused file sends nothing.
    DevicePlan plan;
    if (linkNeed(o.command) == LinkNeed::SerialOnly) {
        const Failure prepared = prepareDeviceCommand(io, o, &plan);
        if (prepared != Failure::None) return exitStatus(prepared);
    }

    if (!o.wifiHost.isEmpty()) {
        WifiLink link;
        if (!link.connectTo(o.wifiHost))
            return io.fail(Failure::ConnectFailed, io.text("cli_wifi_failed", {o.wifiHost}));
        return o.command == Command::Send ? sendText(io, link, o) : battery(io, link, o);
    }

    const PortChoice choice = choosePort(o.port, portlist::availablePorts());
    if (choice.failure != Failure::None)
        return io.fail(choice.failure, io.text(choice.errorKey, {choice.errorArg}));

    SerialPort port;
    port.setPortName(choice.path);
    // Both lines inactive before the device is used: some boards reset on DTR.
    port.setDtr(false);
    port.setRts(false);
    QString error;
    int code = 0;
    if (!port.open(&error, &code)) {
        QString message = io.text("serial_erro_tip", {error});
        const Failure failure = openFailure(code);
        if (failure == Failure::NoPermission) {
            message += QString::fromUtf8(" \u2014 ") +
                       permissionhint::hintFor(choice.path, io.text("serial_permission_group"),
                                               io.text("serial_permission_other"));
        }
        return io.fail(failure == Failure::None ? Failure::Other : failure, message);
    }

    // What waited on the line before this command (old battery reports, a late answer to an
    // earlier run) must not be taken for an answer to this one.
    port.poll();

    if (o.command == Command::Send) {
        SerialLink link(&port);
        return sendText(io, link, o);
    }
    if (o.command == Command::Battery) {
        SerialLink link(&port);
        return battery(io, link, o);
    }
    return runDeviceCommand(io, o, plan, &port);
}

}  // namespace cli
