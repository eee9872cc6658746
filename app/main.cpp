// Entry: command line, display scaling, the main window.
#include <QApplication>
#include <QCommandLineParser>
#include <QDebug>
#include <QElapsedTimer>
#include <QFont>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <memory>

#include "app/dpiscaling.h"
#include "app/logging.h"
#include "app/mainwindow.h"
#include "app/startwarmup.h"
#include "app/virtualrobotstarter.h"
#include "editor/actioneditdlg.h"
#include "editor/documentfiles.h"
#include "editor/piecestep.h"
#include "editor/recoverycopy.h"
#include "link/descriptorlimit.h"
#include "link/portlist.h"
#include "model/actionpieces.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

namespace {

const QCommandLineOption kVirtualRobot(
    QStringLiteral("virtual-robot"),
    QStringLiteral("Start a virtual robot (vantorik-sim) and connect to it, to practise without hardware."));

const QCommandLineOption& curveStepOption() {
    static const QCommandLineOption option(
        QStringLiteral("curve-step"),
        QStringLiteral("Send an action with a curve as pieces of at most <ms> milliseconds (20 to 500, "
                       "default 50)."),
        QStringLiteral("ms"), QString::number(pieces::kDefaultStep));
    return option;
}

void setUpParser(QCommandLineParser& parser, const QCommandLineOption& extraPort) {
    parser.setApplicationDescription(
        QStringLiteral("Drive the Vantorik six-legged robot and edit its action groups."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(extraPort);
    parser.addOption(kVirtualRobot);
    parser.addOption(curveStepOption());
}

// Connects the window to the virtual robot's port as a user would: the port list is filled
// afresh (what a click on it does), the port chosen, Connect clicked.
void connectToPort(MainWindow& window, const QString& path) {
    QStringList extra = portlist::extraPorts();
    if (!extra.contains(path)) extra << path;
    portlist::setExtraPorts(extra);
    emit window.serialComboBox->clicked();
    for (int i = 0; i < window.serialComboBox->count(); ++i) {
        if (!window.serialComboBox->itemText(i).contains(path)) continue;
        window.serialComboBox->setCurrentIndex(i);
        window.comConnectBtn->click();
        return;
    }
}

void startVirtualRobot(MainWindow& window, VirtualRobotStarter& robot) {
    QObject::connect(&robot, &VirtualRobotStarter::ready, &window, [&window](const QString& path) {
        std::printf("Virtual robot on %s (connected; it is in the COM list too).\n", qPrintable(path));
        std::fflush(stdout);
        connectToPort(window, path);
    });
    QObject::connect(&robot, &VirtualRobotStarter::failed, &window, [&window](const QString& reason) {
        std::fprintf(stderr, "The virtual robot could not be started: %s\n", qPrintable(reason));
        window.toast()->showText(
            QStringLiteral("error"),
            LanguageTool::getTranslateStr(window.currentLanguage(), QStringLiteral("virtual_robot_failed"))
                .replace(QLatin1String("{}"), reason));
    });
    robot.start(VirtualRobotStarter::findProgram(QCoreApplication::applicationDirPath()));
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
    // Started once the environment is set: the thread reads it, and a variable added meanwhile
    // could move it under the reader.
    StartWarmup warmup;
    QApplication app(argc, argv);
    warmup.finish();
    // The editor answers the session manager's request to save itself, as a close would; Qt's
    // fallback would then close every window and ask about the same unsaved list a second time.
    QGuiApplication::setFallbackSessionManagementEnabled(false);
    configure_dpi_scaling(app);
    QCommandLineParser parser;
    setUpParser(parser, extraPort);
    parser.process(app);
    portlist::setExtraPorts(parser.values(extraPort));
    bool stepOk = false;
    const int step = parser.value(curveStepOption()).toInt(&stepOk);
    if (stepOk) piecestep::set(step);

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
    // Declared after the window, so that it ends (and ends the robot) before the window goes.
    VirtualRobotStarter virtualRobot;
    if (parser.isSet(kVirtualRobot)) startVirtualRobot(window, virtualRobot);
    return app.exec();
}
