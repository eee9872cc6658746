// Faults of the robot on the serial link, while connecting and during live control: the port
// vanishing, the robot going silent or slow, garbage, bytes that are not UTF-8, answers split
// across reads, a megabyte without a terminator, a flood of messages. For each: no crash, the
// state shown is true, memory stays bounded, and afterwards both directions still work.
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <atomic>
#include <memory>

#include "link/portlist.h"
#include "link/serialport.h"
#include "livewindow.h"
#include "residentmemory.h"
#include "ui/languagetool.h"

namespace {

// A generous bound: what a fault may add to the program's memory. Unbounded growth (a buffer
// that keeps what never ends, a queue that outgrows the reader) goes far past it.
const long kGrowthBoundKb = residentmemory::growthBoundKb(64 * 1024);

// The receive trace lines ("接收数据:", "统一处理接收信息：") while a fault is in force, counted from
// any thread and passed on to the handler before.
struct ReceiveTrace {
    static inline std::atomic<qint64> bytes{0};
    static inline std::atomic<int> longestLine{0};
    static inline QtMessageHandler previous = nullptr;

    ReceiveTrace() {
        bytes = 0;
        longestLine = 0;
        previous = qInstallMessageHandler(&ReceiveTrace::take);
    }
    ~ReceiveTrace() { qInstallMessageHandler(previous); }

    static void take(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message.startsWith(QStringLiteral("接收数据:")) ||
            message.startsWith(QStringLiteral("统一处理接收信息："))) {
            const int size = message.toUtf8().size();
            bytes += size;
            int longest = longestLine;
            while (size > longest && !longestLine.compare_exchange_weak(longest, size)) {
            }
        }
        if (previous) previous(type, context, message);
    }
};

}  // namespace

class SerialFaults : public QObject {
    Q_OBJECT

private slots:
    void faults_data();
    void faults();
    void portVanishing_data();
    void portVanishing();
};

void SerialFaults::faults_data() {
    QTest::addColumn<QString>("phase");      // "connect": in force while connecting; "live": W held
    QTest::addColumn<QStringList>("fault");  // commands to the robot
    QTest::addColumn<QStringList>("clear");  // commands that end the fault
    const QStringList none;
    const QList<std::tuple<const char*, QStringList, QStringList>> faults{
        {"silent", {"silent on"}, {"silent off"}},
        {"slow", {"slow 1500"}, {"slow 0"}},
        {"garbage", {"say #%|||&&&ZZ|x|&K|9|&A|&A|-5&A|99999999999999999999&"}, none},
        {"not UTF-8", {"say A|74\\xff\\xfe&\\xc0\\xff\\x80&"}, none},
        {"split across reads", {"say A|8", "say 3", "say 00&"}, none},
        {"a megabyte without terminator", {"repeat 1048576 x"}, none},
        {"thousands of messages", {"repeat 20000 A|7300&"}, none},
    };
    for (const char* phase : {"connect", "live"})
        for (const auto& f : faults)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(phase, std::get<0>(f))))
                << phase << std::get<1>(f) << std::get<2>(f);
}

