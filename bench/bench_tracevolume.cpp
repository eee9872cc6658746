// How many bytes of console trace the main window writes per byte that a chatty device sends over
// the serial line, for three kinds of chatter: a flood without pause, the same battery report every
// 20 ms, and a changing report every 20 ms. The trace lines are formatted as the program prints them
// (QT_MESSAGE_PATTERN applies) and counted, not printed. Usage (runs offscreen):
//   build/bench/bench_tracevolume [seconds per kind]
#include <poll.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <atomic>
#include <cstdio>

#include "app/mainwindow.h"
#include "link/portlist.h"
#include "pseudoterminal.h"

namespace {

std::atomic<qint64> traceBytes{0};
std::atomic<qint64> traceLines{0};

void countTrace(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    traceBytes += qFormatLogMessage(type, context, message).toUtf8().size() + 1;  // and its line end
    ++traceLines;
}

// Writes all of `bytes` to the far end, waiting while the line is full.
void writeAll(int fd, const QByteArray& bytes) {
    qint64 at = 0;
    while (at < bytes.size()) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 1000) <= 0) return;
        const ssize_t n = ::write(fd, bytes.constData() + at, static_cast<size_t>(bytes.size() - at));
        if (n > 0) at += n;
    }
}

struct Volume {
    qint64 received = 0;
    qint64 trace = 0;
    qint64 lines = 0;
};

// Sends chatter for `ms`: `next(i)` is the i-th write, `gapMs` the pause after each (0: none).
template <typename Next>
Volume measure(int fd, int ms, int gapMs, Next next) {
    QTest::qWait(100);
    traceBytes = 0;
    traceLines = 0;
    Volume v;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; clock.elapsed() < ms; ++i) {
        const QByteArray bytes = next(i);
        writeAll(fd, bytes);
        v.received += bytes.size();
        // The window's own thread handles what its receive thread hands over meanwhile.
        if (gapMs > 0)
            QTest::qWait(gapMs);
        else
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    // What is still on its way is read and handled before counting.
    QTest::qWait(500);
    v.trace = traceBytes;
    v.lines = traceLines;
    return v;
}

void report(const char* what, const Volume& v) {
    std::printf(
        "%-34s received %10lld B   trace %10lld B in %8lld lines   %.4f trace bytes per received byte\n",
        what, static_cast<long long>(v.received), static_cast<long long>(v.trace),
        static_cast<long long>(v.lines), v.received > 0 ? double(v.trace) / double(v.received) : 0.0);
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "vantorik.*.debug=true");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 3;

    PseudoTerminal pty;
    if (!pty.isOpen()) return 1;
    portlist::setExtraPorts({pty.slavePath()});

    MainWindow w;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return 1;
    QTest::mousePress(w.serialComboBox, Qt::LeftButton);
    w.serialComboBox->setCurrentIndex(w.serialComboBox->findText(pty.slavePath()));
    QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
    if (!w.serialPort()->isOpen()) {
        std::fprintf(stderr, "could not open %s\n", qPrintable(pty.slavePath()));
        return 1;
    }
    qInstallMessageHandler(countTrace);

    const QByteArray block = QByteArray("A|7400&").repeated(1170);  // 8 KB
    report("flood without pause", measure(pty.master(), seconds * 1000, 0, [&](int) { return block; }));
    report("same report every 20 ms",
           measure(pty.master(), seconds * 1000, 20, [](int) { return QByteArray("A|7400&"); }));
    report("changing report every 20 ms", measure(pty.master(), seconds * 1000, 20, [](int i) {
               return "A|" + QByteArray::number(7000 + i % 500) + "&";
           }));
    qInstallMessageHandler(nullptr);
    return 0;
}
