// The table's edits over time on the largest list (65,535 actions), every row chosen: scaling the
// durations by 1.5, reversing the order, and the undo of each, as the table menu and Ctrl+Z do
// them (the list, its one undo step, the table and the total). Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_timeedits [runs]
// Prints the median and the range of each in milliseconds.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchdialog.h"
#include "benchstats.h"
#include "editor/editoractions.h"
#include "editor/rowtools.h"
#include "model/rowretiming.h"

namespace {

double elapsedMs(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QVector<ActionInfo> list = bench::sampleActions(actionfile::kMaxActions);
    QList<int> all;
    for (int row = 0; row < list.size(); ++row) all << row;

    std::vector<double> scaleMs, scaleUndoMs, reverseMs, reverseUndoMs;
    for (int run = 0; run < runs; ++run) {
        bench::BenchDlg dlg;
        dlg.scaleAnswer = 1500;
        dlg.parts().list->setActions(list);
        dlg.show();
        QApplication::processEvents();
        dlg.tableWidget->selectAll();

        QElapsedTimer timer;
        timer.start();
        dlg.parts().actions->scaleDurations->trigger();
        QApplication::processEvents();
        scaleMs.push_back(elapsedMs(timer));
        if (dlg.parts().document->actions() != rowretiming::scaledRows(list, all, 1500)) {
            std::fprintf(stderr, "the durations were not scaled\n");
            return 1;
        }
        timer.restart();
        dlg.parts().tools->undo();
        QApplication::processEvents();
        scaleUndoMs.push_back(elapsedMs(timer));

        dlg.tableWidget->selectAll();
        timer.restart();
        dlg.parts().actions->reverseRows->trigger();
        QApplication::processEvents();
        reverseMs.push_back(elapsedMs(timer));
        if (dlg.parts().document->actions() != rowretiming::reversedRows(list, all)) {
            std::fprintf(stderr, "the rows were not reversed\n");
            return 1;
        }
        timer.restart();
        dlg.parts().tools->undo();
        QApplication::processEvents();
        reverseUndoMs.push_back(elapsedMs(timer));
        if (dlg.parts().document->actions() != list) {
            std::fprintf(stderr, "undo did not give the list back\n");
            return 1;
        }
    }
    bench::report("scale 65,535 rows by 1.5", scaleMs, 40);
    bench::report("undo the scale", scaleUndoMs, 40);
    bench::report("reverse 65,535 rows", reverseMs, 40);
    bench::report("undo the reversal", reverseUndoMs, 40);
    return 0;
}
