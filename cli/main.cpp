// vantorik-cli: the robot's operations from a shell, on the same code as the program.
#include <signal.h>

#include <QCoreApplication>
#include <QtGlobal>
#include <cstdio>

#include "cli/tool.h"

namespace {

// The link and the language tables write trace lines for the program's console; the tool's
// standard error is for its one-line errors, so traces show only when asked for.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    static const bool trace = qEnvironmentVariableIsSet("VANTORIK_CLI_TRACE");
    if (!trace && type != QtFatalMsg) return;
    Q_UNUSED(context);
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char* argv[]) {
    // A reader that went away (a closed pipe) makes the write fail rather than end the tool
    // without a word: lost output has an exit status of its own.
    ::signal(SIGPIPE, SIG_IGN);
    qInstallMessageHandler(quietMessages);
    QCoreApplication app(argc, argv);
    QStringList words = QCoreApplication::arguments();
    words.removeFirst();
    return cli::runTool(words);
}
