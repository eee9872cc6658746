// vantorik-cli's editor operations against the virtual robot: the exact bytes of every command,
// the answers it prints, and its exit status with a robot that answers, a silent one, one that
// refuses, a port that vanishes in the middle, and a refused file (nothing sent).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "actionsamples.h"
#include "clirun.h"
#include "link/protocol.h"
#include "model/actionfile.h"
#include "model/actionpieces.h"
#include "pseudoterminal.h"
#include "virtualrobot.h"

namespace {

// Exit status when a wait for the robot's answer runs out. `run` and `stop` expect no answer, so a
// silent robot still gives them 0. These statuses are written out as plain numbers, so a change to
// the tool's own values has to be matched here.
constexpr int kNoAnswer = 6;
// Exit status when the input file is turned down, whether it is missing, not a regular file, too
// large, malformed, or asks for more than a download can carry.
constexpr int kRefusedFile = 7;
// Exit status when the port goes away under a running command, as opposed to a port that stays
// open with nobody answering, which is kNoAnswer.
constexpr int kLinkLost = 8;
// Exit status when the robot did answer, but with a refusal.
constexpr int kRobotRefused = 9;
// Exit status when standard output cannot be written. It applies even if the robot has already
// carried out the command.
constexpr int kOutputLost = 11;
// Exit status when the erase question gets anything but a yes, end of input included.
constexpr int kDeclined = 13;

// Three actions that differ in every servo position and duration, so that bytes mixed up between
// them show in a comparison. The first keeps the default pose, the second has a different position
// for each servo (500, 600, up to 2200), and the third uses 65535 ms, the longest duration one
// download message carries.
QVector<ActionInfo> threeActions() {
    QVector<ActionInfo> actions(3);
    actions[0].duration = 1000;  // all at 1500
    actions[1].duration = 500;
    for (int s = 0; s < 18; ++s) actions[1].servoPos[s] = 500 + 100 * s;
    actions[2].duration = 65535;
    actions[2].servoPos.fill(2500);
    return actions;
}

using actionsamples::downloadBytes;

// One offset per servo, 1 to 18, in the bar-separated form. The nonzero values sit at servos 2, 3,
// 17 and 18, near both ends, so a shift by one place changes the expected bytes; -100 is the
// lowest offset accepted.
const QByteArray kOffsetsText = "0|-5|12|0|0|0|0|0|0|0|0|0|0|0|0|0|3|-100\n";

// The bytes `set-offsets` must produce for kOffsetsText: one message per servo, then the closing
// order to keep them, 19 messages in all.
QByteArray setOffsetsBytes() {
    // trimmed() drops the final newline, which would otherwise stay attached to the last value and
    // end up inside the message for servo 18.
    const QList<QByteArray> values = kOffsetsText.trimmed().split('|');
    QByteArray bytes;
    // Servo ids on the wire count from 1 while the list counts from 0: index 1 holds -5 and gives
    // `G|1|2|-5&`.
    for (int i = 0; i < values.size(); ++i)
        bytes += "G|1|" + QByteArray::number(i + 1) + "|" + values[i] + "&";
    return bytes + "G|2&";
}

}  // namespace

// Each test runs the real command line tool as a separate process against a virtual robot on a
// pseudo-terminal, then compares exit status, printed text and the bytes the robot received.
// init() starts a new robot before every test and every data row, so wire() begins empty, and it
// then accumulates over all the commands run within that test. Tests needing a robot that is
// silent, slow or refusing replace `sim` themselves. The temporary directory is shared by all
// tests, so files left by one row are still there for the next.
class CliDevice : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and each data row, and cleanup() after it;
    // neither is run as a test itself.
    void init();
    void cleanup();

    void downloadSendsEveryActionAndIsAcknowledged();
    void downloadJson();
    void curvesGoAsTheirPiecesAndExpandWritesThem();
    void tooManyPiecesAreRefusedBeforeSending();
    void progressLineOnATerminal();
    // Qt Test pairs a slot with the one of the same name ending in `_data` and calls the latter
    // once, before init() of the first row. No robot is running at that moment, so rows cannot
    // contain its port path; the test bodies put it in.
    void commandsAnsweredByTheRobot_data();
    void commandsAnsweredByTheRobot();
    void positionsOneServoALine();
    void offsetsRoundTrip();
    void silentRobot_data();
    void silentRobot();
    void robotRefusesToStoreOffsets();
    void portVanishesDuringADownload();
    void slowRobotReceivesAWholeDownload();
    void downloadFailureSaysWhatTheSlotHolds();
    void outputLost_data();
    void outputLost();
    void refusedFilesSendNothing_data();
    void refusedFilesSendNothing();
    void wrongRobotGetsTheWindowsMessage();
    void refusalsInTheUsersLanguage_data();
    void eraseAsksOnATerminal_data();
    void eraseAsksOnATerminal();
    void refusalsInTheUsersLanguage();

private:
    bool writeFile(const QString& name, const QByteArray& bytes);
    QString path(const QString& name) const { return dir.filePath(name); }
    // Returns null when the robot does not start, so callers check the result before using it.
    std::unique_ptr<VirtualRobot> startSim(const QStringList& args = {});

    // Lives as long as the test object, not just one test, and deletes its contents at the end. A
    // test that needs a file to be absent must use a name no earlier test or row has created.
    QTemporaryDir dir;
    // The robot of the current test. Its port path belongs to this instance, so ptyPath() has to
    // be read again after `sim` is replaced.
    std::unique_ptr<VirtualRobot> sim;
};

