// Downloading a list with curves to the virtual robot through the editor's download code (device/),
// paced at 115200 baud, 10 bits a byte: the ratio of the download's time to the time the messages
// actually sent (every piece of every curve) and their acknowledgements need on the wire. Every
// other action eases in and out over 500 ms, ten pieces at the default step of 50 ms. Last, the same
// messages from a bare client (write, poll, read, nothing else) on the same line: the floor that the
// pseudo-terminal and the machine's wake-ups leave.
//   build/bench/bench_curvedownload [actions] [runs] [step]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchstats.h"
#include "device/answers.h"
#include "device/operations.h"
#include "downloadwire.h"
#include "link/protocol.h"
#include "link/serialport.h"
#include "model/actionpieces.h"
#include "virtualrobot.h"

namespace {

QVector<ActionInfo> actionList(int count) {
    QVector<ActionInfo> actions(count);
    for (int i = 0; i < count; ++i) {
        actions[i].duration = i % 2 ? 500 : 200 + i;
        for (int s = 0; s < ActionInfo::kServoCount; ++s)
            actions[i].servoPos[s] = 1000 + (i % 2 ? 600 : 0) + 13 * s;
        if (i % 2) actions[i].curve = Curve::named(Curve::Kind::EaseInOut);
    }
    return actions;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("vantorik.*.debug=false"));
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const int step = argc > 3 ? pieces::clampStep(atoi(argv[3])) : pieces::kDefaultStep;

    VirtualRobot sim;
    SerialPort port;
    if (!bench::openRobot(sim, port)) return 1;
    sim.command(QStringLiteral("paced on"));
    if (!sim.sync()) {
        std::fprintf(stderr, "virtual robot does not answer its commands\n");
        return 1;
    }

    const QVector<ActionInfo> actions = actionList(count);
    const QVector<ActionInfo> sent = pieces::expand(actions, step).pieces;
    const qint64 bytes = bench::downloadWireBytes(QStringLiteral("6"), sent);
    const double wireMs = bench::wireMs(bytes);
    std::printf(
        "%d actions sent as %d messages (step %d ms), %lld bytes both ways, %.1f ms on a 115200 baud "
        "wire; %d runs\n",
        count, sent.size(), step, static_cast<long long>(bytes), wireMs, runs);

    // The same messages once more from a list that holds them as plain actions: what curves cost
    // beyond the messages themselves, whatever the machine's own overhead per message.
    for (const bool curved : {true, false}) {
        const QVector<ActionInfo>& list = curved ? actions : sent;
        std::vector<double> totals;
        for (int r = 0; r < runs; ++r) {
            int messages = 0;
            device::Control control;
            control.progress = [&](int, int total) { messages = total; };
            QElapsedTimer clock;
            clock.start();
            const device::DownloadResult result =
                device::downloadActions(port, QStringLiteral("6"), list, control, step);
            totals.push_back(clock.nsecsElapsed() / 1e6);
            if (!result.ok() || messages != sent.size()) {
                std::fprintf(stderr, "download failed\n");
                return 1;
            }
        }
        const double total = bench::median(totals);
        std::printf("%-22s download median %8.1f ms   download / wire time %5.3f\n",
                    curved ? "with curves" : "the pieces as plain", total, total / wireMs);
    }

    QByteArray messages;
    for (int i = 0; i < sent.size(); ++i)
        messages += protocol::frame(protocol::downloadActionCmd(QStringLiteral("6"), sent.size(), i + 1,
                                                                sent[i].duration, sent[i].servoPos));
    port.close();
    std::vector<double> floor;
    for (int r = 0; r < runs; ++r) {
        const double ms =
            bench::replay(sim.ptyPath(), messages, static_cast<int>(qstrlen(device::kDownloadAck)));
        if (ms < 0) {
            std::fprintf(stderr, "the bare client's replay failed\n");
            return 1;
        }
        floor.push_back(ms);
    }
    const double total = bench::median(floor);
    std::printf("%-22s download median %8.1f ms   download / wire time %5.3f   (the line's floor here)\n",
                "a bare client", total, total / wireMs);
    return 0;
}
