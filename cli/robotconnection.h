#pragma once
// One robot kept open by a program that works on it over time (a Python script): the link chosen
// and opened as the tool opens it for one robot, and each operation the tool's own, with what the
// tool would print captured as its result. One operation at a time: calls from several threads
// wait for each other.
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>

#include "cli/batterytap.h"
#include "cli/devicecommands.h"
#include "cli/toolio.h"

class ClientSocket;
class SerialPort;

namespace cli {

class RobotConnection {
public:
    // `port`: the serial device; empty, the one the tool would choose (the only one, or the only
    // one that answers as a robot). `wifi`: "HOST" or "HOST:PORT" instead. Texts in `lan`. Null,
    // with the tool's failure in `refusal`, when no robot could be opened.
    static std::unique_ptr<RobotConnection> open(const QString& lan, const QString& port, const QString& wifi,
                                                 Captured* refusal);
    ~RobotConnection();
    RobotConnection(const RobotConnection&) = delete;
    RobotConnection& operator=(const RobotConnection&) = delete;

    // The serial device or the WiFi host.
    QString place() const { return place_; }
    QString language() const { return lan_; }
    bool isOpen() const;

    // A robot command of the tool, from its words as on the command line without the link
    // ("run", "7"; "download", "--slot", "6", "--", "list"), with the list or the offsets in
    // `plan` instead of a file. The words are checked as the tool checks them.
    Captured run(const QStringList& words, const DevicePlan& plan = {});
    // One message as `send` sends it (the terminator added), waiting for nothing.
    Captured send(const QString& text);
    // The millivolts of the last battery report the robot sent, looking at what waits first.
    std::optional<int> battery();
    // Ends the link; every later operation fails as a lost link.
    void close();

    // A refusal in the tool's terms, for the caller's own checks.
    Captured refused(Failure failure, const QString& message) const;

private:
    RobotConnection() = default;
    Captured lost() const;

    QString lan_;
    QString place_;
    QString devicePath_;  // empty over WiFi
    // Everything below is guarded by mutex_ once open() has returned.
    mutable std::mutex mutex_;
    std::unique_ptr<SerialPort> serial_;
    std::unique_ptr<ClientSocket> socket_;
    std::unique_ptr<BatteryTap> tap_;
};

}  // namespace cli
