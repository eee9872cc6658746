// A classroom: `vantorik-cli --all download` of a 100-action file into 20 virtual robots paced at
// 115200 baud, against the same download into one of them with -p; both in one run, each the
// median of several, whole processes (start to exit). The --all run includes its probe of every
// port the machine lists (its own serial ports as well).
//
//   build/bench/bench_classroom [RUNS [ROBOTS]]
//
// The target: the class takes at most 1.3 times one robot's time.
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "actionsamples.h"
#include "benchstats.h"
#include "model/actionfile.h"
#include "virtualrobot.h"

namespace {

constexpr int kActions = 100;

// Milliseconds from start to exit, or a negative number when the tool failed.
double timeCli(const QStringList& args) {
    QProcess cli;
    QElapsedTimer timer;
    timer.start();
    cli.start(QStringLiteral(VANTORIK_CLI_PATH), args);
    if (!cli.waitForFinished(300000) || cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0) {
        std::fprintf(stderr, "vantorik-cli %s failed (%d): %s\n", qPrintable(args.join(' ')), cli.exitCode(),
                     cli.readAllStandardError().constData());
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

// CPU seconds a process has used so far (user and system), from /proc.
double cpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    const int count = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 20;

    QTemporaryDir dir;
    const QVector<ActionInfo> actions = actionsamples::varied(kActions);
    const QString robFile = dir.filePath("dance.rob");
    {
        QFile f(robFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(writeActionFile(actions)) < 0) return 1;
    }

    std::vector<std::unique_ptr<VirtualRobot>> robots;
    QStringList extra;
    for (int i = 0; i < count; ++i) {
        auto robot = std::make_unique<VirtualRobot>();
        if (!robot->start(VirtualRobot::Serial, {"--battery-interval", "0", "--paced"})) {
            std::fprintf(stderr, "%s\n", qPrintable(robot->error()));
            return 1;
        }
        extra << "--extra-port" << robot->ptyPath();
        robots.push_back(std::move(robot));
    }

    const auto robotsCpu = [&robots]() {
        double sum = 0;
        for (const auto& robot : robots) sum += cpuSeconds(robot->process().processId());
        return sum;
    };
    std::vector<double> one, all;
    double allCpu = 0;
    for (int run = 0; run < runs; ++run) {
        // Alternated, so that a busy moment of the machine falls on both alike.
        const double single = timeCli({"-p", robots.front()->ptyPath(), "download", robFile, "--slot", "6"});
        const double before = robotsCpu();
        const double many = timeCli(extra + QStringList{"--all", "download", robFile, "--slot", "6"});
        allCpu += robotsCpu() - before;
        if (single < 0 || many < 0) return 1;
        one.push_back(single);
        all.push_back(many);
    }
    const double oneMs = bench::median(one);
    const double allMs = bench::median(all);
    std::printf("one robot (-p):        %.0f ms\n", oneMs);
    std::printf("%d robots (--all):     %.0f ms\n", count, allMs);
    std::printf("ratio %.2f (target <= 1.3); %d actions at 115200 baud, median of %d runs\n", allMs / oneMs,
                kActions, runs);
    // The virtual robots pace their lines in software: on a small machine they may need more CPU
    // than it has, and then the class is slower than the tool makes it.
    std::printf("the %d virtual robots used %.1f CPU s per --all run; this machine has %ld cores\n", count,
                allCpu / runs, sysconf(_SC_NPROCESSORS_ONLN));
    return 0;
}
