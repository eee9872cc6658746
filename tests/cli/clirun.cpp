/*
 * Builds a child process for the tool, or for a shell that turns into the tool, and condenses its
 * end into a CliResult. The functions that return a result keep the QProcess on their own stack
 * and pass it first through start, then through finish. startCli does the first step alone, so its
 * caller owns the process and the waiting.
 */
#include "clirun.h"

#include <QProcessEnvironment>

QString cliPath() { return QStringLiteral(VANTORIK_CLI_PATH); }

namespace {

void start(QProcess& process, const QString& program, const QStringList& args,
           const QString& locale = QStringLiteral("C.UTF-8")) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The messages compared are the English ones unless a test asks for another locale.
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("LANG"), locale);
    // LANGUAGE can outrank LC_ALL in the choice of message language, so an inherited value has to
    // go.
    env.remove(QStringLiteral("LANGUAGE"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, args);
}

// On a failed start or a timeout the child is killed, status keeps its default of -1, and the
// output gathered so far is still returned.
CliResult finish(QProcess& process, int timeoutMs) {
    CliResult result;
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

}  // namespace

void startCli(QProcess& process, const QStringList& args) { start(process, cliPath(), args); }

CliResult runCli(const QStringList& args, int timeoutMs) {
    QProcess process;
    startCli(process, args);
    return finish(process, timeoutMs);
}

CliResult runCliInLocale(const QString& locale, const QStringList& args, int timeoutMs) {
    QProcess process;
    start(process, cliPath(), args, locale);
    return finish(process, timeoutMs);
}

CliResult runCliWithFileLimit(const QString& limit, const QStringList& args, int timeoutMs) {
    QProcess process;
    // The shell lowers its own limit, which the tool inherits as it takes the shell's place.
    const QString script = QStringLiteral("ulimit %1 && exec \"$0\" \"$@\"").arg(limit);
    // After the script, sh takes cliPath() as $0 and args as "$@", so arguments with blanks pass
    // unsplit.
    start(process, QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), script, cliPath()} + args);
    return finish(process, timeoutMs);
}
