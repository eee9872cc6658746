// vantorik-cli on a classroom of virtual robots: which ports hold a robot (a pseudo-terminal that
// never answers stands for a computer's own serial port), the one robot chosen when -p is left
// out, and one download into twenty robots at once, each robot's bytes exact, with three of them
// silent or vanishing and only those three named.
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "actionsamples.h"
#include "clirun.h"
#include "link/protocol.h"
#include "model/actionfile.h"
#include "pseudoterminal.h"
#include "testtime.h"
#include "virtualrobot.h"

namespace {

constexpr int kNoAnswer = 6;
constexpr int kLinkLost = 8;
constexpr int kNoPort = 3;
constexpr int kTooFewRobots = 12;
constexpr int kClassroom = 20;
constexpr int kActions = 100;

// The file is written from one call and the expected bytes are built from others, so varied() has
// to give the same actions each time.
QVector<ActionInfo> hundredActions() { return actionsamples::varied(kActions); }

using actionsamples::downloadBytes;

// SkipEmptyParts drops the empty piece behind the last newline, so "a\nb\n" counts as two lines. A
// blank line in the middle of the output vanishes too.
QStringList linesOf(const QByteArray& text) {
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The port at the head of each line ("PORT: ...", "vantorik-cli: PORT: ...").
QSet<QString> portsNamed(const QStringList& lines, const QString& prefix) {
    QSet<QString> ports;
    for (QString line : lines) {
        if (!line.startsWith(prefix)) continue;
        line = line.mid(prefix.size());
        // With the prefix gone, a summary such as "3 of 20 robots failed" does not start with
        // /dev/ and is passed over. A port line without ": " would go in whole, as left(-1)
        // returns the entire string.
        if (line.startsWith(QLatin1String("/dev/")))
            ports.insert(line.left(line.indexOf(QLatin1String(": "))));
    }
    return ports;
}

}  // namespace

class CliMany : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void probeListsOnlyTheRobots();
    void leftOutPortIsTheOneThatAnswers();
    void leftOutPortWithTwoRobotsIsRefused();
    void allDownloadsIntoEveryRobot();
    void failingRobotsAreNamedAndStopNoOther();
    void severalRobotsAsJson();
    void portsThatDidNotAnswerAreNamed_data();
    void portsThatDidNotAnswerAreNamed();
    void outOfDescriptors_data();
    void outOfDescriptors();

private:
    std::unique_ptr<VirtualRobot> startSim(const QStringList& args = {});
    std::vector<std::unique_ptr<VirtualRobot>> startClass(int count, const QStringList& args);
    QStringList extraPorts(const QStringList& paths) const;

    QTemporaryDir dir;
    QString robFile;
};

void CliMany::initTestCase() {
    robFile = dir.filePath("dance.rob");
    QFile f(robFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write(writeActionFile(hundredActions())) > 0);
}

// Returns null when the robot does not start, with its reason logged as a warning, so callers
// check the pointer before they use it.
std::unique_ptr<VirtualRobot> CliMany::startSim(const QStringList& args) {
    auto s = std::make_unique<VirtualRobot>();
    if (!s->start(VirtualRobot::Serial, QStringList{"--battery-interval", "0"} + args)) {
        qWarning("%s", qPrintable(s->error()));
        return nullptr;
    }
    return s;
}

std::vector<std::unique_ptr<VirtualRobot>> CliMany::startClass(int count, const QStringList& args) {
    std::vector<std::unique_ptr<VirtualRobot>> robots;
    for (int i = 0; i < count; ++i) {
        auto robot = startSim(args);
        // One failure gives up the whole class: the robots started so far are destroyed with the
        // vector and the caller gets an empty one. Callers compare the size with count before any
        // indexing.
        if (!robot) return {};
        robots.push_back(std::move(robot));
    }
    return robots;
}

QStringList CliMany::extraPorts(const QStringList& paths) const {
    QStringList args;
    for (const QString& path : paths) args << "--extra-port" << path;
    return args;
}