// Opening with WriteOnly truncates, so a name can be reused from one row to the next without old
// content remaining. A short write counts as failure, as does a failed open.
bool CliDevice::writeFile(const QString& name, const QByteArray& bytes) {
    QFile f(path(name));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Starts a virtual robot on a serial port with the given extra options. The error is printed here
// because the robot object, and its error text with it, is destroyed when null is returned.
std::unique_ptr<VirtualRobot> CliDevice::startSim(const QStringList& args) {
    auto s = std::make_unique<VirtualRobot>();
    if (!s->start(VirtualRobot::Serial, QStringList{"--battery-interval", "0"} + args)) {
        qWarning("%s", qPrintable(s->error()));
        return nullptr;
    }
    return s;
}

// A failed check here keeps the test function from running, so tests can use `sim` without
// checking it unless they replace it.
void CliDevice::init() {
    sim = startSim();
    QVERIFY2(sim, "virtual robot did not start");
    // Both files are rewritten each time, so a test always starts from the same input even if an
    // earlier one has touched them.
    QVERIFY(writeFile("three.rob", writeActionFile(threeActions())));
    QVERIFY(writeFile("offsets.txt", kOffsetsText));
}

// Ends the robot before the next init() starts another, so no test receives messages meant for the
// one before.
void CliDevice::cleanup() { sim.reset(); }

void CliDevice::downloadSendsEveryActionAndIsAcknowledged() {
    const CliResult r = runCli({"-p", sim->ptyPath(), "download", path("three.rob"), "--slot", "6"});
    QCOMPARE(r.status, 0);
    // Not a terminal: no progress line.
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    // The whole output is compared, not just a part of it, so any additional line fails the test.
    QCOMPARE(r.out, QByteArray("Downloaded 3 actions into slot 6\n"));
    const QByteArray expected = downloadBytes(6, threeActions());
    // Checks the helper against bytes written by hand, since a mistake in downloadBytes() would
    // otherwise go unseen. The prefix is slot 6, 3 actions, action 1, 18 servos, then 1000 ms as
    // low and high byte (232 + 3 * 256), then servo 1 at 1500 (220 + 5 * 256).
    QVERIFY(expected.startsWith("K|3|6|3|1|18|232|3|1|220|5|2|220|5|3|220|5|"));
    // No waiting is needed: the tool exits only after the last action was acknowledged, so the
    // robot has received every byte by then.
    QCOMPARE(sim->wire(), expected);
}

// The same download with --json: the result becomes an object for scripts, while the bytes sent to
// the robot stay those of the plain command.
void CliDevice::downloadJson() {
    const CliResult r =
        runCli({"-p", sim->ptyPath(), "--json", "download", path("three.rob"), "--slot", "254"});
    QCOMPARE(r.status, 0);
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(o.value("ok").toBool(), true);
    QCOMPARE(o.value("slot").toInt(), 254);
    QCOMPARE(o.value("actions").toInt(), 3);
    QCOMPARE(o.value("acknowledged").toInt(), 3);
    // Only the presence of the time is checked, because its value differs from run to run.
    QVERIFY(o.contains("elapsed_ms"));
    QCOMPARE(sim->wire(), downloadBytes(254, threeActions()));
}

// A curved action is sent as a series of short plain ones. This checks the same split in two ways,
// through `download --step` and through `expand` followed by a plain download, and requires
// identical bytes from both.
void CliDevice::curvesGoAsTheirPiecesAndExpandWritesThem() {
    QVector<ActionInfo> list = threeActions();
    list[1].curve = Curve::named(Curve::Kind::EaseIn);
    list[2].curve = Curve::bezier(0.1, -0.4, 0.9, 1.4);
    QVERIFY(writeFile("curved.rob", writeActionFile(list)));
    // The first action has no curve and stays one message; the other two are cut into pieces of at
    // most 100 ms.
    const QVector<ActionInfo> sent = pieces::expand(list, 100).pieces;
    // Works out the number of pieces independently of expand(), rounding each division up: 1 for
    // the plain action, (500 + 99) / 100 = 5 and (65535 + 99) / 100 = 656, so 662 in total.
    QCOMPARE(sent.size(),
             static_cast<int>(1 + (list[1].duration + 99) / 100 + (list[2].duration + 99) / 100));

    const CliResult r = runCli(
        {"-p", sim->ptyPath(), "--json", "download", path("curved.rob"), "--slot", "6", "--step", "100"});
    QCOMPARE(r.status, 0);
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    // `actions` counts the rows of the file, 3, while `messages` and `acknowledged` count what
    // travels, 662. A script comparing progress has to use the latter two.
    QCOMPARE(o.value("actions").toInt(), 3);
    QCOMPARE(o.value("messages").toInt(), sent.size());
    QCOMPARE(o.value("acknowledged").toInt(), sent.size());
    const QByteArray once = downloadBytes(6, sent);
    QCOMPARE(sim->wire(), once);

    // The expanded file holds the pieces as plain actions: downloading it sends the same bytes.
    const CliResult e = runCli({"expand", path("curved.rob"), "--step", "100", "--out", path("plain.rob")});
    QCOMPARE(e.status, 0);
    QCOMPARE(e.out, QByteArray(qPrintable(path("plain.rob") +
                                          QStringLiteral(": 3 rows written as %1 messages (pieces of at most "
                                                         "100 ms)\n")
                                              .arg(sent.size()))));
    QFile plainFile(path("plain.rob"));
    QVERIFY(plainFile.open(QIODevice::ReadOnly));
    const QByteArray plain = plainFile.readAll();
    // No row may keep its curve, or the next download would split the pieces a second time.
    QVERIFY(!plain.contains("Curve"));
    QCOMPARE(parseActionFile(plain).actions, sent);
    QCOMPARE(runCli({"-p", sim->ptyPath(), "download", path("plain.rob"), "--slot", "6"}).status, 0);
    // wire() still holds the first download, so the second one must add exactly the same bytes
    // after it.
    QCOMPARE(sim->wire(), once + once);

    // At the default step, to standard output.
    const CliResult out = runCli({"expand", path("curved.rob"), "--out", "-"});
    QCOMPARE(out.status, 0);
    // Standard output has to parse as an action file, so with `--out -` the tool may not mix its
    // summary line into it.
    QCOMPARE(parseActionFile(out.out).actions, pieces::expand(list, pieces::kDefaultStep).pieces);
}

// The limit applies to the messages after splitting, not to the rows in the file, and both
// `download` and `expand` have to enforce it before they produce anything.
void CliDevice::tooManyPiecesAreRefusedBeforeSending() {
    // 65535 rows fit a download; one of them eased over 40 ms at 20 ms is one message too many.
    QVector<ActionInfo> list(actionfile::kMaxValue);
    for (ActionInfo& a : list) a.duration = 40;
    // At 20 ms this row becomes 2 messages, so the total is 65534 + 2 = 65536. The error names
    // action 65535 rather than action 10, because the count passes the limit only when the last
    // row is added.
    list[9].curve = Curve::named(Curve::Kind::EaseOut);
    QVERIFY(writeFile("full.rob", writeActionFile(list)));
    const QByteArray why =
        "Cannot download: action 65535: with the curves split into pieces the list takes more than 65535 "
        "messages, more than a download carries\n";
    const CliResult d =
        runCli({"-p", sim->ptyPath(), "download", path("full.rob"), "--slot", "6", "--step", "20"}, 60000);
    QCOMPARE(d.status, kRefusedFile);
    // Only the end is compared, since the line begins with the tool's name and further context
    // such as the port.
    QVERIFY2(d.err.endsWith(why), d.err.constData());
    const CliResult e =
        runCli({"expand", path("full.rob"), "--step", "20", "--out", path("full2.rob")}, 60000);
    QCOMPARE(e.status, kRefusedFile);
    QVERIFY2(e.err.endsWith(why), e.err.constData());
    // A refused expand must not leave an output file behind. This has to be checked before the
    // successful run below, which creates the same file.
    QVERIFY(!QFile::exists(path("full2.rob")));
    // At a longer step it fits.
    QCOMPARE(runCli({"expand", path("full.rob"), "--step", "40", "--out", path("full2.rob")}, 60000).status,
             0);
    // `expand` never uses the port and the download was refused, so nothing at all may have
    // arrived.
    QVERIFY(sim->wire().isEmpty());
}

// The progress line appears only when the output is a terminal, which a QProcess pipe is not, so
// the tool is run inside script(1). Without that program the test is skipped, not failed.
void CliDevice::progressLineOnATerminal() {
    // script(1) gives the tool a terminal for its output.
    const QString script = QStandardPaths::findExecutable("script");
    if (script.isEmpty()) QSKIP("script(1) is not installed");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Fixes the language to English, since the texts compared below are translated according to
    // the locale.
    env.insert("LC_ALL", "C.UTF-8");
    p.setProcessEnvironment(env);
    const QString command = QStringLiteral("'%1' -p '%2' download '%3' --slot 6")
                                .arg(cliPath(), sim->ptyPath(), path("three.rob"));
    // -e makes script return the tool's own exit status, without which the check below would say
    // nothing about the tool; -q suppresses its own messages, -c gives the command, and the
    // typescript goes to /dev/null.
    p.start(script, {"-qec", command, "/dev/null"});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray shown = p.readAllStandardOutput();
    // The carriage return puts the cursor back at the start, so each update overwrites the one
    // before. The line has to appear before the first acknowledgement, with 0 of 3.
    QVERIFY2(shown.contains("\rDownloading: 0/3 actions, 0.0 s"), shown.constData());
    QVERIFY2(shown.contains("\rDownloading: 3/3 actions, "), shown.constData());
    QVERIFY(shown.contains("Downloaded 3 actions into slot 6"));
    QCOMPARE(sim->wire(), downloadBytes(6, threeActions()));
}

// An empty `out` means that the output is not compared in this test. For `positions` and `offsets`
// the printed text is checked in tests of their own.
void CliDevice::commandsAnsweredByTheRobot_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("run") << QStringList{"run", "6"} << QByteArray("K|1|6&") << QByteArray();
    QTest::newRow("run online slot") << QStringList{"run", "0"} << QByteArray("K|1|0&") << QByteArray();
    QTest::newRow("stop") << QStringList{"stop"} << QByteArray("K|2&") << QByteArray();
    QTest::newRow("erase") << QStringList{"erase", "7"} << QByteArray("K|4|7&")
                           << QByteArray("Slot erased\n");
    QTest::newRow("erase-all") << QStringList{"erase-all"} << QByteArray("K|5&")
                               << QByteArray("All slots erased\n");
    QTest::newRow("positions") << QStringList{"positions"} << QByteArray("M&") << QByteArray();
    QTest::newRow("offsets") << QStringList{"offsets"} << QByteArray("G|3&") << QByteArray();
    QTest::newRow("set-offsets") << QStringList{"set-offsets", "offsets.txt"} << setOffsetsBytes()
                                 << QByteArray("Servo offsets downloaded\n");
}

