#pragma once
// The virtual robot (vantorik-sim) as a child process of a test or a benchmark: on a
// pseudo-terminal, on the network (on loopback, or inside a network namespace the test made), or
// both; the raw bytes it received on each side, and commands on its standard input.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QFlags>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class VirtualRobot {
public:
    enum Side {
        Serial = 0x1,   // a pseudo-terminal: ptyPath(), received bytes in wire()
        Network = 0x2,  // TCP and UDP: tcpPort(), udpPort(), received bytes in tcpWire()
    };
    Q_DECLARE_FLAGS(Sides, Side)

    VirtualRobot() = default;
    ~VirtualRobot();
    VirtualRobot(const VirtualRobot&) = delete;
    VirtualRobot& operator=(const VirtualRobot&) = delete;

    // Starts the robot with only the given sides and the extra options, and waits until it has
    // printed where it listens; false, with error() telling why, when it did not come up. With an
    // empty `netns` the network side listens on loopback on free ports, so a test never reaches
    // this machine's own network; in a namespace it keeps the program's defaults.
    bool start(Sides sides, const QStringList& extraArgs = {}, const QString& netns = {});
    QString error() const { return error_; }

    void command(const QString& line);  // one line on its standard input
    // Waits until the robot has carried out every command sent before (false after 5 s).
    bool sync();
    // Asks it to quit; kills it if it does not.
    void stop();

    QString ptyPath() const { return pty_; }
    quint16 tcpPort() const { return tcpPort_; }
    quint16 udpPort() const { return udpPort_; }

    // Every byte received so far, exactly: on the pseudo-terminal, and over TCP.
    QByteArray wire() const;
    QByteArray tcpWire() const;
    QString wirePath() const;
    QString tcpWirePath() const;

    // What it wrote on standard error so far.
    QByteArray errorOutput();
    // For what the helpers do not cover: how it ends, waiting on its output.
    QProcess& process() { return process_; }

private:
    // The next line of standard output; false, with the reason, when none comes while `due` is awaited.
    bool nextLine(const QByteArray& due, QByteArray* line, QDeadlineTimer deadline);
    // The next line of standard output, which must begin with `prefix`; the rest of it.
    bool readLine(const QByteArray& prefix, QByteArray* rest, QDeadlineTimer deadline);

    QTemporaryDir dir_;
    QProcess process_;
    QString error_;
    QString pty_;
    quint16 tcpPort_ = 0;
    quint16 udpPort_ = 0;
    QByteArray stderr_;
    int syncs_ = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(VirtualRobot::Sides)
