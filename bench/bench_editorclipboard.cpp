// The editor's clipboard and list limits on the largest lists: opening a full list (65,535 actions),
// selecting all of it and copying it, pasting it back into an empty editor, and refusing a paste of
// 1,000,000 rows. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_editorclipboard [runs]
// Prints the median and the range of each in milliseconds.
#include <QApplication>
#include <QClipboard>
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
#include "editor/rowtools.h"
#include "model/actionfile.h"
#include "ui/toasttip.h"

namespace {

// Keeps fractions of a millisecond: 1,500,000 ns gives 1.5.
double elapsedMs(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int actions = actionfile::kMaxActions;

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("full.rob"));
    const QVector<ActionInfo> list = bench::sampleActions(actions);
    if (!bench::writeSampleFile(source, list)) return 1;
    // A million rows as a compact text, as another program might put them on the clipboard.
    QString million = QStringLiteral("{\"robot\":\"Vantorik\",\"Actions\":[");
    const QString row = QStringLiteral(
        "{\"Duration\":1000,\"Servos\":[1500,1500,1500,1500,1500,1500,1500,1500,1500,"
        "1500,1500,1500,1500,1500,1500,1500,1500,1500]},");
    million.reserve(million.size() + row.size() * 1000000 + 2);
    for (int i = 0; i < 1000000; ++i) million += row;
    million.chop(1);
    million += QStringLiteral("]}");
    std::printf("file: %d actions, %lld bytes; million-row text: %lld characters\n", actions,
                static_cast<long long>(QFile(source).size()), static_cast<long long>(million.size()));

    std::vector<double> openMs, copyMs, pasteMs, refuseMs;
    for (int run = 0; run < runs; ++run) {
        bench::BenchDlg dlg;
        dlg.openPath = source;
        dlg.show();
        QApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        dlg.openFileClick();
        openMs.push_back(elapsedMs(timer));
        if (dlg.parts().document->actions() != list) {
            std::fprintf(stderr, "open failed: %s\n", qPrintable(dlg.parts().toast->text()));
            return 1;
        }

        // Ctrl+A, Ctrl+C.
        timer.restart();
        dlg.tableWidget->selectAll();
        dlg.parts().tools->copy();
        copyMs.push_back(elapsedMs(timer));

        bench::BenchDlg other;
        other.show();
        QApplication::processEvents();
        timer.restart();
        other.parts().tools->paste();
        pasteMs.push_back(elapsedMs(timer));
        if (other.parts().document->actions() != list) {
            std::fprintf(stderr, "paste failed: %s\n", qPrintable(other.parts().toast->text()));
            return 1;
        }

        QApplication::clipboard()->setText(million);
        bench::BenchDlg third;
        timer.restart();
        third.parts().tools->paste();
        refuseMs.push_back(elapsedMs(timer));
        if (!third.parts().document->actions().isEmpty() ||
            third.parts().toast->kind() != QLatin1String("error")) {
            std::fprintf(stderr, "the million rows were not refused\n");
            return 1;
        }
        if (run == 0) std::printf("refusal: %s\n", qPrintable(third.parts().toast->text()));
    }
    bench::report("open a full list", openMs, 40);
    bench::report("select all and copy a full list", copyMs, 40);
    bench::report("paste a full list into an empty editor", pasteMs, 40);
    bench::report("refuse a paste of 1,000,000 rows", refuseMs, 40);
    return 0;
}
