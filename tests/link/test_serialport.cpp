// The serial port against a pseudo-terminal made here: the test plays the robot on the master side.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "heldterminal.h"
#include "link/protocol.h"
#include "link/serialport.h"
#include "pseudoterminal.h"
#include "testtime.h"

namespace {

// A pseudo-terminal pair with the robot's side of the conversation. Its line settings are left
// as opened, so that the port's own settings can be read back from the slave.
struct Pty : PseudoTerminal {
    bool writeAll(const QByteArray& bytes) const {
        int done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master(), bytes.constData() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<int>(n);
            } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                pollfd pfd{master(), POLLOUT, 0};
                if (::poll(&pfd, 1, 5000) <= 0) return false;
            } else {
                return false;
            }
        }
        return true;
    }

    // What the port wrote, until `count` bytes have come or the deadline passes.
    QByteArray read(int count, int timeoutMs = 5000) const {
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        char buf[4096];
        while (out.size() < count && timer.elapsed() < timeoutMs) {
            pollfd pfd{master(), POLLIN, 0};
            if (::poll(&pfd, 1, 50) <= 0) continue;
            const ssize_t n = ::read(master(), buf, sizeof buf);
            if (n > 0) out.append(buf, static_cast<int>(n));
        }
        return out;
    }
};

// The port opened on the robot's end of a fresh pseudo-terminal.
bool openOn(const Pty& pty, SerialPort& port) {
    if (!pty.isOpen()) return false;
    port.setPortName(pty.slavePath());
    return port.open();
}

// Polls until `count` bytes have come or the deadline passes; a chunk may arrive over several polls.
QByteArray pollFor(SerialPort& port, int count, int timeoutMs = 5000) {
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    while (out.size() < count && timer.elapsed() < timeoutMs) {
        bool ok = false;
        out += port.poll(&ok);
        if (!ok) break;
    }
    return out;
}

QByteArray everyByteValue() {
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
    return all;
}

QString strerrorText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Fills the line from the test's own descriptor of the port's device until it takes no more, as a
// robot that reads slower than it is written to leaves it; returns how many bytes went in. The
// kernel makes some room again shortly after a pseudo-terminal refuses (it moves its buffers on in
// the background), so this fills until the line has stayed full for a while.
int fillLine(const Pty& pty) {
    const int flags = ::fcntl(pty.slave(), F_GETFL);
    ::fcntl(pty.slave(), F_SETFL, flags | O_NONBLOCK);
    const QByteArray chunk(4096, 'f');
    int total = 0;
    for (;;) {
        const ssize_t n = ::write(pty.slave(), chunk.constData(), chunk.size());
        if (n > 0) {
            total += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        pollfd pfd{pty.slave(), POLLOUT, 0};
        if (::poll(&pfd, 1, 100) == 0) break;
    }
    ::fcntl(pty.slave(), F_SETFL, flags);
    return total;
}

// A thread that plays the editor's task thread; whatever happens to the test, `release` lets it end
// (it closes the port) before it is joined.
class TaskThread {
public:
    TaskThread(SerialPort& port, std::function<void()> body) : port_(port), thread_(std::move(body)) {}
    ~TaskThread() { join(); }
    void join() {
        if (!thread_.joinable()) return;
        if (!done_) port_.close();
        thread_.join();
    }
    void joinWhenDone() {
        done_ = true;
        thread_.join();
    }

private:
    SerialPort& port_;
    std::thread thread_;
    bool done_ = false;
};

// A live servo move as the editor sends it, numbered so that order and loss show.
QByteArray liveMove(int i) { return protocol::frame(protocol::moveServoCmd(1 + i % 18, 500 + i % 2000, 0)); }

}  // namespace

class TestSerialPort : public QObject {
    Q_OBJECT

private slots:
    void opensWithRawLineSettings();
    void writeSendsExactBytes();
    void pollReturnsWhatTheRobotSent();
    void silentLinePollWaitsTheReadTimeout();
    void streamingDeviceCannotHoldOnePollForever();
    void vanishedDeviceFailsPromptlyAndNeverSpins();
    void closedPortRefusesAtOnce();
    void openFailures_data();
    void openFailures();
    void portHeldByAnotherProgramIsBusy();
    void secondPortObjectIsBusyUntilFirstCloses();
    void concurrentWritersNeverInterleave();
    void closeWhilePollingIsSafe();
    void writeGivesUpWhenNobodyReads();
    void postedMessagesWaitOnAFullLineInOrder();
    void closeOnAFullLineEndsPromptlyAndLeavesNothingBehind();
    void vanishedDeviceReleasesTheWaitingWriters();
    void readerClaimsCount();
    void receiveWaitsForBytesAndWakes();
    void receiveAfterAFailedDeviceWaitsForTheClose();
    void claimMadeWhileReceivingLeavesTheAnswerToTheClaimant();
    void readSomeTakesWhatHasComeWithoutWaitingForSilence();
    void failedDescriptorIsReportedOnce_data();
    void failedDescriptorIsReportedOnce();
    void cutMessageIsEndedBeforeTheNextOne_data();
    void cutMessageIsEndedBeforeTheNextOne();
    void portCostsOneDescriptorUntilSomeoneWaits();
    void portWorksWhenTheSystemRefusesWakeUpDescriptors();
    void closeGivesTheLineItsSettingsBack();
    void portHeldExclusivelyIsBusyEvenForRoot();
};

