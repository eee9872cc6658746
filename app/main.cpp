// Entry: command line, display scaling, the main window.
#include <QApplication>
#include <QCommandLineParser>
#include <QDebug>
#include <QElapsedTimer>
#include <QFont>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "app/dpiscaling.h"
#include "app/logging.h"
#include "app/mainwindow.h"
#include "editor/actioneditdlg.h"
#include "editor/documentfiles.h"
#include "editor/recoverycopy.h"
#include "link/descriptorlimit.h"
#include "link/portlist.h"

namespace {

void setUpParser(QCommandLineParser& parser, const QCommandLineOption& extraPort) {
    parser.setApplicationDescription(
        QStringLiteral("Drive the Vantorik six-legged robot and edit its action groups."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(extraPort);
}

// Writes one trace line when the main window is first on screen, with the time since start-up
// began, so that start-up can be measured from outside.
class FirstExposeTrace : public QObject {
public:
    explicit FirstExposeTrace(const QElapsedTimer& clock) : clock_(clock) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            qCInfo(lcApp).noquote() << QStringLiteral("main window shown after %1 ms").arg(clock_.elapsed());
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    const QElapsedTimer& clock_;
};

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
    QElapsedTimer startClock;
    startClock.start();
    // Every serial port costs descriptors; the soft limit is only a default.
    descriptorlimit::raiseToHardLimit();
    // Trace lines carry a category per folder ("vantorik.link", "vantorik.app", ...) so that
    // QT_LOGGING_RULES can switch them; the console shows the lines without the category's name,
    // as they always read. QT_MESSAGE_PATTERN still overrides this.
    qSetMessagePattern(QStringLiteral("%{message}"));
    const QCommandLineOption extraPort(
        QStringLiteral("extra-port"),
        QStringLiteral("Also offer the serial device at <path> in the port list (virtual robots, "
                       "serial bridges). Repeatable."),
        QStringLiteral("path"));
    QCoreApplication::setApplicationName(QStringLiteral("vantorik"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTORIK_BUILD_VERSION));

    if (asksForTextOnly(argc, argv)) {
        // Help and version need no display.
        QCoreApplication app(argc, argv);
        QCommandLineParser parser;
        setUpParser(parser, extraPort);
        parser.process(app);
        return 0;
    }

    // The windows are plain widgets and never draw with OpenGL; without this the X11 platform
    // probes GLX at start, which loads the system's GL stack (over 40 MB with a software
    // renderer) for nothing. An explicit setting in the environment still wins.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", "none");

    prepare_dpi_scaling();
    QApplication app(argc, argv);
    // The editor answers the session manager's request to save itself, as a close would; Qt's
    // fallback would then close every window and ask about the same unsaved list a second time.
    QGuiApplication::setFallbackSessionManagementEnabled(false);
    configure_dpi_scaling(app);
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
    FirstExposeTrace exposeTrace(startClock);
    window.winId();  // creates the native window, so the trace can watch it before it is shown
    window.windowHandle()->installEventFilter(&exposeTrace);
    window.show();
    // A list an earlier session left unsaved is offered back once the window is up; the editor is
    // made only then, as it is for its tab.
    if (RecoveryCopy::existsIn(RecoveryCopy::defaultFolder())) {
        QTimer::singleShot(0, &window, [&window] {
            if (ActionEditDlg* editor = window.editorDialog()) editor->parts().files->offerRecovery();
        });
    }
    return app.exec();
}
