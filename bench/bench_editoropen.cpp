// A full list (65,535 actions) opened in the shown editor, from the file dialog's answer to the
// rows painted, and the process's peak memory; beside it the same file read by the same reader and
// shown in a plain QTableView over a bare model of this program's own, the floor any editor table
// can reach. Each measurement runs in a fresh child process, so that each peak is its own. Run by
// hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_editoropen [runs]
#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchdialog.h"
#include "benchstats.h"
#include "editor/actioneditdlg.h"
#include "model/actionfile.h"
#include "model/actionfilereader.h"
#include "ui/toasttip.h"

namespace {

// The least a table of the list needs: the number, the duration and the 18 positions as text.
class PlainModel : public QAbstractTableModel {
public:
    // Resetting the whole model makes an attached view drop what it knew of the old rows and ask
    // for the new count. The list comes in by value and is moved on, so a caller that passes an
    // rvalue hands over its rows without a second copy that would raise the measured peak.
    void take(QVector<ActionInfo> taken) {
        beginResetModel();
        actions = std::move(taken);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // The table is flat: a valid parent is a cell, and cells have no children.
        return parent.isValid() ? 0 : actions.size();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        // Column 0 stays blank, 1 is the row number, 2 the duration, and servo s sits in column 3
        // + s. With 18 servos that makes 21 columns, the last one, 20, showing servo 17.
        return parent.isValid() ? 0 : 3 + ActionInfo::kServoCount;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return QVariant();
        const ActionInfo& a = actions.at(index.row());
        if (index.column() == 0) return QVariant();
        if (index.column() == 1) return QString::number(index.row() + 1);
        if (index.column() == 2) return QString::number(a.duration);
        return QString::number(a.servoPos.value(index.column() - 3));
    }

private:
    QVector<ActionInfo> actions;
};

// The kernel's high-water mark of resident memory, in kB. It does not fall when memory is freed,
// so two measurements in one process would share the larger peak. Returns 0 if the file cannot be
// opened or has no such line.
long peakKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

double elapsedMs(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

// One child: prints "<ms> <peak KB> <peak KB before the open>".
int measureEditor(const QString& path, int actions) {
    bench::BenchDlg dlg;
    dlg.openPath = path;
    dlg.show();
    QApplication::processEvents();
    // Taken once the empty window is up, so the difference to the final peak leaves out what
    // starting the program cost.
    const long before = peakKb();
    QElapsedTimer timer;
    timer.start();
    dlg.openFileClick();
    // The repaint paints the table at once; the event turn after it runs the work the open left
    // queued, so both fall inside the timing.
    dlg.tableWidget->repaint();
    QApplication::processEvents();
    const double ms = elapsedMs(timer);
    if (dlg.tableWidget->model()->rowCount() != actions ||
        dlg.parts().toast->kind() != QLatin1String("success")) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(dlg.parts().toast->text()));
        return 1;
    }
    // runChild() splits this line at single spaces and wants exactly three fields, so nothing else
    // may go to standard output in a child.
    std::printf("%.3f %ld %ld\n", ms, peakKb(), before);
    return 0;
}

int measurePlain(const QString& path, int actions) {
    PlainModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(1300, 400);
    view.show();
    QApplication::processEvents();
    const long before = peakKb();
    QElapsedTimer timer;
    timer.start();
    QByteArray bytes;
    // An empty key means the read succeeded.
    if (!readActionFileBytes(path, &bytes).key.isEmpty()) return 1;
    ActionFileResult result = parseActionFile(bytes);
    // Lets go of the raw text before the view paints; the peak still covers the parse, when text
    // and rows exist together.
    bytes.clear();
    model.take(std::move(result.actions));
    view.repaint();
    QApplication::processEvents();
    const double ms = elapsedMs(timer);
    if (model.rowCount() != actions) return 1;
    std::printf("%.3f %ld %ld\n", ms, peakKb(), before);
    return 0;
}

// The figures of one child. addedMiB is growth of the peak, so it is 0 when the open stays below
// the peak reached at startup.
struct Sample {
    double ms = 0;
    double peakMiB = 0;
    double addedMiB = 0;
};

// Starts this program again in the given mode and waits for it. The child's errors pass straight
// to the terminal, its output is parsed here, and the sample is filled in only on success.
bool runChild(const QString& program, const QString& mode, const QString& path, Sample* sample) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {mode, path});
    // False also when the child could not start or is still running after two minutes.
    if (!child.waitForFinished(120000) || child.exitCode() != 0) return false;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 3) return false;
    sample->ms = fields[0].toDouble();
    sample->peakMiB = fields[1].toDouble() / 1024;
    // For example, "350.000 204800 102400" gives a peak of 200 MiB, of which 100 MiB were added.
    sample->addedMiB = (fields[1].toDouble() - fields[2].toDouble()) / 1024;
    return true;
}

// The values must not be empty, since the smallest and largest are dereferenced; main() does at
// least one run.
void reportMiB(const char* what, std::vector<double> values) {
    std::printf("%-40s median %8.1f MiB min %8.1f   max %8.1f\n", what, bench::median(values),
                *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
}

}  // namespace

int main(int argc, char* argv[]) {
    // Has to happen before QApplication picks its platform; the children inherit the setting.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int actions = actionfile::kMaxActions;
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // A child's branch returns before the sample file is made, so it neither writes a file nor
    // starts children of its own.
    if (mode == QLatin1String("--editor") && argc > 2)
        return measureEditor(QString::fromLocal8Bit(argv[2]), actions);
    if (mode == QLatin1String("--plain") && argc > 2)
        return measurePlain(QString::fromLocal8Bit(argv[2]), actions);
    // Text that is not a number reads as 0 and becomes one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    // Lives until main() returns, because every child opens the file in it.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("full.rob"));
    if (!bench::writeSampleFile(source, bench::sampleActions(actions))) return 1;
    std::printf("file: %d actions, %lld bytes\n", actions, static_cast<long long>(QFile(source).size()));

    std::vector<double> editorMs, plainMs, editorPeak, plainPeak, editorAdded, plainAdded;
    for (int run = 0; run < runs; ++run) {
        // Alternated, so that a slow moment of the machine falls on both.
        Sample editor, plain;
        // Each call waits for its child to end, so the two never compete for the machine.
        if (!runChild(QCoreApplication::applicationFilePath(), QStringLiteral("--editor"), source, &editor) ||
            !runChild(QCoreApplication::applicationFilePath(), QStringLiteral("--plain"), source, &plain)) {
            std::fprintf(stderr, "a measuring child failed\n");
            return 1;
        }
        editorMs.push_back(editor.ms);
        plainMs.push_back(plain.ms);
        editorPeak.push_back(editor.peakMiB);
        plainPeak.push_back(plain.peakMiB);
        editorAdded.push_back(editor.addedMiB);
        plainAdded.push_back(plain.addedMiB);
    }
    bench::report("editor: open and show", editorMs);
    bench::report("plain view: read and show", plainMs);
    reportMiB("editor: peak memory", editorPeak);
    reportMiB("plain view: peak memory", plainPeak);
    reportMiB("editor: peak added by the open", editorAdded);
    reportMiB("plain view: peak added by the read", plainAdded);
    // Ratios of the medians, not medians of each run's ratio: 300 ms against 200 ms prints 1.50x.
    std::printf("ratio editor / plain: time %.2fx, peak memory %.2fx, added %.2fx\n",
                bench::median(editorMs) / bench::median(plainMs),
                bench::median(editorPeak) / bench::median(plainPeak),
                bench::median(editorAdded) / bench::median(plainAdded));
    return 0;
}