void TestSerialPort::opensWithRawLineSettings() {
    Pty pty;
    QVERIFY(pty.isOpen());
    SerialPort port;
    port.setPortName(pty.slavePath());
    QCOMPARE(port.portName(), pty.slavePath());
    // A pseudo-terminal has no modem lines; that must not count as a failure.
    QVERIFY(port.setDtr(false));
    QVERIFY(port.setRts(false));
    QString error;
    QVERIFY2(port.open(&error), qPrintable(error));
    QVERIFY(port.isOpen());
    QVERIFY(port.setDtr(false));
    QVERIFY(port.setRts(false));

    termios tio{};
    QCOMPARE(::tcgetattr(pty.slave(), &tio), 0);
    QCOMPARE(::cfgetospeed(&tio), speed_t(B115200));
    QCOMPARE(::cfgetispeed(&tio), speed_t(B115200));
    QCOMPARE(tio.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(tio.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), tcflag_t(0));
    QCOMPARE(tio.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));
    QCOMPARE(tio.c_oflag & OPOST, tcflag_t(0));

    port.close();
    QVERIFY(!port.isOpen());
    port.close();  // harmless a second time
    QVERIFY(!port.isOpen());
}

void TestSerialPort::writeSendsExactBytes() {
    Pty pty;
    SerialPort port;
    QVERIFY(openOn(pty, port));

    const QByteArray walk = protocol::frame(protocol::walkCmd(0, 25, 0));
    QVERIFY(port.write(walk));
    QVERIFY(port.drain());
    QCOMPARE(pty.read(walk.size()), QByteArray("C|0|25|0&"));

    // Raw output: no byte is translated (a cooked line would turn "\n" into "\r\n").
    QVERIFY(port.write(everyByteValue()));
    QCOMPARE(pty.read(256), everyByteValue());
    QVERIFY(port.write(QByteArray()));
}

void TestSerialPort::pollReturnsWhatTheRobotSent() {
    Pty pty;
    SerialPort port;
    QVERIFY(openOn(pty, port));

    QVERIFY(pty.writeAll("A|7400&"));
    QCOMPARE(pollFor(port, 7), QByteArray("A|7400&"));

    // Raw input: "\r" stays "\r", 0x03 raises no signal, nothing waits for a line end.
    QVERIFY(pty.writeAll(everyByteValue()));
    QCOMPARE(pollFor(port, 256), everyByteValue());
}

void TestSerialPort::silentLinePollWaitsTheReadTimeout() {
    Pty pty;
    SerialPort port;
    QVERIFY(openOn(pty, port));
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    QVERIFY(port.poll(&ok).isEmpty());
    QVERIFY(ok);
    // The receive loop relies on an empty poll having waited, so it must not come back at once.
    QVERIFY2(timer.elapsed() >= SerialPort::kReadTimeoutMs - 1, qPrintable(QString::number(timer.elapsed())));
}

void TestSerialPort::streamingDeviceCannotHoldOnePollForever() {
    Pty pty;
    SerialPort port;
    QVERIFY(openOn(pty, port));

    std::atomic<bool> stop{false};
    std::thread robot([&] {
        const QByteArray chunk(1024, 'x');
        while (!stop) {
            pollfd pfd{pty.master(), POLLOUT, 0};
            if (::poll(&pfd, 1, 20) > 0) (void)::write(pty.master(), chunk.constData(), chunk.size());
        }
    });
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    const QByteArray chunk = port.poll(&ok);
    const qint64 elapsed = timer.elapsed();
    stop = true;
    robot.join();
    QVERIFY(ok);
    QVERIFY(!chunk.isEmpty());
    QVERIFY(chunk.size() <= 64 * 1024);
    QVERIFY2(elapsed < 3000, qPrintable(QString::number(elapsed)));
}

