// Entry: command line, display scaling, the main window.
#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <memory>

#include "dpiscaling.h"
#include "mainwindow.h"
#include "portlist.h"

namespace {

void setUpParser(QCommandLineParser& parser, const QCommandLineOption& extraPort) {
    parser.setApplicationDescription(
        QStringLiteral("Drive the Vantorik six-legged robot and edit its action groups."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(extraPort);
}

bool asksForTextOnly(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v" ||
            arg == "--version")
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    const QCommandLineOption extraPort(
        QStringLiteral("extra-port"),
        QStringLiteral("Also offer the serial device at <path> in the port list (virtual robots, "
                       "serial bridges). Repeatable."),
        QStringLiteral("path"));
    QCoreApplication::setApplicationName(QStringLiteral("vantorik"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTORIK_VERSION));

    if (asksForTextOnly(argc, argv)) {
        // Help and version need no display.
        QCoreApplication app(argc, argv);
        QCommandLineParser parser;
        setUpParser(parser, extraPort);
        parser.process(app);
        return 0;
    }

    configure_dpi_scaling(argc, argv);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    setUpParser(parser, extraPort);
    parser.process(app);
    portlist::setExtraPorts(parser.values(extraPort));

    // The forms ask for "Microsoft YaHei"; where it is missing, a CJK font keeps the Chinese
    // texts readable.
    for (const char* family : {"Microsoft YaHei", "微软雅黑"})
        QFont::insertSubstitutions(QString::fromUtf8(family),
                                   {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                                    QStringLiteral("Droid Sans Fallback")});

    MainWindow window;
    window.show();
    return app.exec();
}
