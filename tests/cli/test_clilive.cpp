// vantorik-cli against the virtual robot, for what needs no editor operation: the port list,
// raw messages, the battery over the serial port and over TCP, and the failures of the link
// (no port, a busy port, a silent robot, a vanished port, an unreachable WiFi robot, bad words).
#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

#include "clirun.h"
#include "link/protocol.h"
#include "model/actionfile.h"
#include "pseudoterminal.h"
#include "residentmemory.h"
#include "virtualrobot.h"

namespace {

// Exit statuses for failures of the link. kNoPort covers a path that never existed as well as one
// that has gone, while kLinkLost is for a link that was already working when it broke.
constexpr int kNoPort = 3;
constexpr int kPortBusy = 4;
constexpr int kNoPermission = 5;
constexpr int kNoAnswer = 6;
constexpr int kLinkLost = 8;
constexpr int kConnectFailed = 10;

// Where the tool reaches a robot on the network side, which listens on loopback.
QString address(const VirtualRobot& robot) { return QStringLiteral("127.0.0.1:%1").arg(robot.tcpPort()); }

// The tool's whole output when it prints one value, so that a comparison also catches a missing
// newline or extra text.
QByteArray oneLine(const QString& text) { return text.toUtf8() + '\n'; }

}  // namespace

class CliLive : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around each test function and around each of its data rows, so
    // no test sees what an earlier one wrote to the robot.
    void init();
    void cleanup();

    void portsListsTheExtraPort();
    void sendWritesExactlyTheFramedText();
    void sendWaitPrintsTheAnswer();
    void sendWaitUnderAFloodKeepsTheEnd_data();
    void sendWaitUnderAFloodKeepsTheEnd();
    void batteryShowsTheVoltageAsTheWindow_data();
    void batteryShowsTheVoltageAsTheWindow();
    void batteryJson();
    void batteryWatchPrintsEveryReportUntilStopped();
    void silentRobotHasNoBattery();
    void vanishedPort();
    void vanishingDuringAWatchIsALostLink();
    void busyPort();
    void missingPort();
    void portWithoutPermissionNamesItsGroup();
    void usageErrors_data();
    void usageErrors();
    void helpPerCommand();
    void wifiSendAndBattery();
    void wifiServesTheEditorsCommands();
    void wifiUnreachable_data();
    void wifiUnreachable();

private:
    // The serial robot of the current test. Tests that need other settings replace it, and those
    // over WiFi start their own beside it.
    std::unique_ptr<VirtualRobot> sim;
};

// Battery reports keep coming at 7450 mV, which the tool shows as 7.5V. Tests that read the tool's
// received text must therefore expect reports mixed in with the answers.
void CliLive::init() {
    sim = std::make_unique<VirtualRobot>();
    QVERIFY2(sim->start(VirtualRobot::Serial, {"--battery-interval", "100", "--battery-mv", "7450"}),
             qPrintable(sim->error()));
}

// Runs after a failed test too, so the robot does not outlive a test that returned early.
void CliLive::cleanup() { sim.reset(); }

void CliLive::portsListsTheExtraPort() {
    // The option is given twice, once for a port that exists and once for one that does not. The
    // output is searched and not compared whole because the computer may have serial ports of its
    // own.
    const CliResult r =
        runCli({"ports", "--extra-port", sim->ptyPath(), "--extra-port", "/dev/vantorik-none"});
    QCOMPARE(r.status, 0);
    const QList<QByteArray> lines = r.out.split('\n');
    QVERIFY(lines.contains(sim->ptyPath().toUtf8()));
    QVERIFY(!r.out.contains("vantorik-none"));  // listed only while it exists, as in the window
    QVERIFY(r.err.isEmpty());

    const CliResult j = runCli({"--json", "ports", "--extra-port", sim->ptyPath()});
    QCOMPARE(j.status, 0);
    const QJsonObject o = QJsonDocument::fromJson(j.out).object();
    QVERIFY(o.value("ok").toBool());
    // Without --probe the JSON list holds plain paths, so it can be read as strings.
    QVERIFY(o.value("ports").toVariant().toStringList().contains(sim->ptyPath()));
}