void TestSerialPort::vanishedDeviceFailsPromptlyAndNeverSpins() {
    Pty pty;
    SerialPort port;
    QVERIFY(openOn(pty, port));
    pty.closeMaster();

    QElapsedTimer timer;
    timer.start();
    bool ok = true;
    port.poll(&ok);
    QVERIFY(!ok);
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));

    // A caller that keeps polling gets the failure each time, at once, without the poll looping
    // inside; the bound is loose for a busy machine.
    timer.restart();
    for (int i = 0; i < 100; ++i) {
        ok = true;
        QVERIFY(port.poll(&ok).isEmpty());
        QVERIFY(!ok);
    }
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));

    QVERIFY(!port.write("K|2&"));
    QVERIFY(port.isOpen());  // closing is the watchdog's business
    port.close();
    QVERIFY(!port.isOpen());
}

void TestSerialPort::closedPortRefusesAtOnce() {
    SerialPort port;
    QVERIFY(!port.isOpen());
    QElapsedTimer timer;
    timer.start();
    bool ok = true;
    QVERIFY(port.poll(&ok).isEmpty());
    QVERIFY(!ok);
    QVERIFY(timer.elapsed() < SerialPort::kReadTimeoutMs);
    QVERIFY(!port.write("K|2&"));
    QVERIFY(!port.drain());
    port.close();
    QVERIFY(!port.isOpen());
}

void TestSerialPort::openFailures_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing device") << "missing";
    QTest::newRow("not a terminal") << "regular file";
    QTest::newRow("no name") << "empty";
}

void TestSerialPort::openFailures() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path;
    QString reason;
    if (kind == "missing") {
        path = dir.filePath("ttyGONE0");
        reason = strerrorText(ENOENT);
    } else if (kind == "regular file") {
        path = dir.filePath("plain");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        reason = strerrorText(ENOTTY);
    }
    SerialPort port;
    port.setPortName(path);
    QString error;
    QVERIFY(!port.open(&error));
    QVERIFY(!port.isOpen());
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(!port.open());  // without a place for the text
}

void TestSerialPort::portHeldByAnotherProgramIsBusy() {
    Pty pty;
    QVERIFY(pty.isOpen());
    const int other = ::open(pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    QVERIFY(other >= 0);
    QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);

    SerialPort port;
    port.setPortName(pty.slavePath());
    QString error;
    QVERIFY(!port.open(&error));
    QVERIFY(!port.isOpen());
    QVERIFY2(error.contains(pty.slavePath()), qPrintable(error));
    QVERIFY2(error.contains(strerrorText(EBUSY)), qPrintable(error));

    ::close(other);
    QVERIFY2(port.open(&error), qPrintable(error));
}

void TestSerialPort::secondPortObjectIsBusyUntilFirstCloses() {
    Pty pty;
    QVERIFY(pty.isOpen());
    SerialPort first;
    SerialPort second;
    first.setPortName(pty.slavePath());
    second.setPortName(pty.slavePath());
    QVERIFY(first.open());
    QString error;
    QVERIFY(!second.open(&error));
    QVERIFY2(error.contains(strerrorText(EBUSY)), qPrintable(error));
    // Opening an open port again is refused rather than leaking the first descriptor.
    QVERIFY(!first.open());
    QVERIFY(first.isOpen());

    first.close();
    // The tty stays open through the test's own descriptor; the exclusive flag must not linger.
    QVERIFY2(second.open(&error), qPrintable(error));
}

void TestSerialPort::concurrentWritersNeverInterleave() {
    Pty pty;
    SerialPort port;
    QVERIFY(openOn(pty, port));

    constexpr int kWriters = 2;
    constexpr int kMessages = 300;
    auto message = [](int writer, int i) {
        // Lengths vary so that writes straddle the pseudo-terminal's buffer in many places.
        return QStringLiteral("W%1|%2|").arg(writer).arg(i).toUtf8() +
               QByteArray(50 + (i * 37) % 400, 'a' + writer);
    };
    int total = 0;
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kMessages; ++i) total += message(w, i).size() + 1;

    QByteArray received;
    std::thread robot([&] { received = pty.read(total, 30000); });
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < kMessages; ++i)
                if (!port.write(message(w, i) + '&')) ++failures;
        });
    }
    for (auto& t : writers) t.join();
    robot.join();
    QCOMPARE(failures.load(), 0);
    QCOMPARE(received.size(), total);

    QList<QByteArray> pieces = received.split('&');
    QVERIFY(pieces.takeLast().isEmpty());
    QCOMPARE(pieces.size(), kWriters * kMessages);
    int next[kWriters] = {};
    for (const QByteArray& piece : pieces) {
        const int w = piece.mid(1, 1).toInt();
        QVERIFY(w >= 0 && w < kWriters);
        QCOMPARE(piece, message(w, next[w]));
        ++next[w];
    }
}

