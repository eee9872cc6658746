// Latency of live control: from a height-slider change or a joystick move to the message arriving
// at the far end of the serial line, median and 90th percentile; and the number of messages that
// holding W for ten seconds under keyboard auto-repeat puts on the line.
// Usage: bench_livecontrol [changes] [hold seconds] 2>/dev/null   (runs offscreen)
#include <poll.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/mainwindow.h"
#include "link/portlist.h"
#include "pseudoterminal.h"

namespace {

int masterFd = -1;

// Reads the far end until a whole message ("...&") has arrived; microseconds waited, or -1.
double readMessage(const QElapsedTimer& clock, qint64 startNs, QByteArray* got) {
    got->clear();
    while (!got->endsWith('&')) {
        pollfd p{masterFd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) return -1;
        char buffer[256];
        const ssize_t n = ::read(masterFd, buffer, sizeof buffer);
        if (n <= 0) return -1;
        got->append(buffer, int(n));
    }
    return (clock.nsecsElapsed() - startNs) / 1000.0;
}

// Everything that has arrived, without waiting.
QByteArray drain() {
    QByteArray bytes;
    for (;;) {
        pollfd p{masterFd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return bytes;
        char buffer[256];
        const ssize_t n = ::read(masterFd, buffer, sizeof buffer);
        if (n <= 0) return bytes;
        bytes.append(buffer, int(n));
    }
}

void report(const char* what, std::vector<double> us, int failures) {
    std::sort(us.begin(), us.end());
    if (us.empty()) {
        std::printf("%-28s no message arrived\n", what);
        return;
    }
    auto at = [&](double q) { return us[std::min(us.size() - 1, size_t(q * us.size()))]; };
    std::printf("%-28s n=%zu  median %.0f us  p90 %.0f us  max %.0f us  lost %d\n", what, us.size(), at(0.5),
                at(0.9), us.back(), failures);
}

void sendKey(QWidget* w, QEvent::Type type, bool autoRepeat) {
    QKeyEvent event(type, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"), autoRepeat);
    QApplication::sendEvent(w, &event);
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The trace lines go to the console as in the program; `2>/dev/null` keeps the terminal
    // out of the figure, QT_LOGGING_RULES="*.debug=false" leaves them out altogether.
    QApplication app(argc, argv);
    const int changes = argc > 1 ? QByteArray(argv[1]).toInt() : 300;
    const int holdSeconds = argc > 2 ? QByteArray(argv[2]).toInt() : 10;

    // The window opens the device by its path; our slave descriptor only keeps the line up between.
    PseudoTerminal pty;
    if (!pty.isOpen()) return 1;
    masterFd = pty.master();
    portlist::setExtraPorts({pty.slavePath()});

    MainWindow w;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return 1;
    QApplication::setActiveWindow(&w);
    if (!QTest::qWaitFor([&] { return w.isActiveWindow(); }, 5000)) return 1;
    QTest::mousePress(w.serialComboBox, Qt::LeftButton);
    w.serialComboBox->setCurrentIndex(w.serialComboBox->findText(pty.slavePath()));
    QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
    if (!w.serialPort()->isOpen()) {
        std::fprintf(stderr, "could not open %s\n", qPrintable(pty.slavePath()));
        return 1;
    }
    QTest::qWait(200);
    drain();

    QElapsedTimer clock;
    clock.start();
    QByteArray got;

    // Height slider: each step changes the text, so each one is sent.
    std::vector<double> slider;
    int sliderLost = 0;
    for (int i = 0; i < changes; ++i) {
        const int value = 1 + i % 29;
        const int next = w.zMoveSlider->value() == value ? value + 1 : value;
        const qint64 t0 = clock.nsecsElapsed();
        w.zMoveSlider->setValue(next);
        const double us = readMessage(clock, t0, &got);
        if (us < 0)
            ++sliderLost;
        else
            slider.push_back(us);
        QCoreApplication::processEvents();
    }
    report("height slider -> line", slider, sliderLost);

    // Walking joystick: moves between two points whose values differ.
    std::vector<double> stick;
    int stickLost = 0;
    QWidget* view = w.moveView;
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(125, 125), view->mapToGlobal(QPoint(125, 125)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        drain();
    }
    for (int i = 0; i < changes; ++i) {
        const QPoint at(125 + 10 + (i % 2) * 20, 125 - 30 - (i % 7));
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        const qint64 t0 = clock.nsecsElapsed();
        QApplication::sendEvent(view, &move);
        const double us = readMessage(clock, t0, &got);
        if (us < 0)
            ++stickLost;
        else
            stick.push_back(us);
        QCoreApplication::processEvents();
    }
    {
        QMouseEvent release(QEvent::MouseButtonRelease, QPoint(125, 125), view->mapToGlobal(QPoint(125, 125)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &release);
    }
    report("joystick move -> line", stick, stickLost);
    QTest::qWait(100);
    drain();

    // W held for the given time: a first press, then auto-repeat pairs every 30 ms.
    QByteArray held;
    QTimer repeat;
    repeat.setInterval(30);
    QObject::connect(&repeat, &QTimer::timeout, &w, [&] {
        sendKey(&w, QEvent::KeyRelease, true);
        sendKey(&w, QEvent::KeyPress, true);
        held += drain();
    });
    sendKey(&w, QEvent::KeyPress, false);
    repeat.start();
    QTest::qWait(holdSeconds * 1000);
    repeat.stop();
    held += drain();
    sendKey(&w, QEvent::KeyRelease, false);
    QTest::qWait(1000);
    const QByteArray after = drain();
    std::printf("W held %d s with auto-repeat: %d message(s) while held [%s], %d after release [%s]\n",
                holdSeconds, int(held.count('&')), held.constData(), int(after.count('&')),
                after.constData());

    return 0;
}
