// vantorik-cli: the robot's operations from a shell, on the same code as the program.
#include <signal.h>

#include <QCoreApplication>
#include <QtGlobal>
#include <cstdio>
#include <memory>

#include "cli/drawingmodule.h"
#include "cli/render.h"
#include "cli/tool.h"
#include "link/descriptorlimit.h"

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
    // A classroom of robots costs a few descriptors a port: far more than the usual soft limit.
    descriptorlimit::raiseToHardLimit();
    qInstallMessageHandler(quietMessages);
    // Drawing needs Qt Gui's application (fonts), which the drawing module makes; everything else
    // runs on the plain core one, so that no graphics library is even loaded where it is not needed.
    // Without the module, render says so on the core one.
    QStringList given;
    for (int i = 1; i < argc; ++i) given << QString::fromLocal8Bit(argv[i]);
    std::unique_ptr<QCoreApplication> app;
    if (cli::drawsPictures(given) && cli::drawingModule().ok())
        app.reset(cli::drawingModule().makeApplication(&argc, argv));
    if (!app) app = std::make_unique<QCoreApplication>(argc, argv);
    QStringList words = QCoreApplication::arguments();
    words.removeFirst();
    return cli::runTool(words);
}