void CliMany::probeListsOnlyTheRobots() {
    PseudoTerminal other;  // never answers, as a modem or a computer's own serial port
    QVERIFY(other.isOpen());
    auto a = startSim();
    auto b = startSim();
    QVERIFY(a && b);
    const QStringList extra = extraPorts({other.slavePath(), a->ptyPath(), b->ptyPath()});

    const CliResult plain = runCli(extra + QStringList{"ports", "--probe"});
    QCOMPARE(plain.status, 0);
    QCOMPARE(linesOf(plain.out), (QStringList{a->ptyPath(), b->ptyPath()}));
    // The robots were asked for their positions, the other port too, and nothing more.
    QCOMPARE(a->wire(), QByteArray("M&"));
    QCOMPARE(other.readAvailable(), QByteArray("M&"));

    // Run after the wire checks, because a second probe asks the ports again. Plain output leaves
    // out a port that does not answer; the JSON lists it with answered set to false.
    const CliResult json = runCli(extra + QStringList{"--json", "ports", "--probe"});
    QCOMPARE(json.status, 0);
    QMap<QString, bool> answered;
    for (const QJsonValue& v : QJsonDocument::fromJson(json.out).object().value("ports").toArray()) {
        const QJsonObject port = v.toObject();
        QVERIFY(!port.value("stable_name").toString().isEmpty());
        answered.insert(port.value("path").toString(), port.value("answered").toBool());
    }
    // The fallback of each lookup is the opposite of the expected value, so a port missing from
    // the JSON fails the comparison instead of passing by default.
    QCOMPARE(answered.value(other.slavePath(), true), false);
    QCOMPARE(answered.value(a->ptyPath(), false), true);
    QCOMPARE(answered.value(b->ptyPath(), false), true);
}

void CliMany::leftOutPortIsTheOneThatAnswers() {
    PseudoTerminal other;
    QVERIFY(other.isOpen());
    auto robot = startSim();
    QVERIFY(robot);
    const CliResult r = runCli(extraPorts({other.slavePath(), robot->ptyPath()}) + QStringList{"run", "7"});
    QVERIFY2(r.status == 0, r.err.constData());
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    // Asked, then told: the other port was only asked. The run message is not answered, so the tool
    // may end before the robot has read it.
    QTRY_COMPARE_WITH_TIMEOUT(robot->wire(), QByteArray("M&K|1|7&"), testtime::scaled(5000));
    QCOMPARE(other.readAvailable(), QByteArray("M&"));
}

void CliMany::leftOutPortWithTwoRobotsIsRefused() {
    auto a = startSim();
    auto b = startSim();
    QVERIFY(a && b);
    // The refusal has to come before the command is sent: both ports in the message, and only the
    // probe's M& on the wire.
    const CliResult r = runCli(extraPorts({a->ptyPath(), b->ptyPath()}) + QStringList{"stop"});
    QCOMPARE(r.status, 3);
    QVERIFY2(r.err.contains("Several robots answer (") && r.err.contains(a->ptyPath().toUtf8()) &&
                 r.err.contains(b->ptyPath().toUtf8()),
             r.err.constData());
    QCOMPARE(a->wire(), QByteArray("M&"));  // neither was told to stop
}

void CliMany::allDownloadsIntoEveryRobot() {
    PseudoTerminal other;
    QVERIFY(other.isOpen());
    auto robots = startClass(kClassroom, {"--paced"});
    QCOMPARE(int(robots.size()), kClassroom);
    QStringList paths{other.slavePath()};
    for (const auto& robot : robots) paths.append(robot->ptyPath());

    const CliResult r =
        runCli(extraPorts(paths) + QStringList{"--all", "download", robFile, "--slot", "6"}, 120000);
    QVERIFY2(r.status == 0, r.err.constData());
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    const QStringList lines = linesOf(r.out);
    QCOMPARE(lines.size(), kClassroom + 1);
    QCOMPARE(lines.last(), "20 robots succeeded; 1 port did not answer: " + other.slavePath());
    const QRegularExpression done(
        QStringLiteral("^(/dev/\\S+): downloaded 100 actions to slot 6 in \\d+\\.\\d s$"));
    QSet<QString> named;
    for (int i = 0; i < kClassroom; ++i) {
        const QRegularExpressionMatch m = done.match(lines.at(i));
        QVERIFY2(m.hasMatch(), qPrintable(lines.at(i)));
        named.insert(m.captured(1));
    }
    QCOMPARE(named, QSet<QString>(paths.begin() + 1, paths.end()));
    // Each robot: the probe's position read, then the hundred actions, byte for byte.
    const QByteArray expected = "M&" + downloadBytes(6, hundredActions());
    for (const auto& robot : robots) QCOMPARE(robot->wire(), expected);
    QCOMPARE(other.readAvailable(), QByteArray("M&"));
}

