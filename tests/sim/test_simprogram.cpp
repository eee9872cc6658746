// The virtual robot program itself: its pseudo-terminal, TCP and UDP sides, its files, and the
// fault switches that other tests drive from its standard input.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>
#include <cerrno>
#include <functional>
#include <memory>

#include "sim/simoptions.h"
#include "sim/simrobot.h"
#include "virtualrobot.h"

namespace {

constexpr int kTimeoutMs = 5000;

QByteArray positionsAnswer() {
    QByteArray text = "M";
    for (int id = 1; id <= 18; ++id) {
        text += '|' + QByteArray::number(id) + "|1500";
    }
    return text + '&';
}

const QByteArray kOffsetsAnswer = "G|3|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0&";

// One running vantorik-sim with only the sides asked for, its network side on loopback.
std::unique_ptr<VirtualRobot> startSim(VirtualRobot::Sides sides, const QStringList& extra = {}) {
    auto sim = std::make_unique<VirtualRobot>();
    if (!sim->start(sides, extra)) {
        qWarning().noquote() << sim->error();
        return nullptr;
    }
    return sim;
}

const VirtualRobot::Sides kBothSides = VirtualRobot::Serial | VirtualRobot::Network;

// Sends a command and waits until the program has acted on it.
bool commandAndWait(VirtualRobot& sim, const QString& line) {
    sim.command(line);
    return sim.sync();
}

// The app's side of the cable, with nothing but POSIX calls and no terminal settings of its own,
// so that the robot's raw mode is what lets the bytes through unchanged.
class PtyEnd {
public:
    explicit PtyEnd(const QString& path) {
        fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
    ~PtyEnd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    bool isOpen() const { return fd >= 0; }

    bool write(const QByteArray& bytes) {
        return ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    }

    // Reads until `done` holds for what has arrived, or the time-out.
    QByteArray readUntil(const std::function<bool(const QByteArray&)>& done, int timeoutMs = kTimeoutMs) {
        QByteArray got;
        QElapsedTimer timer;
        timer.start();
        while (!done(got) && timer.elapsed() < timeoutMs) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) {
                continue;
            }
            char buffer[1024];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                got.append(buffer, static_cast<int>(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                hungUp = true;
                break;
            }
        }
        return got;
    }
    QByteArray readUntilContains(const QByteArray& wanted) {
        return readUntil([&](const QByteArray& got) { return got.contains(wanted); });
    }

    bool hungUp = false;

private:
    int fd = -1;
};

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray readTcpUntilContains(QTcpSocket& socket, const QByteArray& wanted, QByteArray* got) {
    QElapsedTimer timer;
    timer.start();
    while (!got->contains(wanted) && timer.elapsed() < kTimeoutMs) {
        socket.waitForReadyRead(50);
        *got += socket.readAll();
    }
    return *got;
}

}  // namespace

class TestSimProgram : public QObject {
    Q_OBJECT
private slots:
    void serialAnswersAndRecordsWire();
    void tcpReportsBatteryAndAnswers();
    void udpAnswersDiscovery();
    void playsDownloadedGroup();
    void faultSwitches();
    void closeTcpEndsConnection();
    void vanishRemovesDevice();
    void endsCleanly_data();
    void endsCleanly();
    void rejectsBadOptions_data();
    void rejectsBadOptions();
    void unescapesSayText_data();
    void unescapesSayText();
};

