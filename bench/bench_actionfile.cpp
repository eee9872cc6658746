// Writing and reading a large action file: the median of several runs for a group of 10,000
// actions, the size an editor session would hardly reach, so that opening and saving stay quick.
#include <QElapsedTimer>
#include <QVector>
#include <algorithm>
#include <cstdio>

#include "model/actionfile.h"
#include "model/actioninfo.h"

namespace {

constexpr int kActions = 10000;
constexpr int kRuns = 9;

double medianMs(QVector<qint64> nanos) {
    std::sort(nanos.begin(), nanos.end());
    return nanos[nanos.size() / 2] / 1e6;
}

}  // namespace

int main() {
    QVector<ActionInfo> actions(kActions);
    for (int a = 0; a < kActions; ++a) {
        actions[a].duration = 30 + a % 30000;
        for (int i = 0; i < ActionInfo::kServoCount; ++i)
            actions[a].servoPos[i] = 500 + (a * 7 + i * 113) % 2001;
    }

    QVector<qint64> writeNanos;
    QVector<qint64> parseNanos;
    QByteArray text;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        text = writeActionFile(actions);
        writeNanos.append(timer.nsecsElapsed());

        timer.restart();
        const ActionFileResult result = parseActionFile(text);
        parseNanos.append(timer.nsecsElapsed());
        if (!result.ok() || result.actions != actions) {
            std::fprintf(stderr, "round trip failed: %s\n", qPrintable(result.error));
            return 1;
        }
    }

    std::printf("actions: %d, file size: %lld bytes, runs: %d\n", kActions,
                static_cast<long long>(text.size()), kRuns);
    std::printf("write median: %.2f ms\n", medianMs(writeNanos));
    std::printf("parse median: %.2f ms\n", medianMs(parseNanos));
    return 0;
}
