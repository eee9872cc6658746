/*
 * Ties the virtual robot's model to the outside world: bytes from the pseudo-terminal or a TCP
 * socket go through receiveSerial or receiveTcp into the model, and handleMessages logs each
 * message and sends its answer back on the link it came from. Answers and progress markers pass
 * through sendAnswer, where the silent, garble and slow faults act, then deliver picks the link.
 * With pacing on, serial bytes wait in rxLine and txLine until pumpLine finds them due. Commands
 * on standard input change the faults while it runs. Everything runs on the event loop and is
 * driven by notifiers and timers; finish() ends it once.
 */
#include "sim/simrobot.h"

#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QNetworkDatagram>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "sim/ptydevice.h"

namespace {

constexpr char kDiscoveryRequest[] = "QUOLT_NET_DISCOVER";

// At file scope because a signal handler gets no object to work on. The handler writes to end 1;
// end 0 wakes the event loop, where Qt calls are allowed again.
int terminationPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    // The handler can interrupt code between a failed system call and its look at errno, so the
    // value is put back before returning.
    const int saved = errno;
    const char byte = 1;
    // Nothing to do if the pipe is full: one pending byte already ends the program.
    [[maybe_unused]] const ssize_t n = ::write(terminationPipe[1], &byte, 1);
    errno = saved;
}

void printLine(const QString& line) {
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    // Standard output to a pipe is buffered in blocks; without the flush a program waiting for the
    // "pty: " or "tcp: " line would not see it in time.
    std::fflush(stdout);
}

