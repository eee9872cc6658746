// The game controller, measured against the on-screen joystick in one run:
//  - a stick change to the message arriving at the far end of the serial line, median and p90,
//    once as a person gives it (the change lands at any moment of the poller's 16 ms period) and
//    once from the read that sees it (the program's own share);
//  - the same for a joystick drag with the mouse;
//  - idle cost (CPU share of one core) with the port open to the virtual robot, without a
//    controller and then with one connected and at rest.
//  - the first push out of rest, once the poller has handed the resting controller to its watch;
//    and, in the idle part, the resting controller's own cost (with minus without) and how often
//    it woke the window's thread; beside it, what a thread that does nothing but wake at the
//    watch's period costs on this machine.
// Usage: bench_gamepad [changes] [idle seconds] [pushes from rest] 2>/dev/null
//        (runs offscreen; start it from the build directory)
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "app/mainwindow.h"
#include "link/portlist.h"
#include "pad/gamepadpoller.h"
#include "pad/restwatch.h"
#include "pseudoterminal.h"
#include "virtualpad.h"
#include "virtualrobot.h"

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

struct Figures {
    double median = 0;
    double p90 = 0;
    size_t n = 0;
};

Figures report(const char* what, std::vector<double> us, int lost) {
    std::sort(us.begin(), us.end());
    if (us.empty()) {
        std::printf("%-44s no message arrived\n", what);
        return {};
    }
    auto at = [&](double q) { return us[std::min(us.size() - 1, size_t(q * us.size()))]; };
    std::printf("%-44s n=%zu  median %7.0f us  p90 %7.0f us  max %7.0f us  lost %d\n", what, us.size(),
                at(0.5), at(0.9), us.back(), lost);
    return {at(0.5), at(0.9), us.size()};
}

// The far end of the serial line, read from the event loop (the poller runs there too).
class FarEnd {
public:
    explicit FarEnd(int fd) : fd_(fd), notifier_(fd, QSocketNotifier::Read) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { read(); });
    }
    void drain() {
        QCoreApplication::processEvents();
        got_.clear();
    }
    // Runs `change` at t0 and the event loop until a whole message has arrived; -1 when none.
    double timeMessage(const QElapsedTimer& clock, const std::function<void()>& change) {
        clock_ = &clock;
        got_.clear();
        const qint64 t0 = clock.nsecsElapsed();
        change();
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, &loop_, &QEventLoop::quit);
        giveUp.start(1000);
        if (!got_.endsWith('&')) loop_.exec();
        return got_.endsWith('&') ? (arrivedAt_ - t0) / 1000.0 : -1;
    }

private:
    void read() {
        char buffer[256];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) return;
        got_.append(buffer, int(n));
        if (got_.endsWith('&')) {
            arrivedAt_ = clock_->nsecsElapsed();
            loop_.quit();
        }
    }
    int fd_;
    QSocketNotifier notifier_;
    QEventLoop loop_;
    QByteArray got_;
    const QElapsedTimer* clock_ = nullptr;
    qint64 arrivedAt_ = 0;
};

void record(double us, std::vector<double>& into, int& lost) {
    if (us < 0)
        ++lost;
    else
        into.push_back(us);
}

