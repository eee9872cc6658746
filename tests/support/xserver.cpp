/*
 * Starts Xvfb as a child process and learns from its standard output which display it took.
 * start() ends an earlier server, launches the new one and returns once the display number has
 * arrived or the wait has failed; display_ then feeds environment(), which is meant for the
 * programs under test. stop() also serves the destructor and the failed start.
 */
#include "xserver.h"

#include <sys/resource.h>

#include <QStandardPaths>
#include <QtTest>

XServer::~XServer() { stop(); }

bool XServer::available() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

bool XServer::start(const Options& options) {
    stop();
    // Descriptor 1 is standard output, so the display number arrives where process_ can read it.
    QStringList args{QStringLiteral("-displayfd"),
                     QStringLiteral("1"),
                     QStringLiteral("-screen"),
                     QStringLiteral("0"),
                     options.screen,
                     QStringLiteral("-dpi"),
                     QString::number(options.dpi),
                     QStringLiteral("-nolisten"),
                     QStringLiteral("tcp")};
    if (!options.resetWhenLastClientLeaves) args << QStringLiteral("-noreset");
    process_.start(QStringLiteral("Xvfb"), args);
    if (!process_.waitForStarted(5000)) {
        error_ = QStringLiteral("Xvfb did not start: ") + process_.errorString();
        return false;
    }
    // The server writes its display number on the descriptor we name once it accepts clients.
    if (!QTest::qWaitFor([&] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; },
                         10000) ||
        !process_.canReadLine()) {
        error_ = QStringLiteral("Xvfb did not say which display it took");
        stop();
        return false;
    }
    // The server writes the bare number and a newline: "7\n" becomes ":7".
    display_ = QLatin1Char(':') + QString::fromLatin1(process_.readLine().trimmed());
    // Lowered only once it is up: a starved server takes many seconds just to start.
    if (options.lowPriority) ::setpriority(PRIO_PROCESS, static_cast<id_t>(process_.processId()), 19);
    return true;
}

void XServer::stop() {
    if (process_.state() == QProcess::NotRunning) return;
    // Asked politely first, so that the server can remove its lock file and socket; a killed one
    // leaves them behind.
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

// Call it after a successful start(), as display_ is empty until then. The test's own environment
// is left as it is.
QProcessEnvironment XServer::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}