void printError(const QString& line) {
    std::fputs(("vantorik-sim: " + line).toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// One message per log line, whatever bytes it holds.
QString printable(const QByteArray& bytes) {
    QString text;
    for (const char c : bytes) {
        // Without the cast a byte such as 0xFF could be negative and print with many more digits
        // than two. The backslash is escaped too, as \x5c, so the text reads back in one way only:
        // unescape() knows the same notation, and a logged message can be sent with "say" once its
        // "&" is added.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '\\') {
            text += QLatin1Char(c);
        } else {
            text += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        }
    }
    return text;
}

bool openAppend(QFile& file, const QString& path, QString* error) {
    // No path means no file is wanted, which counts as success. The file stays closed, and the
    // writers check isOpen() before they use it.
    if (path.isEmpty()) {
        return true;
    }
    file.setFileName(path);
    // Unbuffered, so that a test reading the file sees every byte as soon as it has arrived.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// The system's monotonic clock, shared with every other process: a benchmark compares its own
// readings with the ones printed here.
qint64 monotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool readSwitch(const QString& argument, bool* out) {
    if (argument == QLatin1String("on")) {
        *out = true;
        return true;
    }
    if (argument == QLatin1String("off")) {
        *out = false;
        return true;
    }
    // Any other word leaves `out` untouched; in runCommand the condition then fails and the line
    // ends up reported as an unknown command.
    return false;
}

}  // namespace

SimRobot::SimRobot(const SimOptions& options, QObject* parent) : QObject(parent), options(options) {
    clock.start();
    model.setKeepHistory(false);
    // The model holds this fault itself. The silent, slow, garble and paced faults are read from
    // `options` at each use, so a command only has to change the field.
    model.setStoreFails(options.storeFails);
    markerTimer.setSingleShot(true);
    // Qt's default timers may be off by about 5 percent, too much for markers whose times are
    // checked. Single shot, because pumpMarkers sets the next delay from the next due time.
    markerTimer.setTimerType(Qt::PreciseTimer);
    connect(&markerTimer, &QTimer::timeout, this, &SimRobot::pumpMarkers);
    sendTimer.setSingleShot(true);
    sendTimer.setTimerType(Qt::PreciseTimer);
    connect(&sendTimer, &QTimer::timeout, this, &SimRobot::sendQueued);
    connect(&batteryTimer, &QTimer::timeout, this, &SimRobot::sendBattery);
    lineTimer.setSingleShot(true);
    lineTimer.setTimerType(Qt::PreciseTimer);
    connect(&lineTimer, &QTimer::timeout, this, &SimRobot::pumpLine);
    plugTimer.setSingleShot(true);
    plugTimer.setTimerType(Qt::PreciseTimer);
    connect(&plugTimer, &QTimer::timeout, this, [this] { plug(); });
    listenTimer.setSingleShot(true);
    listenTimer.setTimerType(Qt::PreciseTimer);
    // Ends a TCP outage. `this->options` names the member: the bare name would be the
    // constructor's parameter, which may be gone when the timer fires.
    connect(&listenTimer, &QTimer::timeout, this, [this] {
        if (tcpServer != nullptr && !tcpServer->isListening() &&
            !tcpServer->listen(this->options.bindAddress, this->options.tcpPort))
            printError(
                QStringLiteral("tcp port %1: %2").arg(this->options.tcpPort).arg(tcpServer->errorString()));
    });
}

SimRobot::~SimRobot() {
    if (pty != nullptr) {
        pty->close();
    }
}

// Files are opened before any link, so the first bytes received are already recorded. The first
// failure stops the start, with its reason in `error`.
bool SimRobot::start(QString* error) {
    if (!openAppend(logFile, options.logPath, error) || !openAppend(wireFile, options.wirePath, error) ||
        !openAppend(tcpWireFile, options.tcpWirePath, error)) {
        return false;
    }
    if (options.serial) {
        pty = new PtyDevice(this);
        if (!pty->open(error)) {
            return false;
        }
        // Connected once for the whole run: unplug and plug close and reopen this same object, so
        // the connection survives a new slave path.
        connect(pty, &PtyDevice::received, this, &SimRobot::receiveSerial);
        if (!updateLink(error)) {
            return false;
        }
        // Printed after the fixed link is in place, so whoever waits for this line can open either
        // path.
        printLine(QStringLiteral("pty: ") + pty->slavePath());
    }
    if (options.network) {
        tcpServer = new QTcpServer(this);
        if (!tcpServer->listen(options.bindAddress, options.tcpPort)) {
            *error = QStringLiteral("tcp port %1: %2").arg(options.tcpPort).arg(tcpServer->errorString());
            return false;
        }
        connect(tcpServer, &QTcpServer::newConnection, this, &SimRobot::acceptTcp);
        // A port chosen by the system is kept across an outage.
        options.tcpPort = tcpServer->serverPort();
        printLine(QStringLiteral("tcp: %1").arg(tcpServer->serverPort()));

        discovery = new QUdpSocket(this);
        if (!discovery->bind(options.bindAddress, options.udpPort)) {
            *error = QStringLiteral("udp port %1: %2").arg(options.udpPort).arg(discovery->errorString());
            return false;
        }
        connect(discovery, &QUdpSocket::readyRead, this, &SimRobot::answerDiscovery);
        printLine(QStringLiteral("udp: %1").arg(discovery->localPort()));
    }
    if (options.batteryIntervalMs > 0) {
        batteryTimer.start(options.batteryIntervalMs);
    }
    return true;
}

void SimRobot::watchStdin() {
    // A program started in the background of an interactive shell would be stopped for reading
    // its terminal; with the signal ignored the read fails instead and the commands are off.
    std::signal(SIGTTIN, SIG_IGN);
    stdinNotifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(stdinNotifier, &QSocketNotifier::activated, this, &SimRobot::readStdin);
}

// The socket pair must exist before the handlers are installed, since they write to it. Both ends
// are non-blocking: the handler cannot hang on a full pair, and the draining read stops when it is
// empty. A signal that comes before the event loop runs waits in the pair until then.
void SimRobot::watchTerminationSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, terminationPipe) != 0) {
        printError(QStringLiteral("no signal handling: socketpair failed"));
        return;
    }
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    signalNotifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, this);
    connect(signalNotifier, &QSocketNotifier::activated, this, &SimRobot::readTerminationSignal);
}

void SimRobot::readTerminationSignal() {
    char bytes[16];
    // Emptied completely, or the notifier would fire again for the bytes left behind.
    while (::read(terminationPipe[0], bytes, sizeof bytes) > 0) {
    }
    finish(0);
}

void SimRobot::readStdin() {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    if (n <= 0) {
        // At end of input the descriptor stays readable, so an enabled notifier would fire without
        // pause. A last line without a newline is still run as a command.
        stdinNotifier->setEnabled(false);
        if (!stdinBuffer.isEmpty()) {
            runCommand(QString::fromUtf8(stdinBuffer));
            stdinBuffer.clear();
        }
        if (options.exitOnEof) {
            finish(0);
        }
        return;
    }
    // A read may end in the middle of a line; the rest stays here until its newline arrives.
    stdinBuffer.append(buffer, static_cast<int>(n));
    int newline;
    // Tested for each line, so commands that follow "quit" in the same read are not run.
    while (!finished && (newline = stdinBuffer.indexOf('\n')) >= 0) {
        QByteArray line = stdinBuffer.left(newline);
        stdinBuffer.remove(0, newline + 1);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        runCommand(QString::fromUtf8(line));
    }
}

