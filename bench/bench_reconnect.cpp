// Reconnection after a replug: from the moment the robot's device is back (its pseudo-terminal
// made again behind the same link) to the first byte the robot receives from the window (the stop
// message), over repeated replugs; printed with the watchdog period, which bounds it. Also the
// window's own CPU time per second while it waits for the robot and while it is connected.
// With "table", instead: replugs whose device is back after 0 to 1000 ms, several trials each,
// counting those after which the window is connected again through a new descriptor (the stop
// reaches the robot) and those after which a command it sends reaches the robot.
// Usage: bench_reconnect [replugs] 2>/dev/null          (runs offscreen)
//        bench_reconnect table [trials] 2>/dev/null
#include <sys/resource.h>

#include <QApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <vector>

#include "app/mainwindow.h"
#include "app/robotlinks.h"
#include "benchstats.h"
#include "link/portlist.h"
#include "link/serialport.h"
#include "virtualrobot.h"

namespace {

double cpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
           usage.ru_stime.tv_usec / 1e3;
}

// The last time (ns on the monotonic clock) the robot reported for `what` on standard error.
qint64 lastReported(VirtualRobot& robot, const QString& what) {
    const QString errors = QString::fromLocal8Bit(robot.errorOutput());
    const QRegularExpression line(what + QStringLiteral(".* at (\\d+) ns"));
    qint64 last = -1;
    auto it = line.globalMatch(errors);
    while (it.hasNext()) last = it.next().captured(1).toLongLong();
    return last;
}

// CPU time of this process per second of wall time, over `ms`, running the event loop.
double cpuPerSecond(int ms) {
    const double before = cpuMs();
    QTest::qWait(ms);
    return (cpuMs() - before) * 1000.0 / ms;
}

// The window's serial group connected to `link` afresh, whatever it showed before.
bool connectAfresh(MainWindow& window, const QString& link) {
    if (window.robotLinks()->serial().waiting() || window.serialPort()->isOpen())
        QTest::mouseClick(window.comConnectBtn, Qt::LeftButton);
    if (window.serialPort()->isOpen() || window.robotLinks()->serial().waiting()) return false;
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(link); }, 5000)) return false;
    QTest::mousePress(window.serialComboBox, Qt::LeftButton);
    window.serialComboBox->setCurrentIndex(window.serialComboBox->findText(link));
    QTest::mouseClick(window.comConnectBtn, Qt::LeftButton);
    return window.serialPort()->isOpen();
}

// One replug whose device is back after `delayMs`: whether the window took the robot back (the
// stop reached it through a new descriptor within `waitMs`), and whether a command sent then
// reached it.
struct Trial {
    bool reconnected = false;
    bool carried = false;
};

Trial replugTrial(MainWindow& window, VirtualRobot& robot, int delayMs, int number, int waitMs) {
    Trial trial;
    const int mark = robot.wire().size();
    robot.command(QStringLiteral("replug %1").arg(delayMs));
    trial.reconnected = QTest::qWaitFor(
        [&] {
            return window.serialPort()->isOpen() && !window.serialPort()->deviceFailed() &&
                   robot.wire().mid(mark).contains("C|0|0|0&");
        },
        delayMs + waitMs);
    const QByteArray probe = "Z|" + QByteArray::number(number);
    window.sendCmd(QString::fromLatin1(probe));
    trial.carried = QTest::qWaitFor([&] { return robot.wire().mid(mark).contains(probe + '&'); }, 2000);
    return trial;
}

int replugTable(MainWindow& window, VirtualRobot& robot, const QString& link, int trials) {
    // The window looks every watchdog period; a reconnection later than this counts as none.
    const int waitMs = 10 * MainWindow::watchdogPeriodMs();
    std::printf("replug delay   reconnected   carries bytes   (of %d trials, each within %d ms)\n", trials,
                waitMs);
    int number = 0;
    for (int delay : {0, 20, 50, 100, 150, 200, 250, 500, 1000}) {
        int reconnected = 0;
        int carried = 0;
        for (int i = 0; i < trials; ++i) {
            // A trial starts connected and quiet, at a random moment of the watchdog's period.
            if (!window.serialPort()->isOpen() || window.serialPort()->deviceFailed() ||
                window.robotLinks()->serial().waiting()) {
                if (!connectAfresh(window, link)) {
                    std::fprintf(stderr, "could not connect again after a replug of %d ms\n", delay);
                    return 1;
                }
            }
            QTest::qWait(QRandomGenerator::global()->bounded(MainWindow::watchdogPeriodMs()));
            const Trial trial = replugTrial(window, robot, delay, ++number, waitMs);
            reconnected += trial.reconnected;
            carried += trial.carried;
        }
        std::printf("%9d ms   %8d/%d   %10d/%d\n", delay, reconnected, trials, carried, trials);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool table = argc > 1 && QByteArray(argv[1]) == "table";
    const int replugs = argc > 1 && !table ? std::max(1, atoi(argv[1])) : 20;
    const int trials = table && argc > 2 ? std::max(1, atoi(argv[2])) : 6;

    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyROBOT"));
    VirtualRobot robot;
    if (!robot.start(VirtualRobot::Serial, {"--battery-interval", "0", "--link", link})) {
        std::fprintf(stderr, "robot: %s\n", qPrintable(robot.error()));
        return 1;
    }
    portlist::setExtraPorts({link});
    MainWindow window;
    window.show();
    QTest::mousePress(window.serialComboBox, Qt::LeftButton);
    window.serialComboBox->setCurrentIndex(window.serialComboBox->findText(link));
    QTest::mouseClick(window.comConnectBtn, Qt::LeftButton);
    if (!window.serialPort()->isOpen()) {
        std::fprintf(stderr, "the robot's port did not open\n");
        return 1;
    }

    if (table) return replugTable(window, robot, link, trials);

    const double connectedCpu = cpuPerSecond(3000);
    std::vector<double> latencies;
    double waitingCpu = 0;
    for (int i = 0; i < replugs; ++i) {
        robot.command(QStringLiteral("unplug"));
        if (!QTest::qWaitFor([&] { return window.robotLinks()->serial().waiting(); }, 5000)) {
            std::fprintf(stderr, "replug %d: not waiting\n", i);
            return 1;
        }
        // The return comes at any moment of the watchdog's period.
        if (i == 0)
            waitingCpu = cpuPerSecond(3000);
        else
            QTest::qWait(QRandomGenerator::global()->bounded(MainWindow::watchdogPeriodMs()));
        const qint64 firstBefore = lastReported(robot, QStringLiteral("first byte after plug"));
        robot.command(QStringLiteral("plug"));
        if (!QTest::qWaitFor(
                [&] {
                    return window.serialPort()->isOpen() &&
                           lastReported(robot, QStringLiteral("first byte after plug")) != firstBefore;
                },
                5000)) {
            std::fprintf(stderr, "replug %d: not reconnected\n", i);
            return 1;
        }
        const qint64 plugged = lastReported(robot, QStringLiteral("plugged"));
        const qint64 first = lastReported(robot, QStringLiteral("first byte after plug"));
        latencies.push_back((first - plugged) / 1e6);
    }

    const double period = MainWindow::watchdogPeriodMs();
    const double median = bench::median(latencies);
    std::printf("watchdog period %38.0f ms\n", period);
    bench::report("device back -> first byte at the robot", latencies);
    std::printf("median / watchdog period %29.2f (goal <= 1.20)\n", median / period);
    std::printf("CPU while connected, idle %24.2f ms/s\n", connectedCpu);
    std::printf("CPU while waiting for the robot %18.2f ms/s\n", waitingCpu);
    return 0;
}
