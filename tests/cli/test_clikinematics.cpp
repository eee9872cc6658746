// gait, pose and check: the words they take, the files they write (which the editor opens, starting
// and ending standing), the refusals that name the leg or the parameter, and check's verdicts and
// exit statuses on clean and tipping lists.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "cli/cliargs.h"
#include "cli/kinematicscommands.h"
#include "clirun.h"
#include "kinematics/robotmodelfile.h"
#include "model/actionfile.h"

using namespace cli;

namespace {

// Exit statuses of the tool as these tests expect them. Status 2 covers both words that cannot be
// read and gaits or poses that the robot cannot perform, 1 is check finding bad rows, and 7 is a
// list or model file that is missing or not accepted.
constexpr int kUsage = 2;
constexpr int kProblem = 1;
constexpr int kRefusedFile = 7;

// An unopened file gives an empty list, and the parser's own error is dropped. Callers therefore
// compare the size first: QCOMPARE leaves the test on a mismatch, so first() and last() are not
// reached on an empty list.
QVector<ActionInfo> readList(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return parseActionFile(file.readAll()).actions;
}

}  // namespace

Q_DECLARE_METATYPE(Command)

class TestCliKinematics : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this once before the tests and runs none of them if it fails, so path() can rely
    // on a directory that exists.
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void readsItsWords();
    void wrongWords_data();
    void wrongWords();
    void gaitWritesAListThatStartsAndEndsStanding_data();
    void gaitWritesAListThatStartsAndEndsStanding();
    void poseWritesOneAction();
    void refusalsNameWhatTheyNeed_data();
    void refusalsNameWhatTheyNeed();
    void checkListsTheRowsThatTip();
    void usesTheRobotModelGiven();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Shared by all tests of the class and deleted with it. A test that expects no file must use a
    // name that no other test writes, as refused.rob is.
    QTemporaryDir dir_;
};

// Parsing happens in two stages, both called here without starting the tool: parseArgs takes the
// general options and the command and leaves the rest in commandWords, then parseKinematicsWords
// turns those words into a request.
void TestCliKinematics::readsItsWords() {
    // The command reads its own words: negative values after an option are values, not options.
    const ParseResult parsed = parseArgs(
        {QStringLiteral("--json"), QStringLiteral("gait"), QStringLiteral("wave"),
         QStringLiteral("--direction"), QStringLiteral("-45"), QStringLiteral("--turn=-10"),
         QStringLiteral("--cycles"), QStringLiteral("3"), QStringLiteral("--out"), QStringLiteral("w.rob")});
    QVERIFY(parsed.ok());
    QCOMPARE(parsed.options.command, Command::Gait);
    QVERIFY(parsed.options.json);
    const KinematicsParse gait = parseKinematicsWords(Command::Gait, parsed.options.commandWords);
    QVERIFY2(gait.ok(), qPrintable(gait.errorKey + ' ' + gait.errorArg));
    QCOMPARE(gait.request.gait.kind, kinematics::GaitKind::Wave);
    // The value came as a separate word, "-45", while the turn below came joined to its option as
    // "--turn=-10". Both spellings must keep the minus sign.
    QCOMPARE(gait.request.gait.direction, -45.0);
    QCOMPARE(gait.request.gait.turn, -10.0);
    QCOMPARE(gait.request.gait.cycles, 3);
    QCOMPARE(gait.request.out, QStringLiteral("w.rob"));

    // The second stage is called directly, so the words start after the command name. The lone "-"
    // must pass as the value of --out.
    const KinematicsParse pose = parseKinematicsWords(
        Command::Pose, {"--x", "12.5", "--roll", "-3", "--duration", "400", "--out", "-"});
    QVERIFY(pose.ok());
    QCOMPARE(pose.request.body.x, 12.5);
    QCOMPARE(pose.request.body.roll, -3.0);
    QCOMPARE(pose.request.duration, 400);
    QCOMPARE(pose.request.out, QStringLiteral("-"));

    // Help must parse although check's FILE is missing, which without --help is an error (see
    // wrongWords_data).
    const ParseResult help = parseArgs({QStringLiteral("check"), QStringLiteral("--help")});
    QVERIFY(help.ok() && help.options.help);
    QCOMPARE(helpKey(help.options.command), QStringLiteral("cli_help_check"));
}