void CliDevice::commandsAnsweredByTheRobot() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, wire);
    QFETCH(QByteArray, out);
    // The row holds only the file name; the full path is filled in here.
    if (args.first() == "set-offsets") args[1] = path(args[1]);
    const CliResult r = runCli(QStringList{"-p", sim->ptyPath()} + args);
    QCOMPARE(r.status, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    if (!out.isEmpty()) QCOMPARE(r.out, out);
    // Retries for a while, because `run` and `stop` do not wait for an answer: the tool may have
    // exited before the robot has read its bytes.
    QTRY_COMPARE(sim->wire(), wire);
}

// The live move changes one servo so that the listing is seen to come from the robot and not from
// defaults.
void CliDevice::positionsOneServoALine() {
    // Servo 3 moved to 2500 by a live move; the answer lists all 18.
    QCOMPARE(runCli({"-p", sim->ptyPath(), "send", "L|1|0|0|3|196|9"}).status, 0);
    const CliResult r = runCli({"-p", sim->ptyPath(), "positions"});
    QCOMPARE(r.status, 0);
    QByteArray expected;
    // 196 and 9 in the move are the low and high byte of the position: 196 + 9 * 256 = 2500. The
    // other 17 servos stay at 1500.
    for (int id = 1; id <= 18; ++id) expected += QByteArray::number(id) + (id == 3 ? " 2500\n" : " 1500\n");
    QCOMPARE(r.out, expected);

    const CliResult j = runCli({"-p", sim->ptyPath(), "--json", "positions"});
    QCOMPARE(j.status, 0);
    const QJsonArray list = QJsonDocument::fromJson(j.out).object().value("positions").toArray();
    QCOMPARE(list.size(), 18);
    // The array counts from 0 and servo ids from 1, so servo 3 is at index 2.
    QCOMPARE(list.at(2).toObject().value("id").toInt(), 3);
    QCOMPARE(list.at(2).toObject().value("position").toInt(), 2500);
    // `send` adds the closing `&` itself, and each of the two `positions` calls costs one read.
    QCOMPARE(sim->wire(), QByteArray("L|1|0|0|3|196|9&M&M&"));
}

