// `vantorik-cli download` of a 100-action file to the virtual robot, against the time its bytes
// take on a 115200-baud line: the whole process (start to exit) and the download itself as the
// tool reports it, each as a ratio to the wire time of the bytes both ways. Median of several runs.
//
//   build/bench/bench_clidownload [RUNS]
//
// The robot is paced at the line's speed when the virtual robot offers it (its --help names
// "--baud"); otherwise it answers as fast as the pseudo-terminal carries, and the output says so.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "model/actionfile.h"
#include "testpaths.h"

namespace {

constexpr int kActions = 100;
constexpr int kBaud = 115200;
constexpr int kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
constexpr int kAnswerBytes = 4;   // "K|3&" per action

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool simOffersPacing() {
    QProcess help;
    help.start(testpaths::simPath(), {"--help"});
    help.waitForFinished(5000);
    return help.readAllStandardOutput().contains("--baud");
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;

    QTemporaryDir dir;
    QVector<ActionInfo> actions;
    for (int i = 0; i < kActions; ++i) {
        ActionInfo a;
        a.duration = 300 + 7 * i;
        for (int s = 0; s < ActionInfo::kServoCount; ++s) a.servoPos[s] = 900 + (i * 37 + s * 53) % 1200;
        actions.append(a);
    }
    const QString robFile = dir.filePath("bench.rob");
    {
        QFile f(robFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(writeActionFile(actions)) < 0) return 1;
    }

    const bool paced = simOffersPacing();
    const QString wirePath = dir.filePath("wire.bin");
    QProcess sim;
    QStringList simArgs{"--no-network", "--battery-interval", "0", "--wire", wirePath};
    if (paced) simArgs << "--baud" << QString::number(kBaud);
    sim.start(testpaths::simPath(), simArgs);
    QString pty;
    QDeadlineTimer deadline(5000);
    while (pty.isEmpty() && !deadline.hasExpired()) {
        sim.waitForReadyRead(100);
        while (sim.canReadLine()) {
            const QByteArray line = sim.readLine().trimmed();
            if (line.startsWith("pty: ")) pty = QString::fromUtf8(line.mid(5));
        }
    }
    if (pty.isEmpty()) {
        std::fprintf(stderr, "the virtual robot did not start\n");
        return 1;
    }

    std::vector<double> wall;
    std::vector<double> inside;
    qint64 sentBytes = 0;
    for (int run = 0; run < runs; ++run) {
        const qint64 before = QFileInfo(wirePath).size();
        QProcess cli;
        QElapsedTimer timer;
        timer.start();
        cli.start(QStringLiteral(VANTORIK_CLI_PATH), {"-p", pty, "--json", "download", robFile, "--slot", "6"});
        if (!cli.waitForFinished(120000) || cli.exitCode() != 0) {
            std::fprintf(stderr, "download failed: %s\n", cli.readAllStandardError().constData());
            return 1;
        }
        wall.push_back(timer.nsecsElapsed() / 1e6);
        const QJsonObject result = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
        inside.push_back(result.value("elapsed_ms").toDouble());
        QDeadlineTimer settle(2000);
        while (QFileInfo(wirePath).size() == before && !settle.hasExpired()) QCoreApplication::processEvents();
        sentBytes = QFileInfo(wirePath).size() - before;
    }
    sim.write("quit\n");
    sim.waitForFinished(2000);

    const qint64 wireBytes = sentBytes + static_cast<qint64>(kActions) * kAnswerBytes;
    const double wireMs = 1000.0 * wireBytes * kBitsPerByte / kBaud;
    const double wallMs = median(wall);
    const double insideMs = median(inside);
    std::printf("virtual robot %s\n", paced ? "paced at 115200 baud" : "NOT paced (answers at pseudo-terminal speed)");
    std::printf("%d actions, %lld bytes sent + %lld bytes of answers = %lld bytes, wire time %.1f ms at %d baud\n",
                kActions, static_cast<long long>(sentBytes), static_cast<long long>(kActions) * kAnswerBytes,
                static_cast<long long>(wireBytes), wireMs, kBaud);
    std::printf("download as the tool reports it: %.1f ms median of %d runs, ratio %.2f to the wire time\n", insideMs,
                runs, insideMs / wireMs);
    std::printf("whole process, start to exit:    %.1f ms median of %d runs, ratio %.2f to the wire time\n", wallMs,
                runs, wallMs / wireMs);
    return 0;
}
