// A paste whose one cell is enormous: a row of spreadsheet cells whose last position is 30,000,000
// zeros followed by 9999 (a value out of range, so the paste is refused), pasted into the editor.
// Measures the time of the paste and its refusal's toast, and the memory the paste took at its peak
// above what the process held before it; and the rules on a line as long made of many short cells.
// Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_hugecell [zeros]
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstdlib>

#include "benchdialog.h"
#include "editor/actioneditdlg.h"
#include "editor/rowtools.h"
#include "model/actionclipboard.h"
#include "ui/toasttip.h"

namespace {

// A line of /proc/self/status in kB ("VmHWM", "VmRSS").
long statusKb(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix)) return std::atol(line.mid(prefix.size()).trimmed().constData());
    return -1;
}

// Sets the peak back to what the process holds now, so that the next peak is the paste's own.
bool resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int zeros = argc > 1 ? std::max(0, atoi(argv[1])) : 30000000;

    QString row = QStringLiteral("1000");
    for (int i = 0; i < 17; ++i) row += QStringLiteral("\t1500");
    row += QLatin1Char('\t');
    row.reserve(row.size() + zeros + 5);
    row += QString(zeros, QLatin1Char('0'));
    row += QStringLiteral("9999\n");
    std::printf("the cell: %d characters\n", zeros + 4);

    // The rules alone, without a window.
    const long rulesBefore = statusKb("VmRSS");
    const bool rulesPeakReset = resetPeak();
    QElapsedTimer timer;
    timer.start();
    const ActionFileResult rules = actionclipboard::fromText(row);
    std::printf("%-34s %8.1f ms, refusal of %d characters\n", "the rules alone", timer.nsecsElapsed() / 1e6,
                int(rules.error.size()));
    if (rulesPeakReset)
        std::printf("%-34s %8ld kB above the %ld kB held before\n", "peak memory of the rules alone",
                    statusKb("VmHWM") - rulesBefore, rulesBefore);

    // A line as long, of 15,000,000 one-character cells: the cells are found in one pass.
    QString manyCells;
    manyCells.reserve(zeros + 5);
    while (manyCells.size() < zeros) manyCells += QStringLiteral("1,");
    timer.restart();
    const ActionFileResult many = actionclipboard::fromText(manyCells);
    std::printf("%-34s %8.1f ms: %s\n", "a line of many cells", timer.nsecsElapsed() / 1e6,
                qPrintable(many.error.left(80)));
    manyCells = QString();

    bench::BenchDlg dlg;
    dlg.show();
    QApplication::processEvents();
    QApplication::clipboard()->setText(row);
    QApplication::processEvents();

    const long before = statusKb("VmRSS");
    const bool peakReset = resetPeak();
    timer.restart();
    dlg.parts().tools->paste();
    QApplication::processEvents();
    const double ms = timer.nsecsElapsed() / 1e6;
    const long peak = statusKb("VmHWM");
    if (!dlg.parts().document->actions().isEmpty() || dlg.parts().toast->kind() != QLatin1String("error")) {
        std::fprintf(stderr, "the paste was not refused\n");
        return 1;
    }
    std::printf("%-34s %8.1f ms\n", "paste and refusal in the editor", ms);
    if (peakReset)
        std::printf("%-34s %8ld kB above the %ld kB held before\n", "peak memory of the paste", peak - before,
                    before);
    else
        std::printf("peak memory: /proc/self/clear_refs cannot be written, peak %ld kB\n", peak);
    std::printf("toast: %d characters: %s\n", int(dlg.parts().toast->text().size()),
                qPrintable(dlg.parts().toast->text().left(200)));
    return 0;
}
