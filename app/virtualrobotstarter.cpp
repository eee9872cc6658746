/*
 * Runs a child process and turns its output and its end into one of two signals. start() arms a
 * deadline and launches; readOutput() gathers text until portIn() finds the port and ready() goes
 * out, while a failed launch, an early exit or the timeout goes through fail(). The flag told
 * records that the outcome is out, so that later trouble is only logged. stop() blocks the calling
 * thread, at worst for three waits of two seconds.
 */
#include "app/virtualrobotstarter.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/logging.h"

namespace {

const char* const kProgramName = "vantorik-sim";

bool isProgram(const QString& path) {
    // Directories usually have the execute bit set as well, hence the test for a file.
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

}  // namespace

VirtualRobotStarter::VirtualRobotStarter(QObject* parent) : QObject(parent) {
    // Its diagnostics (a port it could not open) are the user's to read on the console.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&process, &QProcess::readyReadStandardOutput, this, &VirtualRobotStarter::readOutput);
    connect(&process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A program that failed to start raises no finished(); a crash does, and is reported
        // there.
        if (error == QProcess::FailedToStart)
            fail(process.program() + QStringLiteral(": ") + process.errorString());
    });
    connect(&process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this](int code, QProcess::ExitStatus status) {
                if (status == QProcess::CrashExit)
                    fail(QStringLiteral("%1 ended abnormally").arg(process.program()));
                else
                    fail(QStringLiteral("%1 ended with status %2").arg(process.program()).arg(code));
            });
    startDeadline.setSingleShot(true);
    connect(&startDeadline, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("%1 did not report its port within %2 s")
                 .arg(process.program())
                 .arg(kStartTimeoutMs / 1000));
        // The child's end raises finished() and so fail() again; told is set by then, so that
        // reason is only logged.
        stop();
    });
}

VirtualRobotStarter::~VirtualRobotStarter() {
    told = true;  // nothing is reported while the program ends
    stop();
}

QString VirtualRobotStarter::findProgram(const QString& exeDir) {
    const QString name = QLatin1String(kProgramName);
    if (!exeDir.isEmpty()) {
        for (const QString& candidate :
             {exeDir + QLatin1Char('/') + name, exeDir + QStringLiteral("/../sim/") + name}) {
            if (isProgram(candidate)) return QDir::cleanPath(candidate);
        }
    }
    return QStandardPaths::findExecutable(name);
}

QStringList VirtualRobotStarter::arguments() {
    return {QStringLiteral("--no-network"), QStringLiteral("--exit-on-eof"),
            QStringLiteral("--battery-interval"), QStringLiteral("1000")};
}

QString VirtualRobotStarter::portIn(const QByteArray& text) {
    const QList<QByteArray> lines = text.split('\n');
    // The last piece has no line end yet: it may still grow.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        // Of "pty: /dev/pts/3" and its line end, mid(5) drops the five characters of the prefix
        // and leaves "/dev/pts/3".
        if (lines[i].startsWith("pty: ")) return QString::fromUtf8(lines[i].mid(5)).trimmed();
    }
    return QString();
}

void VirtualRobotStarter::start(const QString& program) {
    told = false;
    // readOutput() returns early while a port is known, so an old one would keep a second start
    // from reporting.
    port.clear();
    output.clear();
    if (program.isEmpty()) {
        fail(QStringLiteral("%1 was not found beside the program or on the PATH")
                 .arg(QLatin1String(kProgramName)));
        return;
    }
    qCDebug(lcApp).noquote() << "starting the virtual robot:" << program
                             << arguments().join(QLatin1Char(' '));
    // Armed before the launch, so that a failure reported from within process.start() finds it
    // running and stops it.
    startDeadline.start(kStartTimeoutMs);
    process.start(program, arguments());
}

void VirtualRobotStarter::readOutput() {
    // A chunk may end in mid-line, so the text is kept and searched as a whole.
    output += process.readAllStandardOutput();
    if (!port.isEmpty()) return;
    port = portIn(output);
    if (port.isEmpty()) return;
    startDeadline.stop();
    told = true;
    emit ready(port);
}

void VirtualRobotStarter::fail(const QString& reason) {
    startDeadline.stop();
    if (told) {
        // Gone after it was up: the port watchdog sees the port vanish; the console says why.
        qCDebug(lcApp).noquote() << "virtual robot:" << reason;
        return;
    }
    told = true;
    emit failed(reason);
}

void VirtualRobotStarter::stop() {
    if (process.state() == QProcess::NotRunning) return;
    // The robot ends at the end of its input; a stuck one is ended harder.
    process.closeWriteChannel();
    if (process.waitForFinished(2000)) return;
    process.terminate();
    if (process.waitForFinished(2000)) return;
    process.kill();
    process.waitForFinished(2000);
}