void TestSerialPort::closeWhilePollingIsSafe() {
    Pty pty;
    SerialPort port;
    QVERIFY(openOn(pty, port));

    std::atomic<bool> stop{false};
    std::atomic<int> polls{0};
    std::atomic<qint64> longestPoll{0};
    std::thread reader([&] {
        QElapsedTimer timer;
        while (!stop) {
            timer.start();
            bool ok = false;
            port.poll(&ok);
            longestPoll = std::max<qint64>(longestPoll, timer.elapsed());
            ++polls;
            if (!ok) std::this_thread::yield();
        }
    });
    std::thread writer([&] {
        while (!stop) port.write("G|3&");
    });
    std::thread robot([&] {
        char buf[4096];
        while (!stop) {
            pollfd pfd{pty.master(), POLLIN, 0};
            if (::poll(&pfd, 1, 20) > 0) (void)::read(pty.master(), buf, sizeof buf);
        }
    });
    QString firstError;
    for (int round = 0; round < 50 && firstError.isEmpty(); ++round) {
        (void)pty.writeAll("A|7400&");
        const int before = polls;
        port.close();
        QString error;
        if (!port.open(&error)) firstError = error.isEmpty() ? QStringLiteral("no text") : error;
        // Let the reader through before the next close, so that closes and polls really alternate.
        QElapsedTimer wait;
        wait.start();
        while (polls == before && wait.elapsed() < 2000) std::this_thread::yield();
    }
    stop = true;
    reader.join();
    writer.join();
    robot.join();
    QVERIFY2(firstError.isEmpty(), qPrintable(firstError));
    port.close();
    QVERIFY(polls > 0);
    QVERIFY2(longestPoll < 3000, qPrintable(QString::number(longestPoll)));
}

void TestSerialPort::writeGivesUpWhenNobodyReads() {
    Pty pty;
    SerialPort port;
    QVERIFY(openOn(pty, port));
    // The master never reads, so the line fills up; the write must give up instead of holding the
    // lock (and so every other user of the port) for ever.
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!port.write(QByteArray(1 << 20, 'x')));
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    bool ok = false;
    port.poll(&ok);
    QVERIFY(ok);
    port.close();
    QVERIFY(!port.isOpen());
}

void TestSerialPort::postedMessagesWaitOnAFullLineInOrder() {
    Pty pty;
    SerialPort port;
    QVERIFY(openOn(pty, port));
    const int filler = fillLine(pty);
    QVERIFY(filler > 0);

    // The user-interface thread drags a slider while the robot reads nothing: every post returns.
    constexpr int kBefore = 300;
    constexpr int kAfter = 100;
    std::atomic<int> posted{0};
    std::atomic<int> refused{0};
    std::thread ui([&] {
        for (int i = 0; i < kBefore; ++i) (port.post(liveMove(i)) ? posted : refused)++;
    });
    QTRY_COMPARE_WITH_TIMEOUT(posted.load() + refused.load(), kBefore, testtime::scaled(5000));
    ui.join();
    QCOMPARE(refused.load(), 0);
    // The editor's task thread: its download message goes after the moves handed over before it,
    // and the write returns only once the message is on the line.
    const QByteArray request = protocol::frame(QStringLiteral("K|3|1|0|1|0|220|5"));
    std::atomic<int> written{-1};
    TaskThread task(port, [&] { written = port.write(request) ? 1 : 0; });
    QTRY_COMPARE_WITH_TIMEOUT(port.queuedWrites(), kBefore + 1, testtime::scaled(5000));
    for (int i = kBefore; i < kBefore + kAfter; ++i) QVERIFY(port.post(liveMove(i)));
    QCOMPARE(written.load(), -1);

    QByteArray expected(filler, 'f');
    for (int i = 0; i < kBefore; ++i) expected += liveMove(i);
    expected += request;
    for (int i = kBefore; i < kBefore + kAfter; ++i) expected += liveMove(i);
    const QByteArray received = pty.read(expected.size(), testtime::scaled(10000));
    task.joinWhenDone();
    QCOMPARE(written.load(), 1);
    // Whole messages, none lost, none merged, in the order they were handed over.
    QCOMPARE(received.size(), expected.size());
    QVERIFY(received == expected);
    QTRY_COMPARE_WITH_TIMEOUT(port.queuedWrites(), 0, testtime::scaled(5000));
}