// The count of "repeat COUNT TEXT", or 0 when it is not a count from 1 to 100,000,000.
int SimRobot::repeatCount(const QString& argument) {
    // "3 ab" gives 3. "3" alone gives 0 for lack of a text, and so does "x ab", because toInt
    // fails.
    bool ok = false;
    const int count = argument.section(QLatin1Char(' '), 0, 0).toInt(&ok);
    return ok && count > 0 && count <= 100000000 && argument.indexOf(QLatin1Char(' ')) > 0 ? count : 0;
}

bool SimRobot::runCommand(const QString& line) {
    const int space = line.indexOf(QLatin1Char(' '));
    const QString command = space < 0 ? line : line.left(space);
    const QString argument = space < 0 ? QString() : line.mid(space + 1);
    bool on = false;
    // Each branch checks its argument in its own condition, so a bad one falls through to the
    // error at the end. toInt returns 0 on failure, which passes ">= 0"; `ok` tells "slow 0" from
    // "slow abc", and must be read after the call that sets it.
    bool ok = false;
    if (command.isEmpty()) {
        return true;
    }
    if (command == QLatin1String("silent") && readSwitch(argument, &on)) {
        options.silent = on;
    } else if (command == QLatin1String("garble") && readSwitch(argument, &on)) {
        options.garble = on;
    } else if (command == QLatin1String("paced") && readSwitch(argument, &on)) {
        options.paced = on;
    } else if (command == QLatin1String("store-fail") && readSwitch(argument, &on)) {
        model.setStoreFails(on);
    } else if (command == QLatin1String("slow") && argument.toInt(&ok) >= 0 && ok) {
        options.slowMs = argument.toInt();
    } else if (command == QLatin1String("battery") && argument.toInt(&ok) >= 0 && ok) {
        options.batteryMv = argument.toInt();
    } else if (command == QLatin1String("say") && space >= 0) {
        sendRaw(unescape(argument));
    } else if (command == QLatin1String("repeat") && space >= 0 && repeatCount(argument) > 0) {
        // One burst of many copies, as a robot flooding its link or never ending a message.
        const int gap = argument.indexOf(QLatin1Char(' '));
        const QByteArray text = unescape(argument.mid(gap + 1));
        sendRaw(text.repeated(repeatCount(argument)));
    } else if (command == QLatin1String("reset-tcp") && argument.isEmpty()) {
        // Works on a copy: abort() reports the disconnection at once, and dropTcp then takes the
        // socket out of tcpLinks during the loop.
        const QList<QTcpSocket*> sockets = tcpLinks.values();
        for (QTcpSocket* socket : sockets) {
            // No linger: the close becomes a reset instead of an orderly end.
            const linger hard{1, 0};
            ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard,
                         sizeof hard);
            socket->abort();
        }
    } else if (command == QLatin1String("half-close-tcp") && argument.isEmpty()) {
        // Ends what the robot sends; it still reads, as a peer that has said its last word.
        for (QTcpSocket* socket : qAsConst(tcpLinks)) {
            // shutdown acts on the descriptor and knows nothing of Qt's write buffer, so what
            // waits there is passed on first.
            socket->flush();
            ::shutdown(static_cast<int>(socket->socketDescriptor()), SHUT_WR);
        }
    } else if (command == QLatin1String("stop-reading") && readSwitch(argument, &on)) {
        // A robot that takes nothing more: the system's buffers fill and the sender stalls.
        tcpReadStopped = on;
        for (auto it = tcpLinks.cbegin(); it != tcpLinks.cend(); ++it) {
            // Qt stops reading a socket once its buffer holds this many bytes, so 1 leaves the
            // rest in the system's buffers; 0 means no limit.
            it.value()->setReadBufferSize(on ? 1 : 0);
            // receiveTcp ignored the signals that came while reading was stopped, so the bytes
            // already waiting are fetched here.
            if (!on) receiveTcp(it.key());
        }
    } else if (command == QLatin1String("stop-reading-serial") && readSwitch(argument, &on) &&
               pty != nullptr) {
        // The robot's serial side takes nothing more: the line fills and the app's writes stall.
        pty->setReading(!on);
    } else if (command == QLatin1String("echo")) {
        // Commands run in order, so this line tells a script that those before it have been
        // carried out.
        printLine(argument);
    } else if (command == QLatin1String("close-tcp") && argument.isEmpty()) {
        // A copy: a socket with nothing left to write reports its disconnection at once.
        const QList<QTcpSocket*> sockets = tcpLinks.values();
        for (QTcpSocket* socket : sockets) {
            socket->disconnectFromHost();
        }
    } else if (command == QLatin1String("vanish") && argument.isEmpty()) {
        if (pty != nullptr) {
            pty->close();
        }
        QString error;
        updateLink(&error);
        finish(0);
    } else if (command == QLatin1String("unplug") && argument.isEmpty() && pty != nullptr) {
        unplug();
    } else if (command == QLatin1String("plug") && argument.isEmpty() && pty != nullptr) {
        plugTimer.stop();
        plug();
    } else if (command == QLatin1String("replug") && argument.toInt(&ok) >= 0 && ok && pty != nullptr) {
        unplug();
        // Started after unplug(), which stops this timer to cancel an earlier replug still
        // waiting.
        plugTimer.start(argument.toInt());
    } else if (command == QLatin1String("tcp-outage") && argument.toInt(&ok) >= 0 && ok &&
               tcpServer != nullptr) {
        tcpOutage(argument.toInt());
    } else if (command == QLatin1String("quit") && argument.isEmpty()) {
        finish(0);
    } else {
        printError(QStringLiteral("unknown command \"%1\"").arg(line));
        return false;
    }
    return true;
}