// The tool adds the closing "&" and nothing else: "C|0|25|0" must arrive as "C|0|25|0&".
void CliLive::sendWritesExactlyTheFramedText() {
    const CliResult r = runCli({"-p", sim->ptyPath(), "send", "C|0|25|0"});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.isEmpty());
    // Polled, because the tool may have exited before the robot has read the bytes from the port.
    QTRY_COMPARE(sim->wire(), QByteArray("C|0|25|0&"));
}

void CliLive::sendWaitPrintsTheAnswer() {
    const CliResult r = runCli({"-p", sim->ptyPath(), "send", "G|3", "--wait", "500"});
    QCOMPARE(r.status, 0);
    // Battery reports can arrive during the same wait, so the answer is looked for anywhere in the
    // output.
    QVERIFY2(r.out.contains("G|3|"), r.out.constData());
    QTRY_COMPARE(sim->wire(), QByteArray("G|3&"));
}

void CliLive::sendWaitUnderAFloodKeepsTheEnd_data() {
    QTest::addColumn<bool>("overWifi");
    QTest::addColumn<bool>("json");
    QTest::newRow("serial, for people") << false << false;
    QTest::newRow("serial, json") << false << true;
    QTest::newRow("wifi, for people") << true << false;
}

// A device that sends battery reports without pause for the whole wait: the tool's memory stays
// that of a quiet wait (a few MB of bounded buffers), the wait ends on time, and the output is the
// end of what came, saying how much was left out before it.
void CliLive::sendWaitUnderAFloodKeepsTheEnd() {
    // A thread writes reports as fast as the link takes them while the test samples the tool's
    // memory. The output is then reduced to two values, the text received and the count of bytes
    // left out, and both forms of output go through the same checks.
    QFETCH(bool, overWifi);
    QFETCH(bool, json);
    sim.reset();
    // Stands in for the robot on the serial rows. Raw mode passes the bytes on without echo or
    // line editing, which would alter the stream.
    PseudoTerminal device(PseudoTerminal::Raw);
    QVERIFY(device.isOpen());
    // Over WiFi the robot's end is a loopback connection that the flood accepts.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one and getsockname writes it back into the
    // same structure for the --wifi argument. The listener is made for the serial rows as well,
    // but only the WiFi row polls it.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    QVERIFY(listener >= 0 && ::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
            ::listen(listener, 1) == 0 &&
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length) == 0);
    // Both are shared with the thread: the test clears flooding to stop it, and the thread counts
    // in flooded the bytes that the link accepted.
    std::atomic<bool> flooding{true};
    std::atomic<qint64> flooded{0};
    std::thread flood([&]() {
        int fd = device.master();
        if (overWifi) {
            // The wait is cut into steps of 50 ms so that the thread notices a cleared flag even
            // if the tool never connects. In that case fd becomes -1 and the loop below is
            // skipped.
            pollfd incoming{listener, POLLIN, 0};
            while (flooding && ::poll(&incoming, 1, 50) <= 0) {
            }
            fd = flooding ? ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
        }
        // One message is 7 bytes, so the block is 28672 bytes and ends on a message boundary. It
        // can be sent over and over as one unbroken row of whole messages.
        const QByteArray block = QByteArray("A|7400&").repeated(4096);
        int sent = 0;
        while (flooding && fd >= 0) {
            pollfd pfd{fd, POLLOUT, 0};
            // Waits for room before writing, and comes back after 50 ms without any so that the
            // flag is looked at again.
            if (::poll(&pfd, 1, 50) <= 0) continue;
            const char* from = block.constData() + sent;
            const size_t left = static_cast<size_t>(block.size() - sent);
            // Without MSG_NOSIGNAL, sending after the tool has closed its connection would raise
            // SIGPIPE and end the whole test program.
            const ssize_t w = overWifi ? ::send(fd, from, left, MSG_NOSIGNAL) : ::write(fd, from, left);
            if (w <= 0) continue;
            flooded += w;
            // A write may take only part of the block, and the next one goes on from there. After
            // 4095 bytes it starts at offset 4095, and at 28672 it wraps to 0. Starting over each
            // time would put broken messages into the stream.
            sent = (sent + static_cast<int>(w)) % block.size();
        }
        // Only the accepted connection is closed here; the terminal's descriptor belongs to
        // device.
        if (overWifi && fd >= 0) ::close(fd);
    });
    QStringList args{"send", "M", "--wait", "4000"};
    // The port is in network byte order in the address and has to be turned round before it is
    // printed.
    args = (overWifi ? QStringList{"--wifi", QStringLiteral("127.0.0.1:%1").arg(ntohs(at.sin_port))}
                     : QStringList{"-p", device.slavePath()}) +
           args;
    if (json) args.prepend("--json");
    QProcess tool;
    // Started without waiting for its end, unlike runCli, because the memory has to be read while
    // the process is alive.
    startCli(tool, args);
    QVERIFY(tool.waitForStarted(5000));
    long peakKb = 0;
    const qint64 pid = tool.processId();
    // Far longer than the wait of 4000 ms, so a slow machine passes and only a wait that does not
    // end runs into it.
    QDeadlineTimer late(30000);
    // The 50 ms wait for the end is also the interval between two memory samples.
    while (!tool.waitForFinished(50) && !late.hasExpired()) {
        // waitForFinished also returns false when the process is no longer running, so the state
        // decides whether to go on.
        if (tool.state() == QProcess::NotRunning) break;
        peakKb = std::max(peakKb, residentmemory::peakResidentKb(pid));
    }
    // The flag must be cleared before the join, or the thread would go on sending. The listener is
    // closed after it because the thread may still be polling that descriptor. From here on
    // flooded no longer changes.
    flooding = false;
    flood.join();
    ::close(listener);
    if (tool.state() != QProcess::NotRunning) {
        // Ended and waited for before the failure is reported, since leaving the test destroys the
        // QProcess.
        tool.kill();
        tool.waitForFinished(5000);
        QFAIL("the wait did not end");
    }
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);
    const QByteArray out = tool.readAllStandardOutput();
    // Many times the kept MiB went by, or the flood proves nothing.
    QVERIFY2(flooded > 8 * (1 << 20), qPrintable(QString::number(flooded)));
    // About 20 MB in a plain build; a generous bound still far below the gigabytes of a wait that
    // keeps everything (under AddressSanitizer the freed chunks of the WiFi receiver's many small
    // reads add their quarantine).
    QVERIFY2(peakKb > 0 && peakKb < residentmemory::growthBoundKb(256 * 1024),
             qPrintable(QString::number(peakKb)));
    QString received;
    qint64 dropped = 0;
    if (json) {
        const QJsonObject result = QJsonDocument::fromJson(out).object();
        received = result.value("received").toString();
        // JSON numbers are read as doubles, which hold whole numbers exactly up to 2^53, far above
        // any count reached here.
        dropped = static_cast<qint64>(result.value("dropped_bytes").toDouble());
    } else {
        // For people, the note is the first line and the received text follows it. The JSON form
        // has a member for each.
        const int endOfNote = out.indexOf('\n');
        QVERIFY2(endOfNote > 0, out.left(200).constData());
        const QString note = QString::fromUtf8(out.left(endOfNote));
        QRegularExpression words(
            QStringLiteral("^\\[(\\d+) earlier bytes left out: only the last 1048576 bytes "
                           "received are kept\\]$"));
        const QRegularExpressionMatch match = words.match(note);
        QVERIFY2(match.hasMatch(), qPrintable(note));
        dropped = match.captured(1).toLongLong();
        // trimmed() takes off the line end that the tool prints after the text, which would
        // otherwise count towards the size.
        received = QString::fromUtf8(out.mid(endOfNote + 1)).trimmed();
    }
    // At most 1048576 bytes are kept. Cutting the start forward to a whole message costs up to 6
    // bytes with these messages of 7, and the margin of 16 allows for that.
    QVERIFY(received.size() > (1 << 20) - 16 && received.size() <= (1 << 20));
    // The end of the wait may fall inside a message; the start is a whole one.
    QVERIFY2(received.startsWith(QLatin1String("A|7400&A|7400&")), qPrintable(received.left(40)));
    // Not an equality: bytes that the link accepted may still have been unread in the system's
    // buffers when the wait ended. The text is plain ASCII, so its size in characters is its size
    // in bytes.
    QVERIFY2(dropped > 0 && dropped + received.size() <= flooded, qPrintable(QString::number(dropped)));
    qInfo("%lld bytes flooded, %lld left out, peak resident %ld KB", static_cast<long long>(flooded.load()),
          static_cast<long long>(dropped), peakKb);
}