void TestSerialPort::closeOnAFullLineEndsPromptlyAndLeavesNothingBehind() {
    Pty pty;
    SerialPort port;
    // Long enough that only the close, not the stall limit, can end the waiting write.
    port.setWriteStallLimit(600000);
    QVERIFY(openOn(pty, port));
    const int filler = fillLine(pty);
    for (int i = 0; i < 200; ++i) QVERIFY(port.post(liveMove(i)));
    std::atomic<int> written{-1};
    TaskThread task(port, [&] { written = port.write("K|2&") ? 1 : 0; });
    QTRY_COMPARE_WITH_TIMEOUT(port.queuedWrites(), 201, testtime::scaled(5000));

    QElapsedTimer timer;
    timer.start();
    port.close();
    const qint64 closeMs = timer.elapsed();
    task.joinWhenDone();
    QVERIFY2(closeMs < testtime::scaled(5000), qPrintable(QString::number(closeMs)));
    QCOMPARE(written.load(), 0);
    QCOMPARE(port.queuedWrites(), 0);
    QVERIFY(!port.post(liveMove(0)));

    // Nothing queued before the close reaches the port opened again.
    QVERIFY(port.open());
    QVERIFY(port.post("after&"));
    const QByteArray received = pty.read(filler + 6, testtime::scaled(10000));
    QCOMPARE(received.size(), filler + 6);
    QCOMPARE(received.mid(filler), QByteArray("after&"));
}

void TestSerialPort::vanishedDeviceReleasesTheWaitingWriters() {
    Pty pty;
    SerialPort port;
    port.setWriteStallLimit(600000);
    QVERIFY(openOn(pty, port));
    fillLine(pty);
    for (int i = 0; i < 50; ++i) QVERIFY(port.post(liveMove(i)));
    std::atomic<int> written{-1};
    TaskThread task(port, [&] { written = port.write("K|2&") ? 1 : 0; });
    QTRY_COMPARE_WITH_TIMEOUT(port.queuedWrites(), 51, testtime::scaled(5000));

    pty.closeMaster();  // the cable is pulled; the port stays open until the watchdog closes it
    QTRY_COMPARE_WITH_TIMEOUT(written.load(), 0, testtime::scaled(5000));
    task.joinWhenDone();
    QCOMPARE(port.queuedWrites(), 0);
    port.close();
}

void TestSerialPort::readerClaimsCount() {
    SerialPort port;
    QVERIFY(!port.readerClaimed());
    port.claimReader();
    port.claimReader();
    port.releaseReader();
    QVERIFY(port.readerClaimed());
    port.releaseReader();
    QVERIFY(!port.readerClaimed());
    // An unbalanced release must not swallow the next claim.
    port.releaseReader();
    port.claimReader();
    QVERIFY(port.readerClaimed());
}

namespace {

// The main window's receive loop in miniature: everything receive() hands back, by kind.
struct Receiver {
    SerialPort& port;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    QByteArray data;
    int wakes = 0;
    int failures = 0;
    std::thread thread;

    explicit Receiver(SerialPort& p) : port(p) {
        thread = std::thread([this] {
            while (!stop) {
                SerialPort::ReceiveEnd end;
                const QByteArray bytes = port.receive(&end);
                std::lock_guard<std::mutex> lock(mutex);
                if (end == SerialPort::ReceiveEnd::Data) data += bytes;
                if (end == SerialPort::ReceiveEnd::Woken) ++wakes;
                if (end == SerialPort::ReceiveEnd::Failed) ++failures;
            }
        });
    }
    ~Receiver() {
        stop = true;
        port.wakeReceiver();
        thread.join();
    }
    QByteArray received() {
        std::lock_guard<std::mutex> lock(mutex);
        return data;
    }
    int woken() {
        std::lock_guard<std::mutex> lock(mutex);
        return wakes;
    }
    int failed() {
        std::lock_guard<std::mutex> lock(mutex);
        return failures;
    }
};

template <typename F>
bool waitFor(F condition, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        std::this_thread::yield();
    }
    return true;
}

// The editor's way to take an answer: readSome() until `size` bytes have come or 5 s have passed.
QByteArray readAnswer(SerialPort& port, int size, bool* ok) {
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    while (out.size() < size && timer.elapsed() < 5000) {
        out += port.readSome(100, ok);
        if (!*ok) break;
    }
    return out;
}

}  // namespace

void TestSerialPort::receiveWaitsForBytesAndWakes() {
    Pty pty;
    SerialPort port;
    Receiver receiver(port);  // on a closed port: it waits for the open
    QVERIFY(openOn(pty, port));

    QVERIFY(pty.writeAll("A|7400&"));
    QVERIFY(waitFor([&] { return receiver.received() == "A|7400&"; }));

    // A wake-up returns once; the loop then waits again.
    port.wakeReceiver();
    QVERIFY(waitFor([&] { return receiver.woken() == 1; }));

    // Others take the read lock from a waiting receive: a poll, a close, an open.
    bool ok = false;
    QVERIFY(port.poll(&ok).isEmpty());
    QVERIFY(ok);
    port.close();
    QVERIFY(pty.writeAll("A|7300&"));  // left on the line while closed
    QVERIFY(openOn(pty, port));
    QVERIFY(pty.writeAll("A|7200&"));
    QVERIFY(waitFor([&] { return receiver.received().endsWith("A|7200&"); }));
    QCOMPARE(receiver.woken(), 1);
    QCOMPARE(receiver.failed(), 0);
}