void TestSimProgram::serialAnswersAndRecordsWire() {
    QTemporaryDir dir;
    const QString log = dir.filePath("robot.log");
    auto sim = startSim(kBothSides, {"--battery-interval", "0", "--log", log});
    QVERIFY(sim);
    PtyEnd pty(sim->ptyPath());
    QVERIFY(pty.isOpen());

    // Line ends and a stray byte must reach the robot exactly as sent, and be ignored there.
    const QByteArray sent("C|0|25|0&x\r\n\xff&M&");
    QVERIFY(pty.write(sent));
    const QByteArray got = pty.readUntilContains("&");
    QCOMPARE(got, positionsAnswer());
    QTRY_COMPARE_WITH_TIMEOUT(sim->wire(), sent, kTimeoutMs);

    const QList<QByteArray> lines = readFile(log).split('\n');
    QCOMPARE(lines.size(), 4);  // three messages and the empty text after the last line end
    QVERIFY(lines[0].endsWith(" serial C|0|25|0"));
    QVERIFY(lines[1].contains(" serial x\\x0d\\x0a\\xff  [ignored: "));
    QVERIFY(lines[2].endsWith(" serial M"));

    // The app may close and reopen the port; the device lives on.
    {
        PtyEnd again(sim->ptyPath());
        QVERIFY(again.write("G|3&"));
        QCOMPARE(again.readUntilContains("&"), kOffsetsAnswer);
    }
    PtyEnd third(sim->ptyPath());
    QVERIFY(third.write("M&"));
    QCOMPARE(third.readUntilContains("&"), positionsAnswer());
}

void TestSimProgram::tcpReportsBatteryAndAnswers() {
    auto sim = startSim(kBothSides, {"--battery-interval", "50", "--battery-mv", "7350"});
    QVERIFY(sim);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, sim->tcpPort());
    QVERIFY(socket.waitForConnected(kTimeoutMs));
    QByteArray got;
    readTcpUntilContains(socket, "A|7350&", &got);
    QVERIFY2(got.startsWith("A|7350&"), got.constData());

    socket.write("G|");
    socket.flush();
    socket.write("3&");
    readTcpUntilContains(socket, kOffsetsAnswer, &got);
    QVERIFY(got.contains(kOffsetsAnswer));
    QTRY_COMPARE_WITH_TIMEOUT(sim->tcpWire(), QByteArray("G|3&"), kTimeoutMs);

    // The battery level follows the command, on every link.
    QVERIFY(commandAndWait(*sim, "battery 6900"));
    got.clear();
    readTcpUntilContains(socket, "A|6900&", &got);
    QVERIFY(got.contains("A|6900&"));
}