// Each row breaks one rule, and its message quotes the offending word or names the missing one.
void TestCliKinematics::wrongWords_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("gait without its kind")
        << QStringList{"gait", "--out", "x.rob"} << "Missing tripod|ripple|wave";
    QTest::newRow("unknown gait") << QStringList{"gait", "hop", "--out", "x.rob"} << "Unknown gait: hop";
    QTest::newRow("gait without --out") << QStringList{"gait", "tripod"} << "Missing --out FILE";
    QTest::newRow("not a number") << QStringList{"gait", "tripod", "--stride", "far", "--out", "x.rob"}
                                  << "Not a number: far";
    // 2.5 is a number, so this must fail on being whole and give a different message from "far"
    // above.
    QTest::newRow("cycles not whole")
        << QStringList{"gait", "tripod", "--cycles", "2.5", "--out", "x.rob"} << "Not a whole number: 2.5";
    QTest::newRow("value missing") << QStringList{"gait", "tripod", "--out", "x.rob", "--lift"}
                                   << "--lift needs a value";
    // gait knows --stride, pose does not: options are checked against the command they follow.
    QTest::newRow("option of another command")
        << QStringList{"pose", "--stride", "10", "--out", "x.rob"} << "Unknown option: --stride";
    QTest::newRow("check without a file") << QStringList{"check"} << "Missing FILE";
    QTest::newRow("check with two files")
        << QStringList{"check", "a.rob", "b.rob"} << "Unexpected argument: b.rob";
    // check works on a file alone, so a general option that chooses a port is refused instead of
    // being ignored.
    QTest::newRow("no robot needed") << QStringList{"-p", "/dev/null", "check", "a.rob"}
                                     << "-p does not go with this command";
}

// Looks for the message inside standard error instead of comparing all of it. The status must be 2
// and not 7 even for the rows that name a.rob, so the words are judged before the file.
void TestCliKinematics::wrongWords() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const CliResult r = runCli(args);
    QCOMPARE(r.status, kUsage);
    QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
    QVERIFY(!QFile::exists(path("x.rob")));
}

// The second column is the number of phases in one cycle, from which the test works out how many
// rows the file must have.
void TestCliKinematics::gaitWritesAListThatStartsAndEndsStanding_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("phases");
    QTest::newRow("tripod") << "tripod" << 2;
    QTest::newRow("ripple") << "ripple" << 3;
    QTest::newRow("wave") << "wave" << 6;
}

void TestCliKinematics::gaitWritesAListThatStartsAndEndsStanding() {
    QFETCH(QString, kind);
    QFETCH(int, phases);
    const QString out = path(kind + ".rob");
    const CliResult r = runCli({"--json", "gait", kind, "--stride", "30", "--direction", "30", "--cycles",
                                "3", "--period", "1800", "--phase-poses", "5", "--out", out});
    QCOMPARE(r.status, 0);
    const QJsonObject result = QJsonDocument::fromJson(r.out).object();
    QVERIFY(result.value("ok").toBool());
    const QVector<ActionInfo> list = readList(out);
    // Five poses for each phase over three cycles, and one row more: 2 * 5 * 3 + 1 = 31 for
    // tripod, 46 for ripple and 91 for wave.
    QCOMPARE(list.size(), phases * 5 * 3 + 1);
    QCOMPARE(result.value("rows").toInt(), list.size());
    // All 18 servos at 1500 is the standing pose. Having it at both ends lets the list be played
    // from standing and leaves the robot standing.
    QCOMPARE(list.first().servoPos, QVector<int>(18, 1500));
    QCOMPARE(list.last().servoPos, QVector<int>(18, 1500));
    // The first row is left out because it comes before the walk. The others must add up to
    // exactly 3 * 1800 = 5400, so any rounding of single rows may not change the length of the
    // cycle.
    int walked = 0;
    for (int i = 1; i < list.size(); ++i) walked += list[i].duration;
    QCOMPARE(walked, 3 * 1800);
    // The tool's own check finds nothing in it.
    QCOMPARE(runCli({"check", out}).status, 0);
}

// With no shift or rotation given, the pose is plain standing and only the duration is taken from
// the words.
void TestCliKinematics::poseWritesOneAction() {
    const QString rest = path("rest.rob");
    QCOMPARE(runCli({"pose", "--duration", "700", "--out", rest}).status, 0);
    const QVector<ActionInfo> standing = readList(rest);
    QCOMPARE(standing.size(), 1);
    QCOMPARE(standing.first().duration, 700);
    QCOMPARE(standing.first().servoPos, QVector<int>(18, 1500));

    // Standard output takes the file itself, nothing else.
    const CliResult shifted = runCli({"pose", "--y", "15", "--yaw", "-8", "--out", "-"});
    QCOMPARE(shifted.status, 0);
    const ActionFileResult parsed = parseActionFile(shifted.out);
    QVERIFY(parsed.ok());
    QCOMPARE(parsed.actions.size(), 1);
    // Only a difference from standing is asked for, which shows that --y and --yaw reached the
    // result. The exact positions are not checked here.
    QVERIFY(parsed.actions.first().servoPos != QVector<int>(18, 1500));
}

