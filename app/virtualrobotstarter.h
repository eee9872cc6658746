#pragma once
// The virtual robot of --virtual-robot: starts the robot program as a child with a serial side
// only, reads the path of its pseudo-terminal from the first line it prints, and ends it with the
// program. Its standard input is a pipe that the robot watches, so that it also ends when the
// program is killed. Owns the process; everything runs on the user-interface thread.
#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

class VirtualRobotStarter : public QObject {
    Q_OBJECT

public:
    // How long the robot may take to print its port before it is given up.
    static constexpr int kStartTimeoutMs = 10000;

    explicit VirtualRobotStarter(QObject* parent = nullptr);
    ~VirtualRobotStarter() override;

    // The robot program for a program in `exeDir`: beside it (installed), in the build tree's sim
    // folder, or on the PATH; empty when none is found.
    static QString findProgram(const QString& exeDir);
    // What it is started with: no network side, so that no other computer's scan finds it and no
    // port of the machine is taken; a battery report every second, as a robot sends.
    static QStringList arguments();
    // The pseudo-terminal's path in what the robot printed so far; empty until its line is whole.
    static QString portIn(const QByteArray& output);

    // Starts `program`; ready() or failed() follows, once.
    void start(const QString& program);
    QString portPath() const { return port; }
    bool isRunning() const { return process.state() != QProcess::NotRunning; }

signals:
    void ready(const QString& portPath);
    // Why the robot did not come up, in plain words (a path, the system's reason, its own error).
    void failed(const QString& reason);

private:
    void readOutput();
    void fail(const QString& reason);
    void stop();

    QProcess process;
    QTimer startDeadline;
    QByteArray output;
    QString port;
    bool told = false;
};
