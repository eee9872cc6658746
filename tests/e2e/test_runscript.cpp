// The README's first command as a newcomer types it: ./run without a display builds what is
// missing and shows the main window under Xvfb, connected to the virtual robot that the program
// starts itself (--virtual-robot). Skipped when xvfb-run or setsid is missing.
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <csignal>

#include "testpaths.h"

class RunScript : public QObject {
    Q_OBJECT

private slots:
    void showsTheMainWindowWithTheVirtualRobot();
};

void RunScript::showsTheMainWindowWithTheVirtualRobot() {
    for (const char* tool : {"xvfb-run", "setsid"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // This build tree is already built: the script's build step finds nothing to do.
    env.insert(QStringLiteral("VANTORIK_BUILD_DIR"), testpaths::binaryDir());
    QProcess run;
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(testpaths::sourceDir());
    run.setProcessChannelMode(QProcess::MergedChannels);
    // A session of its own, so that the script, Xvfb, the program and the robot end together.
    run.start(QStringLiteral("setsid"), {testpaths::sourceDir() + QStringLiteral("/run")});
    QVERIFY(run.waitForStarted(5000));
    QByteArray out;
    const bool shown = QTest::qWaitFor(
        [&] {
            out += run.readAll();
            // The program prints the robot's port once it has connected to it, after the window shows.
            return (out.contains("main window shown after") && out.contains("Virtual robot on /dev/pts/")) ||
                   run.state() == QProcess::NotRunning;
        },
        180000);
    out += run.readAll();
    if (run.state() != QProcess::NotRunning) {
        ::kill(-static_cast<pid_t>(run.processId()), SIGTERM);
        if (!run.waitForFinished(10000)) {
            ::kill(-static_cast<pid_t>(run.processId()), SIGKILL);
            run.waitForFinished(5000);
        }
    }
    QVERIFY2(shown && out.contains("main window shown after"), out.right(2000).constData());
    QVERIFY2(out.contains("Virtual robot on /dev/pts/"), out.constData());
    QVERIFY2(out.contains("No DISPLAY is set"), out.constData());
}

QTEST_GUILESS_MAIN(RunScript)
#include "test_runscript.moc"
