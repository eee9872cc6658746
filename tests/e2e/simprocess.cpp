/*
 * Runs the virtual robot as a child process and talks to it in lines: commands go to its standard
 * input, while its output gives the pseudo-terminal path and the echoes that sync() waits for. The
 * bytes the robot received come back through a file in a temporary directory, named to the child
 * on its command line. start() has to succeed first, and sync() marks the point where earlier
 * commands are done.
 */
#include "simprocess.h"

#include <QDeadlineTimer>
#include <QFile>

#include "testpaths.h"

SimProcess::~SimProcess() { stop(); }

QString SimProcess::wirePath() const { return dir_.filePath(QStringLiteral("wire.bin")); }

bool SimProcess::start(const QStringList& extraArgs) {
    QStringList args{QStringLiteral("--no-network"), QStringLiteral("--wire"), wirePath()};
    args += extraArgs;
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(testpaths::simPath(), args);
    if (!process_.waitForStarted(5000)) return false;
    QDeadlineTimer deadline(5000);
    QByteArray out;
    // Other output may come before the path, so lines are dropped until one begins with the five
    // characters "pty: ".
    while (!deadline.hasExpired()) {
        if (!process_.canReadLine()) process_.waitForReadyRead(100);
        while (process_.canReadLine()) {
            const QByteArray line = process_.readLine().trimmed();
            if (line.startsWith("pty: ")) {
                pty_ = QString::fromUtf8(line.mid(5));
                return true;
            }
        }
    }
    return false;
}

void SimProcess::command(const QString& line) {
    process_.write((line + QLatin1Char('\n')).toUtf8());
    process_.waitForBytesWritten(1000);
}

void SimProcess::stop() {
    if (process_.state() == QProcess::NotRunning) return;
    command(QStringLiteral("quit"));
    if (!process_.waitForFinished(2000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

QByteArray SimProcess::wire() const {
    QFile file(wirePath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

bool SimProcess::sync() {
    // A new number each time keeps a late echo of a timed-out call from ending this wait.
    const QByteArray mark = "sync " + QByteArray::number(++syncs_);
    command(QStringLiteral("echo ") + QString::fromLatin1(mark));
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        if (!process_.canReadLine()) process_.waitForReadyRead(50);
        while (process_.canReadLine()) {
            if (process_.readLine().trimmed() == mark) return true;
        }
    }
    return false;
}