void TestSerialPort::receiveAfterAFailedDeviceWaitsForTheClose() {
    Pty pty;
    SerialPort port;
    QVERIFY(openOn(pty, port));
    Receiver receiver(port);
    pty.closeMaster();
    QVERIFY(waitFor([&] { return receiver.failed() == 1; }));
    // A wake-up goes round the loop once more: had the failure made receive() fail at once, it
    // would have failed again many times by then.
    port.wakeReceiver();
    QVERIFY(waitFor([&] { return receiver.woken() == 1; }));
    QCOMPARE(receiver.failed(), 1);
    port.close();  // the watchdog's close does not wait behind the receiver
    QVERIFY(!port.isOpen());
}

void TestSerialPort::claimMadeWhileReceivingLeavesTheAnswerToTheClaimant() {
    Pty pty;
    SerialPort port;
    QVERIFY(openOn(pty, port));
    Receiver receiver(port);
    // Each round: the receiver gets a report, so it is back in its wait when the claim comes;
    // after the claim the robot answers, and only the claimant may see the answer.
    for (int round = 0; round < 30; ++round) {
        const QByteArray report = QByteArray("A|") + QByteArray::number(7000 + round) + '&';
        QVERIFY(pty.writeAll(report));
        QVERIFY2(waitFor([&] { return receiver.received().endsWith(report); }), report.constData());
        port.claimReader();
        QVERIFY(port.readerClaimed());
        const QByteArray answer = QByteArray("G|3|") + QByteArray::number(round) + '&';
        QVERIFY(pty.writeAll(answer));
        bool ok = false;
        QCOMPARE(readAnswer(port, answer.size(), &ok), answer);
        QVERIFY(ok);
        port.releaseReader();
        QVERIFY2(!receiver.received().contains(answer), answer.constData());
    }
    // Released, the receiver reads again.
    QVERIFY(pty.writeAll("A|7999&"));
    QVERIFY(waitFor([&] { return receiver.received().endsWith("A|7999&"); }));
}

void TestSerialPort::readSomeTakesWhatHasComeWithoutWaitingForSilence() {
    Pty pty;
    SerialPort port;
    QVERIFY(openOn(pty, port));
    bool ok = false;

    // Two answers together are taken as they come, long before the time-out, and the call after
    // them waits for more: nothing of the 10 ms of silence that ends a poll().
    QVERIFY(pty.writeAll("K|3&A|7400&"));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(readAnswer(port, 11, &ok), QByteArray("K|3&A|7400&"));
    QVERIFY(ok);
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));

    // An unfinished answer is returned as far as it came; silence is nothing.
    QVERIFY(pty.writeAll("G|3|1"));
    QCOMPARE(readAnswer(port, 5, &ok), QByteArray("G|3|1"));
    QVERIFY(ok);
    QCOMPARE(port.readSome(20, &ok), QByteArray());
    QVERIFY(ok);

    pty.closeMaster();
    port.readSome(1000, &ok);
    QVERIFY(!ok);
    port.close();
    QCOMPARE(port.readSome(1000, &ok), QByteArray());
    QVERIFY(!ok);
}

namespace {

// Everything the robot's end can read, until the line has been quiet for a moment.
QByteArray drainMaster(const Pty& pty) {
    QByteArray out;
    char buf[65536];
    for (;;) {
        pollfd pfd{pty.master(), POLLIN, 0};
        if (::poll(&pfd, 1, 200) <= 0) return out;
        const ssize_t n = ::read(pty.master(), buf, sizeof buf);
        if (n <= 0) return out;
        out.append(buf, static_cast<int>(n));
    }
}

int waitingAtMaster(const Pty& pty) {
    int count = 0;
    return ::ioctl(pty.master(), FIONREAD, &count) == 0 ? count : 0;
}

}  // namespace

