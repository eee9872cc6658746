/*
 * Starts the command-line tool in a fixed English environment and gathers its two output streams;
 * runCli() builds on startCli() and blocks until the process has ended.
 */
#include "clirun.h"

#include <QProcessEnvironment>

QString cliPath() { return QStringLiteral(VANTORIK_CLI_PATH); }

void startCli(QProcess& process, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The messages compared below are the English ones.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // For translations LANGUAGE can outrank the locale set above, so it has to go as well.
    env.remove(QStringLiteral("LANGUAGE"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(cliPath(), args);
}

CliResult runCli(const QStringList& args, int timeoutMs) {
    QProcess process;
    startCli(process, args);
    CliResult result;
    // On this path the status keeps its -1, but whatever was printed before the kill is still
    // returned.
    if (!process.waitForStarted(5000) || !process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    if (process.exitStatus() == QProcess::NormalExit) result.status = process.exitCode();
    return result;
}
