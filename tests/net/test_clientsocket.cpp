// The TCP client against a peer on loopback: the bounded connection attempt, framing on send,
// chunks as received, a character split between reads joined, bad bytes dropped, a robot that
// falls silent, the robot closing or resetting, and a local close that wakes the receive thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

#include "link/clientsocket.h"
#include "link/logging.h"
#include "link/protocol.h"
#include "testtime.h"
#include "tracecapture.h"

namespace {

// A connection from a ClientSocket to a peer that the test holds, with what the client handed on.
struct Link {
    QObject context;  // the receiving side of the client's signals, on this thread
    QStringList received;
    int disconnects = 0;
    QTcpServer server;
    QTcpSocket* peer = nullptr;
    ClientSocket client;  // last, so that it goes first and its thread ends before the rest

    bool open() {
        QObject::connect(
            &client, &ClientSocket::messageReceived, &context, [this](const QString& t) { received << t; },
            Qt::QueuedConnection);
        QObject::connect(
            &client, &ClientSocket::disconnected, &context, [this] { ++disconnects; }, Qt::QueuedConnection);
        if (!server.listen(QHostAddress::LocalHost, 0)) return false;
        client.connect_to_server(QStringLiteral("127.0.0.1"), server.serverPort());
        if (!client.receiving() || !server.waitForNewConnection(2000)) return false;
        peer = server.nextPendingConnection();
        client.startReceiveThread();
        return peer != nullptr;
    }

    QByteArray readPeer(int count) {
        QByteArray bytes;
        QElapsedTimer clock;
        clock.start();
        while (bytes.size() < count && clock.elapsed() < 3000) {
            if (peer->bytesAvailable() == 0) peer->waitForReadyRead(100);
            bytes += peer->readAll();
        }
        return bytes;
    }

    void writePeer(const QByteArray& bytes) {
        peer->write(bytes);
        peer->waitForBytesWritten(1000);
    }
};

// A listening socket whose only queue place is taken, so that the system drops every further SYN:
// a robot that never accepts.
struct FullBacklog {
    int listener = -1;
    int filler = -1;
    quint16 port = 0;

    bool open() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) < 0 ||
            ::listen(listener, 0) < 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) < 0)
            return false;
        port = ntohs(address.sin_port);
        filler = ::socket(AF_INET, SOCK_STREAM, 0);
        return ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }

    ~FullBacklog() {
        if (filler >= 0) ::close(filler);
        if (listener >= 0) ::close(listener);
    }
};

quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

}  // namespace

class TestClientSocket : public QObject {
    Q_OBJECT

private slots:
    void connectsAndTraces();
    void failedAttemptLeavesNothingOpen_data();
    void failedAttemptLeavesNothingOpen();
    void robotThatNeverAcceptsGivesUpAfterThreeSeconds();
    void newConnectionClosesThePreviousOne();
    void sendsFramedTexts();
    void sendWithoutConnectionDoesNothing();
    void passesChunksOfAtMost1024BytesAsReceived();
    void passesPiecesAsTheyCome();
    void bytesThatAreNotUtf8AreDroppedAndReceptionGoesOn();
    void characterSplitAcrossReadsIsJoined_data();
    void characterSplitAcrossReadsIsJoined();
    void silentRobotIsTakenForGoneOnlyOnceItHasReported();
    void robotClosingEmitsDisconnectedAfterItsLastWords();
    void localCloseWakesTheReceiveThreadSilently();
    void robotResetIsTracedWithoutEndingTheProgram();
    void destructionStopsABlockedReceive();
    void stalledRobotGetsWholeMessagesOrAClosedConnection();
    void servesAsTheLinkOfTheRobotOperations();
};

void TestClientSocket::connectsAndTraces() {
    TraceCapture trace;
    Link link;
    QVERIFY(link.open());
    QVERIFY(link.client.isConnected());
    QCOMPARE(
        trace.linesStartingWith(QStringLiteral("Connected to server at ")),
        QStringList{QStringLiteral("Connected to server at 127.0.0.1:%1").arg(link.server.serverPort())});
}

