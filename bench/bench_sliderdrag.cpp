// A servo card's slider dragged across its whole range in the shown editor window, with the virtual
// robot on the port, its line paced at 115200 baud by default: a drag step every millisecond (a
// quick hand; two messages per step ask for three times what the line carries, so the line is full
// for most of the drag) while the window draws a frame every 16 ms. Prints the longest gap between
// two frames, the longest a step held the window, the longest a bare post held it right after the
// drag, the robot's last received position against the slider's, the time from the drag's end until
// that position reached the robot (against the wire time of that one message), and whether what
// arrived is whole and in order: the drag's moves a part of those sent, in their order, ending
// with the last position, then every message posted directly.
//   QT_QPA_PLATFORM=offscreen build/bench/bench_sliderdrag [--unpaced] [--runs N]
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "benchstats.h"
#include "editor/actioneditdlg.h"
#include "editor/servopanel.h"
#include "link/protocol.h"
#include "link/serialport.h"
#include "virtualrobot.h"
#include "widgets/servowidget.h"

namespace {

constexpr int kFirst = 501;
constexpr int kLast = 2500;
constexpr int kFrameMs = 16;

struct Run {
    double longestGapMs = 0;   // between two frames of the window
    double longestStepMs = 0;  // one drag step, with its two messages
    double dragMs = 0;
    int frames = 0;
    int deepestQueue = 0;       // messages waiting for the line at once
    double longestPostMs = 0;   // one message handed to the port right after the drag, queue deep
    double lineMs = 0;          // from the drag's start until the robot had every message
    int slider = 0;             // the slider's position at the drag's end
    int robot = -1;             // the last position the robot received during the drag
    double lastArrivalMs = -1;  // from the drag's end until the robot had the slider's last position
    int dragMoves = 0;          // the drag's moves that reached the robot
    bool whole = false;         // what arrived is whole and in order (see above)
};

constexpr int kDirectPosts = 500;

QByteArray directPost(int i) { return protocol::frame(protocol::moveServoCmd(2, 500 + i, 0)); }

QByteArray dragMove(int value) { return protocol::frame(protocol::moveServoCmd(1, value, 0)); }

// The wire time of one message at 115200 baud, 10 bits a byte.
double wireMs(const QByteArray& message) { return message.size() * 10 * 1000.0 / 115200; }

QByteArray directPosts() {
    QByteArray out;
    for (int i = 0; i < kDirectPosts; ++i) out += directPost(i);
    return out;
}

// Reads what the robot received during the drag: the drag's moves (the card reports each position
// twice; a stale one may have been replaced unsent) must be positions of servo 1 that never go
// back, and the messages posted directly must follow, all of them, in order. Sets the robot's last
// position and the number of drag moves; false when anything else arrived.
bool readWire(const QByteArray& wire, Run* run) {
    const QByteArray direct = directPosts();
    if (!wire.endsWith(direct)) return false;
    const QList<QByteArray> moves = wire.left(wire.size() - direct.size()).split(protocol::kTerminator);
    int last = kFirst - 1;
    run->dragMoves = 0;
    for (int i = 0; i + 1 < moves.size(); ++i) {  // the piece after the last terminator is empty
        bool matched = false;
        for (int value = last; value <= kLast && !matched; ++value) {
            if (moves.at(i) + protocol::kTerminator != dragMove(value)) continue;
            matched = true;
            last = value;
        }
        if (!matched) return false;
        ++run->dragMoves;
    }
    if (!moves.constLast().isEmpty()) return false;
    run->robot = last;
    return true;
}

bool dragOnce(VirtualRobot& sim, SerialPort& port, ActionEditDlg& dlg, Run* run) {
    QSlider* slider = dlg.parts().cards->cards()[0]->findChild<QSlider*>(QStringLiteral("angleSlider"));
    slider->setValue(kFirst - 1);
    port.drain();
    QCoreApplication::processEvents();
    const QString wirePath = sim.wirePath();
    // Wait until the robot has taken what came before (the position read on showing, the reset move).
    qint64 before = -1;
    for (QDeadlineTimer settle(5000); !settle.hasExpired();) {
        sim.process().waitForReadyRead(50);
        const qint64 size = QFile(wirePath).size();
        if (size == before) break;
        before = size;
    }

    QElapsedTimer clock;
    clock.start();
    qint64 lastFrameNs = -1;
    QTimer frame;
    frame.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frame, &QTimer::timeout, [&] {
        dlg.repaint();  // a frame of the window, drawn now
        const qint64 now = clock.nsecsElapsed();
        if (lastFrameNs >= 0) run->longestGapMs = std::max(run->longestGapMs, (now - lastFrameNs) / 1e6);
        lastFrameNs = now;
        ++run->frames;
    });
    int value = kFirst;
    qint64 dragEndNs = -1;
    QTimer step;
    step.setTimerType(Qt::PreciseTimer);
    QObject::connect(&step, &QTimer::timeout, [&] {
        QElapsedTimer held;
        held.start();
        slider->setValue(value++);  // what a drag does for each position it passes
        run->longestStepMs = std::max(run->longestStepMs, held.nsecsElapsed() / 1e6);
        run->deepestQueue = std::max(run->deepestQueue, port.queuedWrites());
        if (value > kLast) {
            dragEndNs = clock.nsecsElapsed();
            step.stop();
            frame.stop();
        }
    });
    frame.start(kFrameMs);
    step.start(1);
    while (step.isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    run->dragMs = dragEndNs / 1e6;
    run->slider = slider->value();
    // The port's own cost to the window, without the card's: messages handed over while the queue
    // is still deep on a paced line.
    for (int i = 0; i < kDirectPosts; ++i) {
        QElapsedTimer held;
        held.start();
        port.post(directPost(i));
        run->longestPostMs = std::max(run->longestPostMs, held.nsecsElapsed() / 1e6);
    }

    const QByteArray lastMove = dragMove(run->slider);
    const QByteArray direct = directPosts();
    QByteArray wire;
    for (QDeadlineTimer arrival(60000); !arrival.hasExpired();) {
        QFile file(wirePath);
        file.open(QIODevice::ReadOnly);
        wire = file.readAll().mid(before);
        if (run->lastArrivalMs < 0 && wire.contains(lastMove))
            run->lastArrivalMs = (clock.nsecsElapsed() - dragEndNs) / 1e6;
        if (wire.endsWith(direct)) break;
        sim.process().waitForReadyRead(1);  // a pause that wakes early for nothing but the robot
    }
    run->lineMs = clock.nsecsElapsed() / 1e6;
    run->whole = readWire(wire, run);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("vantorik.*.debug=false"));
    bool paced = true;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--unpaced") paced = false;
        if (arg == "--runs" && i + 1 < argc) runs = std::max(1, atoi(argv[++i]));
    }

    VirtualRobot sim;
    QStringList args{"--battery-interval", "0"};
    if (paced) args << "--paced";
    if (!sim.start(VirtualRobot::Serial, args)) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.error()));
        return 1;
    }
    SerialPort port;
    port.setPortName(sim.ptyPath());
    if (!port.open()) {
        std::fprintf(stderr, "virtual robot not reachable\n");
        return 1;
    }
    ActionEditDlg dlg(nullptr, QStringLiteral("en"), &port);
    dlg.show();

    std::printf("%s line, %d drag steps 1 ms apart, a frame every %d ms\n", paced ? "115200 baud" : "unpaced",
                kLast - kFirst + 1, kFrameMs);
    std::vector<double> gaps, steps, posts, lines, arrivals;
    bool allWhole = true;
    bool allLast = true;
    int deepest = 0;
    for (int r = 0; r < runs; ++r) {
        Run run;
        dragOnce(sim, port, dlg, &run);
        gaps.push_back(run.longestGapMs);
        steps.push_back(run.longestStepMs);
        posts.push_back(run.longestPostMs);
        lines.push_back(run.lineMs);
        arrivals.push_back(run.lastArrivalMs);
        allWhole = allWhole && run.whole;
        allLast = allLast && run.robot == run.slider;
        deepest = std::max(deepest, run.deepestQueue);
        std::printf(
            "run %d: drag %.0f ms, %d frames, longest frame gap %.1f ms, longest step %.2f ms, "
            "deepest queue %d messages, robot had all after %.0f ms, %s\n",
            r + 1, run.dragMs, run.frames, run.longestGapMs, run.longestStepMs, run.deepestQueue, run.lineMs,
            run.whole ? "all whole and in order" : "MISSING OR OUT OF ORDER");
        std::printf(
            "       robot's last position %d, slider's %d; it arrived %.1f ms after the drag's end (its own "
            "wire time %.2f ms); %d of %d drag moves went out\n",
            run.robot, run.slider, run.lastArrivalMs, wireMs(dragMove(run.slider)), run.dragMoves,
            2 * (kLast - kFirst + 1));
    }
    bench::report("longest gap between frames", gaps);
    bench::report("longest drag step", steps);
    bench::report("longest post, queue deep", posts);
    bench::report("drag start to robot has all", lines);
    bench::report("drag end to robot has the last position", arrivals);
    std::printf("every message whole and in order: %s\n", allWhole ? "yes" : "no");
    std::printf("robot's last position is the slider's: %s\n", allLast ? "yes" : "no");
    dlg.hide();
    return allWhole && allLast ? 0 : 1;
}