void waitMs(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double idleShare(int seconds) {
    const double before = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    waitMs(seconds * 1000);
    return 100.0 * (cpuSeconds() - before) / (wall.elapsed() / 1000.0);
}

double bareWakeShare(int periodMs, int seconds) {
    double share = 0;
    std::thread sleeper([&] {
        timespec start{}, end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        const int wakes = seconds * 1000 / periodMs;
        for (int i = 0; i < wakes; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(periodMs));
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        const double used = (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
        share = 100.0 * used / (wakes * periodMs / 1000.0);
    });
    sleeper.join();
    return share;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int changes = argc > 1 ? QByteArray(argv[1]).toInt() : 300;
    const int idleSeconds = argc > 2 ? QByteArray(argv[2]).toInt() : 20;
    const int restChanges = argc > 3 ? QByteArray(argv[3]).toInt() : 20;

    VirtualPad pad;

    // Latency: the window on a pseudo-terminal whose far end this program reads.
    {
        PseudoTerminal pty;
        if (!pty.isOpen()) return 1;
        portlist::setExtraPorts({pty.slavePath()});
        MainWindow w;
        w.show();
        if (!QTest::qWaitForWindowExposed(&w)) return 1;
        QApplication::setActiveWindow(&w);
        if (!QTest::qWaitFor([&] { return w.isActiveWindow(); }, 5000)) return 1;
        QTest::mousePress(w.serialComboBox, Qt::LeftButton);
        w.serialComboBox->setCurrentIndex(w.serialComboBox->findText(pty.slavePath()));
        QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
        if (!w.serialPort()->isOpen()) return 2;
        if (!pad.plug()) return 3;
        if (!QTest::qWaitFor([&] { return w.gamepadPoller()->isConnected(); }, 5000)) return 4;

        QElapsedTimer clock;
        clock.start();
        FarEnd far(pty.master());
        waitMs(200);
        far.drain();

        // Two stick positions whose walking messages differ, in turn.
        auto stickTo = [&](int i) { pad.setAxis(GamepadState::LeftY, i % 2 ? -32768 : -20308); };
        std::vector<double> human, program, mouse;
        int humanLost = 0, programLost = 0, mouseLost = 0;
        auto* rng = QRandomGenerator::global();
        for (int i = 0; i < changes; ++i) {
            // The change lands at a random moment of the poller's period.
            waitMs(int(rng->bounded(GamepadPoller::kReadIntervalMs + 1)));
            const double us = far.timeMessage(clock, [&] { stickTo(i); });
            record(us, human, humanLost);
        }
        for (int i = 0; i < changes; ++i) {
            // From the read that sees the change: the program's own share.
            const double us = far.timeMessage(clock, [&] {
                stickTo(changes + i);
                w.gamepadPoller()->poll();
            });
            record(us, program, programLost);
        }
        // Out of rest: the poller has handed the controller to its watch; one push, then back to rest.
        std::vector<double> fromRest;
        int restLost = 0;
        for (int i = 0; i < restChanges; ++i) {
            pad.setAxis(GamepadState::LeftY, 0);
            if (!QTest::qWaitFor([&] { return w.gamepadPoller()->isResting(); },
                                 GamepadPoller::kSettleMs + 5000))
                return 10;
            far.drain();
            // The push lands at any moment of the key scan's period and of the watch's checks.
            waitMs(int(rng->bounded(400 + 1)));
            const double us = far.timeMessage(clock, [&] { pad.setAxis(GamepadState::LeftY, -32768); });
            record(us, fromRest, restLost);
        }
        pad.setAxis(GamepadState::LeftY, 0);
        waitMs(100);
        far.drain();

        QWidget* view = w.moveView;
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(125, 125), view->mapToGlobal(QPoint(125, 125)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        far.drain();
        for (int i = 0; i < changes; ++i) {
            const QPoint at(125, i % 2 ? 25 : 75);
            QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            const double us = far.timeMessage(clock, [&] { QApplication::sendEvent(view, &move); });
            record(us, mouse, mouseLost);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, QPoint(125, 125), view->mapToGlobal(QPoint(125, 125)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &release);

        const Figures h = report("controller stick -> line (any moment)", human, humanLost);
        const Figures p = report("controller stick -> line (from the read)", program, programLost);
        report("controller stick out of rest -> line", fromRest, restLost);
        const Figures m = report("on-screen joystick drag -> line", mouse, mouseLost);
        if (m.median > 0)
            std::printf(
                "ratio to the on-screen joystick: median %.1fx (from the read %.2fx), p90 %.1fx (%.2fx)\n",
                h.median / m.median, p.median / m.median, h.p90 / m.p90, p.p90 / m.p90);
        pad.unplug();
        waitMs(300);
    }

    // Idle: the window with the port open to the virtual robot reporting its battery every second.
    {
        VirtualRobot sim;
        if (!sim.start(VirtualRobot::Serial, {"--battery-interval", "1000"})) {
            std::fprintf(stderr, "%s\n", qPrintable(sim.error()));
            return 5;
        }
        const QString pty = sim.ptyPath();
        portlist::setExtraPorts({pty});
        MainWindow window;
        window.show();
        QTest::mousePress(window.serialComboBox, Qt::LeftButton);
        QTest::mouseRelease(window.serialComboBox, Qt::LeftButton);
        window.serialComboBox->hidePopup();
        window.serialComboBox->setCurrentIndex(window.serialComboBox->findText(pty));
        QTest::mouseClick(window.comConnectBtn, Qt::LeftButton);
        if (!window.serialPort()->isOpen()) return 6;
        waitMs(1500);
        const double without = idleShare(idleSeconds);
        if (!pad.plug()) return 7;
        if (!QTest::qWaitFor([&] { return window.gamepadPoller()->isConnected(); }, 5000)) return 8;
        // At rest: the poller has handed the controller to its watch.
        if (!QTest::qWaitFor([&] { return window.gamepadPoller()->isResting(); },
                             GamepadPoller::kSettleMs + 5000))
            return 9;
        const int readsBefore = window.gamepadPoller()->reads();
        const int checksBefore = window.gamepadPoller()->watchChecks();
        const double watchBefore = window.gamepadPoller()->watchCpuSeconds();
        QElapsedTimer watchWall;
        watchWall.start();
        const double with = idleShare(idleSeconds);
        const double watchShare = 100.0 * (window.gamepadPoller()->watchCpuSeconds() - watchBefore) /
                                  (watchWall.elapsed() / 1000.0);
        std::printf(
            "idle, port open, %d s each: no controller %.3f %% of one core; controller connected at rest "
            "%.3f %% (the resting controller's own cost %.3f %%)\n",
            idleSeconds, without, with, with - without);
        std::printf(
            "at rest: %d reads on the window's thread, %d checks on the watch's thread, which used %.3f %% "
            "of one core\n",
            window.gamepadPoller()->reads() - readsBefore,
            window.gamepadPoller()->watchChecks() - checksBefore, watchShare);
        // The floor under any watch that must look: a thread that does nothing but wake at the
        // watch's period. On a virtual machine a timer wake-up alone can cost tens of microseconds.
        std::printf("a thread that only wakes every %d ms, %d s: %.3f %% of one core\n",
                    RestWatch::kCheckIntervalMs, idleSeconds,
                    bareWakeShare(RestWatch::kCheckIntervalMs, idleSeconds));
    }
    return 0;
}