// 7450 and 7350 both lie halfway between two tenths, yet one goes up to 7.5 and the other down to
// 7.3. The doubles nearest to 7.45 and 7.35 lie just above and just below the half. Rounding
// halves up in whole numbers would give 7.4 for the second.
void CliLive::batteryShowsTheVoltageAsTheWindow_data() {
    QTest::addColumn<int>("mv");
    QTest::addColumn<QString>("shown");
    QTest::newRow("7450") << 7450 << "7.5V";
    QTest::newRow("7350") << 7350 << "7.3V";
    QTest::newRow("11100") << 11100 << "11.1V";
}

void CliLive::batteryShowsTheVoltageAsTheWindow() {
    QFETCH(int, mv);
    QFETCH(QString, shown);
    // Replaces the robot from init. The assignment destroys the old one before the new one is
    // started.
    sim = std::make_unique<VirtualRobot>();
    QVERIFY(
        sim->start(VirtualRobot::Serial, {"--battery-interval", "100", "--battery-mv", QString::number(mv)}));
    const CliResult r = runCli({"-p", sim->ptyPath(), "battery"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, oneLine(shown));
    QCOMPARE(sim->wire(), QByteArray());  // the battery is only listened to
}

void CliLive::batteryJson() {
    // --json stands after the command here and before it in other tests; both places must work.
    const CliResult r = runCli({"-p", sim->ptyPath(), "battery", "--json"});
    QCOMPARE(r.status, 0);
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    // The JSON carries the exact reading next to the rounded text, so a script need not work from
    // 7.5V.
    QCOMPARE(o.value("millivolts").toInt(), 7450);
    QCOMPARE(o.value("voltage").toString(), QStringLiteral("7.5V"));
    QCOMPARE(o.value("ok").toBool(), true);
}

void CliLive::batteryWatchPrintsEveryReportUntilStopped() {
    QProcess watch;
    // The watch has no end of its own, so it is started in the background and stopped by the test.
    startCli(watch, {"-p", sim->ptyPath(), "battery", "--watch"});
    QVERIFY(watch.waitForStarted(5000));
    QByteArray out;
    QDeadlineTimer deadline(10000);
    // Output arrives in pieces of any size, so it is gathered until three whole lines are there or
    // ten seconds have passed.
    while (out.count('\n') < 3 && !deadline.hasExpired()) {
        watch.waitForReadyRead(200);
        out += watch.readAllStandardOutput();
    }
    QVERIFY2(out.count('\n') >= 3, out.constData());
    QVERIFY(out.startsWith("7.5V\n7.5V\n7.5V\n"));
    watch.terminate();  // SIGTERM, as Ctrl-C: a normal end
    // Both the normal exit and status 0 are checked below: a process killed by the signal itself
    // would be reported as CrashExit.
    QVERIFY(watch.waitForFinished(5000));
    QCOMPARE(watch.exitStatus(), QProcess::NormalExit);
    QCOMPARE(watch.exitCode(), 0);
}

void CliLive::silentRobotHasNoBattery() {
    sim = std::make_unique<VirtualRobot>();
    QVERIFY(sim->start(VirtualRobot::Serial, {"--silent"}));
    // This run takes the tool's full 3 s of listening. With --json the failure goes to both
    // streams, as a sentence on standard error and as an object on standard output.
    const CliResult r = runCli({"-p", sim->ptyPath(), "battery", "--json"});
    QCOMPARE(r.status, kNoAnswer);
    QCOMPARE(r.err,
             "vantorik-cli: " + sim->ptyPath().toUtf8() + ": No battery report from the robot within 3 s\n");
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(o.value("ok").toBool(), false);
    QCOMPARE(o.value("error").toString(), QStringLiteral("no-answer"));
}

void CliLive::vanishedPort() {
    // The robot's own link names the port: a pseudo-terminal number freed by the vanish may be
    // taken at once by another program's terminal, a link is gone for good.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("robot"));
    sim = std::make_unique<VirtualRobot>();
    QVERIFY2(sim->start(VirtualRobot::Serial, {"--link", path}), qPrintable(sim->error()));
    QVERIFY(QFile::exists(path));
    sim->command("vanish");
    // exists() follows a link and is already false for one whose target has gone. The empty
    // symLinkTarget() shows that the link itself has been removed, which is the state the test
    // needs.
    QTRY_VERIFY(!QFileInfo::exists(path) && QFileInfo(path).symLinkTarget().isEmpty());
    const CliResult r = runCli({"-p", path, "send", "K|2"});
    QCOMPARE(r.status, kNoPort);
    // The line names the port once, at its head.
    QVERIFY2(r.err.startsWith("vantorik-cli: " + path.toUtf8() + ": Failed to open the serial port: "),
             r.err.constData());
    // The system's reason may name the path as well, so the count catches a line that says it
    // twice.
    QCOMPARE(r.err.count(path.toUtf8()), 1);
    QCOMPARE(r.err.count('\n'), 1);
}

void CliLive::vanishingDuringAWatchIsALostLink() {
    QProcess watch;
    startCli(watch, {"-p", sim->ptyPath(), "battery", "--watch"});
    QVERIFY(watch.waitForStarted(5000));
    QByteArray out;
    QDeadlineTimer deadline(10000);
    // The first report proves that the link was up. If the port vanished earlier, the tool could
    // fail to open it, which is kNoPort and not kLinkLost.
    while (!out.contains('\n') && !deadline.hasExpired()) {
        watch.waitForReadyRead(200);
        out += watch.readAllStandardOutput();
    }
    QVERIFY(out.contains("7.5V"));
    sim->command("vanish");
    QVERIFY(watch.waitForFinished(10000));
    QCOMPARE(watch.exitCode(), kLinkLost);
    QCOMPARE(watch.readAllStandardError(),
             "vantorik-cli: " + sim->ptyPath().toUtf8() + ": The link to the robot was lost\n");
}

void CliLive::busyPort() {
    // Another program holding the port takes a flock on it, as serial programs do.
    const int fd = ::open(QFile::encodeName(sim->ptyPath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(fd >= 0);
    // A flock belongs to the open descriptor, so it stands against the tool, which opens the port
    // for itself. LOCK_NB makes the test fail at once instead of waiting if the lock cannot be
    // had. It is held until fd is closed after the run.
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const CliResult r = runCli({"-p", sim->ptyPath(), "--json", "send", "K|2"});
    ::close(fd);
    QCOMPARE(r.status, kPortBusy);
    QVERIFY(
        r.err.startsWith("vantorik-cli: " + sim->ptyPath().toUtf8() + ": Failed to open the serial port: "));
    // The JSON names the port in a member of its own, so a script need not cut it out of the
    // sentence.
    QCOMPARE(QJsonDocument::fromJson(r.out).object().value("port").toString(), sim->ptyPath());
    QCOMPARE(QJsonDocument::fromJson(r.out).object().value("error").toString(), QStringLiteral("port-busy"));
    // A refused port must not have received a single byte of the command.
    QCOMPARE(sim->wire(), QByteArray());
}

void CliLive::missingPort() {
    // No robot is involved: the path does not exist, and the command ends with the same status as
    // for a port that has vanished.
    const CliResult r = runCli({"-p", "/dev/vantorik-no-such-port", "stop"});
    QCOMPARE(r.status, kNoPort);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err, QByteArray("vantorik-cli: /dev/vantorik-no-such-port: Failed to open the serial port: "
                               "No such file or directory\n"));
}

void CliLive::portWithoutPermissionNamesItsGroup() {
    // A device node of group "dialout", mode 660, opened by a user outside that group.
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    // Root is needed to give the file to another group and to start the tool as another user. Root
    // itself would be let through whatever the file's mode.
    if (::geteuid() != 0 || setpriv.isEmpty())
        QSKIP("needs root and setpriv(1) to run the tool as another user");
    const group* dialout = ::getgrnam("dialout");
    if (!dialout) QSKIP("no dialout group on this system");
    QTemporaryDir dir;
    // QTemporaryDir makes the directory for its owner alone. Others need the right to pass through
    // it, or the open would be refused at the directory and not by the mode of the file under
    // test.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                                  QFile::ExeGroup));
    const QString device = dir.filePath("ttyUSB9");
    // A plain file is enough in place of a device, because the open is refused for its permissions
    // before its type matters.
    QFile node(device);
    QVERIFY(node.open(QIODevice::WriteOnly));
    node.close();
    QCOMPARE(::chown(QFile::encodeName(device).constData(), 0, dialout->gr_gid), 0);
    // Sets the mode explicitly, since the one given at creation depends on the umask. Owner and
    // group may read and write, others may do nothing.
    QCOMPARE(::chmod(QFile::encodeName(device).constData(), 0660), 0);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Fixes the language of the system's error text, which is compared word for word below, and
    // keeps the encoding UTF-8 for the dash in that line.
    env.insert("LC_ALL", "C.UTF-8");
    p.setProcessEnvironment(env);
    // --clear-groups drops the groups inherited from root; with dialout among them the open would
    // succeed.
    p.start(setpriv,
            {"--reuid=nobody", "--regid=nogroup", "--clear-groups", cliPath(), "-p", device, "stop"});
    QVERIFY(p.waitForFinished(10000));
    // 126 and 127 are the customary statuses for a program that could not be run or was not found.
    // They say nothing about the tool, so the test is skipped.
    if (p.exitCode() == 126 || p.exitCode() == 127)
        QSKIP("the tool cannot be run as nobody from this build tree");
    QCOMPARE(p.exitCode(), kNoPermission);
    QCOMPARE(p.readAllStandardError(),
             "vantorik-cli: " + device.toUtf8() +
                 ": Failed to open the serial port: Permission denied \xe2\x80\x94 On "
                 "Linux, " +
                 device.toUtf8() +
                 " belongs to the group \"dialout\": join it with sudo usermod -aG "
                 "dialout $USER, then log out and "
                 "in again.\n");
}

// The expected text is the middle of the line only; the test adds the program's name before it and
// the pointer to --help after it.
void CliLive::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("nothing") << QStringList{} << QByteArray("No command given");
    QTest::newRow("unknown") << QStringList{"fly"} << QByteArray("Unknown command: fly");
    QTest::newRow("bad slot") << QStringList{"run", "x"} << QByteArray("Not a slot number: x");
    // 5 is the last reserved slot, so this tests the edge of the range;
    // wifiServesTheEditorsCommands erases slot 6, the first one allowed.
    QTest::newRow("reserved slot")
        << QStringList{"erase", "5"}
        << QByteArray("Slots 0 to 5 cannot be erased (5 given); choose a slot from 6 to 254");
    // What the user typed comes back with its control characters escaped.
    QTest::newRow("escape in a word")
        << QStringList{"run", "\x1b[2J"} << QByteArray("Not a slot number: \\x1b[2J");
    QTest::newRow("-p and --all") << QStringList{"--all", "-p", "/dev/x", "stop"}
                                  << QByteArray("Choose either -p or --all");
}

void CliLive::usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, err);
    const CliResult r = runCli(args);
    QCOMPARE(r.status, 2);
    // Compared whole, so that a second line or a raw control character would show.
    QCOMPARE(r.err, "vantorik-cli: " + err + " (see vantorik-cli --help)\n");
    QVERIFY(r.out.isEmpty());
}