void CliMany::failingRobotsAreNamedAndStopNoOther() {
    // Two silent from the start, one that vanishes part-way; each named by -p, as a teacher names
    // the robots of a class.
    std::vector<std::unique_ptr<VirtualRobot>> robots = startClass(kClassroom - 2, {"--paced"});
    QCOMPARE(int(robots.size()), kClassroom - 2);
    for (int i = 0; i < 2; ++i) {
        auto silent = startSim({"--paced", "--silent"});
        QVERIFY(silent);
        // i = 0 inserts at 5 and i = 1 at 12, so the second insertion does not move the first
        // silent robot. The 18 answering robots grow to 20, and index 9 below falls on one of the
        // answering ones.
        robots.insert(robots.begin() + 5 + 7 * i, std::move(silent));
    }
    VirtualRobot& vanishing = *robots[9];
    QStringList args;
    for (const auto& robot : robots) args << "-p" << robot->ptyPath();
    const QSet<QString> failing{robots[5]->ptyPath(), robots[12]->ptyPath(), vanishing.ptyPath()};

    QProcess cli;
    // Started without waiting for its end, unlike runCli, because the test has to act while the
    // download runs.
    startCli(cli, args + QStringList{"download", robFile, "--slot", "9"});
    QVERIFY(cli.waitForStarted(5000));
    // A tenth of the way in, the third one goes away.
    QTRY_VERIFY_WITH_TIMEOUT(vanishing.wire().size() > 2000, 60000);
    // The wire already holds over 2000 bytes, so this robot has taken part of the download and its
    // loss is reported as a lost link, not as no answer.
    vanishing.command("vanish");
    QVERIFY(cli.waitForFinished(120000));
    const QByteArray out = cli.readAllStandardOutput();
    const QByteArray err = cli.readAllStandardError();

    // The worst of "no answer" (6) and "link lost" (8).
    QCOMPARE(cli.exitCode(), kLinkLost);
    const QStringList errLines = linesOf(err);
    QCOMPARE(errLines.size(), 4);
    QCOMPARE(portsNamed(errLines, "vantorik-cli: "), failing);
    for (const QString& line : errLines.mid(0, 3)) {
        if (line.contains(vanishing.ptyPath()))
            QVERIFY2(QRegularExpression("link lost after action \\d+ of 100; slot 9 is incomplete$")
                         .match(line)
                         .hasMatch(),
                     qPrintable(line));
        else
            QVERIFY2(line.endsWith(": no answer after action 0 of 100; slot 9 is incomplete"),
                     qPrintable(line));
    }
    QVERIFY2(errLines.last().startsWith("vantorik-cli: 3 of 20 robots failed: "),
             qPrintable(errLines.last()));
    for (const QString& port : failing) QVERIFY(errLines.last().contains(port));
    const QStringList outLines = linesOf(out);
    // The 17 successes only: with failures the summary goes to the error output, while a full
    // success prints it here.
    QCOMPARE(outLines.size(), kClassroom - 3);
    QCOMPARE(portsNamed(outLines, QString()).size(), kClassroom - 3);
    QVERIFY(!portsNamed(outLines, QString()).intersects(failing));
    // No M& in front, unlike the --all download: ports given with -p are not probed first.
    const QByteArray expected = downloadBytes(9, hundredActions());
    for (const auto& robot : robots) {
        if (!failing.contains(robot->ptyPath())) QCOMPARE(robot->wire(), expected);
    }
}

void CliMany::severalRobotsAsJson() {
    auto a = startSim();
    QVERIFY(a);
    // The second port does not exist. Its failure sets the exit status, yet the first port's erase
    // still has to succeed.
    const CliResult r = runCli({"--json", "-p", a->ptyPath(), "-p", "/dev/vantorik-none", "erase", "8"});
    QCOMPARE(r.status, 3);
    QVERIFY(r.err.isEmpty());
    QMap<QString, QJsonObject> byPort;
    // One JSON object a line for each port, failures included, which is why the error output stays
    // empty. Keyed by port, so the order of the lines does not matter.
    for (const QString& line : linesOf(r.out)) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        byPort.insert(o.value("port").toString(), o);
    }
    QCOMPARE(byPort.size(), 2);
    QCOMPARE(byPort.value(a->ptyPath()).value("ok").toBool(), true);
    QCOMPARE(byPort.value(a->ptyPath()).value("slot").toInt(), 8);
    QCOMPARE(byPort.value("/dev/vantorik-none").value("ok").toBool(false), false);
    QCOMPARE(byPort.value("/dev/vantorik-none").value("error").toString(), QStringLiteral("no-port"));
}