// However the hang-up is met (the receive loop, the editor's reads, a write, a drain, the
// watchdog's look), the device is marked failed, the listener hears of it once, and the port stays
// open for its owner to close; closing clears the mark.
void TestSerialPort::failedDescriptorIsReportedOnce_data() {
    QTest::addColumn<QString>("how");
    for (const char* how : {"receive", "poll", "readSome", "write", "post", "drain", "look"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

void TestSerialPort::failedDescriptorIsReportedOnce() {
    QFETCH(QString, how);
    Pty pty;
    SerialPort port;
    std::atomic<int> told{0};
    port.setFailureListener([&] { ++told; });
    QVERIFY(openOn(pty, port));
    QVERIFY(!port.lookForHangUp());  // a healthy line shows nothing
    QVERIFY(!port.deviceFailed());
    pty.closeMaster();

    bool ok = true;
    if (how == "receive") {
        Receiver receiver(port);
        QVERIFY(waitFor([&] { return receiver.failed() == 1; }));
    } else if (how == "poll") {
        port.poll(&ok);
        QVERIFY(!ok);
    } else if (how == "readSome") {
        port.readSome(1000, &ok);
        QVERIFY(!ok);
    } else if (how == "write") {
        QVERIFY(!port.write("C|0|0|0&"));
    } else if (how == "post") {
        QVERIFY(port.post("C|0|0|0&"));
        // The listener hears of it just after the mark is set, on the queue's thread.
        QVERIFY(waitFor([&] { return told.load() > 0; }));
    } else if (how == "drain") {
        QVERIFY(!port.drain());
    } else {
        QVERIFY(port.lookForHangUp());
    }
    QVERIFY(port.deviceFailed());
    QVERIFY(port.isOpen());
    QCOMPARE(told.load(), 1);
    // Met again, it is the same failure.
    QVERIFY(!port.write("C|0|0|0&"));
    QVERIFY(port.lookForHangUp());
    QCOMPARE(told.load(), 1);

    port.close();
    QVERIFY(!port.deviceFailed());
    QVERIFY(!port.lookForHangUp());
}

// A message that went out in part, because the robot stopped reading (the stall limit) or because a
// close gave up on it, must not swallow the start of the next one: the next write on that line
// begins with a lone terminator, and the cut write reported failure.
void TestSerialPort::cutMessageIsEndedBeforeTheNextOne_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("sameLine");  // the port is opened again on the line that was cut
    QTest::newRow("stall limit") << "stall" << true;
    QTest::newRow("close's grace, same line again") << "close" << true;
    QTest::newRow("close's grace, another line") << "close" << false;
}

void TestSerialPort::cutMessageIsEndedBeforeTheNextOne() {
    QFETCH(QString, how);
    QFETCH(bool, sameLine);
    Pty pty;
    SerialPort port;
    // Far more than the line holds, so that it is certainly cut.
    const QByteArray big = QByteArray("L|") + QByteArray(1 << 20, '7') + '&';
    const QByteArray stop = protocol::frame(protocol::walkCmd(0, 0, 0));
    port.setWriteStallLimit(how == "stall" ? 300 : 600000);
    QVERIFY(openOn(pty, port));
    QVERIFY(!port.owesTerminator());

    if (how == "stall") {
        QVERIFY(!port.write(big));
    } else {
        std::atomic<int> written{-1};
        TaskThread task(port, [&] { written = port.write(big) ? 1 : 0; });
        QTRY_VERIFY_WITH_TIMEOUT(waitingAtMaster(pty) > 0, testtime::scaled(5000));
        port.close();
        task.joinWhenDone();
        QCOMPARE(written.load(), 0);
    }
    QVERIFY(port.owesTerminator());
    // The robot reads the first part, and nothing ended it.
    const QByteArray fragment = drainMaster(pty);
    QVERIFY(fragment.size() > 2);
    QVERIFY(fragment.size() < big.size());
    QVERIFY(big.startsWith(fragment));

    Pty other;
    if (how == "close") {
        if (sameLine) {
            QVERIFY(port.open());
        } else {
            QVERIFY(openOn(other, port));
            QVERIFY(!port.owesTerminator());
        }
    }
    QVERIFY(port.write(stop));
    QVERIFY(!port.owesTerminator());
    if (sameLine) {
        QCOMPARE(drainMaster(pty), QByteArray("&") + stop);
    } else {
        QCOMPARE(drainMaster(other), stop);
        QCOMPARE(drainMaster(pty), QByteArray());
    }
    // Settled: the next message goes out as it is.
    QVERIFY(port.write(stop));
    QCOMPARE(drainMaster(sameLine ? pty : other), stop);
}

namespace {

int openDescriptors() {
    // Less the one that lists them.
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size() -
           1;
}

// Every descriptor the process may still open is taken, but `spare`, until the object ends; the
// soft limit is put back then.
class DescriptorsTaken {
public:
    explicit DescriptorsTaken(int spare) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit low = saved_;
        low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 4096);
        ok_ = ::setrlimit(RLIMIT_NOFILE, &low) == 0;
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0) break;
            taken_.push_back(fd);
        }
        ok_ = ok_ && errno == EMFILE && static_cast<int>(taken_.size()) >= spare;
        for (int i = 0; i < spare && !taken_.empty(); ++i) {
            ::close(taken_.back());
            taken_.pop_back();
        }
    }
    ~DescriptorsTaken() {
        for (int fd : taken_) ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    std::vector<int> taken_;
    bool ok_ = false;
};

}  // namespace