void CliLive::helpPerCommand() {
    const struct {
        QStringList args;
        QByteArray starts;
    } cases[] = {
        {{"--help"}, "Usage: vantorik-cli [-p PATH]... [--all] [--wifi HOST[:PORT]] [--json] COMMAND"},
        {{"download", "--help"},
         "Usage: vantorik-cli [-p PATH]... [--all] [--wifi HOST[:PORT]] [--json] download FILE.rob --slot N"},
        {{"battery", "-h"},
         "Usage: vantorik-cli [-p PATH]... [--all] [--wifi HOST[:PORT]] [--json] battery [--watch]"},
        {{"set-offsets", "--help"},
         "Usage: vantorik-cli [-p PATH]... [--all] [--wifi HOST[:PORT]] [--json] set-offsets FILE"},
        {{"scan", "--help"}, "Usage: vantorik-cli [--json] scan [--wait MS]"},
    };
    // Only the start of each text is compared, which leaves the descriptions free to change. scan
    // has no port or WiFi options in its usage line, unlike the others.
    for (const auto& c : cases) {
        const CliResult r = runCli(c.args);
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith(c.starts), r.out.constData());
    }
    QCOMPARE(sim->wire(), QByteArray());
}

void CliLive::wifiSendAndBattery() {
    VirtualRobot tcp;
    // The reading differs from the 7450 of the serial robot that init started, so an answer from
    // the wrong robot would show.
    QVERIFY(tcp.start(VirtualRobot::Network, {"--battery-interval", "100", "--battery-mv", "11100"}));
    const CliResult sent = runCli({"--wifi", address(tcp), "send", "F|0|0|0|0|0|0"});
    QCOMPARE(sent.status, 0);
    QTRY_COMPARE(tcp.tcpWire(), QByteArray("F|0|0|0|0|0|0&"));
    const CliResult battery = runCli({"--wifi", address(tcp), "battery"});
    QCOMPARE(battery.status, 0);
    QCOMPARE(battery.out, QByteArray("11.1V\n"));
    // Unchanged after the battery run: over WiFi, too, the tool listens for a report and sends
    // nothing to get one.
    QCOMPARE(tcp.tcpWire(), QByteArray("F|0|0|0|0|0|0&"));
}

