#pragma once
// Which serial ports hold a robot: each port is asked for the servo positions, all at once, with a
// short wait; a port answers as a robot when a whole position answer comes back. A computer's
// built-in serial port, a modem or a busy port does not.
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

struct ProbedPort {
    QString path;
    QString stableName;  // the /dev/serial/by-id (else by-path) link to it, else the path itself
    bool answered = false;
};

// The ports in the given order, each with its answer.
QVector<ProbedPort> probePorts(const QStringList& paths, std::chrono::milliseconds wait = kProbeWait);

// The name that stays the same when the robot is plugged in again or elsewhere: the link in
// /dev/serial/by-id to the device (by-path when it has none), or the path when neither has one.
// `linkRoot` is where those folders are, for the tests.
QString stableName(const QString& path, const QString& linkRoot = QStringLiteral("/dev/serial"));

QStringList answeredPaths(const QVector<ProbedPort>& ports);

}  // namespace cli
