// Idle cost of the main window with the serial port open and the virtual robot reporting its
// battery every second: CPU time used over a stretch of idling, and resident memory.
// Usage: bench_idle [seconds]   (runs offscreen; start it from the build directory)
#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "app/mainwindow.h"
#include "link/portlist.h"
#include "virtualrobot.h"

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

QString residentMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return QString::fromLatin1(line.mid(6).trimmed());
    return QStringLiteral("?");
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 20;

    VirtualRobot sim;
    if (!sim.start(VirtualRobot::Serial, {"--battery-interval", "1000"})) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.error()));
        return 1;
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
    if (!window.serialPort()->isOpen()) return 2;

    QTest::qWait(1500);  // settle: first reports, first ticks
    const double before = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    app.exec();
    const double used = cpuSeconds() - before;
    const double elapsed = wall.elapsed() / 1000.0;
    printf(
        "idle with the port open: %.2f s CPU over %.1f s = %.2f %% of one core; voltage shown: %s; RSS %s\n",
        used, elapsed, 100.0 * used / elapsed, qPrintable(window.voltageLabel->text()),
        qPrintable(residentMemory()));
    return 0;
}
