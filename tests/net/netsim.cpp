/*
 * Runs a simulator program inside a network namespace through `ip netns exec` and talks to it over
 * its standard streams. start() returns once the program has printed its "udp: " line, command()
 * writes to its input, and stop() asks it to quit before killing it.
 */
#include "netsim.h"

#include <QDeadlineTimer>
#include <QFile>

#include "testpaths.h"

NetSim::~NetSim() { stop(); }

bool NetSim::start(const QString& netns, const QStringList& extraArgs, QString* error) {
    QStringList args = {QStringLiteral("netns"),
                        QStringLiteral("exec"),
                        netns,
                        testpaths::simPath(),
                        QStringLiteral("--no-serial"),
                        QStringLiteral("--tcp-wire"),
                        dir_.filePath(QStringLiteral("tcp.wire"))};
    args += extraArgs;
    process_.start(QStringLiteral("ip"), args);
    if (!process_.waitForStarted(5000)) {
        *error = QStringLiteral("virtual robot did not start: ") + process_.errorString();
        return false;
    }
    QByteArray out;
    QDeadlineTimer deadline(10000);
    // The output is gathered in `out` because the marker may arrive split over two reads. The loop
    // also ends when the process exits, without waiting out the ten seconds.
    while (!out.contains("udp: ")) {
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) {
            *error = QStringLiteral("virtual robot did not come up: ") +
                     QString::fromLocal8Bit(out + process_.readAllStandardError());
            return false;
        }
        process_.waitForReadyRead(100);
        out += process_.readAllStandardOutput();
    }
    return true;
}

void NetSim::command(const QString& line) {
    process_.write((line + QLatin1Char('\n')).toUtf8());
    process_.waitForBytesWritten(1000);
}

void NetSim::stop() {
    if (process_.state() == QProcess::NotRunning) return;
    command(QStringLiteral("quit"));
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QByteArray NetSim::tcpWire() const {
    QFile file(dir_.filePath(QStringLiteral("tcp.wire")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray NetSim::errorOutput() {
    // Reading drains the process's buffer, so the pieces are added up here and each call returns
    // the earlier text as well.
    stderr_ += process_.readAllStandardError();
    return stderr_;
}
