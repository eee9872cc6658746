// `vantorik-cli scan` in a private network of namespaces: a classroom of fifty virtual robots, each
// at an address of its own, answers one scan and the tool lists every one of them once; with no
// robot on the network it says so with its own exit status.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QtTest>

#include "classroom.h"
#include "netlab.h"
#include "spoofedsender.h"

namespace {

constexpr int kRobots = 50;
constexpr int kNoAnswer = 6;

struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The tool inside one of the lab's namespaces, as a user on that network would run it.
Run runCliIn(const QString& side, const QStringList& args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral("ip"),
                  QStringList{"netns", "exec", side, QStringLiteral(VANTORIK_CLI_PATH)} + args);
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(2000);
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.status = process.exitCode();
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

}  // namespace

class TestCliScan : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void fiftyRobotsAnswerOneScan();
    void fiftyRobotsAsJson();
    void noRobotOnTheNetwork();
    void spoofedFloodListsAtMostTheWindowsRobots();

private:
    NetLab lab;
    Classroom robots;
    QSet<QString> expectedLines;
};

void TestCliScan::initTestCase() {
    QString why;
    if (!lab.create(&why)) QSKIP(qPrintable(why));
    QVERIFY2(robots.start(lab, kRobots, &why), qPrintable(why));
    for (int i = 0; i < kRobots; ++i)
        expectedLines.insert(
            QStringLiteral("VANTORIK\t%1\t%2").arg(Classroom::robotId(i), NetLab::robotSideAddress(i)));
}

void TestCliScan::cleanupTestCase() {
    robots.stop();
    lab.destroy();
}

void TestCliScan::fiftyRobotsAnswerOneScan() {
    const Run run = runCliIn(lab.appSide(), {"scan"});
    QVERIFY2(run.status == 0, run.err.constData());
    const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), kRobots);
    QCOMPARE(QSet<QString>(lines.begin(), lines.end()), expectedLines);
}

void TestCliScan::fiftyRobotsAsJson() {
    const Run run = runCliIn(lab.appSide(), {"--json", "scan", "--wait", "2000"});
    QVERIFY2(run.status == 0, run.err.constData());
    const QJsonArray list = QJsonDocument::fromJson(run.out).object().value("robots").toArray();
    QCOMPARE(list.size(), kRobots);
    QSet<QString> seen;
    for (const QJsonValue& v : list) {
        const QJsonObject robot = v.toObject();
        seen.insert(QStringLiteral("%1\t%2\t%3")
                        .arg(robot.value("name").toString(), robot.value("id").toString(),
                             robot.value("address").toString()));
    }
    QCOMPARE(seen, expectedLines);
}

void TestCliScan::noRobotOnTheNetwork() {
    QString error;
    QVERIFY2(lab.resetScratch(&error), qPrintable(error));
    const Run run = runCliIn(lab.scratchSide(), {"scan", "--wait", "500"});
    QCOMPARE(run.status, kNoAnswer);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains("No robot answered the discovery within 0.5 s"), run.err.constData());
}

// Thirty thousand answers, each from an address of its own, while the scan listens: the list stops
// at the window's 256 robots and the rest are counted on standard error.
void TestCliScan::spoofedFloodListsAtMostTheWindowsRobots() {
    constexpr int kAnswers = 30000;
    SpoofedSender spoofed;
    QString error;
    const bool opened = spoofed.open(lab, lab.robotSideC(), &error);
    lab.goHome();
    QVERIFY2(opened, qPrintable(error));
    QProcess scan;
    scan.setProcessChannelMode(QProcess::SeparateChannels);
    scan.start(QStringLiteral("ip"),
               QStringList{"netns", "exec", lab.appSide(), QStringLiteral(VANTORIK_CLI_PATH), "scan",
                           "--wait", "3000"});
    QVERIFY(scan.waitForStarted(5000));
    QVERIFY2(spoofed.waitForRequest(5000), "the scan's request did not reach the sender's side");
    const int sent = spoofed.send(kAnswers, [](int n) { return "VANTORIK:S" + QByteArray::number(n); });
    QVERIFY(sent > kAnswers / 2);
    QVERIFY(scan.waitForFinished(30000));
    const QByteArray out = scan.readAllStandardOutput();
    const QByteArray err = scan.readAllStandardError();
    QCOMPARE(scan.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 256);
    QCOMPARE(QSet<QString>(lines.begin(), lines.end()).size(), 256);
    const QRegularExpression note(QStringLiteral(
        "(\\d+) more answers from other addresses were not listed: at most 256 robots are listed"));
    const QRegularExpressionMatch match = note.match(QString::fromUtf8(err));
    QVERIFY2(match.hasMatch(), err.constData());
    QVERIFY(match.captured(1).toInt() > 0);
}

QTEST_GUILESS_MAIN(TestCliScan)
#include "test_cliscan.moc"
