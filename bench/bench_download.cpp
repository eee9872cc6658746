// Downloading 100 actions to the virtual robot through the same code as the editor's download
// button (device/), over its pseudo-terminal: (a) unpaced, where the robot answers at once, the
// median time per action, which shows whether the wait for each acknowledgement ends as soon as
// it is complete; (b) paced at 115200 baud, 10 bits a byte, the ratio of the download's time to
// the time its bytes (messages and acknowledgements) need on the wire. Both in one run:
//   build/bench/bench_download [actions] [runs]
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
#include "virtualrobot.h"

namespace {

QVector<ActionInfo> actionList(int count) {
    QVector<ActionInfo> actions(count);
    for (int i = 0; i < count; ++i) {
        actions[i].duration = 200 + i;
        for (int s = 0; s < ActionInfo::kServoCount; ++s) actions[i].servoPos[s] = 1000 + 7 * i + 13 * s;
    }
    return actions;
}

struct Run {
    double totalMs = 0;
    std::vector<double> perActionMs;
    bool ok = false;
};

Run download(SerialPort& port, const QVector<ActionInfo>& actions) {
    Run run;
    QElapsedTimer clock;
    device::Control control;
    double last = 0;
    control.progress = [&](int, int) {
        const double now = clock.nsecsElapsed() / 1e6;
        run.perActionMs.push_back(now - last);
        last = now;
    };
    clock.start();
    const device::DownloadResult result =
        device::downloadActions(port, QStringLiteral("6"), actions, control);
    run.totalMs = clock.nsecsElapsed() / 1e6;
    run.ok = result.ok();
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Traces of every message would be timed along with the download.
    QLoggingCategory::setFilterRules(QStringLiteral("vantorik.*.debug=false"));
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    VirtualRobot sim;
    SerialPort port;
    if (!bench::openRobot(sim, port)) return 1;

    const QVector<ActionInfo> actions = actionList(count);
    const qint64 bytes = bench::downloadWireBytes(QStringLiteral("6"), actions);
    const double wireMs = bench::wireMs(bytes);

    std::printf("download of %d actions, %lld bytes both ways, %.1f ms on a 115200 baud wire; %d runs each\n",
                count, static_cast<long long>(bytes), wireMs, runs);
    for (const bool paced : {false, true}) {
        sim.command(paced ? QStringLiteral("paced on") : QStringLiteral("paced off"));
        if (!sim.sync()) {
            std::fprintf(stderr, "virtual robot does not answer its commands\n");
            return 1;
        }
        std::vector<double> totals;
        std::vector<double> perAction;
        for (int r = 0; r < runs; ++r) {
            const Run run = download(port, actions);
            if (!run.ok) {
                std::fprintf(stderr, "download failed\n");
                return 1;
            }
            totals.push_back(run.totalMs);
            perAction.insert(perAction.end(), run.perActionMs.begin(), run.perActionMs.end());
        }
        const double total = bench::median(totals);
        std::printf(
            "%-9s per action median %6.3f ms   download median %8.1f ms   download / wire time %5.2f\n",
            paced ? "paced" : "unpaced", bench::median(perAction), total, total / wireMs);
    }
    return 0;
}