void TestClientSocket::failedAttemptLeavesNothingOpen_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<quint16>("port");
    QTest::newRow("refused") << QStringLiteral("127.0.0.1") << closedPort();
    QTest::newRow("not an address") << QStringLiteral("robot.local") << quint16(9023);
    QTest::newRow("empty host") << QString() << quint16(9023);
    QTest::newRow("IPv6 text") << QStringLiteral("::1") << quint16(9023);
}

void TestClientSocket::failedAttemptLeavesNothingOpen() {
    QFETCH(QString, host);
    QFETCH(quint16, port);
    TraceCapture trace;
    ClientSocket client;
    // The outcome must be told, whatever it was before: a connection stands when the attempt starts.
    QTcpServer earlier;
    QVERIFY(earlier.listen(QHostAddress::LocalHost, 0));
    client.connect_to_server(QStringLiteral("127.0.0.1"), earlier.serverPort());
    QVERIFY(client.receiving());
    client.connect_to_server(host, port);
    QVERIFY(!client.receiving());
    QVERIFY(!client.isConnected());
    QCOMPARE(trace.linesStartingWith(QStringLiteral("Error connecting to server: ")).size(), 1);
    client.send_message(QStringLiteral("C|0|25|0"));  // nothing to send on: no trace, no crash
    QVERIFY(trace.linesStartingWith(QStringLiteral("Error sending message: ")).isEmpty());
}

void TestClientSocket::robotThatNeverAcceptsGivesUpAfterThreeSeconds() {
    FullBacklog robot;
    QVERIFY(robot.open());
    TraceCapture trace;
    ClientSocket client;
    QElapsedTimer clock;
    clock.start();
    client.connect_to_server(QStringLiteral("127.0.0.1"), robot.port);
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(elapsed >= 2900 && elapsed < 4500, qPrintable(QString::number(elapsed)));
    QVERIFY(!client.receiving());
    QVERIFY(!client.isConnected());
    QCOMPARE(trace.linesStartingWith(QStringLiteral("Error connecting to server: ")),
             QStringList{QStringLiteral("Error connecting to server: Connection timed out")});
}

void TestClientSocket::newConnectionClosesThePreviousOne() {
    Link link;
    QVERIFY(link.open());
    QTcpServer second;
    QVERIFY(second.listen(QHostAddress::LocalHost, 0));
    link.client.connect_to_server(QStringLiteral("127.0.0.1"), second.serverPort());
    QVERIFY(link.client.receiving());
    // The first peer sees its connection end.
    QTRY_COMPARE(link.peer->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(link.disconnects, 0);
}

void TestClientSocket::sendsFramedTexts() {
    Link link;
    QVERIFY(link.open());
    link.client.send_message(QStringLiteral("C|0|25|0"));
    link.client.send_message(QStringLiteral("F|0|0|0|0|0|0"));
    link.client.send_message(QString());
    const QByteArray expected("C|0|25|0&F|0|0|0|0|0|0&&");
    QCOMPARE(link.readPeer(expected.size()), expected);
}

void TestClientSocket::sendWithoutConnectionDoesNothing() {
    TraceCapture trace;
    ClientSocket client;
    client.send_message(QStringLiteral("C|0|25|0"));
    client.disconnect_to_server();
    client.disconnect_to_server();
    QVERIFY(trace.lines().isEmpty());
}

void TestClientSocket::passesChunksOfAtMost1024BytesAsReceived() {
    Link link;
    QVERIFY(link.open());
    QByteArray sent;
    for (int i = 0; sent.size() < 5000; ++i) sent += "A|" + QByteArray::number(7000 + i) + '&';
    link.writePeer(sent);
    QTRY_COMPARE(link.received.join(QString()).size(), sent.size());
    QCOMPARE(link.received.join(QString()).toUtf8(), sent);
    QVERIFY(link.received.size() >= 5);
    for (const QString& chunk : qAsConst(link.received)) QVERIFY(chunk.toUtf8().size() <= 1024);
}

void TestClientSocket::passesPiecesAsTheyCome() {
    Link link;
    QVERIFY(link.open());
    link.writePeer("A|74");
    QTRY_COMPARE(link.received, QStringList{QStringLiteral("A|74")});
    link.writePeer("00&K&");
    QTRY_COMPARE(link.received, (QStringList{QStringLiteral("A|74"), QStringLiteral("00&K&")}));
    link.writePeer("中文&");
    QTRY_COMPARE(link.received.size(), 3);
    QCOMPARE(link.received.last(), QStringLiteral("中文&"));
}

void TestClientSocket::bytesThatAreNotUtf8AreDroppedAndReceptionGoesOn() {
    TraceCapture trace;
    Link link;
    QVERIFY(link.open());
    link.writePeer("A|74\xff\xfe&");
    QTRY_COMPARE(trace.linesStartingWith(QStringLiteral("Error receiving data: ")).size(), 1);
    link.writePeer("A|7400&");
    QTRY_COMPARE(link.received, QStringList{QStringLiteral("A|7400&")});
    link.client.send_message(QStringLiteral("K|2"));
    QCOMPARE(link.readPeer(4), QByteArray("K|2&"));
    QCOMPARE(link.disconnects, 0);
    QVERIFY(link.client.receiving());
    QVERIFY(link.client.isConnected());
}

void TestClientSocket::characterSplitAcrossReadsIsJoined_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    // A whole read of 1024 bytes whose last byte begins a character.
    QTest::newRow("two-byte, cut after its lead") << QByteArray(1023, 'x') + "\xc3"
                                                  << QByteArray(
                                                         "\xa9"
                                                         "A|6300&");
    QTest::newRow("three-byte, cut after two") << QByteArray("K&\xe4\xb8")
                                               << QByteArray(
                                                      "\xad"
                                                      "A|6300&");
    QTest::newRow("four-byte, cut after one") << QByteArray("K&\xf0")
                                              << QByteArray(
                                                     "\x9f\x98\x80"
                                                     "A|6300&");
}

