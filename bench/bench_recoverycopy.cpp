// The editor's recovery copy for a lesson-sized list, a large one and the longest list there can
// be: how long one write takes on its own thread (a session's end waits for it), and how long the
// window's thread is held when the interval's write is handed over.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVector>
#include <cstdio>
#include <vector>

#include "benchstats.h"
#include "editor/actiondocument.h"
#include "editor/recoverycopy.h"
#include "model/actionfile.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    constexpr int kRuns = 9;
    for (const int count : {100, 10000, actionfile::kMaxActions}) {
        QVector<ActionInfo> actions(count);
        for (int a = 0; a < count; ++a) {
            actions[a].duration = 30 + a % 30000;
            for (int i = 0; i < ActionInfo::kServoCount; ++i)
                actions[a].servoPos[i] = 500 + (a * 7 + i * 113) % 2001;
        }
        ActionDocument document;
        // A folder per size; the interval long enough that only the measured writes happen.
        RecoveryCopy copy(&document, dir.filePath(QString::number(count)), 24 * 3600 * 1000);
        document.restore(actions, QString());
        std::vector<double> ms;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            if (!copy.writeNow()) {
                std::fprintf(stderr, "the copy was not written\n");
                return 1;
            }
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        char label[64];
        std::snprintf(label, sizeof label, "write of %d actions", count);
        bench::report(label, ms);

        // The first change after a quiet spell is handed over on the next turn of the event loop.
        std::vector<double> held;
        for (int run = 0; run < kRuns; ++run) {
            copy.discard();
            document.setDuration(0, 100 + run);
            if (!copy.writePending()) {
                std::fprintf(stderr, "no write was due\n");
                return 1;
            }
            QElapsedTimer timer;
            timer.start();
            while (copy.writePending()) QCoreApplication::processEvents();
            held.push_back(timer.nsecsElapsed() / 1e6);
            copy.kept();  // the write done before the next run
        }
        std::snprintf(label, sizeof label, "window thread held, %d actions", count);
        bench::report(label, held);
    }
    return 0;
}