// Stores offsets, reads them back, and feeds the printed text to `set-offsets` again. The input is
// one bar-separated line and the output is one `id value` pair per line, so the command has to
// accept both forms.
void CliDevice::offsetsRoundTrip() {
    QCOMPARE(runCli({"-p", sim->ptyPath(), "set-offsets", path("offsets.txt")}).status, 0);
    const CliResult r = runCli({"-p", sim->ptyPath(), "offsets"});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.startsWith("1 0\n2 -5\n3 12\n4 0\n"), r.out.constData());
    QVERIFY(r.out.endsWith("17 3\n18 -100\n"));
    // What `offsets` prints is a file `set-offsets` takes back.
    QVERIFY(writeFile("printed.txt", r.out));
    QCOMPARE(runCli({"-p", sim->ptyPath(), "set-offsets", path("printed.txt")}).status, 0);
    // The two writes must be identical, which shows that the printed form loses neither sign nor
    // order.
    QTRY_COMPARE(sim->wire(), setOffsetsBytes() + "G|3&" + setOffsetsBytes());
}

void CliDevice::silentRobot_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QByteArray>("err");
    // Every line names the port (PORT here), so that a loop over a classroom shows which failed.
    // The download stops at the first action left unacknowledged, and says what the slot holds.
    QTest::newRow("download")
        << QStringList{"download", "three.rob", "--slot", "6"} << kNoAnswer
        << protocol::frame(protocol::downloadActionCmd("6", 3, 1, 1000, QVector<int>(18, 1500)))
        << QByteArray(
               "vantorik-cli: PORT: The robot acknowledged 0 of 3 actions; slot 6 holds an "
               "incomplete action group until a download succeeds\n");
    QTest::newRow("erase") << QStringList{"erase", "6"} << kNoAnswer << QByteArray("K|4|6&")
                           << QByteArray("vantorik-cli: PORT: Erase failed: the robot did not answer\n");
    QTest::newRow("erase-all") << QStringList{"erase-all"} << kNoAnswer << QByteArray("K|5&")
                               << QByteArray("vantorik-cli: PORT: Erase failed: the robot did not answer\n");
    QTest::newRow("positions") << QStringList{"positions"} << kNoAnswer << QByteArray("M&")
                               << QByteArray(
                                      "vantorik-cli: PORT: The robot did not answer the position read\n");
    QTest::newRow("offsets") << QStringList{"offsets"} << kNoAnswer << QByteArray("G|3&")
                             << QByteArray(
                                    "vantorik-cli: PORT: Reading offsets failed: the robot did not answer\n");
    // All 19 messages still go out: the tool waits for an answer only to the closing `G|2&`, so
    // that is where the silence is noticed.
    QTest::newRow("set-offsets")
        << QStringList{"set-offsets", "offsets.txt"} << kNoAnswer << setOffsetsBytes()
        << QByteArray("vantorik-cli: PORT: The robot did not answer the order to keep the offsets\n");
    // Nothing to acknowledge: written is done.
    QTest::newRow("run") << QStringList{"run", "6"} << 0 << QByteArray("K|1|6&") << QByteArray();
    QTest::newRow("stop") << QStringList{"stop"} << 0 << QByteArray("K|2&") << QByteArray();
}

void CliDevice::silentRobot() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QByteArray, wire);
    QFETCH(QByteArray, err);
    // Takes the place of the robot init() started. The old one is destroyed only after the new one
    // is up, and its port path is then of no use.
    sim = startSim({"--silent"});
    QVERIFY(sim);
    // Only file arguments contain a dot, so `three.rob` becomes a full path while the slot in
    // `erase 6` stays as it is. The size test comes first because `erase-all` and others have no
    // second argument.
    if (args.size() > 1 && args[1].contains('.')) args[1] = path(args[1]);
    const CliResult r = runCli(QStringList{"-p", sim->ptyPath()} + args);
    QCOMPARE(r.status, status);
    // PORT is replaced only now because the path does not exist until the robot of this row has
    // started.
    QCOMPARE(r.err, QByteArray(err).replace("PORT", sim->ptyPath().toUtf8()));
    QTRY_COMPARE(sim->wire(), wire);
}

// A refusal is an answer, so it gets a status and an error name different from those of silence.
// With --json the object goes to standard output and the readable line still goes to standard
// error.
void CliDevice::robotRefusesToStoreOffsets() {
    sim = startSim({"--store-fail"});
    QVERIFY(sim);
    const CliResult r = runCli({"-p", sim->ptyPath(), "--json", "set-offsets", path("offsets.txt")});
    QCOMPARE(r.status, kRobotRefused);
    QCOMPARE(r.err, "vantorik-cli: " + sim->ptyPath().toUtf8() + ": The robot refused the servo offsets\n");
    QCOMPARE(QJsonDocument::fromJson(r.out).object().value("error").toString(),
             QStringLiteral("robot-refused"));
    QCOMPARE(sim->wire(), setOffsetsBytes());
}