void TestClientSocket::characterSplitAcrossReadsIsJoined() {
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    TraceCapture trace;
    Link link;
    QVERIFY(link.open());
    link.writePeer(first);
    // The second part only once the first has been read, so that the two are two reads.
    const int before = first.size() - protocol::incompleteUtf8Tail(first);
    QTRY_COMPARE(link.received.join(QString()).toUtf8().size(), before);
    link.writePeer(second);
    QTRY_COMPARE(link.received.join(QString()).toUtf8(), first + second);
    QVERIFY(link.received.last().endsWith(QLatin1String("A|6300&")));
    QVERIFY(trace.linesStartingWith(QStringLiteral("Error receiving data: ")).isEmpty());
    // Reception goes on, and the end is still told.
    link.writePeer("A|7400&");
    QTRY_COMPARE(link.received.last(), QStringLiteral("A|7400&"));
    link.peer->disconnectFromHost();
    QTRY_COMPARE(link.disconnects, 1);
}

void TestClientSocket::silentRobotIsTakenForGoneOnlyOnceItHasReported() {
    TraceCapture trace;
    Link link;
    // Short spans, so that the test does not wait for the window's seconds.
    const qint64 span = testtime::scaled(400);
    link.client.watchSilence(true);
    link.client.silenceWatch() = SilenceWatch(span, 2 * span);
    QVERIFY(link.open());
    // Never heard from: nothing ends the connection (a non-ending wait fails at once if one does).
    QVERIFY(!QTest::qWaitFor([&] { return link.disconnects > 0; }, static_cast<int>(3 * span)));
    // Reports, then falls silent: the connection ends after the span, and is told.
    for (int i = 0; i < 3; ++i) {
        link.writePeer("A|7400&");
        QTRY_COMPARE(link.received.size(), i + 1);  // each report a read of its own
    }
    QElapsedTimer clock;
    clock.start();
    QTRY_COMPARE_WITH_TIMEOUT(link.disconnects, 1, static_cast<int>(10 * span));
    QVERIFY2(clock.elapsed() >= span - 100, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!link.client.receiving());
    QCOMPARE(trace.linesStartingWith(QStringLiteral("Error receiving data: nothing received for ")).size(),
             1);
    link.client.disconnect_to_server();
    QVERIFY(link.client.silenceWatch().heardSinceStart());

    // The same robot again, silent from the start: watched from the first moment.
    link.client.connect_to_server(QStringLiteral("127.0.0.1"), link.server.serverPort());
    QVERIFY(link.client.receiving());
    link.client.startReceiveThread();
    QTRY_COMPARE_WITH_TIMEOUT(link.disconnects, 2, static_cast<int>(10 * span));
    link.client.disconnect_to_server();
    QVERIFY(!link.client.silenceWatch().heardSinceStart());
}