void SimRobot::receiveSerial(const QByteArray& bytes) {
    if (reportFirstByte) {
        reportFirstByte = false;
        printError(QStringLiteral("serial: first byte after plug at %1 ns").arg(monotonicNs()));
    }
    // The direct way is open only while nothing waits. After "paced off", new bytes still queue
    // behind older ones, so the order on the wire is kept.
    if (!options.paced && rxLine.isEmpty()) {
        takeSerial(bytes);
        return;
    }
    // The pseudo-terminal hands over at once what a real line delivers byte by byte: each message
    // is taken when its terminator would have arrived.
    const qint64 now = clock.nsecsElapsed();
    int start = 0;
    while (start < bytes.size()) {
        int end = bytes.indexOf('&', start);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArray piece = bytes.mid(start, end - start);
        // On an idle line "K|1&K|2&" becomes two pieces of 4 bytes at 86,805 ns each: the first is
        // due after 347,220 ns, the second after 694,440, because the pacer counts on from the
        // piece before. A tail without "&" forms a piece of its own.
        const qint64 due = options.paced ? rxPacer.schedule(now, piece.size()) : now;
        rxLine.append({due, piece});
        start = end;
    }
    pumpLine();
}

void SimRobot::takeSerial(const QByteArray& bytes) {
    if (wireFile.isOpen()) {
        // Recorded when the robot takes the bytes, which with pacing is their due time and not the
        // moment the pseudo-terminal handed them over.
        wireFile.write(bytes);
    }
    handleMessages(model.receive(kSerialLink, bytes, clock.elapsed()));
}

void SimRobot::writeSerial(const QByteArray& bytes) {
    if (pty == nullptr || !pty->isOpen()) {
        return;
    }
    if (!options.paced && txLine.isEmpty()) {
        pty->write(bytes);
        return;
    }
    // An answer to a paced message is timed from the moment that message was complete on the line,
    // so the time spent handling it here does not add to the answer's delay.
    const qint64 now = answerFromNs >= 0 ? answerFromNs : clock.nsecsElapsed();
    // The whole piece is handed over when its last byte would have crossed: "G|2|1&" has 6 bytes
    // and goes out 520,830 ns after an idle line takes it.
    const qint64 due = options.paced ? txPacer.schedule(now, bytes.size()) : now;
    txLine.append({due, bytes});
    pumpLine();
}