void CliMany::portsThatDidNotAnswerAreNamed_data() {
    QTest::addColumn<int>("robots");  // besides two ports that never answer
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("outLast");  // the last line of standard output; SILENT: the two ports
    QTest::addColumn<QString>("errLast");  // the last line of standard error
    const QString named = QStringLiteral("2 ports did not answer: SILENT");
    QTest::newRow("named in the summary")
        << 2 << QStringList{"--all", "stop"} << 0 << "2 robots succeeded; " + named << QString();
    QTest::newRow("as many as expected") << 2 << QStringList{"--all", "--expect", "2", "stop"} << 0
                                         << "2 robots succeeded; " + named << QString();
    QTest::newRow("fewer than expected")
        << 2 << QStringList{"--all", "--expect", "3", "stop"} << kTooFewRobots
        << "2 robots succeeded; " + named << "vantorik-cli: 2 of the 3 robots expected answered; " + named;
    QTest::newRow("none, expected") << 0 << QStringList{"--all", "--expect", "1", "stop"} << kTooFewRobots
                                    << QString()
                                    << "vantorik-cli: 0 of the 1 robots expected answered; " + named;
    QTest::newRow("none")
        << 0 << QStringList{"--all", "stop"} << kNoPort << QString()
        << "vantorik-cli: None of the serial ports (SILENT) answered as a robot; plug in the "
           "robot or name its port with -p PATH";
    QTest::newRow("probe, none")
        << 0 << QStringList{"ports", "--probe"} << kNoPort << QString()
        << "vantorik-cli: None of the serial ports (SILENT) answered as a robot; plug in "
           "the robot or name its port with -p PATH";
    QTest::newRow("probe, one") << 1 << QStringList{"ports", "--probe"} << 0 << "ROBOT" << QString();
}

// A port that does not answer is a robot that may be off or unplugged: named, never passed over.
void CliMany::portsThatDidNotAnswerAreNamed() {
    QFETCH(int, robots);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, outLast);
    QFETCH(QString, errLast);
    PseudoTerminal first;
    PseudoTerminal second;
    QVERIFY(first.isOpen() && second.isOpen());
    auto sims = startClass(robots, {});
    QCOMPARE(int(sims.size()), robots);
    QStringList paths{first.slavePath()};
    for (const auto& sim : sims) paths << sim->ptyPath();
    paths << second.slavePath();
    const QString silent = first.slavePath() + ", " + second.slavePath();
    outLast.replace("SILENT", silent).replace("ROBOT", robots > 0 ? sims.front()->ptyPath() : QString());
    errLast.replace("SILENT", silent);

    const CliResult r = runCli(extraPorts(paths) + args);
    const QString what = QString::fromUtf8(r.out + r.err);
    QVERIFY2(r.status == status, qPrintable(what));
    const QStringList out = linesOf(r.out);
    QCOMPARE(out.isEmpty() ? QString() : out.last(), outLast);
    const QStringList err = linesOf(r.err);
    QCOMPARE(err.isEmpty() ? QString() : err.last(), errLast);

    // In JSON, each silent port is a line of its own; the shortfall is the last object.
    if (args.first() != "--all") return;
    const CliResult j = runCli(extraPorts(paths) + QStringList{"--json"} + args);
    QCOMPARE(j.status, status);
    QSet<QString> unanswered;  // in the order the ports ended
    QJsonObject last;
    for (const QString& line : linesOf(j.out)) {
        last = QJsonDocument::fromJson(line.toUtf8()).object();
        if (last.value("answered") == QJsonValue(false)) unanswered << last.value("port").toString();
    }
    QCOMPARE(unanswered, (QSet<QString>{first.slavePath(), second.slavePath()}));
    if (status == kTooFewRobots) {
        QCOMPARE(last.value("error").toString(), QStringLiteral("too-few-robots"));
        QCOMPARE(last.value("answered").toInt(), robots);
    }
}