void TestClientSocket::robotClosingEmitsDisconnectedAfterItsLastWords() {
    TraceCapture trace;
    Link link;
    QVERIFY(link.open());
    QStringList order;
    QObject::connect(
        &link.client, &ClientSocket::messageReceived, &link.context, [&order] { order << "message"; },
        Qt::QueuedConnection);
    QObject::connect(
        &link.client, &ClientSocket::disconnected, &link.context, [&order] { order << "disconnected"; },
        Qt::QueuedConnection);
    link.writePeer("A|7400&");
    link.peer->disconnectFromHost();
    QTRY_COMPARE(link.disconnects, 1);
    QCOMPARE(order, (QStringList{"message", "disconnected"}));
    QVERIFY(trace.linesStartingWith(QStringLiteral("Error receiving data: ")).isEmpty());
}

void TestClientSocket::localCloseWakesTheReceiveThreadSilently() {
    TraceCapture trace;
    Link link;
    QVERIFY(link.open());
    QElapsedTimer clock;
    clock.start();
    link.client.disconnect_to_server();  // the receive thread is blocked in its read now
    QVERIFY2(clock.elapsed() < testtime::scaled(1000), qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!link.client.receiving());
    QVERIFY(!link.client.isConnected());
    QTRY_COMPARE(link.peer->state(), QAbstractSocket::UnconnectedState);
    link.client.disconnect_to_server();
    QCoreApplication::processEvents();
    QCOMPARE(link.disconnects, 0);
    QVERIFY(trace.linesStartingWith(QStringLiteral("Error receiving data: ")).isEmpty());
}