void CliDevice::portVanishesDuringADownload() {
    // Answers 40 ms late, so that the download is still going when the port goes.
    QVector<ActionInfo> many(60);
    QVERIFY(writeFile("many.rob", writeActionFile(many)));
    // With 60 actions at 40 ms each the download lasts at least 2.4 s, which leaves time to remove
    // the port in the middle.
    sim = startSim({"--slow", "40"});
    QVERIFY(sim);
    QProcess cli;
    startCli(cli, {"-p", sim->ptyPath(), "download", path("many.rob"), "--slot", "6"});
    QVERIFY(cli.waitForStarted(5000));
    // The second message is sent only after the first was acknowledged. Waiting for two therefore
    // guarantees the count of at least 1 that is checked at the end.
    QTRY_VERIFY(sim->wire().count('&') >= 2);
    sim->command("vanish");
    QVERIFY(cli.waitForFinished(20000));
    QCOMPARE(cli.exitCode(), kLinkLost);
    // What the slot now holds: the part acknowledged before the port went.
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    // The number of acknowledged actions depends on timing, so it is captured and checked as a
    // range. The port path is escaped because it is inserted into a pattern.
    const QRegularExpression line(
        "^vantorik-cli: " + QRegularExpression::escape(sim->ptyPath()) +
        ": The link to the robot was lost after (\\d+) of 60 actions were acknowledged; slot 6 holds an "
        "incomplete action group until a download succeeds\n$");
    const QRegularExpressionMatch match = line.match(err);
    QVERIFY2(match.hasMatch(), qPrintable(err));
    // 0 would mean that the acknowledgement before the second message was not counted, and 60 that
    // the download had finished before the port went.
    QVERIFY(match.captured(1).toInt() >= 1 && match.captured(1).toInt() < 60);
}

// The total, at least 100 * 150 ms = 15 s, is far longer than any single answer takes. A download
// has to wait per acknowledgement and must not give up because the whole takes long.
void CliDevice::slowRobotReceivesAWholeDownload() {
    // A robot writing its flash, or a serial bridge: every acknowledgement 150 ms late.
    QVector<ActionInfo> hundred(100);
    // Durations from 100 to 199 make every message different, so a repeated, missing or swapped
    // one shows in the comparison.
    for (int i = 0; i < hundred.size(); ++i) hundred[i].duration = 100 + i;
    QVERIFY(writeFile("hundred.rob", writeActionFile(hundred)));
    sim = startSim({"--slow", "150"});
    QVERIFY(sim);
    const CliResult r =
        runCli({"-p", sim->ptyPath(), "--json", "download", path("hundred.rob"), "--slot", "7"}, 120000);
    QCOMPARE(r.status, 0);
    QCOMPARE(QJsonDocument::fromJson(r.out).object().value("acknowledged").toInt(), 100);
    QCOMPARE(sim->wire(), downloadBytes(7, hundred));
}

void CliDevice::downloadFailureSaysWhatTheSlotHolds() {
    // The robot is silent; the test acknowledges the first message in its place, so the second
    // one is left unacknowledged. The JSON tells a script the same as the line tells a person.
    sim->command("silent on");
    // The robot has to be silent before the tool starts; otherwise it could acknowledge the first
    // message itself and the count would no longer be 1.
    QVERIFY(sim->sync());
    QProcess cli;
    startCli(cli, {"-p", sim->ptyPath(), "--json", "download", path("three.rob"), "--slot", "9"});
    QVERIFY(cli.waitForStarted(5000));
    // The acknowledgement may be sent only once the first message is there, since an answer that
    // comes before the question proves nothing. The count stays at 1 meanwhile, because the tool
    // sends one message and waits.
    QTRY_VERIFY_WITH_TIMEOUT(sim->wire().count('&') == 1, 10000);
    sim->command("say K|3&");
    // The arrival of the second message shows that the tool took the acknowledgement. From here on
    // nobody answers, and the wait runs out.
    QTRY_VERIFY_WITH_TIMEOUT(sim->wire().count('&') == 2, 10000);
    QVERIFY(cli.waitForFinished(20000));
    QCOMPARE(cli.exitCode(), kNoAnswer);
    const QByteArray line =
        "The robot acknowledged 1 of 3 actions; slot 9 holds an incomplete action group "
        "until a download succeeds";
    QCOMPARE(cli.readAllStandardError(), "vantorik-cli: " + sim->ptyPath().toUtf8() + ": " + line + "\n");
    const QJsonObject o = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    QCOMPARE(o.value("ok").toBool(), false);
    QCOMPARE(o.value("error").toString(), QStringLiteral("no-answer"));
    QCOMPARE(o.value("port").toString(), sim->ptyPath());
    QCOMPARE(o.value("slot").toInt(), 9);
    QCOMPARE(o.value("actions").toInt(), 3);
    QCOMPARE(o.value("acknowledged").toInt(), 1);
    // The JSON message is the sentence alone, without the tool name and port that precede it on
    // standard error; the port has its own field.
    QCOMPARE(o.value("message").toString(), QString::fromUtf8(line));
}

// `wire` shows that the loss of output does not undo the command: the bytes reached the robot all
// the same, except for --help, which sends none.
void CliDevice::outputLost_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("output");  // "/dev/full", or "closed pipe"
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QByteArray>("reason");
    // Writing to /dev/full fails with "No space left on device", so no real disk has to be filled.
    QTest::newRow("offsets to a full disk") << QStringList{"offsets"} << "/dev/full" << QByteArray("G|3&")
                                            << QByteArray("No space left on device");
    // The robot did the work; the script must still learn that its result was lost.
    QTest::newRow("JSON download to a full disk")
        << QStringList{"--json", "download", "three.rob", "--slot", "6"} << "/dev/full"
        << downloadBytes(6, threeActions()) << QByteArray("No space left on device");
    QTest::newRow("help to a full disk")
        << QStringList{"--help"} << "/dev/full" << QByteArray() << QByteArray("No space left on device");
    // The answer is printed after the wait, by when the reader has gone.
    QTest::newRow("answer to a closed pipe") << QStringList{"send", "G|3", "--wait", "1000"} << "closed pipe"
                                             << QByteArray("G|3&") << QByteArray("Broken pipe");
}