void TestSimProgram::udpAnswersDiscovery() {
    auto sim = startSim(VirtualRobot::Network);
    QVERIFY(sim);
    QUdpSocket udp;
    QVERIFY(udp.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // Anything but the request is not answered; the request is, to its sender's port.
    udp.writeDatagram("HELLO", QHostAddress::LocalHost, sim->udpPort());
    udp.writeDatagram("QUOLT_NET_DISCOVER", QHostAddress::LocalHost, sim->udpPort());
    QTRY_VERIFY_WITH_TIMEOUT(udp.hasPendingDatagrams(), kTimeoutMs);
    const QNetworkDatagram answer = udp.receiveDatagram();
    QCOMPARE(answer.data(), QByteArray("VANTORIK:A1B2C3D4"));
    QCOMPARE(answer.senderPort(), int(sim->udpPort()));
    QVERIFY(!udp.hasPendingDatagrams());
}

void TestSimProgram::playsDownloadedGroup() {
    auto sim = startSim(VirtualRobot::Serial, {"--battery-interval", "0"});
    QVERIFY(sim);
    PtyEnd pty(sim->ptyPath());
    QVERIFY(pty.isOpen());
    QByteArray download = "K|3|0|2|1|18|60|0";
    for (int id = 1; id <= 18; ++id) {
        download += '|' + QByteArray::number(id) + "|220|5";
    }
    QByteArray second = download;
    second.replace("K|3|0|2|1|", "K|3|0|2|2|");
    QVERIFY(pty.write(download + '&' + second + '&'));
    QCOMPARE(pty.readUntilContains("K|3&K|3&"), QByteArray("K|3&K|3&"));

    QVERIFY(pty.write("K|1|0&"));
    QCOMPARE(pty.readUntilContains("$$>end<$$"), QByteArray("$$>1<$$$$>2<$$$$>end<$$"));

    // Stopped after the first marker, the run says no more.
    QVERIFY(pty.write("K|1|0&"));
    QCOMPARE(pty.readUntilContains("$$>1<$$"), QByteArray("$$>1<$$"));
    QVERIFY(pty.write("K|2&M&"));
    QCOMPARE(pty.readUntilContains("&"), positionsAnswer());
    // The second marker would have come 60 ms after the first.
    QCOMPARE(pty.readUntil([](const QByteArray& got) { return !got.isEmpty(); }, 200), QByteArray());
}

void TestSimProgram::faultSwitches() {
    auto sim = startSim(VirtualRobot::Serial, {"--battery-interval", "0"});
    QVERIFY(sim);
    PtyEnd pty(sim->ptyPath());
    QVERIFY(pty.isOpen());

    // Garbled: an answer arrives, but it is not valid UTF-8 and holds no expected text.
    QVERIFY(commandAndWait(*sim, "garble on"));
    QVERIFY(pty.write("M&"));
    QByteArray got = pty.readUntilContains("&");
    QVERIFY(got.startsWith("\xC0\xFF"));
    QVERIFY(!got.contains("M|"));
    QVERIFY(commandAndWait(*sim, "garble off"));

    // Silent: the message is taken (it is on the wire) but not answered; the next one, after
    // silence ends, is the first to be answered.
    QVERIFY(commandAndWait(*sim, "silent on"));
    QVERIFY(pty.write("M&"));
    QTRY_VERIFY_WITH_TIMEOUT(sim->wire().endsWith("M&M&"), kTimeoutMs);
    QVERIFY(commandAndWait(*sim, "silent off"));
    QVERIFY(pty.write("G|3&"));
    QCOMPARE(pty.readUntilContains("&"), kOffsetsAnswer);

    // Slow: the answer waits.
    QVERIFY(commandAndWait(*sim, "slow 300"));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(pty.write("G|2&"));
    QCOMPARE(pty.readUntilContains("&"), QByteArray("G|2|1&"));
    QVERIFY2(timer.elapsed() >= 290, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(commandAndWait(*sim, "slow 0"));

    QVERIFY(commandAndWait(*sim, "store-fail on"));
    QVERIFY(pty.write("G|2&"));
    QCOMPARE(pty.readUntilContains("&"), QByteArray("G|2|0&"));

    // Not reading: the robot takes nothing more, so the line fills and a writer is refused; reading
    // again, it takes everything that waited.
    QVERIFY(commandAndWait(*sim, "stop-reading-serial on"));
    const int before = sim->wire().size();
    const QByteArray chunk = QByteArray("C|0|0|0&").repeated(512);
    int filled = 0;
    for (int i = 0; i < 1000 && pty.write(chunk); ++i) filled += chunk.size();
    QVERIFY2(filled < 1000 * chunk.size(), "the line never filled");
    QVERIFY(sim->sync());
    QCOMPARE(sim->wire().size(), before);
    QVERIFY(commandAndWait(*sim, "stop-reading-serial off"));
    QTRY_VERIFY_WITH_TIMEOUT(sim->wire().size() >= before + filled, kTimeoutMs);
    QVERIFY(sim->wire().mid(before).startsWith(chunk));

    // Say sends its text raw, escapes turned into bytes, no terminator added.
    QVERIFY(commandAndWait(*sim, "say K&A|7400&\\xff"));
    QCOMPARE(pty.readUntil([](const QByteArray& g) { return g.endsWith('\xff'); }),
             QByteArray("K&A|7400&\xff"));

    // An unknown command changes nothing and the program goes on.
    QVERIFY(commandAndWait(*sim, "explode now"));
    QVERIFY(pty.write("M&"));
    QCOMPARE(pty.readUntilContains("&"), positionsAnswer());
}

void TestSimProgram::closeTcpEndsConnection() {
    auto sim = startSim(VirtualRobot::Network, {"--battery-interval", "0"});
    QVERIFY(sim);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, sim->tcpPort());
    QVERIFY(socket.waitForConnected(kTimeoutMs));
    socket.write("M&");
    QByteArray got;
    readTcpUntilContains(socket, "&", &got);  // the robot has taken the connection
    QCOMPARE(got, positionsAnswer());
    sim->command("close-tcp");
    QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(kTimeoutMs));

    // The server still takes new connections.
    QTcpSocket again;
    again.connectToHost(QHostAddress::LocalHost, sim->tcpPort());
    QVERIFY(again.waitForConnected(kTimeoutMs));
    again.write("G|3&");
    got.clear();
    readTcpUntilContains(again, "&", &got);
    QCOMPARE(got, kOffsetsAnswer);
}

