// Faults of the robot on the WiFi link, while connecting and during live control: silent, slow,
// garbage, bytes that are not UTF-8, answers split across reads, a megabyte without terminator,
// a flood, and the robot resetting, half-closing or no longer reading. For each: no crash, the
// state shown is true, memory stays bounded, and the link (or a new connection) works afterwards.
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "app/mainwindow.h"
#include "app/robotlinks.h"
#include "link/clientsocket.h"
#include "netlab.h"
#include "netsteps.h"
#include "residentmemory.h"
#include "tracecapture.h"
#include "ui/languagetool.h"
#include "virtualrobot.h"

namespace {

// What a fault may add to the program's memory; unbounded growth goes far past it.
const long kGrowthBoundKb = residentmemory::growthBoundKb(64 * 1024);

// How the link must stand once the fault is over.
enum class After {
    Works,   // still connected; both directions work
    Closed,  // shown closed; a new connection works
};

}  // namespace

Q_DECLARE_METATYPE(After)

class WifiFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void faults_data();
    void faults();
    void characterSplitAcrossReadsIsJoined();

private:
    bool startRobot();

    NetLab lab;
    std::unique_ptr<VirtualRobot> robot;
    std::unique_ptr<MainWindow> window;
};

void WifiFaults::initTestCase() {
    QString why;
    if (!lab.create(&why)) QSKIP(qPrintable(why));
    QVERIFY2(lab.enterAppSideOnly(&why), qPrintable(why));
}

void WifiFaults::cleanupTestCase() { lab.destroy(); }

void WifiFaults::cleanup() {
    window.reset();
    robot.reset();
}

bool WifiFaults::startRobot() {
    robot = netsteps::startRobot(lab.robotSideB());
    return robot != nullptr;
}

void WifiFaults::faults_data() {
    QTest::addColumn<QString>("phase");  // "connect": set before connecting; "live": while sending
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<QStringList>("clear");
    QTest::addColumn<After>("after");
    const QList<std::tuple<const char*, QStringList, QStringList, After>> faults{
        {"silent", {"silent on"}, {"silent off"}, After::Works},
        {"slow", {"slow 1500"}, {"slow 0"}, After::Works},
        {"garbage", {"say #%|||&&&ZZ|x|&K|9|&A|&A|-5&A|99999999999999999999&"}, {}, After::Works},
        {"not UTF-8", {"say A|74\\xff\\xfe&"}, {}, After::Works},
        {"split across reads", {"say A|8", "say 3", "say 00&"}, {}, After::Works},
        {"a megabyte without terminator", {"repeat 1048576 x"}, {}, After::Works},
        {"thousands of messages", {"repeat 20000 A|7300&"}, {}, After::Works},
        {"reset", {"reset-tcp"}, {}, After::Closed},
        {"half-close", {"half-close-tcp"}, {}, After::Closed},
        {"stops reading", {"stop-reading on"}, {"stop-reading off"}, After::Closed},
    };
    for (const char* phase : {"connect", "live"})
        for (const auto& f : faults) {
            // A connection that does not yet exist can be neither reset nor half-closed.
            const QString name = QString::fromLatin1(std::get<0>(f));
            if (QLatin1String(phase) == QLatin1String("connect") &&
                (name == QLatin1String("reset") || name == QLatin1String("half-close")))
                continue;
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(phase, std::get<0>(f))))
                << phase << std::get<1>(f) << std::get<2>(f) << std::get<3>(f);
        }
}