void CliDevice::outputLost() {
    QFETCH(QStringList, args);
    QFETCH(QString, output);
    QFETCH(QByteArray, wire);
    QFETCH(QByteArray, reason);
    // Rows without a file are unaffected, as replaceInStrings() changes only the strings that
    // contain the name.
    args.replaceInStrings("three.rob", path("three.rob"));
    // --help is run without a port, as it needs no robot.
    if (!args.contains("--help")) args = QStringList{"-p", sim->ptyPath()} + args;
    QProcess cli;
    int reader = -1;
    if (output == "closed pipe") {
        // A pipe whose reader goes away once the tool has started: the tool writes into nothing.
        const QString fifo = path("out.fifo");
        // mkfifo() fails if the name already exists, and the directory outlives the row. Just one
        // row takes this branch, so the pipe is not removed beforehand.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Not inherited by the tool, which would otherwise hold a reader itself.
        reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(reader >= 0);
        cli.setStandardOutputFile(fifo);
    } else {
        cli.setStandardOutputFile(output);
    }
    startCli(cli, args);
    QVERIFY(cli.waitForStarted(5000));
    // Closed only after the start, when the tool's standard output is already connected. From now
    // on a write to the pipe fails with "Broken pipe".
    if (reader >= 0) ::close(reader);
    QVERIFY(cli.waitForFinished(20000));
    const QByteArray err = cli.readAllStandardError();
    // By default a write to a closed pipe kills a process through SIGPIPE. The tool has to survive
    // that to be able to report the loss and return its own status.
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), kOutputLost);
    QVERIFY2(err.startsWith("vantorik-cli: "), err.constData());
    QVERIFY2(err.endsWith("The output could not be written: " + reason + "\n"), err.constData());
    // One line only: the failure is reported once, not again for every further attempt to write.
    QCOMPARE(err.count('\n'), 1);
    QTRY_COMPARE(sim->wire(), wire);
}

void CliDevice::refusedFilesSendNothing_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("kind");  // "": a file holding `content`; "fifo"; or a path as it is
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("message");  // after "vantorik-cli: PORT: FILE: "
    // The text has 9 characters and ends where a value should follow, so the position reported is
    // column 10, just behind the last one.
    QTest::newRow("not JSON") << QStringList{"download", "FILE", "--slot", "6"} << ""
                              << QByteArray("{\"robot\":")
                              << QByteArray(
                                     "This file is not an action file for this robot: line 1, column 10: "
                                     "the text ends before the file is complete\n");
    QTest::newRow("17 positions")
        << QStringList{"download", "FILE", "--slot", "6"} << ""
        << QByteArray(
               "{\"robot\":\"Vantorik\",\"Actions\":[{\"Duration\":1,\"Servos\":[1,2,3,4,5,"
               "6,7,8,9,10,11,12,13,14,15,16,17]}]}")
        << QByteArray(
               "This file is not an action file for this robot: action 1: \"Servos\" "
               "holds 17 positions, not 18\n");
    // A well-formed file for the right robot, refused only because there is nothing to send; hence
    // a different sentence from that for a malformed file.
    QTest::newRow("no actions") << QStringList{"download", "FILE", "--slot", "6"} << ""
                                << QByteArray("{\"robot\":\"Vantorik\",\"Actions\":[]}")
                                << QByteArray("Please add an action before downloading\n");
    // The last value, -101, is one below the lowest offset allowed.
    QTest::newRow("offsets out of range")
        << QStringList{"set-offsets", "FILE"} << "" << QByteArray("0|-5|12|0|0|0|0|0|0|0|0|0|0|0|0|0|3|-101")
        << QByteArray("expected 18 offsets, whole numbers from -100 to 100\n");
    // Read as the window reads: a named pipe without a writer or a device without end is refused
    // at once instead of blocking or filling the memory.
    QTest::newRow("download from a named pipe") << QStringList{"download", "FILE", "--slot", "6"} << "fifo"
                                                << QByteArray() << QByteArray("not a regular file\n");
    QTest::newRow("offsets from a named pipe")
        << QStringList{"set-offsets", "FILE"} << "fifo" << QByteArray() << QByteArray("not a regular file\n");
    QTest::newRow("download from /dev/zero") << QStringList{"download", "FILE", "--slot", "6"} << "/dev/zero"
                                             << QByteArray() << QByteArray("not a regular file\n");
    // One byte over the limit. The content is only spaces, so the message about the size also
    // shows that the size is judged before the JSON is.
    QTest::newRow("too large") << QStringList{"download", "FILE", "--slot", "6"} << ""
                               << QByteArray(actionfile::kMaxFileBytes + 1, ' ')
                               << QByteArray("larger than 48 MB, far beyond any action group\n");
    // A name that would clear the screen and rewrite the line is shown escaped.
    QTest::newRow("control characters in the name")
        << QStringList{"download", "FILE", "--slot", "6"} << "bad\x1b[2J\r" << QByteArray("[")
        << QByteArray("This file is not an action file for this robot: ");
}