void TestClientSocket::robotResetIsTracedWithoutEndingTheProgram() {
    TraceCapture trace;
    Link link;
    QVERIFY(link.open());
    const linger hard{1, 0};  // close with a reset instead of an orderly end
    QVERIFY(::setsockopt(static_cast<int>(link.peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard,
                         sizeof hard) == 0);
    link.peer->abort();
    // The first send may still be taken before the reset is known; the following ones fail.
    QVERIFY(QTest::qWaitFor(
        [&] {
            link.client.send_message(QStringLiteral("C|0|25|0"));
            return !trace.linesStartingWith(QStringLiteral("Error sending message: ")).isEmpty();
        },
        3000));
    // Whichever of the two threads meets the reset first reports it: the reader, or the failed
    // send, which closes the connection. Either way the end is told once, and the link is closed.
    QTRY_COMPARE(link.disconnects, 1);
    QVERIFY(trace.linesStartingWith(QStringLiteral("Error receiving data: ")).size() <= 1);
    QVERIFY(!link.client.isConnected() || !link.client.receiving());
    QCoreApplication::processEvents();
    QCOMPARE(link.disconnects, 1);
}

void TestClientSocket::destructionStopsABlockedReceive() {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    auto client = std::make_unique<ClientSocket>();
    client->connect_to_server(QStringLiteral("127.0.0.1"), server.serverPort());
    QVERIFY(client->receiving());
    client->startReceiveThread();
    QElapsedTimer clock;
    clock.start();
    client.reset();
    QVERIFY2(clock.elapsed() < testtime::scaled(1000), qPrintable(QString::number(clock.elapsed())));
}

// A robot that stops reading: once the buffers on the way are full a send times out, possibly
// part-way through a message. The connection must then close, so that the robot sees only whole
// messages, perhaps a last fragment, and never a fragment with another message glued on.
void TestClientSocket::stalledRobotGetsWholeMessagesOrAClosedConnection() {
    TraceCapture trace;
    // A raw listener with a small receive buffer, which the accepted connection inherits.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(listener >= 0);
    const int small = 4096;
    QCOMPARE(::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    QCOMPARE(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    QCOMPARE(::listen(listener, 1), 0);
    QCOMPARE(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

    QObject context;
    int disconnects = 0;
    ClientSocket client;
    QObject::connect(
        &client, &ClientSocket::disconnected, &context, [&disconnects] { ++disconnects; },
        Qt::QueuedConnection);
    client.connect_to_server(QStringLiteral("127.0.0.1"), ntohs(address.sin_port));
    QVERIFY(client.receiving());
    const int peer = ::accept(listener, nullptr, nullptr);
    QVERIFY(peer >= 0);
    client.startReceiveThread();

    // Long messages, so that the moment the buffers fill falls inside one.
    const QString filler(20000, QLatin1Char('x'));
    int sentMessages = 0;
    QElapsedTimer clock;
    clock.start();
    while (client.isConnected() && clock.elapsed() < 60000) {
        client.send_message(QStringLiteral("N|%1|%2").arg(sentMessages).arg(filler));
        ++sentMessages;
    }
    QVERIFY(!client.isConnected());
    QVERIFY(!client.receiving());
    QTRY_COMPARE(disconnects, 1);
    QCOMPARE(trace.linesStartingWith(QStringLiteral("Error sending message: ")).size(), 1);
    client.send_message(QStringLiteral("N|late"));  // after the close: nothing, no trace
    QCOMPARE(trace.linesStartingWith(QStringLiteral("Error sending message: ")).size(), 1);

    // Everything the robot can still read: whole messages in order, then at most one fragment.
    QByteArray received;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        received.append(buffer, static_cast<int>(n));
    }
    ::close(peer);
    ::close(listener);
    const QList<QByteArray> parts = received.split('&');
    QVERIFY(parts.size() >= 2);
    for (int i = 0; i + 1 < parts.size(); ++i)
        QCOMPARE(parts[i], QStringLiteral("N|%1|%2").arg(i).arg(filler).toUtf8());
    const QByteArray expectedNext = QStringLiteral("N|%1|%2").arg(parts.size() - 1).arg(filler).toUtf8();
    QVERIFY(expectedNext.startsWith(parts.last()));
    QVERIFY(parts.size() - 1 < sentMessages);
}

void TestClientSocket::servesAsTheLinkOfTheRobotOperations() {
    Link link;
    QVERIFY(link.open());
    RobotChannel& channel = link.client;
    QVERIFY(channel.isOpen());

    QVERIFY(sendCommand(channel, QStringLiteral("M|1|"), lcLink()));
    QCOMPARE(link.readPeer(5), QByteArray("M|1|&"));

    // What came before a request is dropped; what comes after it is read, and also handed on.
    link.writePeer("A|7300&");
    QTRY_COMPARE(link.received, QStringList{"A|7300&"});
    channel.discardInput();
    link.writePeer("M|1|1500&");
    bool ok = false;
    QByteArray answer;
    for (QDeadlineTimer until = testtime::deadline(3000); !answer.endsWith('&') && !until.hasExpired();)
        answer += channel.readSome(100, &ok);
    QCOMPARE(answer, QByteArray("M|1|1500&"));
    QVERIFY(ok);

    // The robot ends the connection: a reader is woken at once and told, and the link is closed.
    link.peer->disconnectFromHost();
    QElapsedTimer clock;
    clock.start();
    const QByteArray rest = channel.readSome(testtime::scaled(5000), &ok);
    QVERIFY2(clock.elapsed() < testtime::scaled(5000), qPrintable(QString::number(clock.elapsed())));
    QVERIFY(rest.isEmpty());
    QVERIFY(!ok);
    QVERIFY(!channel.isOpen());
    QVERIFY(!sendCommand(channel, QStringLiteral("M|1|"), lcLink()));
}

QTEST_MAIN(TestClientSocket)
#include "test_clientsocket.moc"
