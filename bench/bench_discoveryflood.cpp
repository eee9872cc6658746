// How long the main window's event loop stalls while 150,000 discovery answers from 40 addresses
// arrive during a discovery, inside a private network of namespaces (root only). A 5 ms precise
// timer runs on the user-interface thread; the longest gap between two of its firings, less its
// interval, is the longest stall. Run by hand:
//   build/bench/bench_discoveryflood
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>
#include <cstdio>

#include "app/mainwindow.h"
#include "floodsender.h"
#include "netlab.h"

namespace {

struct Stall {
    qint64 longestGapUs = 0;
    int firings = 0;
};

}  // namespace

class BenchDiscoveryFlood : public QObject {
    Q_OBJECT

    NetLab lab;

    // One discovery, with `answers` flood answers sent right after the click.
    Stall measure(int answers, QStringList* listed, int* sent) {
        FloodSender flood;
        QString error;
        if (!flood.open(lab, lab.robotSideC(), 150, 40, &error)) {
            qWarning().noquote() << error;
            return {};
        }
        MainWindow window;
        Stall stall;
        QElapsedTimer clock;
        qint64 last = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed() / 1000;
            if (stall.firings++ > 0) stall.longestGapUs = std::max(stall.longestGapUs, now - last);
            last = now;
        });
        clock.start();
        tick.start();
        window.scanBtn->click();
        if (answers > 0)
            flood.start(answers, [](int sender) { return "VANTORIK:FLOOD" + QByteArray::number(sender); });
        QTest::qWaitFor([&] { return window.scanBtn->isEnabled(); }, 10000);
        tick.stop();
        *sent = flood.wait();
        for (int i = 0; i < window.deviceListBox->count(); ++i)
            listed->append(window.deviceListBox->itemText(i));
        return stall;
    }

private slots:
    void initTestCase() {
        QString why;
        if (!lab.create(&why)) QSKIP(qPrintable(why));
        QVERIFY2(lab.enterAppSideOnly(&why), qPrintable(why));
    }
    void cleanupTestCase() { lab.destroy(); }

    void longestStall_data() {
        QTest::addColumn<int>("answers");
        QTest::newRow("no flood") << 0;
        QTest::newRow("150000 answers") << 150000;
    }

    void longestStall() {
        QFETCH(int, answers);
        QStringList listed;
        int sent = 0;
        const Stall stall = measure(answers, &listed, &sent);
        QVERIFY(stall.firings > 0);
        std::printf("%s: %d datagrams sent, %d listed, %d timer firings, longest stall %.1f ms\n",
                    QTest::currentDataTag(), sent, static_cast<int>(listed.size()), stall.firings,
                    std::max<qint64>(0, stall.longestGapUs - 5000) / 1000.0);
    }
};

QTEST_MAIN(BenchDiscoveryFlood)
#include "bench_discoveryflood.moc"
