// A classroom on WiFi: fifty virtual robots, each at an address of its own inside a private network
// of namespaces (root only), answer the shown main window's discovery. For each of a few scans it
// prints how many robots the list holds and how long the window's event loop stalled: a 1 ms
// precise timer runs on the user-interface thread from the click until the discovery port is
// closed, and the longest gap between two of its firings, less its interval, is the longest stall.
// The target is no stall over 50 ms. Run by hand (offscreen unless DISPLAY is set):
//   build/bench/bench_discoverywindow [SCANS]
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/mainwindow.h"
#include "classroom.h"
#include "link/robotdiscovery.h"
#include "netlab.h"

namespace {

constexpr int kRobots = 50;
constexpr int kTimerMs = 1;

struct ScanFigures {
    qint64 longestGapUs = 0;
    qint64 longestEndedMs = 0;  // when the longest stall ended, from the click
    qint64 medianGapUs = 0;     // the machine's own pace: how often the loop gets a turn at all
    int firings = 0;
    int listed = 0;
    qint64 allListedMs = -1;  // from the click until the list held every robot
    qint64 scanMs = 0;        // from the click until the discovery port was closed
    bool finished = false;
};

ScanFigures measureScan(MainWindow& window) {
    ScanFigures figures;
    QElapsedTimer clock;
    qint64 last = 0;
    std::vector<qint64> gaps;
    gaps.reserve(20000);
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(kTimerMs);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed() / 1000;
        if (figures.firings++ > 0) {
            gaps.push_back(now - last);
            if (now - last > figures.longestGapUs) {
                figures.longestGapUs = now - last;
                figures.longestEndedMs = now / 1000;
            }
        }
        last = now;
        if (figures.allListedMs < 0 && window.deviceListBox->count() >= kRobots)
            figures.allListedMs = now / 1000;
    });
    clock.start();
    tick.start();
    window.scanBtn->click();
    // A loop of its own: QTest's waits sleep 10 ms between turns, which would be measured as stalls.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (window.scanBtn->isEnabled() && !window.robotDiscovery()->listening()) {
            figures.finished = true;
            loop.quit();
        }
    });
    check.start(20);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    tick.stop();
    figures.scanMs = clock.elapsed();
    figures.listed = window.deviceListBox->count();
    if (!gaps.empty()) {
        std::sort(gaps.begin(), gaps.end());
        figures.medianGapUs = gaps[gaps.size() / 2];
    }
    return figures;
}

// The list box's own share: the fifty entries added one at a time, as one read per robot would,
// and in one step, as one read of a whole classroom's answers does; the best of a few tries each.
void measureListFill(MainWindow& window) {
    QStringList entries;
    for (int i = 0; i < kRobots; ++i) entries.append(QStringLiteral("VANTORIK:") + Classroom::robotId(i));
    auto best = [&](auto fill) {
        qint64 bestUs = -1;
        for (int attempt = 0; attempt < 5; ++attempt) {
            window.deviceListBox->clear();
            QCoreApplication::processEvents();
            QElapsedTimer clock;
            clock.start();
            fill();
            QCoreApplication::processEvents();  // the layout and paint the additions asked for
            const qint64 us = clock.nsecsElapsed() / 1000;
            if (bestUs < 0 || us < bestUs) bestUs = us;
        }
        return bestUs;
    };
    const qint64 oneByOne = best([&] {
        for (const QString& entry : entries) {
            window.deviceListBox->addItem(entry);
            QCoreApplication::processEvents();
        }
    });
    const qint64 together = best([&] { window.deviceListBox->addItems(entries); });
    window.deviceListBox->clear();
    std::printf("list box, %d entries: one at a time %.2f ms, in one step %.2f ms\n", kRobots,
                oneByOne / 1000.0, together / 1000.0);
}

int run(int scans) {
    NetLab lab;
    QString why;
    if (!lab.create(&why)) {
        std::printf("skipped: %s\n", qPrintable(why));
        return 0;
    }
    // The guard first: from here on, a broadcast can reach nothing but the lab.
    Classroom robots;
    if (!lab.enterAppSideOnly(&why) || !robots.start(lab, kRobots, &why)) {
        std::printf("failed: %s\n", qPrintable(why));
        return 1;
    }

    MainWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) std::printf("note: the window was not exposed\n");
    measureListFill(window);
    qint64 worstUs = 0;
    for (int i = 0; i < scans; ++i) {
        const ScanFigures f = measureScan(window);
        worstUs = std::max(worstUs, f.longestGapUs);
        if (!f.finished) std::printf("scan %d did not end within 15 s\n", i + 1);
        std::printf(
            "scan %d: %d of %d robots listed (all after %lld ms), scan %lld ms, %d timer firings, "
            "median gap %.1f ms, longest stall %.1f ms (ended at %lld ms)\n",
            i + 1, f.listed, kRobots, static_cast<long long>(f.allListedMs), static_cast<long long>(f.scanMs),
            f.firings, f.medianGapUs / 1000.0, std::max<qint64>(0, f.longestGapUs - kTimerMs * 1000) / 1000.0,
            static_cast<long long>(f.longestEndedMs));
        std::fflush(stdout);
    }
    std::printf("longest stall over %d scans: %.1f ms (target: at most 50 ms)\n", scans,
                std::max<qint64>(0, worstUs - kTimerMs * 1000) / 1000.0);
    window.close();
    robots.stop();
    lab.destroy();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int scans = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    return run(scans);
}