void SimRobot::pumpLine() {
    // A timer's millisecond is too coarse for a line that moves a byte in 87 microseconds: the
    // timer wakes just before the due time and the last stretch is waited out here.
    constexpr qint64 kSpinNs = 1500000;
    // Each turn handles the one piece that is due first on either line, then looks again, since
    // taking a message may have queued an answer.
    for (;;) {
        const qint64 now = clock.nsecsElapsed();
        qint64 next = -1;
        for (QList<Piece>* line : {&rxLine, &txLine}) {
            if (!line->isEmpty() && (next < 0 || line->first().dueNs < next)) next = line->first().dueNs;
        }
        if (next < 0) {
            return;
        }
        if (next > now + kSpinNs) {
            // Rounded down to whole milliseconds, so the timer aims early and never late. A piece
            // due in 5 ms sets it to 3; woken with 2 ms left, it is set to 0 and comes back until
            // 1.5 ms or less remain.
            lineTimer.start(static_cast<int>((next - now - kSpinNs) / 1000000));
            return;
        }
        // A busy wait that holds up the event loop for at most those 1.5 ms. A piece already
        // overdue does not wait at all.
        while (clock.nsecsElapsed() < next) {
        }
        // On equal due times the outgoing piece goes first, before the next message is taken.
        if (!txLine.isEmpty() && txLine.first().dueNs <= next) {
            const QByteArray bytes = txLine.takeFirst().bytes;
            if (pty != nullptr && pty->isOpen()) {
                pty->write(bytes);
            }
        } else if (!rxLine.isEmpty() && rxLine.first().dueNs <= next) {
            // Valid only while this message is handled; -1 sends writeSerial back to the clock for
            // battery reports and delayed answers.
            answerFromNs = next;
            takeSerial(rxLine.takeFirst().bytes);
            answerFromNs = -1;
            if (finished) {
                return;
            }
        }
    }
}

// Bytes under way in both directions are lost, as with a pulled cable, and the model forgets a
// half-received message so that it cannot join the first bytes after the next plug. Calling it
// while unplugged is harmless and still cancels a waiting replug.
void SimRobot::unplug() {
    plugTimer.stop();
    if (pty->isOpen()) {
        pty->close();
        model.dropLink(kSerialLink);
        rxLine.clear();
        txLine.clear();
        printError(QStringLiteral("serial: unplugged"));
    }
    QString error;
    updateLink(&error);
}

bool SimRobot::plug() {
    if (pty->isOpen()) {
        return true;
    }
    QString error;
    if (!pty->open(&error) || !updateLink(&error)) {
        printError(QStringLiteral("plug: ") + error);
        return false;
    }
    // Makes receiveSerial print the time of the next byte, which with the time printed here shows
    // how long the app took to come back.
    reportFirstByte = true;
    printError(QStringLiteral("serial: plugged %1 at %2 ns").arg(pty->slavePath()).arg(monotonicNs()));
    return true;
}

