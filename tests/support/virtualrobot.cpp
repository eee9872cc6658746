/*
 * Runs the simulator as a child process and talks to it by lines: commands go to its standard
 * input, answers come back on its standard output. start() builds the options, launches it and
 * reads the lines that say where it listens, which fill the pty path and the ports. After that
 * sync() is the reader of standard output, matching numbered echoes to the commands sent before
 * them. nextLine() does the waiting for both and puts the reason for a failure into error_. The
 * received bytes take another path: the robot writes them to files in a temporary directory that
 * lives as long as this object.
 */
#include "virtualrobot.h"

#include <QDeadlineTimer>
#include <QFile>

#include "testpaths.h"

namespace {

// Long enough for `ip netns exec` and a loaded machine; a robot that comes up at all does so at once.
constexpr int kStartMs = 10000;
constexpr int kSyncMs = 5000;
constexpr int kQuitMs = 3000;

// A file that cannot be opened, such as one the robot has not created yet, reads as no bytes and
// not as an error.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

VirtualRobot::~VirtualRobot() { stop(); }

QString VirtualRobot::wirePath() const { return dir_.filePath(QStringLiteral("wire.bin")); }

QString VirtualRobot::tcpWirePath() const { return dir_.filePath(QStringLiteral("tcp.wire")); }

QByteArray VirtualRobot::wire() const { return readFile(wirePath()); }

QByteArray VirtualRobot::tcpWire() const { return readFile(tcpWirePath()); }

bool VirtualRobot::start(Sides sides, const QStringList& extraArgs, const QString& netns) {
    QStringList args;
    if (sides & Serial)
        args << QStringLiteral("--wire") << wirePath();
    else
        args << QStringLiteral("--no-serial");
    // Port 0 lets the system pick a free port, so several robots can run at once; the real numbers
    // are read from the "tcp: " and "udp: " lines below.
    if (sides & Network) {
        args << QStringLiteral("--tcp-wire") << tcpWirePath();
        if (netns.isEmpty())
            args << QStringLiteral("--bind") << QStringLiteral("127.0.0.1") << QStringLiteral("--tcp-port")
                 << QStringLiteral("0") << QStringLiteral("--udp-port") << QStringLiteral("0");
    } else {
        args << QStringLiteral("--no-network");
    }
    args += extraArgs;

    // Standard error is kept apart, as a message among the lines on standard output would be taken
    // for an answer.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    if (netns.isEmpty()) {
        process_.start(testpaths::simPath(), args);
    } else {
        process_.start(
            QStringLiteral("ip"),
            QStringList{QStringLiteral("netns"), QStringLiteral("exec"), netns, testpaths::simPath()} + args);
    }
    if (!process_.waitForStarted(kStartMs)) {
        error_ = QStringLiteral("virtual robot did not start: ") + process_.errorString();
        return false;
    }

    // It prints where it listens in this order, one line each, before anything else.
    QDeadlineTimer deadline(kStartMs);
    QByteArray rest;
    // A side that was switched off is not waited for. The one deadline covers all the lines
    // together, so three slow lines still share the ten seconds. From "tcp: 40123" the rest is
    // "40123".
    if (sides & Serial) {
        if (!readLine("pty: ", &rest, deadline)) return false;
        pty_ = QString::fromLocal8Bit(rest);
    }
    if (sides & Network) {
        if (!readLine("tcp: ", &rest, deadline)) return false;
        tcpPort_ = static_cast<quint16>(rest.toUInt());
        if (!readLine("udp: ", &rest, deadline)) return false;
        udpPort_ = static_cast<quint16>(rest.toUInt());
    }
    return true;
}

bool VirtualRobot::nextLine(const QByteArray& due, QByteArray* line, QDeadlineTimer deadline) {
    // A complete line already buffered is taken before the state is looked at, so the last lines
    // of a robot that has ended are still delivered.
    while (!process_.canReadLine()) {
        const bool ended = process_.state() == QProcess::NotRunning;
        if (ended || deadline.hasExpired()) {
            const QString why = ended ? QStringLiteral("ended (exit code %1)").arg(process_.exitCode())
                                      : QStringLiteral("is still silent");
            // peek() shows an unfinished line without taking it from the buffer; standard error is
            // added because it often tells why the robot ended.
            error_ = QStringLiteral("virtual robot %1 where \"%2\" was due: %3")
                         .arg(why, QString::fromLatin1(due),
                              QString::fromLocal8Bit(process_.peek(4096) + errorOutput()).trimmed());
            return false;
        }
        // Short waits, so that an ended process or an expired deadline is noticed soon; the result
        // is not needed, as the loop looks again.
        process_.waitForReadyRead(50);
    }
    *line = process_.readLine().trimmed();
    return true;
}

bool VirtualRobot::readLine(const QByteArray& prefix, QByteArray* rest, QDeadlineTimer deadline) {
    QByteArray line;
    if (!nextLine(prefix.trimmed(), &line, deadline)) return false;
    if (!line.startsWith(prefix)) {
        error_ = QStringLiteral("virtual robot printed \"%1\" where \"%2\" was due")
                     .arg(QString::fromLocal8Bit(line), QString::fromLatin1(prefix.trimmed()));
        return false;
    }
    *rest = line.mid(prefix.size());
    return true;
}

void VirtualRobot::command(const QString& line) {
    process_.write((line + QLatin1Char('\n')).toUtf8());
    process_.waitForBytesWritten(1000);
}

bool VirtualRobot::sync() {
    // Once up it prints nothing but echoes: any line but this mark, or the mark of an earlier
    // sync that gave up waiting, is a fault.
    const int number = ++syncs_;
    // The number tells this echo from a late one: a fixed mark would let an echo left by a sync
    // that timed out pass for the answer to this one.
    const QByteArray mark = "sync " + QByteArray::number(number);
    command(QStringLiteral("echo ") + QString::fromLatin1(mark));
    const QDeadlineTimer deadline(kSyncMs);
    QByteArray line;
    for (;;) {
        if (!nextLine(mark, &line, deadline)) return false;
        if (line == mark) return true;
        bool isNumber = false;
        // In sync 4 a late "sync 3" is skipped and the wait goes on under the same deadline. "sync
        // 4" has matched above, so "sync 5", "sync x" and "hello" all fail here.
        const int earlier = line.startsWith("sync ") ? line.mid(5).toInt(&isNumber) : 0;
        if (!isNumber || earlier >= number) {
            error_ = QStringLiteral("virtual robot printed \"%1\" where \"%2\" was due")
                         .arg(QString::fromLocal8Bit(line), QString::fromLatin1(mark));
            return false;
        }
    }
}

void VirtualRobot::stop() {
    // Makes a second call harmless, such as the destructor's after a test has stopped the robot
    // itself.
    if (process_.state() == QProcess::NotRunning) return;
    command(QStringLiteral("quit"));
    if (!process_.waitForFinished(kQuitMs)) {
        // The second wait lets QProcess see the end of the killed child before it is destroyed.
        process_.kill();
        process_.waitForFinished(kQuitMs);
    }
}

QByteArray VirtualRobot::errorOutput() {
    // Reading empties QProcess's buffer, so the text is gathered here and each call returns all of
    // it, not just what is new.
    stderr_ += process_.readAllStandardError();
    return stderr_;
}
