// What the port watchdog would cost if it listed every serial port each time, against checking
// only the open device: median microseconds per call over repeated runs.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "link/portlist.h"

namespace {

template <typename F>
double medianMicros(int runs, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(t.nsecsElapsed() / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryFile device;
    device.open();
    portlist::setExtraPorts({device.fileName()});
    int listed = 0;
    const double list = medianMicros(21, [&] { listed = portlist::availablePorts().size(); });
    bool present = false;
    const double check = medianMicros(2001, [&] { present = portlist::isPresent(device.fileName()); });
    std::printf("full port listing: %.0f us median (%d ports); checking the open device: %.1f us median (%s)\n",
                list, listed, check, present ? "present" : "missing");
    std::printf("at one watchdog run every 250 ms the listing would use %.1f %% of one core\n",
                100.0 * list / 250000.0);
    return 0;
}
