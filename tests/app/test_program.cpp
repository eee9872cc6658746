// The program itself, started as a process: Qt's own command-line options still reach the real
// application object after the short-lived one that reads the screen's DPI.
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

#include "testpaths.h"

class ProgramStart : public QObject {
    Q_OBJECT

private slots:
    void platformOptionSurvivesTheScaleProbe();
};

void ProgramStart::platformOptionSurvivesTheScaleProbe() {
    // No display at all: only the "-platform offscreen" on the command line lets the window come up.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    env.insert("LC_ALL", "C.UTF-8");
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(testpaths::appPath(), {"-platform", "offscreen"});
    QVERIFY2(program.waitForStarted(5000), qPrintable(program.errorString()));

    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (!output.contains("main window shown after") && program.state() == QProcess::Running &&
           clock.elapsed() < 20000) {
        program.waitForReadyRead(200);
        output += program.readAll();
    }
    output += program.readAll();
    const bool shown = output.contains("main window shown after");
    if (program.state() == QProcess::Running) {
        program.terminate();
        if (!program.waitForFinished(5000)) program.kill();
        program.waitForFinished(5000);
    }
    QVERIFY2(shown, output.constData());
    // The scale probe wrote its trace line before the real application object existed.
    const QString text = QString::fromUtf8(output);
    QVERIFY2(text.contains(
                 QRegularExpression(QStringLiteral("系统DPI: [0-9.]+, 应用缩放因子: [12]\\.[0-9]{1,2}"))),
             output.constData());
}

QTEST_GUILESS_MAIN(ProgramStart)
#include "test_program.moc"
