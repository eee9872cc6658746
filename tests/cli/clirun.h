#pragma once
// Runs vantorik-cli as a child process and collects what it says, for the tool's tests.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

struct CliResult {
    int status = -1;  // exit status; -1 when it did not end in time or crashed
    QByteArray out;
    QByteArray err;
};

// Runs the tool with `args` in the English locale and waits at most `timeoutMs` for its end.
CliResult runCli(const QStringList& args, int timeoutMs = 20000);

// As runCli in the given locale ("zh_CN.UTF-8" for the Chinese texts).
CliResult runCliInLocale(const QString& locale, const QStringList& args, int timeoutMs = 20000);

// As runCli, with the limit of open files lowered first by the shell's `ulimit` (`limit`: "-n 30"
// lowers both the soft and the hard limit, "-S -n 30" the soft one only).
CliResult runCliWithFileLimit(const QString& limit, const QStringList& args, int timeoutMs = 20000);

// Starts the tool without waiting (for --watch); the caller ends it.
void startCli(QProcess& process, const QStringList& args);

QString cliPath();
