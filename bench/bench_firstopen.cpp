// The editor's and the preview's first opening in a fresh program: the main window shown and left
// idle for a moment, as a person looks at it before reaching for the third tab; then the tab
// clicked to the editor's window exposed, and the editor's preview action to the preview's window
// exposed; and the peak memory with the editor open. Each opening happens once per process, so
// the bench starts itself again for each run and prints the medians.
// Needs an X server (bench/startup.sh runs it on its own):
//   DISPLAY=:N build/bench/bench_firstopen [runs]
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QProcess>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/mainwindow.h"
#include "editor/actioneditdlg.h"
#include "editor/editoractions.h"
#include "preview/robotpreviewwindow.h"

namespace {

long peakKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Notes the time of the first expose of a top-level window of class T.
template <typename T>
class FirstExpose : public QObject {
public:
    // `seen` runs at the expose, before the window handles it.
    explicit FirstExpose(const QElapsedTimer& clock, std::function<void()> seen = {})
        : clock(clock), seen(std::move(seen)) {
        qApp->installEventFilter(this);
    }
    double ms = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (ms < 0 && event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed()) {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->windowHandle() == window && qobject_cast<T*>(w)) {
                        ms = clock.nsecsElapsed() / 1e6;
                        if (seen) seen();
                    }
            }
        }
        return false;
    }

private:
    const QElapsedTimer& clock;
    std::function<void()> seen;
};

// Runs the event loop as the program does, until `done` or `ms` have passed. QTest's waits sleep
// 10 ms between their turns, which would delay an expose and hide a turn held by an idle step.
bool wait(const std::function<bool()>& done, int ms) {
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    check.start();
    if (!done()) loop.exec();
    return done();
}

int child(int argc, char* argv[]) {
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    for (const char* family : {"Microsoft YaHei", "微软雅黑"})
        QFont::insertSubstitutions(QString::fromUtf8(family),
                                   {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                                    QStringLiteral("Droid Sans Fallback")});
    MainWindow w;
    // The longest the event loop is held while the window stands idle (the editor's parts are
    // built then): the largest gap between the turns of a 1 ms timer, from the first turn after
    // the window's first expose (the expose's own painting is the start's, not the idle time's).
    QElapsedTimer sinceTurn;
    double longestGapMs = 0;
    QTimer turns;
    turns.setTimerType(Qt::PreciseTimer);
    turns.setInterval(1);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        longestGapMs = std::max(longestGapMs, sinceTurn.nsecsElapsed() / 1e6);
        sinceTurn.restart();
    });
    QElapsedTimer sinceStart;
    sinceStart.start();
    FirstExpose<MainWindow> mainShown(sinceStart, [&] {
        QTimer::singleShot(0, &turns, [&] {
            sinceTurn.start();
            turns.start();
        });
    });
    w.show();
    if (!wait([&] { return mainShown.ms >= 0; }, 5000)) return 1;
    wait([] { return false; }, 1500);
    turns.stop();

    QElapsedTimer clock;
    FirstExpose<ActionEditDlg> editorShown(clock);
    QTabBar* bar = w.tabWidget->tabBar();
    clock.start();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
    if (!wait([&] { return editorShown.ms >= 0; }, 5000)) return 2;
    wait([] { return false; }, 1000);
    const long editorPeak = peakKb();

    FirstExpose<RobotPreviewWindow> previewShown(clock);
    clock.restart();
    w.editorDialog()->parts().actions->preview->trigger();
    if (!wait([&] { return previewShown.ms >= 0; }, 5000)) return 3;
    std::printf("%.2f %.2f %ld %.2f\n", editorShown.ms, previewShown.ms, editorPeak, longestGapMs);
    return 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return 0;
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && QByteArray(argv[1]) == "--child") return child(argc, argv);
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    std::vector<double> editor, preview, peak, gap;
    for (int i = 0; i < runs; ++i) {
        QProcess one;
        one.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        one.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        if (!one.waitForFinished(60000) || one.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed (exit %d)\n", i + 1, one.exitCode());
            continue;
        }
        const QList<QByteArray> f = one.readAllStandardOutput().trimmed().split(' ');
        if (f.size() != 4) continue;
        editor.push_back(f[0].toDouble());
        preview.push_back(f[1].toDouble());
        peak.push_back(f[2].toDouble());
        gap.push_back(f[3].toDouble());
        std::printf(
            "run %2d: editor %7.2f ms, preview %7.2f ms, peak RSS with the editor open %.1f MiB, longest "
            "idle turn %.2f ms\n",
            i + 1, editor.back(), preview.back(), peak.back() / 1024, gap.back());
    }
    std::printf("longest turn of the event loop while idle before the opening, median %.2f ms (goal 8)\n",
                median(gap));
    std::printf(
        "first opening, median of %zu: editor %.2f ms (goal 16), preview %.2f ms (goal 5); peak RSS "
        "with the editor open %.0f KiB\n",
        editor.size(), median(editor), median(preview), median(peak));
    return editor.empty() ? 1 : 0;
}
