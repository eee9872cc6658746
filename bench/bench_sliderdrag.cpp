// A servo card's slider dragged across its whole range in the editor window, with the virtual robot
// on the port: how long the window is held per step (the longest step is the longest frame the
// drag can cost), and whether every value reached the robot (two messages per change).
//   QT_QPA_PLATFORM=offscreen build/bench/bench_sliderdrag [--paced]
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QSet>
#include <QSlider>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "editor/actioneditdlg.h"
#include "link/serialport.h"
#include "virtualrobot.h"
#include "widgets/servowidget.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("vantorik.*.debug=false"));
    const bool paced = argc > 1 && QByteArray(argv[1]) == "--paced";

    VirtualRobot sim;
    QStringList args{"--battery-interval", "0"};
    if (paced) args << "--paced";
    if (!sim.start(VirtualRobot::Serial, args)) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.error()));
        return 1;
    }
    const QString wirePath = sim.wirePath();
    SerialPort port;
    port.setPortName(sim.ptyPath());
    if (!port.open()) {
        std::fprintf(stderr, "virtual robot not reachable\n");
        return 1;
    }
    ActionEditDlg dlg(nullptr, QStringLiteral("en"), &port);
    QSlider* slider = dlg.servos[0]->findChild<QSlider*>(QStringLiteral("angleSlider"));
    slider->setValue(500);
    QCoreApplication::processEvents();
    const qint64 before = QFile(wirePath).size();

    std::vector<double> steps;
    QElapsedTimer clock;
    QElapsedTimer total;
    total.start();
    for (int value = 501; value <= 2500; ++value) {
        clock.start();
        slider->setValue(value);  // what a drag does for each position it passes
        QCoreApplication::processEvents();
        steps.push_back(clock.nsecsElapsed() / 1e6);
    }
    const double dragMs = total.nsecsElapsed() / 1e6;

    // Every value twice: "L|1|0|0|1|lo|hi&" per report of the card.
    const int expected = 2 * 2000;
    QByteArray wire;
    QDeadlineTimer arrival(30000);
    int messages = 0;
    QSet<QByteArray> values;
    while (!arrival.hasExpired()) {
        QFile file(wirePath);
        file.open(QIODevice::ReadOnly);
        wire = file.readAll().mid(before);
        messages = wire.count('&');
        if (messages >= expected) break;
        sim.process().waitForReadyRead(20);  // a pause that wakes early for nothing but the robot
    }
    for (const QByteArray& m : wire.split('&'))
        if (m.startsWith("L|1|0|0|1|")) values.insert(m);
    std::sort(steps.begin(), steps.end());
    std::printf(
        "%s: 2000 steps in %.0f ms; per step median %.3f ms, 99th %.3f ms, longest %.3f ms; "
        "%d of %d messages, %d distinct positions\n",
        paced ? "paced" : "unpaced", dragMs, steps[steps.size() / 2], steps[steps.size() * 99 / 100],
        steps.back(), messages, expected, static_cast<int>(values.size()));
    return 0;
}