// Out of descriptors, a classroom command fails for the ports it could not ask, naming each with
// the reason, and never reports success for the robots it left out. Silent ports hold their
// descriptors for the probe's whole wait, so that not every port can be open at once. The tool
// raises a lowered soft limit to the hard one by itself.
void CliMany::outOfDescriptors_data() {
    QTest::addColumn<QString>("limit");
    QTest::addColumn<bool>("enough");
    QTest::newRow("soft and hard limit lowered") << "-n 20" << false;
    QTest::newRow("soft limit lowered only") << "-S -n 20" << true;
}

void CliMany::outOfDescriptors() {
    QFETCH(QString, limit);
    QFETCH(bool, enough);
    // The sanitizers' own checks open pipes (to test memory before reading a type): without a
    // descriptor left they report the program's objects as corrupt and end it.
    if (!enough && testtime::instrumented())
        QSKIP("a sanitizer's runtime needs descriptors of its own, which this row takes away");
    std::vector<std::unique_ptr<PseudoTerminal>> silent;
    QStringList paths;
    // Ten silent ports hold more descriptors than the lowered limit leaves, however the probe's
    // threads are spread over time on a loaded machine: the robots' own ports close quickly.
    for (int i = 0; i < 10; ++i) {
        silent.push_back(std::make_unique<PseudoTerminal>(PseudoTerminal::Raw));
        QVERIFY(silent.back()->isOpen());
        paths << silent.back()->slavePath();
    }
    auto robots = startClass(4, {});
    QCOMPARE(int(robots.size()), 4);
    QStringList robotPaths;
    for (const auto& robot : robots) robotPaths << robot->ptyPath();
    paths << robotPaths;
    const QString tooMany = qt_error_string(EMFILE);

    for (const QStringList& command :
         {QStringList{"--all", "stop"}, QStringList{"ports", "--probe"}, QStringList{"stop"}}) {
        QVector<int> wireBefore;
        for (const auto& robot : robots) wireBefore << robot->wire().size();
        const CliResult r = runCliWithFileLimit(limit, extraPorts(paths) + command);
        const QString what = command.join(' ') + ":\n" + QString::fromUtf8(r.out + r.err);
        const bool probe = command.first() == "ports";
        const QStringList out = linesOf(r.out);
        QStringList err = linesOf(r.err);
        if (enough && command.first() == "stop") {
            // Every port asked: four robots answer, and none is chosen.
            QVERIFY2(r.status == 3 && err.size() == 1 && err.first().contains("Several robots answer"),
                     qPrintable(what));
            continue;
        }
        if (enough) {
            QVERIFY2(r.status == 0 && err.isEmpty(), qPrintable(what));
            QCOMPARE(out.size(), probe ? 4 : 5);
            continue;
        }
        QVERIFY2(r.status > 0, qPrintable(what));
        if (!err.isEmpty() && command.first() != "ports")
            QVERIFY2(err.takeLast().contains(command.first() == "stop" ? "Not every port could be asked"
                                                                       : " robots failed: "),
                     qPrintable(what));
        // Each line on standard error is a port that could not be asked, with the reason.
        QSet<QString> failed;
        for (const QString& line : err) {
            QVERIFY2(line.startsWith("vantorik-cli: /dev/") && line.endsWith(tooMany), qPrintable(what));
            failed << line.mid(14, line.indexOf(": ", 14) - 14);
        }
        QVERIFY2(!failed.isEmpty(), qPrintable(what));
        if (command.first() == "stop") {
            // -p left out: a port not asked may be the robot or a second one, so none is told.
            for (int i = 0; i < robots.size(); ++i)
                QVERIFY(!robots[i]->wire().mid(wireBefore.at(i)).contains("K|"));
            continue;
        }
        // Each robot: done (or listed), or named as failed; never passed over.
        for (int i = 0; i < robots.size(); ++i) {
            const QString path = robotPaths.at(i);
            const bool done = out.contains(probe ? path : path + ": done");
            QVERIFY2(done != failed.contains(path), qPrintable(path + " in " + what));
            if (done && !probe) QTRY_COMPARE(robots[i]->wire().mid(wireBefore.at(i)), QByteArray("M&K|2&"));
        }
    }
}

QTEST_GUILESS_MAIN(CliMany)
#include "test_climany.moc"