// The tool opens hundreds of ports at once: one that is only written, polled and drained costs its
// device's descriptor alone. The receive loop's wake-up is made by the first receive(), the wake-up
// of a write that waits for room by the first such wait.
void TestSerialPort::portCostsOneDescriptorUntilSomeoneWaits() {
    Pty pty;
    const int before = openDescriptors();
    {
        SerialPort port;
        QCOMPARE(openDescriptors(), before);
        QVERIFY(openOn(pty, port));
        QVERIFY(port.write("M&"));
        QVERIFY(port.post("C|0|0|0&"));
        QVERIFY(port.drain());
        bool ok = false;
        port.poll(&ok);
        port.readSome(10, &ok);
        QVERIFY(ok);
        QCOMPARE(openDescriptors(), before + 1);
        {
            Receiver receiver(port);
            QVERIFY(pty.writeAll("A|7400&"));
            QVERIFY(waitFor([&] { return receiver.received() == "A|7400&"; }));
        }
        QCOMPARE(openDescriptors(), before + 2);
        port.close();
        QCOMPARE(openDescriptors(), before + 1);
    }
    QCOMPARE(openDescriptors(), before);
}

// Out of descriptors but the device's own, the port still receives, wakes and closes promptly
// behind a write that waits for room: without a wake-up descriptor the waits look every few
// milliseconds instead.
void TestSerialPort::portWorksWhenTheSystemRefusesWakeUpDescriptors() {
    Pty pty;
    SerialPort port;
    port.setWriteStallLimit(600000);
    const int filler = fillLine(pty);
    QVERIFY(filler > 0);
    {
        DescriptorsTaken full(1);
        QVERIFY(full.ok());
        QVERIFY(openOn(pty, port));
        QCOMPARE(::eventfd(0, EFD_CLOEXEC), -1);  // nothing left for a wake-up
        Receiver receiver(port);
        QVERIFY(pty.writeAll("A|7400&"));
        QVERIFY(waitFor([&] { return receiver.received() == "A|7400&"; }));
        port.wakeReceiver();
        QVERIFY(waitFor([&] { return receiver.woken() == 1; }));

        std::atomic<int> written{-1};
        TaskThread task(port, [&] { written = port.write(QByteArray(1 << 16, 'x')) ? 1 : 0; });
        QTRY_COMPARE_WITH_TIMEOUT(port.queuedWrites(), 1, testtime::scaled(5000));
        QElapsedTimer timer;
        timer.start();
        port.close();
        task.joinWhenDone();
        QCOMPARE(written.load(), 0);
        QVERIFY2(timer.elapsed() < testtime::scaled(5000), qPrintable(QString::number(timer.elapsed())));
    }
}

// A serial terminal had the line at 9600 baud in canonical mode: after the port was open (raw at
// 115200) and closed, the line is as it was.
void TestSerialPort::closeGivesTheLineItsSettingsBack() {
    Pty pty;
    QVERIFY(pty.isOpen());
    HeldTerminal other(pty.slavePath(), HeldTerminal::Open);
    QVERIFY(other.ok());
    const LineSettings before = lineSettings(pty.slave());
    SerialPort port;
    QVERIFY(openOn(pty, port));
    QCOMPARE(lineSettings(pty.slave()).out, speed_t(B115200));
    port.close();
    QVERIFY(lineSettings(pty.slave()) == before);
}

// The exclusive flag keeps other accounts out of a terminal at open, but lets root in: it is asked
// for, so that root too leaves such a port alone, and the port is not changed.
void TestSerialPort::portHeldExclusivelyIsBusyEvenForRoot() {
    Pty pty;
    QVERIFY(pty.isOpen());
    HeldTerminal other(pty.slavePath(), HeldTerminal::Exclusive);
    QVERIFY(other.ok());
    const LineSettings before = lineSettings(pty.slave());
    SerialPort port;
    port.setPortName(pty.slavePath());
    QString error;
    int code = 0;
    QVERIFY(!port.open(&error, &code));
    QCOMPARE(code, EBUSY);
    QVERIFY2(error.contains(strerrorText(EBUSY)), qPrintable(error));
    QVERIFY(lineSettings(pty.slave()) == before);
}

QTEST_APPLESS_MAIN(TestSerialPort)
#include "test_serialport.moc"