bool SimRobot::updateLink(QString* error) {
    if (options.linkPath.isEmpty()) {
        return true;
    }
    // Replaced in one step (a new link renamed over the old), so that the path never leads to a
    // pseudo-terminal of another program.
    QFile::remove(options.linkPath);
    // With no open device the path simply stays absent. This is how unplug and finish take the
    // link away: they close the device first, then call this.
    if (pty == nullptr || !pty->isOpen()) {
        return true;
    }
    const QString fresh = options.linkPath + QStringLiteral(".new");
    QFile::remove(fresh);
    if (!QFile::link(pty->slavePath(), fresh) ||
        ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(options.linkPath).constData()) !=
            0) {
        *error =
            QStringLiteral("link %1: %2").arg(options.linkPath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

void SimRobot::tcpOutage(int ms) {
    // Listening ends before the sockets are reset, so a peer that reconnects at once is refused
    // until listenTimer opens the port again.
    tcpServer->close();
    const QList<QTcpSocket*> sockets = tcpLinks.values();
    for (QTcpSocket* socket : sockets) {
        // Gone without a word, as a robot that restarts: the peer sees a reset.
        const linger hard{1, 0};
        ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        socket->abort();
    }
    printError(QStringLiteral("tcp: outage of %1 ms").arg(ms));
    listenTimer.start(ms);
}

void SimRobot::acceptTcp() {
    while (QTcpSocket* socket = tcpServer->nextPendingConnection()) {
        // Numbers only count up and are not reused, so an answer still waiting for a closed
        // connection cannot reach a later one.
        const int link = nextLink++;
        tcpLinks.insert(link, socket);
        if (tcpReadStopped) socket->setReadBufferSize(1);
        // Captures the number and not the socket: a late call looks it up in tcpLinks and finds
        // nothing once dropTcp has run.
        connect(socket, &QTcpSocket::readyRead, this, [this, link] { receiveTcp(link); });
        connect(socket, &QTcpSocket::disconnected, this, [this, link] { dropTcp(link); });
        printError(QStringLiteral("%1: connected from %2:%3")
                       .arg(linkName(link), socket->peerAddress().toString())
                       .arg(socket->peerPort()));
    }
}

void SimRobot::receiveTcp(int link) {
    QTcpSocket* socket = tcpLinks.value(link);
    if (socket == nullptr || tcpReadStopped) {
        return;
    }
    const QByteArray bytes = socket->readAll();
    if (tcpWireFile.isOpen()) {
        tcpWireFile.write(bytes);
    }
    handleMessages(model.receive(link, bytes, clock.elapsed()));
}

void SimRobot::dropTcp(int link) {
    // Taken out first, so a second call for the same link does nothing.
    QTcpSocket* socket = tcpLinks.take(link);
    if (socket == nullptr) {
        return;
    }
    model.dropLink(link);
    printError(QStringLiteral("%1: closed").arg(linkName(link)));
    // Not deleted directly, because this runs inside the socket's own disconnected signal.
    socket->deleteLater();
}

void SimRobot::answerDiscovery() {
    while (discovery->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = discovery->receiveDatagram();
        const QByteArray data = datagram.data();
        // The whole datagram must match; a trailing newline already makes it a stranger. The reply
        // has the form name:id, "VANTORIK:A1B2C3D4" by default, and is sent even when the robot is
        // set to silent.
        const bool request = data == kDiscoveryRequest;
        logReceived(QStringLiteral("udp"), data,
                    request ? QString() : QStringLiteral("not a discovery request"));
        if (request) {
            discovery->writeDatagram((options.name + QLatin1Char(':') + options.id).toUtf8(),
                                     datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
        }
    }
}

void SimRobot::handleMessages(const QList<RobotModel::Message>& messages) {
    for (const RobotModel::Message& message : messages) {
        logReceived(linkName(message.link), message.text, message.problem);
        if (!message.accepted) {
            printError(QStringLiteral("%1: ignored \"%2\": %3")
                           .arg(linkName(message.link), printable(message.text), message.problem));
        }
        if (!message.answer.isEmpty()) {
            sendAnswer(message.link, message.answer);
        }
    }
    // Any message may have started or stopped a group, so markers already due are sent and the
    // timer is set anew, after the answers.
    pumpMarkers();
}

void SimRobot::pumpMarkers() {
    const qint64 now = clock.elapsed();
    // Fixed before the loop: sending on a paced line can take in the next message, which may start
    // a run on another link.
    const int link = model.runLink();
    for (const QByteArray& marker : model.advance(now)) {
        sendAnswer(link, marker);
    }
    if (const auto due = model.nextMarkerDue()) {
        markerTimer.start(static_cast<int>(qMax<qint64>(0, *due - now)));
    } else {
        markerTimer.stop();
    }
}

void SimRobot::sendAnswer(int link, const QByteArray& bytes) {
    if (options.silent) {
        return;
    }
    const QByteArray out = options.garble ? garbled(bytes) : bytes;
    // With "slow" at 0 an answer still joins the queue if others are waiting there.
    if (options.slowMs <= 0 && queue.isEmpty()) {
        deliver(link, out);
        return;
    }
    // Answers keep their order even when "slow" changes while some are still waiting.
    queue.append({clock.elapsed() + options.slowMs, link, out});
    if (!sendTimer.isActive()) {
        sendQueued();
    }
}

void SimRobot::sendQueued() {
    const qint64 now = clock.elapsed();
    // Only the head is tested. An answer at 1000 ms with slow 500 is due at 1500; after "slow 0"
    // another at 1100 is due at once but waits behind it, and both leave at 1500.
    while (!queue.isEmpty() && queue.first().due <= now) {
        // Removed before it is delivered, since delivery on a paced line can take in a message
        // whose answer changes this queue.
        const Outgoing next = queue.takeFirst();
        deliver(next.link, next.bytes);
    }
    if (!queue.isEmpty()) {
        sendTimer.start(static_cast<int>(qMax<qint64>(0, queue.first().due - now)));
    }
}

void SimRobot::deliver(int link, const QByteArray& bytes) {
    if (link == kSerialLink) {
        writeSerial(bytes);
        return;
    }
    // A link closed in the meantime is no longer found, and its answer is dropped.
    if (QTcpSocket* socket = tcpLinks.value(link)) {
        socket->write(bytes);
    }
}

void SimRobot::sendBattery() {
    if (options.silent) {
        return;
    }
    // Gives "A|7400&" with the default voltage. Reports obey silent and garble but skip the queue
    // in sendAnswer, so "slow" does not delay them.
    const QByteArray report = "A|" + QByteArray::number(options.batteryMv) + '&';
    const QByteArray out = options.garble ? garbled(report) : report;
    if (pty != nullptr && pty->isOpen()) {
        // With no app on the port the reports would pile up and greet the next app with minutes
        // of old news; a real line simply loses them.
        if (pty->unreadBySlave() > kStaleSerialBytes) {
            pty->discardUnread();
        }
        writeSerial(out);
    }
    for (QTcpSocket* socket : qAsConst(tcpLinks)) {
        socket->write(out);
    }
}

// Goes to every open link exactly as given: silent, garble and slow do not apply, though pacing
// does on the serial side.
void SimRobot::sendRaw(const QByteArray& bytes) {
    writeSerial(bytes);
    for (QTcpSocket* socket : qAsConst(tcpLinks)) {
        socket->write(bytes);
    }
}

QByteArray SimRobot::garbled(const QByteArray& bytes) {
    // 0xC0 and 0xFF never occur in UTF-8; flipping the case bit of every byte turns "K|3&" into
    // "k\\\x13\x06", so no expected answer can be found in the result either.
    QByteArray out("\xC0\xFF");
    for (const char c : bytes) {
        out += static_cast<char>(c ^ 0x20);
    }
    // The flipped terminator no longer ends anything, so a real one is added; otherwise the noise
    // would run into the next message and spoil that too.
    out += '&';
    return out;
}

QByteArray SimRobot::unescape(const QString& text) {
    const QByteArray in = text.toUtf8();
    QByteArray out;
    for (int i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c != '\\' || i + 1 >= in.size()) {
            out += c;
            continue;
        }
        const char next = in.at(i + 1);
        // Needs two characters after the "x": "\x41" becomes "A", while "\x4" at the end of the
        // text, or "\xzz", falls through and is kept as written.
        if (next == 'x' && i + 3 < in.size()) {
            bool ok = false;
            const int value = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        const char simple = next == 'n'    ? '\n'
                            : next == 'r'  ? '\r'
                            : next == 't'  ? '\t'
                            : next == '\\' ? '\\'
                                           : 0;
        if (simple != 0) {
            out += simple;
            ++i;
        } else {
            // An unknown escape keeps its backslash, and the next turn copies the character after
            // it. A lone backslash at the end is kept as well.
            out += c;
        }
    }
    return out;
}

void SimRobot::logReceived(const QString& link, const QByteArray& text, const QString& problem) {
    if (!logFile.isOpen()) {
        return;
    }
    QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + link +
                   QLatin1Char(' ') + printable(text);
    if (!problem.isEmpty()) {
        line += QStringLiteral("  [ignored: %1]").arg(problem);
    }
    logFile.write((line + QLatin1Char('\n')).toUtf8());
}

QString SimRobot::linkName(int link) const {
    return link == kSerialLink ? QStringLiteral("serial") : QStringLiteral("tcp%1").arg(link);
}

void SimRobot::finish(int code) {
    if (finished) {
        return;
    }
    // Set before anything is closed, so a second call returns at once and readStdin runs no
    // further commands. Answers still queued or on the paced line are dropped with their timers.
    finished = true;
    batteryTimer.stop();
    markerTimer.stop();
    sendTimer.stop();
    lineTimer.stop();
    if (stdinNotifier != nullptr) {
        stdinNotifier->setEnabled(false);
    }
    if (pty != nullptr) {
        pty->close();
        QString error;
        // The device is closed by now, so this only removes the fixed link.
        updateLink(&error);
    }
    const QList<QTcpSocket*> sockets = tcpLinks.values();
    for (QTcpSocket* socket : sockets) {
        // Hands buffered answers to the system now, because the event loop that would send them is
        // about to end.
        socket->flush();
        socket->close();
    }
    QCoreApplication::exit(code);
}
