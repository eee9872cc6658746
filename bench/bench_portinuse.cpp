// What telling whether another program holds a port costs: the look before every open (lock file
// and /proc's controlling terminals), and a waiting window's look at a link that is back
// (identify: sysfs, the link, /proc). Both read every /proc/PID/stat, so the number of processes
// is printed beside them. Run by hand: build/bench/bench_portinuse
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "benchstats.h"
#include "link/deviceidentity.h"
#include "link/portinuse.h"
#include "pseudoterminal.h"

namespace {

template <typename F>
std::vector<double> timesMs(int runs, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return ms;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    PseudoTerminal pty;
    QTemporaryDir dir;
    if (!pty.isOpen() || !dir.isValid()) return 1;
    const QString link = dir.filePath(QStringLiteral("robot"));
    QFile::link(pty.slavePath(), link);
    const int processes = QDir(QStringLiteral("/proc"))
                              .entryList({QStringLiteral("[1-9]*")}, QDir::Dirs | QDir::NoDotAndDotDot)
                              .size();

    int held = 0;
    const auto before = timesMs(201, [&] { held += portinuse::holderOf(link).held(); });
    int inUse = 0;
    const auto look = timesMs(201, [&] { inUse += deviceidentity::identify(link).terminalOf != 0; });
    std::printf("%d processes in /proc\n", processes);
    bench::report("before an open (holderOf)", before, 44);
    bench::report("a waiting window's look (identify)", look, 44);
    std::printf("held %d, in use %d of 201 (expected 0)\n", held, inUse);
    std::printf("a look every 250 ms while a link is back: %.2f %% of one core\n",
                100.0 * bench::median(look) / 250.0);
    return 0;
}
