// Time to open a 10,000-action file in the editor window and show it, and to save it again, through
// the same handlers as the buttons (only the file dialogs are answered in code). Run by hand:
//   QT_QPA_PLATFORM=offscreen build-dlg/bench/bench_editorload [actions] [runs]
// Prints the median and the range of each in milliseconds.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchdialog.h"
#include "benchstats.h"
#include "editor/actioneditdlg.h"
#include "model/actionfile.h"
#include "ui/toasttip.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int actions = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 7;

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("big.rob"));
    if (!bench::writeSampleFile(source, bench::sampleActions(actions))) return 1;
    std::printf("file: %d actions, %lld bytes\n", actions, static_cast<long long>(QFile(source).size()));

    std::vector<double> openMs, reopenMs, saveMs;
    for (int run = 0; run < runs; ++run) {
        bench::BenchDlg dlg;
        dlg.openPath = source;
        dlg.savePath = dir.filePath(QStringLiteral("saved.rob"));
        dlg.show();
        QApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        dlg.openFileClick();
        // Showing it: the table's layout and the first paint with the new rows.
        dlg.tableWidget->repaint();
        QApplication::processEvents();
        openMs.push_back(timer.nsecsElapsed() / 1e6);
        if (dlg.tableWidget->model()->rowCount() != actions ||
            dlg.parts().toast->kind() != QLatin1String("success")) {
            std::fprintf(stderr, "open failed: %s\n", qPrintable(dlg.parts().toast->text()));
            return 1;
        }

        // Opening again replaces a full table.
        timer.restart();
        dlg.openFileClick();
        dlg.tableWidget->repaint();
        QApplication::processEvents();
        reopenMs.push_back(timer.nsecsElapsed() / 1e6);

        timer.restart();
        dlg.saveFileClick();
        saveMs.push_back(timer.nsecsElapsed() / 1e6);
        if (dlg.parts().toast->kind() != QLatin1String("success")) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(dlg.parts().toast->text()));
            return 1;
        }
    }
    bench::report("open and show (empty table)", openMs, 34);
    bench::report("open and show (replacing rows)", reopenMs, 34);
    bench::report("save", saveMs, 34);
    return 0;
}