void WifiFaults::faults() {
    QFETCH(QString, phase);
    QFETCH(QStringList, fault);
    QFETCH(QStringList, clear);
    QFETCH(After, after);
    const long before = residentmemory::residentKb();
    QVERIFY(startRobot());
    window = std::make_unique<MainWindow>();
    netsteps::setLanguage(*window, QStringLiteral("en"));
    MainWindow& w = *window;
    const bool atConnect = phase == QLatin1String("connect");
    const bool stopsReading = fault.first().startsWith(QLatin1String("stop-reading"));
    if (atConnect)
        for (const QString& c : fault) robot->command(c);
    QVERIFY(netsteps::scanAndConnect(*window));
    int lost = 0;
    QObject context;
    connect(
        w.robotLinks()->wifi().client(), &ClientSocket::disconnected, &context, [&lost] { ++lost; },
        Qt::QueuedConnection);
    if (!atConnect)
        for (const QString& c : fault) robot->command(c);
    // Live control goes on meanwhile; a robot that reads nothing is given enough to fill every
    // buffer on the way, until a send times out.
    const QString filler = stopsReading ? QString(60000, QLatin1Char('x')) : QString();
    for (int i = 0; i < (stopsReading ? 400 : 20) && w.robotLinks()->wifi().isConnected(); ++i) {
        if (stopsReading) w.sendCmd(QStringLiteral("N|%1|").arg(i) + filler);
        w.attentionBtn->click();
        QCoreApplication::processEvents();
    }

    if (after == After::Closed) {
        // The connection ended (and was shown closed); the robot still listens, so the window's
        // retries take it back by itself.
        QTRY_VERIFY_WITH_TIMEOUT(lost > 0, 10000);
        for (const QString& c : clear) robot->command(c);
        QTRY_VERIFY_WITH_TIMEOUT(w.robotLinks()->wifi().isConnected() && !w.robotLinks()->wifi().isRetrying(),
                                 10000);
        QVERIFY(w.robotLinks()->wifi().client()->isConnected());
        QCOMPARE(w.wifiConnectBtn->text(), LanguageTool::getTranslateStr("en", "disconnect"));
    } else {
        for (const QString& c : clear) robot->command(c);
        QVERIFY(w.robotLinks()->wifi().isConnected());
        QVERIFY(w.robotLinks()->wifi().client()->isConnected());
        QCOMPARE(w.wifiConnectBtn->text(), LanguageTool::getTranslateStr("en", "disconnect"));
    }
    // Both directions work.
    w.sendCmd(QStringLiteral("Z|after"));
    QTRY_VERIFY_WITH_TIMEOUT(robot->tcpWire().contains("Z|after&"), 10000);
    // Each read is taken as it comes, so a report that shares a read with the tail of a fault
    // is not shown; one that comes on its own is.
    QVERIFY(QTest::qWaitFor(
        [&] {
            robot->command(QStringLiteral("say A|8100&"));
            return QTest::qWaitFor([&] { return w.voltageLabel->text() == QStringLiteral("8.1V"); }, 300);
        },
        10000));
    // Whatever reached the robot is whole messages: never a fragment with more glued on.
    for (const QByteArray& message : robot->tcpWire().split('&')) {
        if (message.isEmpty()) continue;
        QVERIFY2(message == "F|0|0|0|0|0|0" || message == "Z|after" || message.startsWith("N|") ||
                     message.startsWith("C|"),
                 message.left(40).constData());
        if (message.startsWith("N|")) QVERIFY(message.size() <= 60000 + 10);
    }

    const long grown = residentmemory::residentKb() - before;
    qInfo("resident memory grew by %ld KB", grown);
    QVERIFY2(grown < kGrowthBoundKb, qPrintable(QString::number(grown)));
}

// A read of 1024 bytes whose last byte begins a character, the rest in the next read: reception
// goes on with the character joined, every later report is shown, and the robot's close is seen.
void WifiFaults::characterSplitAcrossReadsIsJoined() {
    TraceCapture trace;
    QVERIFY(startRobot());
    window = std::make_unique<MainWindow>();
    netsteps::setLanguage(*window, QStringLiteral("en"));
    MainWindow& w = *window;
    QVERIFY(netsteps::scanAndConnect(w));
    const QString head = QStringLiteral("统一处理接收信息：");
    robot->command(QStringLiteral("say ") + QString(1023, QLatin1Char('x')) + QStringLiteral("\\xc3"));
    // The second half only once the first has been read, so that the two are two reads.
    QTRY_VERIFY(!trace.linesStartingWith(head + QString(100, QLatin1Char('x'))).isEmpty());
    robot->command(QStringLiteral("say \\xa9&"));
    QTRY_COMPARE(trace.linesStartingWith(head + QChar(0xe9)), QStringList{head + QChar(0xe9) + '&'});
    robot->command(QStringLiteral("say A|6300&"));
    QTRY_COMPARE(w.voltageLabel->text(), QStringLiteral("6.3V"));
    QVERIFY(trace.linesStartingWith(QStringLiteral("Error receiving data: ")).isEmpty());
    // The close is seen: shown closed and retried.
    robot->command(QStringLiteral("close-tcp"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.robotLinks()->wifi().isConnected() && w.robotLinks()->wifi().isRetrying(),
                             5000);
}

QTEST_MAIN(WifiFaults)
#include "test_wififaults.moc"
