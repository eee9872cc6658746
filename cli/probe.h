#pragma once
// Which serial ports hold a robot: each port is asked for the servo positions ("M&", nothing else),
// all at once, with a short wait; a port answers as a robot when a whole position answer comes
// back. A computer's built-in serial port or a modem does not; a port another program holds is
// left alone, and one that could not be asked is said to be so.
#include <QString>
#include <QStringList>
#include <QVector>
#include <chrono>

class SerialPort;

namespace cli {

// Long enough for a robot at 115200 baud behind a bridge; every port waits at the same time.
constexpr std::chrono::milliseconds kProbeWait{500};

// Asks the open port for the servo positions: true when a whole position answer came in time.
bool answersAsRobot(SerialPort& port, std::chrono::milliseconds wait = kProbeWait);

// What asking one port came to.
enum class ProbeOutcome {
    Robot,      // a whole position answer came in time
    NotARobot,  // silent or answering otherwise, or no terminal behind the path
    Skipped,    // another program holds it (a lock, the exclusive flag, someone's terminal): untouched
    Failed,     // it could not be asked (no descriptor, no memory, no permission): a robot may be there
};

// What a port whose open failed with this errno is: nothing behind the path (a vanished device, a
// file that is no terminal, a UART without hardware) is no robot; EBUSY is another program's; the
// rest (EMFILE, ENFILE, ENOMEM, EACCES...) leaves the question open.
ProbeOutcome openOutcome(int errorCode);

struct ProbedPort {
    QString path;
    QString stableName;  // the /dev/serial/by-id (else by-path) link to it, else the path itself
    ProbeOutcome outcome = ProbeOutcome::NotARobot;
    QString reason;     // Skipped and Failed: the system's reason, without the path
    int errorCode = 0;  // Skipped and Failed: the errno
    bool answered() const { return outcome == ProbeOutcome::Robot; }
};

// Opens `path` and asks it; `port` is left open when it answered, so that the command can go on on
// it. A port another program holds is never opened or written (see portopening::open).
ProbedPort probePort(SerialPort& port, const QString& path, std::chrono::milliseconds wait = kProbeWait);

// The ports in the given order, each with what asking it came to.
QVector<ProbedPort> probePorts(const QStringList& paths, std::chrono::milliseconds wait = kProbeWait);

// The name that stays the same when the robot is plugged in again or elsewhere: the link in
// /dev/serial/by-id to the device (by-path when it has none), or the path when neither has one.
// `linkRoot` is where those folders are, for the tests.
QString stableName(const QString& path, const QString& linkRoot = QStringLiteral("/dev/serial"));

QStringList answeredPaths(const QVector<ProbedPort>& ports);

}  // namespace cli
