/*
 * Holds one robot's link open across many operations and hands back each outcome as a captured
 * result instead of printed output. Opening picks WiFi or a serial port, connects it and lays a
 * battery tap over it; later traffic goes through that tap. A command's words are parsed and
 * checked before the mutex is taken, then run under it, so operations from several threads never
 * interleave on the line. Closing drops the link but keeps the place, so later refusals still name
 * the robot.
 */
#include "cli/robotconnection.h"

#include "cli/tool.h"
#include "link/clientsocket.h"
#include "link/logging.h"
#include "link/portlist.h"
#include "link/serialport.h"

namespace cli {

namespace {

// A ToolIo whose every word is kept in `into` instead of printed.
struct CapturingIo {
    // Declared before `io`, which writes into it through the pointer given in the constructor; a
    // copied CapturingIo would still fill the original's result.
    Captured result;
    ToolIo io;
    CapturingIo(const QString& lan, const QString& place) : io(lan, true, false) {
        io.captureInto(&result, nullptr);
        io.setPlace(place);
    }
};

}  // namespace

std::unique_ptr<RobotConnection> RobotConnection::open(const QString& lan, const QString& port,
                                                       const QString& wifi, Captured* refusal) {
    std::unique_ptr<RobotConnection> robot(new RobotConnection);
    robot->lan_ = lan;
    CapturingIo c(lan, QString());
    // WiFi wins when both are given: `port` is then not looked at.
    if (!wifi.isEmpty()) {
        robot->socket_ = std::make_unique<ClientSocket>();
        if (!connectTo(*robot->socket_, wifi)) {
            c.io.fail(Failure::ConnectFailed, c.io.text("cli_wifi_failed", {wifi}));
            *refusal = c.result;
            return nullptr;
        }
        robot->place_ = wifi;
        robot->tap_ = std::make_unique<BatteryTap>(*robot->socket_);
        return robot;
    }
    // The port as the tool chooses it for a command on one robot.
    const QStringList available =
        port.isEmpty() ? portlist::availablePorts(portlist::Listing::ForProbing) : QStringList();
    PortChoice choice = choosePort(port, available);
    c.io.setPlace(choice.path);
    // Non-zero means the failure is already reported in `c`. Zero means either one robot was found
    // and `choice` is now free of errors, or its errorKey was replaced (none or several answered)
    // and the check below refuses it.
    if (choice.errorKey == QLatin1String("cli_several_ports") &&
        chooseAnsweringPort(c.io, available, &choice)) {
        *refusal = c.result;
        return nullptr;
    }
    if (choice.failure != Failure::None || !choice.errorKey.isEmpty()) {
        c.io.fail(choice.failure == Failure::None ? Failure::NoPort : choice.failure,
                  c.io.text(choice.errorKey, {choice.errorArg}));
        *refusal = c.result;
        return nullptr;
    }
    robot->serial_ = std::make_unique<SerialPort>();
    if (openPort(c.io, choice.path, *robot->serial_)) {
        *refusal = c.result;
        return nullptr;
    }
    robot->place_ = choice.path;
    robot->devicePath_ = choice.path;
    robot->tap_ = std::make_unique<BatteryTap>(*robot->serial_);
    return robot;
}

RobotConnection::~RobotConnection() { close(); }

bool RobotConnection::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tap_ && tap_->isOpen();
}

Captured RobotConnection::refused(Failure failure, const QString& message) const {
    CapturingIo c(lan_, place_);
    c.io.fail(failure, message);
    return c.result;
}

// Takes no lock, because run() and send() call it while holding mutex_, which is not recursive. A
// null tap_ means close() was called; otherwise the link itself failed.
Captured RobotConnection::lost() const {
    CapturingIo c(lan_, place_);
    c.io.fail(Failure::LinkLost, c.io.text(tap_ ? "cli_link_lost" : "cli_robot_closed"));
    return c.result;
}

Captured RobotConnection::run(const QStringList& words, const DevicePlan& plan) {
    CapturingIo c(lan_, place_);
    // The link goes with the words, so that a command the window offers over the cable only is
    // refused over WiFi as the tool refuses it.
    QStringList all = words;
    // With "run", "7" on /dev/ttyUSB0 the parser sees "-p", "/dev/ttyUSB0", "run", "7".
    if (!devicePath_.isEmpty())
        all = QStringList{QStringLiteral("-p"), devicePath_} + all;
    else
        all = QStringList{QStringLiteral("--wifi"), place_} + all;
    const ParseResult parsed = parseArgs(all);
    if (!parsed.ok()) {
        c.io.fail(Failure::Usage, c.io.text(parsed.errorKey, {parsed.errorArg}));
        return c.result;
    }
    const Options& o = parsed.options;
    if (o.command == Command::Download &&
        checkDownloadList(c.io, QString(), plan.actions, o.step) != Failure::None)
        return c.result;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!tap_ || !tap_->isOpen()) return lost();
    // What waited on the line before this command must not be taken for an answer to it.
    tap_->discardInput();
    // The returned status is not needed: the outcome is already in c.result.
    runDeviceCommand(c.io, o, plan, tap_.get(), devicePath_);
    return c.result;
}

Captured RobotConnection::send(const QString& text) {
    CapturingIo c(lan_, place_);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!tap_ || !sendCommand(*tap_, text, lcLink())) return lost();
    c.io.succeed();
    return c.result;
}

std::optional<int> RobotConnection::battery() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!tap_) return std::nullopt;
    return tap_->lastReport();
}

// Waits for a running operation to end. The tap goes first because it was built on the serial port
// or socket released after it. A second call, such as the destructor's, finds only null pointers
// and does nothing.
void RobotConnection::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    tap_.reset();
    if (serial_) serial_->close();
    serial_.reset();
    if (socket_) socket_->disconnect_to_server();
    socket_.reset();
}

}  // namespace cli