void CliLive::wifiServesTheEditorsCommands() {
    // The robot exchanges the same messages over TCP as over the cable: the operations run as they
    // do on the serial port, byte for byte.
    VirtualRobot tcp;
    QVERIFY(tcp.start(VirtualRobot::Network, {"--battery-interval", "0"}));
    QTemporaryDir dir;
    QVector<ActionInfo> actions(2);
    // The second action differs from the first in duration and in every servo, so actions sent
    // twice or in the wrong order would change the bytes compared below.
    actions[1].duration = 500;
    actions[1].servoPos.fill(2500);
    QFile file(dir.filePath("two.rob"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(writeActionFile(actions)) > 0);
    // Closed before the run so that the tool finds the whole file on disk.
    file.close();

    const CliResult download = runCli({"--wifi", address(tcp), "download", file.fileName(), "--slot", "6"});
    QVERIFY2(download.status == 0, download.err.constData());
    QCOMPARE(download.out, QByteArray("Downloaded 2 actions into slot 6\n"));
    const CliResult positions = runCli({"--wifi", address(tcp), "--json", "positions"});
    QVERIFY2(positions.status == 0, positions.err.constData());
    QCOMPARE(QJsonDocument::fromJson(positions.out).object().value("positions").toArray().size(), 18);
    const CliResult erase = runCli({"--wifi", address(tcp), "erase", "6"});
    QVERIFY2(erase.status == 0, erase.err.constData());
    // Builds the download's bytes with the protocol functions: one framed message for each action,
    // numbered from 1 of 2. The M& and K|4|6& added in the comparison come from the two commands
    // run after it.
    QByteArray expected;
    for (int i = 0; i < actions.size(); ++i)
        expected += protocol::frame(protocol::downloadActionCmd("6", actions.size(), i + 1,
                                                                actions[i].duration, actions[i].servoPos));
    QTRY_COMPARE(tcp.tcpWire(), expected + "M&K|4|6&");

    // A robot that takes the connection and answers nothing: the download's own failure line.
    tcp.command("silent on");
    // The robot must have taken "silent on" before the tool connects, or it might still
    // acknowledge an action.
    QVERIFY(tcp.sync());
    const CliResult silent = runCli({"--wifi", address(tcp), "download", file.fileName(), "--slot", "7"});
    // The same status as kNoAnswer. The message also gives the count acknowledged and warns about
    // the slot, because a download cut short may have changed it.
    QCOMPARE(silent.status, 6);
    QVERIFY2(silent.err.contains(": The robot acknowledged 0 of 2 actions; slot 7 holds an incomplete"),
             silent.err.constData());
}

// HOST stands for the robot's address, which is known only once its port has been chosen; the test
// fills it in. The host column is a key for the case and not an address.
void CliLive::wifiUnreachable_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("nobody listens") << "refused" << QByteArray("Cannot connect to the robot at HOST");
    // The connection is taken, but not one byte comes back (as through a proxy that takes every
    // connection): no robot was reached.
    QTest::newRow("nothing comes back")
        << "silent" << QByteArray("HOST: Cannot reach the robot at HOST: nothing came back within 3 s");
}