void TestSimProgram::vanishRemovesDevice() {
    auto sim = startSim(kBothSides, {"--battery-interval", "0"});
    QVERIFY(sim);
    QVERIFY(QFileInfo::exists(sim->ptyPath()));
    PtyEnd pty(sim->ptyPath());
    QVERIFY(pty.isOpen());
    sim->command("vanish");
    QVERIFY(sim->process().waitForFinished(kTimeoutMs));
    QCOMPARE(sim->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim->process().exitCode(), 0);
    // The path is gone even while the app still holds the port open, and its reads fail.
    QVERIFY(!QFileInfo::exists(sim->ptyPath()));
    pty.readUntil([](const QByteArray&) { return false; }, 1000);
    QVERIFY(pty.hungUp);
}

void TestSimProgram::endsCleanly_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("quit") << "quit";
    QTest::newRow("SIGTERM") << "term";
    QTest::newRow("end of input with --exit-on-eof") << "eof";
}

void TestSimProgram::endsCleanly() {
    QFETCH(QString, how);
    auto sim = startSim(kBothSides, how == "eof" ? QStringList{"--exit-on-eof"} : QStringList{});
    QVERIFY(sim);
    if (how == "quit") {
        sim->command("quit");
    } else if (how == "term") {
        sim->process().terminate();
    } else {
        sim->process().closeWriteChannel();
    }
    QVERIFY(sim->process().waitForFinished(kTimeoutMs));
    QCOMPARE(sim->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim->process().exitCode(), 0);
    QVERIFY(!QFileInfo::exists(sim->ptyPath()));
}

void TestSimProgram::rejectsBadOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("valid");
    QTest::newRow("defaults") << QStringList{} << true;
    QTest::newRow("all set")
        << QStringList{"--tcp-port",         "0", "--udp-port", "65535", "--bind",  "127.0.0.1",
                       "--battery-interval", "0", "--slow",     "20",    "--silent"}
        << true;
    QTest::newRow("port not a number") << QStringList{"--tcp-port", "abc"} << false;
    QTest::newRow("port too big") << QStringList{"--udp-port", "65536"} << false;
    QTest::newRow("negative interval") << QStringList{"--battery-interval", "-1"} << false;
    QTest::newRow("bind not an address") << QStringList{"--bind", "localhost"} << false;
    QTest::newRow("bind IPv6") << QStringList{"--bind", "::1"} << false;
    QTest::newRow("unknown option") << QStringList{"--fly"} << false;
    QTest::newRow("stray argument") << QStringList{"robot"} << false;
}

void TestSimProgram::rejectsBadOptions() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, valid);
    SimOptions options;
    QString error;
    QCOMPARE(options.parse(QStringList{"vantorik-sim"} + arguments, &error), valid);
    QCOMPARE(error.isEmpty(), valid);
}

void TestSimProgram::unescapesSayText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << "A|7400&" << QByteArray("A|7400&");
    QTest::newRow("hex") << "\\xff\\x00M" << QByteArray("\xff\x00M", 3);
    QTest::newRow("line ends") << "a\\r\\n" << QByteArray("a\r\n");
    QTest::newRow("backslash") << "\\\\x41" << QByteArray("\\x41");
    QTest::newRow("bad hex kept") << "\\xzz" << QByteArray("\\xzz");
    QTest::newRow("trailing backslash") << "end\\" << QByteArray("end\\");
    QTest::newRow("utf-8") << QString::fromUtf8("电") << QByteArray("\xe7\x94\xb5");
}

void TestSimProgram::unescapesSayText() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(SimRobot::unescape(text), bytes);
}

QTEST_GUILESS_MAIN(TestSimProgram)
#include "test_simprogram.moc"
