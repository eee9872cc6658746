#pragma once
// The virtual robot as a child process for end-to-end tests: its pseudo-terminal path, the raw
// bytes it received, and commands on its standard input.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class SimProcess {
public:
    SimProcess() = default;
    ~SimProcess();

    // Starts the robot on a pseudo-terminal only (no network); false when it did not come up.
    bool start(const QStringList& extraArgs = {});
    void command(const QString& line);  // one line on its standard input
    // Waits until the robot has carried out every command sent before (false after 5 s).
    bool sync();
    void stop();

    QString ptyPath() const { return pty_; }
    // Every byte received on the serial side so far, exactly.
    QByteArray wire() const;
    QString wirePath() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString pty_;
    int syncs_ = 0;
};
