// The robot preview: how long a servo card's change takes to reach the screen (the pose solved and
// the view repainted), what playing a list at 60 frames a second costs the processor, and how long
// the longest list takes to be checked for rows that would tip over or collide. With
// --png it instead renders the window, showing the list of a .rob file (or a built-in one) at its
// middle, to a picture, for a look without the editor.
//   QT_QPA_PLATFORM=offscreen build/bench/bench_preview
//   QT_QPA_PLATFORM=offscreen build/bench/bench_preview --png preview.png [FILE.rob] [--lang en|cn]
//   (under an X server, --hold MS keeps the window shown that long before it is rendered)
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <vector>

#include "benchstats.h"
#include "model/actionfile.h"
#include "preview/robotpreviewview.h"
#include "preview/robotpreviewwindow.h"

namespace {

// A short walk-like list: legs lifted and swung in turn.
QVector<ActionInfo> sampleList() {
    QVector<ActionInfo> list;
    for (int i = 0; i < 8; ++i) {
        ActionInfo a;
        a.duration = 400;
        for (int leg = 0; leg < 6; ++leg) {
            const bool lifted = (leg + i) % 2 == 0;
            const int side = leg < 3 ? 1 : -1;
            a.servoPos[leg * 3] = 1500 + (i % 4 - 2) * 120;
            a.servoPos[leg * 3 + 1] = 1500 + side * (lifted ? 350 : 0);
            a.servoPos[leg * 3 + 2] = 1500 + side * (lifted ? -150 : 0);
        }
        list.append(a);
    }
    return list;
}

// Counts the view's paints, to show that the play drew its frames.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

double cpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

int renderPng(const QString& out, const QString& robFile, const QString& lang) {
    QVector<ActionInfo> list = sampleList();
    if (!robFile.isEmpty()) {
        QFile file(robFile);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(robFile));
            return 1;
        }
        const ActionFileResult read = parseActionFile(file.readAll());
        if (!read.ok()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(robFile), qPrintable(read.refusal.english()));
            return 1;
        }
        list = read.actions;
    }
    RobotPreviewWindow window(lang);
    window.resize(900, 640);
    window.setActions(list);
    window.showRow(list.size() / 2);
    window.show();
    // --hold MS keeps the window on the screen first, for a screenshot of the desktop around it.
    const int holdAt = QCoreApplication::arguments().indexOf(QStringLiteral("--hold"));
    if (holdAt > 0 && holdAt + 1 < QCoreApplication::arguments().size()) {
        QEventLoop loop;
        QTimer::singleShot(QCoreApplication::arguments()[holdAt + 1].toInt(), &loop, &QEventLoop::quit);
        loop.exec();
    }
    QApplication::processEvents();
    if (!window.grab().save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s\n", qPrintable(out));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("vantorik.*.debug=false"));
    const QStringList args = app.arguments();
    const int png = args.indexOf(QStringLiteral("--png"));
    if (png > 0 && png + 1 < args.size()) {
        const int langAt = args.indexOf(QStringLiteral("--lang"));
        const QString lang = langAt > 0 && langAt + 1 < args.size() ? args[langAt + 1] : QStringLiteral("en");
        QString rob;
        if (png + 2 < args.size() && !args[png + 2].startsWith(QLatin1String("--"))) rob = args[png + 2];
        return renderPng(args[png + 1], rob, lang);
    }

    RobotPreviewWindow window(QStringLiteral("en"));
    window.resize(900, 640);
    window.setActions(sampleList());
    window.show();
    QApplication::processEvents();

    // A card's change: one servo stepped as a slider drag steps it, then the view repainted at once.
    std::vector<double> change;
    QVector<int> pose(18, 1500);
    QElapsedTimer timer;
    for (int i = 0; i < 400; ++i) {
        pose[4] = 1000 + (i * 7) % 1000;
        timer.start();
        window.showPose(pose);
        window.view()->repaint();
        change.push_back(timer.nsecsElapsed() / 1e6);
    }
    bench::report("card change to repainted view", change);

    // Playing: the processor time the process takes over a few seconds of play, as a share of one core.
    QVector<ActionInfo> longList;
    for (int i = 0; i < 20; ++i) longList += sampleList();
    window.setActions(longList);
    window.showRow(0);
    const double wallStart = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    const double cpuStart = cpuSeconds();
    PaintCounter counter;
    window.view()->installEventFilter(&counter);
    window.play();
    // The event loop as the program runs it: idle between frames.
    QEventLoop loop;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    window.pause();
    const double cpu = cpuSeconds() - cpuStart;
    const double wall = QDateTime::currentMSecsSinceEpoch() / 1000.0 - wallStart;
    std::printf("%-40s %5.1f %% of one core (%.2f s processor in %.2f s, %.0f frames a second drawn)\n",
                "playing at 60 frames a second", 100 * cpu / wall, cpu, wall, counter.paints / wall);

    // A list edit checks the rows for tipping and colliding: the longest list the editor holds,
    // every row a pose of its own. The first check solves every pose; an edit after it only the
    // poses not seen before (the window remembers each pose's verdict under its model).
    QVector<ActionInfo> longest;
    longest.reserve(65535);
    while (longest.size() < 65535) longest += sampleList();
    longest.resize(65535);
    for (int row = 0; row < longest.size(); ++row) {
        QVector<int>& p = longest[row].servoPos;
        p[0] += row % 50 - 25;
        p[1] += row / 50 % 50 - 25;
        p[2] += row / 2500 % 50 - 25;
    }
    std::vector<double> first;
    std::vector<double> edit;
    for (int i = 0; i < 5; ++i) {
        window.setActions({});
        window.setModel(window.model());  // forgets what was checked
        timer.start();
        window.setActions(longest);
        first.push_back(timer.nsecsElapsed() / 1e6);
        QVector<ActionInfo> edited = longest;
        edited[i * 1000].servoPos[0] += 7;
        edited.insert(i * 2000, edited[i * 3000]);
        timer.start();
        window.setActions(edited);
        edit.push_back(timer.nsecsElapsed() / 1e6);
    }
    bench::report("list of 65,535 rows set, first check", first);
    bench::report("the same list after an edit (a row changed, one inserted)", edit);
    return 0;
}