// These words all parse; the refusal comes from the geometry or from a parameter's range. The
// third column is the key that the JSON failure must hold, whatever its value.
void TestCliKinematics::refusalsNameWhatTheyNeed_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("json");  // a member of the JSON failure that says the same
    QTest::newRow("body out of the legs' reach") << QStringList{"pose", "--z", "100"} << "leg 1: out of reach"
                                                 << "legs";
    QTest::newRow("lift beyond the thigh")
        << QStringList{"gait", "tripod", "--lift", "80"} << "servo 2 at its limit"
        << "leg";
    QTest::newRow("legs knocking together")
        << QStringList{"gait", "wave", "--stride", "110"} << "make legs knock together at row"
        << "collides";
    // 0 is a whole number, so it gets past the check that stops 2.5 in wrongWords_data and is
    // refused for its range.
    QTest::newRow("no cycle") << QStringList{"gait", "ripple", "--cycles", "0"} << "with --cycles as given"
                              << "parameter";
}

// Runs each case twice, once for the text and once for the JSON. The --out option is added here so
// that every case could have written a file, and the first run must leave none.
void TestCliKinematics::refusalsNameWhatTheyNeed() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QFETCH(QString, json);
    const QString out = path("refused.rob");
    const CliResult r = runCli(args + QStringList{"--out", out});
    QCOMPARE(r.status, kUsage);
    QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
    QVERIFY(!QFile::exists(out));
    const CliResult j = runCli(QStringList{"--json"} + args + QStringList{"--out", out});
    const QJsonObject failure = QJsonDocument::fromJson(j.out).object();
    // The default of true makes a missing "ok", or output that is not JSON at all, fail the test
    // instead of passing as a refusal.
    QVERIFY(!failure.value("ok").toBool(true));
    QVERIFY2(failure.contains(json), j.out.constData());
}

void TestCliKinematics::checkListsTheRowsThatTip() {
    // Rows 2 and 4 lift every right leg's thigh: the robot rests on its left legs only and tips.
    QVector<ActionInfo> list(5);
    // The indexes count from 0 and the tool's rows from 1, so 1 and 3 are rows 2 and 4. Servos 2,
    // 5 and 8 are likewise elements 1, 4 and 7.
    for (int row : {1, 3})
        for (int servo : {2, 5, 8}) list[row].servoPos[servo - 1] = 2200;
    const QString file = path("tipping.rob");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(writeActionFile(list));
    // Closing writes out what QFile still buffers; the tool reads the file next, as a separate
    // process.
    f.close();

    const CliResult r = runCli({"check", file});
    QCOMPARE(r.status, kProblem);
    // Standard output holds the bad rows and nothing else, so scripts can read it; the summary
    // goes to standard error.
    QCOMPARE(r.out, QByteArray("row 2: tips over\nrow 4: tips over\n"));
    QVERIFY(r.err.contains("2 of 5 rows would tip over or collide"));

    const CliResult j = runCli({"--json", "check", file});
    QCOMPARE(j.status, kProblem);
    const QJsonObject result = QJsonDocument::fromJson(j.out).object();
    QVERIFY(!result.value("ok").toBool(true));
    const QJsonArray problems = result.value("problems").toArray();
    QCOMPARE(problems.size(), 2);
    QCOMPARE(problems.at(0).toObject().value("row").toInt(), 2);
    QVERIFY(problems.at(1).toObject().value("tips").toBool());

    // A list that cannot be read has its own status, so it is not mistaken for a list with bad
    // rows.
    QCOMPARE(runCli({"check", path("missing.rob")}).status, kRefusedFile);
}

void TestCliKinematics::usesTheRobotModelGiven() {
    // Longer shanks reach a body raised beyond what the compiled-in robot's legs reach.
    kinematics::RobotModel tall = kinematics::RobotModel::defaults();
    tall.femur = 100;
    tall.tibia = 200;
    const QString model = path("tall.json");
    // saveRobotModel returns its error, so an empty result means that the file was written.
    QVERIFY(kinematics::saveRobotModel(model, tall).isEmpty());
    const QString out = path("raised.rob");
    // The same height is refused with the built-in robot and accepted with the tall one, so only
    // the model can account for the difference. The refused run comes first, and the file read
    // below is the second run's.
    QCOMPARE(runCli({"pose", "--z", "60", "--out", out}).status, kUsage);
    QCOMPARE(runCli({"pose", "--z", "60", "--model", model, "--out", out}).status, 0);
    QCOMPARE(readList(out).size(), 1);

    // The list exists from the run above, so the missing model is the only reason left for the
    // refusal.
    const CliResult missing = runCli({"check", "--model", path("none.json"), out});
    QCOMPARE(missing.status, kRefusedFile);
    QVERIFY(missing.err.contains("none.json: no such file"));
    QFile broken(path("broken.json"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // Valid JSON with a single member: being readable is not enough for a model to be accepted.
    broken.write("{\"coxa\": 30}");
    broken.close();
    QCOMPARE(runCli({"gait", "tripod", "--model", broken.fileName(), "--out", out}).status, kRefusedFile);
}

// Gives the tests a QCoreApplication and no GUI, so they run without a display.
QTEST_GUILESS_MAIN(TestCliKinematics)
#include "test_clikinematics.moc"