void SerialFaults::faults() {
    QFETCH(QString, phase);
    QFETCH(QStringList, fault);
    QFETCH(QStringList, clear);
    const long before = residentmemory::residentKb();
    const ReceiveTrace trace;
    auto live = std::make_unique<LiveWindow>();
    const bool atConnect = phase == QLatin1String("connect");
    QVERIFY(live->start([&](VirtualRobot& sim) {
        if (atConnect)
            for (const QString& c : fault) sim.command(c);
    }));
    MainWindow& w = live->window();
    const QString lan = w.currentLanguage();
    if (!atConnect) {
        live->hold(Qt::Key_W);
        QVERIFY(live->waitScans(2));
        for (const QString& c : fault) live->sim().command(c);
        QVERIFY(live->waitScans(3));
        live->letGo(Qt::Key_W);
        QVERIFY(live->waitScans(2));
        // Walking went out and stopped whatever the robot was doing meanwhile.
        QVERIFY2(live->sent().endsWith("C|0|0|0&"), live->sent().constData());
    } else {
        QVERIFY(live->waitScans(3));
    }
    for (const QString& c : clear) live->sim().command(c);

    // The state shown is the true one: the port is open and the group says so.
    QVERIFY(w.serialPort()->isOpen());
    QCOMPARE(w.comConnectBtn->text(), LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect")));
    QVERIFY(!w.serialComboBox->isEnabled());

    // Receiving still works: a whole report after the fault is shown (the receive thread is
    // neither stuck nor gone).
    // Each read is taken as it comes, so a report that shares a read with the tail of a fault
    // is not shown; one that comes on its own is.
    QVERIFY(QTest::qWaitFor(
        [&] {
            live->sim().command(QStringLiteral("say A|8100&"));
            return QTest::qWaitFor([&] { return w.voltageLabel->text() == QStringLiteral("8.1V"); }, 300);
        },
        10000));
    // Sending still works.
    live->forget();
    live->hold(Qt::Key_D);
    QVERIFY(live->waitScans(2));
    live->letGo(Qt::Key_D);
    QVERIFY(live->waitScans(2));
    QCOMPARE(live->sent(), QByteArray("C|25|0|0&C|0|0|0&"));

    const long grown = residentmemory::residentKb() - before;
    qInfo("resident memory grew by %ld KB", grown);
    QVERIFY2(grown < kGrowthBoundKb, qPrintable(QString::number(grown)));

    // The trace quotes about 200 bytes of each chunk, so a flood (a megabyte, 140 KB of reports)
    // leaves a few KB of trace instead of twice what came.
    qInfo("receive trace: %lld bytes, longest line %d bytes",
          static_cast<long long>(ReceiveTrace::bytes.load()), ReceiveTrace::longestLine.load());
    QVERIFY2(ReceiveTrace::longestLine < 300, qPrintable(QString::number(ReceiveTrace::longestLine)));
    QVERIFY2(ReceiveTrace::bytes < 64 * 1024, qPrintable(QString::number(ReceiveTrace::bytes)));
}

void SerialFaults::portVanishing_data() {
    QTest::addColumn<QString>("phase");
    QTest::newRow("connect") << "connect";
    QTest::newRow("live") << "live";
}

// The device disappears: the port is closed and shown closed, sending goes nowhere without harm,
// and a new robot on a new port can be connected.
void SerialFaults::portVanishing() {
    QFETCH(QString, phase);
    auto live = std::make_unique<LiveWindow>();
    if (phase == QLatin1String("connect")) {
        // Gone between the listing and the click: the open fails and says so.
        bool started = live->start([](VirtualRobot& sim) {
            sim.command(QStringLiteral("vanish"));
            QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(sim.ptyPath()), 3000);
        });
        QVERIFY(!started);
    } else {
        QVERIFY(live->start());
        live->hold(Qt::Key_W);
        QVERIFY(live->waitScans(1));
        live->sim().command(QStringLiteral("vanish"));
        QVERIFY(live->waitScans(2));
        live->letGo(Qt::Key_W);
    }
    MainWindow& w = live->window();
    QTRY_VERIFY_WITH_TIMEOUT(!w.serialPort()->isOpen(), 3000);
    QCOMPARE(w.comConnectBtn->text(),
             LanguageTool::getTranslateStr(w.currentLanguage(), QStringLiteral("connect")));
    QVERIFY(w.serialComboBox->isEnabled());
    QVERIFY(live->waitScans(2));  // the tick runs on

    // A robot on a new port: listed and connected, and it gets what the window sends.
    VirtualRobot other;
    QVERIFY2(other.start(VirtualRobot::Serial, {QStringLiteral("--battery-interval"), QStringLiteral("0")}),
             qPrintable(other.error()));
    portlist::setExtraPorts({other.ptyPath()});
    QTest::mousePress(w.serialComboBox, Qt::LeftButton);
    const int index = w.serialComboBox->findText(other.ptyPath());
    QVERIFY(index >= 0);
    w.serialComboBox->setCurrentIndex(index);
    QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
    QVERIFY(w.serialPort()->isOpen());
    w.sendCmd(QStringLiteral("C|0|25|0"));
    QTRY_VERIFY_WITH_TIMEOUT(other.wire().contains("C|0|25|0&"), 5000);
}

QTEST_MAIN(SerialFaults)
#include "test_serialfaults.moc"