void CliLive::wifiUnreachable() {
    QFETCH(QString, host);
    QFETCH(QByteArray, err);
    VirtualRobot tcp;
    if (host == "refused") {
        // A loopback port nobody listens on refuses at once.
        {
            // Started only to learn a port number. The inner block ends the robot, so by the time
            // the tool connects nothing listens there any more, and host keeps the address.
            VirtualRobot gone;
            QVERIFY(gone.start(VirtualRobot::Network));
            host = address(gone);
        }
    } else {
        QVERIFY(tcp.start(VirtualRobot::Network, {"--silent"}));
        host = address(tcp);
    }
    const CliResult r = runCli({"--wifi", host, "--json", "battery"});
    // A refused connection and one on which nothing arrives end with the same status and the same
    // JSON error; only the sentence tells them apart.
    QCOMPARE(r.status, kConnectFailed);
    // replace() fills in every HOST, which the second row has twice: at the head of the line and
    // within the sentence.
    QCOMPARE(r.err, "vantorik-cli: " + err.replace("HOST", host.toUtf8()) + "\n");
    QCOMPARE(QJsonDocument::fromJson(r.out).object().value("error").toString(),
             QStringLiteral("connect-failed"));
}

QTEST_GUILESS_MAIN(CliLive)
#include "test_clilive.moc"