// Prepares one of three kinds of input, runs the command, and then uses a `stop` to prove that
// nothing was sent before it.
void CliDevice::refusedFilesSendNothing() {
    QFETCH(QStringList, args);
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, message);
    QString file = path("bad");
    // `file` is the name given to the tool and `shown` the name expected in its message. They
    // differ only for the name with control characters.
    QString shown = file;
    if (kind == "fifo") {
        file = path("fifo");
        shown = file;
        // More than one row uses this name and the directory is kept between rows, so the pipe of
        // the previous row has to go or mkfifo() would fail.
        QFile::remove(file);
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (kind.startsWith('/')) {
        // A device is used under its own path and must not be created or written by the test.
        file = shown = kind;
    } else {
        if (!kind.isEmpty()) {
            file = path(kind);
            // Escape and carriage return appear as \x1b and \x0d; the printable `[2J` between them
            // stays as it is. The text is fixed, so another row with a special name would need its
            // own expected form.
            shown = path("bad\\x1b[2J\\x0d");
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(content) == content.size());
    }
    args.replaceInStrings("FILE", file);
    const CliResult r = runCli(QStringList{"-p", sim->ptyPath()} + args, 10000);
    QCOMPARE(r.status, kRefusedFile);
    const QByteArray head =
        "vantorik-cli: " + sim->ptyPath().toUtf8() + ": " + shown.toUtf8() + ": " + message;
    // Compares the start only, because the row with control characters gives just the beginning of
    // the message and leaves out the position.
    QVERIFY2(r.err.startsWith(head), r.err.constData());
    QCOMPARE(r.err.count('\n'), 1);
    // Checks for the raw characters as well, so that they cannot slip in further along the line,
    // past the part compared above.
    QVERIFY(!r.err.contains('\x1b') && !r.err.contains('\r'));
    // The robot receives nothing: the next message is the first it sees.
    QCOMPARE(runCli({"-p", sim->ptyPath(), "stop"}).status, 0);
    QTRY_COMPARE(sim->wire(), QByteArray("K|2&"));

    // A file that does not exist is refused with the same status as one that is unreadable as an
    // action file.
    const CliResult missing = runCli({"-p", sim->ptyPath(), "download", path("absent.rob"), "--slot", "6"});
    QCOMPARE(missing.status, kRefusedFile);
}

void CliDevice::wrongRobotGetsTheWindowsMessage() {
    // The action list is empty too, yet the message has to be about the robot: whose file it is
    // gets decided before the complaint that there are no actions.
    QVERIFY(writeFile("other.rob", "{\"robot\":\"Other\",\"Actions\":[]}"));
    const CliResult r =
        runCli({"-p", sim->ptyPath(), "--json", "download", path("other.rob"), "--slot", "6"});
    QCOMPARE(r.status, kRefusedFile);
    QCOMPARE(r.err, "vantorik-cli: " + sim->ptyPath().toUtf8() + ": " + path("other.rob").toUtf8() +
                        ": This file is not an action file for this robot\n");
    QCOMPARE(QJsonDocument::fromJson(r.out).object().value("error").toString(),
             QStringLiteral("refused-file"));
    QCOMPARE(sim->wire(), QByteArray());
}

// Two limits on the duration are involved. 3000001 is beyond what a file may hold and is refused
// while reading; 70000 is a legal value in a file but more than the 65535 of one message, so it is
// refused as a download, with a sentence that lacks the "not an action file" prefix.
void CliDevice::refusalsInTheUsersLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");  // after "vantorik-cli: PORT: FILE: "
    const QByteArray pose =
        "[1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,"
        "1500,1500,1500]";
    // Within what a file holds, beyond what one download message carries.
    const QByteArray tooLong = "{\"robot\":\"Vantorik\",\"Actions\":[{\"Duration\":100,\"Servos\":" + pose +
                               "},{\"Duration\":70000,\"Servos\":" + pose + "}]}";
    const QByteArray outOfRange =
        "{\"robot\":\"Vantorik\",\"Actions\":[{\"Duration\":3000001,\"Servos\":" + pose + "}]}";
    const QString cn = QStringLiteral("zh_CN.UTF-8");
    const QString en = QStringLiteral("C.UTF-8");
    const QString cnFile = QStringLiteral("该文件不是本机器人的动作文件: ");
    const QString enFile = QStringLiteral("This file is not an action file for this robot: ");
    QTest::newRow("cn, not JSON") << cn << QByteArray("hello")
                                  << cnFile +
                                         "第 1 行第 1 列：不是 JSON 的词（JSON 只认识 true、false 和 null）";
    QTest::newRow("en, not JSON")
        << en << QByteArray("hello")
        << enFile + "line 1, column 1: a word that is not JSON (only true, false and null are)";
    QTest::newRow("cn, cut short") << cn << QByteArray("{\"robot\":")
                                   << cnFile + "第 1 行第 10 列：文本提前结束，文件不完整";
    QTest::newRow("cn, duration beyond the file's limit")
        << cn << outOfRange << cnFile + "第 1 个动作：\"Duration\" 3000001 超出 0 到 3000000";
    QTest::newRow("en, duration beyond the file's limit")
        << en << outOfRange << enFile + "action 1: \"Duration\" 3000001 is outside 0 to 3000000";
    QTest::newRow("cn, duration beyond a message")
        << cn << tooLong
        << QStringLiteral("无法下载：第 2 个动作：时长 70000 毫秒超过机器人所能接受的（最多 65535 毫秒）");
    QTest::newRow("en, duration beyond a message")
        << en << tooLong
        << QStringLiteral(
               "Cannot download: action 2: the duration 70000 ms is longer than the robot takes "
               "(at most 65535 ms)");
}

// The reason for a refused file is in the user's language, like the sentence around it, and the
// robot receives nothing.
void CliDevice::refusalsInTheUsersLanguage() {
    QFETCH(QString, locale);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QVERIFY(writeFile("refused.rob", content));
    const CliResult r =
        runCliInLocale(locale, {"-p", sim->ptyPath(), "download", path("refused.rob"), "--slot", "6"});
    QCOMPARE(r.status, kRefusedFile);
    // The complete line is compared, so a reason left in English inside a Chinese sentence, or the
    // other way round, fails.
    QCOMPARE(QString::fromUtf8(r.err),
             QStringLiteral("vantorik-cli: %1: %2: %3\n").arg(sim->ptyPath(), path("refused.rob"), message));
    QCOMPARE(runCli({"-p", sim->ptyPath(), "stop"}).status, 0);
    QTRY_COMPARE(sim->wire(), QByteArray("K|2&"));
}

