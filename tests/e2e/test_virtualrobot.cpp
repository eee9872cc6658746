// `vantorik --virtual-robot` as a teacher without hardware starts it: the program starts the
// virtual robot, connects to it and receives its battery reports; the robot ends with the
// program, however the program ends.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <csignal>

#include "testpaths.h"

class VirtualRobotOption : public QObject {
    Q_OBJECT

private slots:
    void connectsAndEndsWithTheProgram_data();
    void connectsAndEndsWithTheProgram();
};

void VirtualRobotOption::connectsAndEndsWithTheProgram_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("terminated") << int(SIGTERM);
    // Killed, the program ends nothing itself: the robot sees its input end.
    QTest::newRow("killed") << int(SIGKILL);
}

void VirtualRobotOption::connectsAndEndsWithTheProgram() {
    QFETCH(int, signal);
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(testpaths::appPath(), {QStringLiteral("--virtual-robot")});
    QVERIFY(app.waitForStarted(10000));
    QByteArray out;
    const QByteArray handled = QStringLiteral("统一处理接收信息：A|7400").toUtf8();
    static const QRegularExpression connected(QStringLiteral("Virtual robot on (/dev/pts/\\d+)"));
    // A battery report handled by the window: the port is open and read.
    const bool received = QTest::qWaitFor(
        [&] {
            out += app.readAll();
            return (connected.match(QString::fromUtf8(out)).hasMatch() && out.contains(handled)) ||
                   app.state() == QProcess::NotRunning;
        },
        60000);
    out += app.readAll();
    const QString pty = connected.match(QString::fromUtf8(out)).captured(1);
    ::kill(static_cast<pid_t>(app.processId()), signal);
    app.waitForFinished(10000);
    QVERIFY2(received && !pty.isEmpty() && out.contains(handled), out.right(3000).constData());
    QTRY_VERIFY2_WITH_TIMEOUT(!QFile::exists(pty), qPrintable(pty + QStringLiteral(" is still there")),
                              10000);
}

QTEST_GUILESS_MAIN(VirtualRobotOption)
#include "test_virtualrobot.moc"
