// `vantorik-cli download` of a 100-action file to the virtual robot, against the time its bytes
// take on a 115200-baud line: the whole process (start to exit) and the download itself as the
// tool reports it, each as a ratio to the wire time of the bytes both ways. Median of several runs.
//
//   build/bench/bench_clidownload [RUNS]
//
// Both runs in one go: the virtual robot paced at the line's speed (--paced: 115200 baud, 10 bits a
// byte, both ways), and unpaced, as fast as the pseudo-terminal carries, for the tool's own cost.
// Between the tool's paced runs, the same messages are replayed by a bare client (write, poll, read,
// nothing else) against the same robot: the floor that the pseudo-terminal and this machine's
// wake-ups leave, beside which the tool's ratio is read.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "actionsamples.h"
#include "benchstats.h"
#include "downloadwire.h"
#include "model/actionfile.h"
#include "virtualrobot.h"

namespace {

constexpr int kActions = 100;
constexpr int kBaud = 115200;
constexpr int kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
constexpr int kAnswerBytes = 4;   // "K|3&" per action

struct Measure {
    double wallMs = 0;    // median, process start to exit
    double insideMs = 0;  // median, the download as the tool reports it
    double floorMs = 0;   // median, the bare client's replay of the same messages (paced only)
    qint64 sentBytes = 0;
    bool ok = false;
};

Measure measure(const QString& robFile, bool paced, int runs) {
    Measure m;
    VirtualRobot sim;
    QStringList simArgs{"--battery-interval", "0"};
    if (paced) simArgs << "--paced";
    if (!sim.start(VirtualRobot::Serial, simArgs)) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.error()));
        return m;
    }
    const QString pty = sim.ptyPath();
    const QString wirePath = sim.wirePath();
    std::vector<double> wall;
    std::vector<double> inside;
    std::vector<double> floor;
    for (int run = 0; run < runs; ++run) {
        const qint64 before = QFileInfo(wirePath).size();
        QProcess cli;
        QElapsedTimer timer;
        timer.start();
        cli.start(QStringLiteral(VANTORIK_CLI_PATH),
                  {"-p", pty, "--json", "download", robFile, "--slot", "6"});
        if (!cli.waitForFinished(120000) || cli.exitCode() != 0) {
            std::fprintf(stderr, "download failed: %s\n", cli.readAllStandardError().constData());
            return m;
        }
        wall.push_back(timer.nsecsElapsed() / 1e6);
        const QJsonObject result = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
        inside.push_back(result.value("elapsed_ms").toDouble());
        // The robot has acknowledged every message, so it has received them all.
        m.sentBytes = QFileInfo(wirePath).size() - before;
        if (paced) {
            QFile wire(wirePath);
            if (!wire.open(QIODevice::ReadOnly) || !wire.seek(before)) return m;
            const double ms = bench::replay(pty, wire.read(m.sentBytes), kAnswerBytes);
            if (ms < 0) {
                std::fprintf(stderr, "the bare client's replay failed\n");
                return m;
            }
            floor.push_back(ms);
        }
    }
    sim.stop();
    m.wallMs = bench::median(wall);
    m.insideMs = bench::median(inside);
    m.floorMs = bench::median(floor);
    m.ok = true;
    return m;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;

    QTemporaryDir dir;
    const QVector<ActionInfo> actions = actionsamples::varied(kActions);
    const QString robFile = dir.filePath("bench.rob");
    {
        QFile f(robFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(writeActionFile(actions)) < 0) return 1;
    }

    const Measure paced = measure(robFile, true, runs);
    const Measure unpaced = measure(robFile, false, runs);
    if (!paced.ok || !unpaced.ok) return 1;

    const qint64 answerBytes = static_cast<qint64>(kActions) * kAnswerBytes;
    const qint64 wireBytes = paced.sentBytes + answerBytes;
    const double wireMs = 1000.0 * wireBytes * kBitsPerByte / kBaud;
    std::printf(
        "%d actions: %lld bytes sent + %lld bytes of acknowledgements = %lld bytes, wire time %.1f ms at %d "
        "baud\n",
        kActions, static_cast<long long>(paced.sentBytes), static_cast<long long>(answerBytes),
        static_cast<long long>(wireBytes), wireMs, kBaud);
    std::printf(
        "paced robot:   download %.1f ms (ratio %.3f to the wire time), whole process %.1f ms (ratio %.3f); "
        "median of %d runs\n",
        paced.insideMs, paced.insideMs / wireMs, paced.wallMs, paced.wallMs / wireMs, runs);
    std::printf(
        "paced robot:   the same messages from a bare client %.1f ms (ratio %.3f): the line's floor here; "
        "the tool's whole process is %.3f times it\n",
        paced.floorMs, paced.floorMs / wireMs, paced.wallMs / paced.floorMs);
    std::printf("unpaced robot: download %.1f ms, whole process %.1f ms; median of %d runs\n",
                unpaced.insideMs, unpaced.wallMs, runs);
    return 0;
}