// Only yes in its accepted forms erases; every other answer is a no. An empty `question` stands
// for rows where --yes or -y answers beforehand, so the test then neither waits nor types. In the
// declined rows `wire` is not used, as the body checks for a following `stop` instead.
void CliDevice::eraseAsksOnATerminal_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("question");  // empty: none is asked
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("wire");
    const QString en = QStringLiteral("C.UTF-8");
    const QString cn = QStringLiteral("zh_CN.UTF-8");
    const QString all = QStringLiteral("Erase every action group on the robot? [y/N] ");
    QTest::newRow("erase-all, no") << en << QStringList{"erase-all"} << all << QByteArray("n\n") << kDeclined
                                   << QByteArray();
    QTest::newRow("erase-all, Enter is no")
        << en << QStringList{"erase-all"} << all << QByteArray("\n") << kDeclined << QByteArray();
    QTest::newRow("erase-all, something else is no")
        << en << QStringList{"erase-all"} << all << QByteArray("sure\n") << kDeclined << QByteArray();
    // \x04 is Ctrl-D, which a terminal turns into end of input when it is typed at the start of a
    // line.
    QTest::newRow("erase-all, end of input is no")
        << en << QStringList{"erase-all"} << all << QByteArray("\x04") << kDeclined << QByteArray();
    // Capital letter and surrounding spaces are accepted, so the answer is trimmed and compared
    // without regard to case.
    QTest::newRow("erase-all, yes") << en << QStringList{"erase-all"} << all << QByteArray(" Y \n") << 0
                                    << QByteArray("K|5&");
    QTest::newRow("erase slot, yes") << en << QStringList{"erase", "7"}
                                     << QStringLiteral("Erase action group 7? [y/N] ") << QByteArray("yes\n")
                                     << 0 << QByteArray("K|4|7&");
    QTest::newRow("erase slot, no") << en << QStringList{"erase", "7"}
                                    << QStringLiteral("Erase action group 7? [y/N] ") << QByteArray("no\n")
                                    << kDeclined << QByteArray();
    QTest::newRow("erase-all --yes") << en << QStringList{"erase-all", "--yes"} << QString() << QByteArray()
                                     << 0 << QByteArray("K|5&");
    QTest::newRow("erase -y") << en << QStringList{"-y", "erase", "9"} << QString() << QByteArray() << 0
                              << QByteArray("K|4|9&");
    QTest::newRow("cn, erase-all, 是")
        << cn << QStringList{"erase-all"} << QStringLiteral("擦除机器人上的全部动作组？ [y/N] ")
        << QByteArray("是\n") << 0 << QByteArray("K|5&");
    QTest::newRow("cn, erase slot, no")
        << cn << QStringList{"erase", "8"} << QStringLiteral("擦除第 8 号动作组？ [y/N] ") << QByteArray("\n")
        << kDeclined << QByteArray();
}

// With a person at a terminal, an erase asks first and sends nothing until it is answered yes; a
// pipe on standard input (as in the tests above) is never asked.
void CliDevice::eraseAsksOnATerminal() {
    QFETCH(QString, locale);
    QFETCH(QStringList, args);
    QFETCH(QString, question);
    QFETCH(QByteArray, answer);
    QFETCH(int, status);
    QFETCH(QByteArray, wire);
    PseudoTerminal terminal;
    QVERIFY(terminal.isOpen());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", locale);
    env.insert("LANG", locale);
    p.setProcessEnvironment(env);
    // Only standard input is the terminal; output and errors stay pipes. The question is asked all
    // the same, and the typed answer is not echoed into the text compared below.
    p.setStandardInputFile(terminal.slavePath());
    p.start(cliPath(), QStringList{"-p", sim->ptyPath()} + args);
    QVERIFY(p.waitForStarted(5000));
    QByteArray err;
    if (!question.isEmpty()) {
        QDeadlineTimer deadline(20000);
        // waitForReadyRead() reports on standard output, the default channel, while the question
        // arrives on standard error. Its result is therefore ignored and the errors are collected
        // after every slice of at most 100 ms. The loop also ends at the deadline or when the tool
        // exits, and the comparison below then shows what was printed.
        while (!err.contains("[y/N] ") && !deadline.hasExpired() && p.state() == QProcess::Running) {
            p.waitForReadyRead(100);
            err += p.readAllStandardError();
        }
        QCOMPARE(QString::fromUtf8(err), question);
        // Asked, and nothing sent yet.
        QCOMPARE(sim->wire(), QByteArray());
        // Typing on the master side delivers the answer to the tool's standard input. It is sent
        // only after the question was seen, so the check that nothing has been sent yet covers the
        // time of waiting.
        QCOMPARE(::write(terminal.master(), answer.constData(), size_t(answer.size())),
                 ssize_t(answer.size()));
    }
    QVERIFY(p.waitForFinished(20000));
    err += p.readAllStandardError();
    QCOMPARE(p.exitCode(), status);
    if (status == kDeclined) {
        // The refusal follows the question on the same stream, so only its end is compared, in the
        // language of the row.
        QVERIFY2(err.endsWith(": " +
                              QByteArray(locale == "C.UTF-8" ? "Nothing was erased\n" : "什么也没有擦除\n")),
                 err.constData());
        // The robot hears nothing of it: the next message is the first it sees.
        QCOMPARE(runCli({"-p", sim->ptyPath(), "stop"}).status, 0);
        QTRY_COMPARE(sim->wire(), QByteArray("K|2&"));
    } else {
        // After a yes nothing more may appear on standard error: it still holds exactly the
        // question, or nothing at all when none was asked.
        QCOMPARE(QString::fromUtf8(err), question);
        QTRY_COMPARE(sim->wire(), wire);
    }
}

// Supplies main() with a QCoreApplication, so the test runs without a display. The include after
// it is needed because a Q_OBJECT class defined in a .cpp file has its generated code compiled
// along with that file.
QTEST_GUILESS_MAIN(CliDevice)
#include "test_clidevice.moc"
