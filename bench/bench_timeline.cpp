// The timeline's lane of blocks: how long it takes to show an edit (the list changed, then the
// lane repainted at once) with 1,000 and 65,535 rows, at a zoom that shows the poses' pictures and
// at one that shows many small blocks; and the frames of an edge dragged across the lane (each
// mouse move followed by a repaint). Offscreen, median and worst of each.
//   QT_QPA_PLATFORM=offscreen build/bench/bench_timeline
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QTest>
#include <cstdio>
#include <vector>

#include "benchstats.h"
#include "editor/actiondocument.h"
#include "editor/actiontablemodel.h"
#include "editor/timelinegeometry.h"
#include "editor/timelineview.h"

namespace {

constexpr int kWidth = 1340;
constexpr int kHeight = 90;

// A list whose poses all differ, some with curves and some of 0 ms.
QVector<ActionInfo> sampleList(int rows) {
    QVector<ActionInfo> list(rows);
    for (int i = 0; i < rows; ++i) {
        ActionInfo& a = list[i];
        a.duration = i % 17 == 0 ? 0 : 200 + (i * 53) % 900;
        for (int s = 0; s < ActionInfo::kServoCount; ++s) a.servoPos[s] = 1200 + (i * 7 + s * 31) % 600;
        if (i % 3 == 1) a.curve = Curve::named(Curve::Kind::EaseInOut);
    }
    return list;
}

// Counts the lane's paints, to show that each repaint drew.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

double msSince(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

struct Lane {
    explicit Lane(int rows) : table(&document.list()), selection(&table) {
        QObject::connect(&document, &ActionDocument::spliced, &table, &ActionTableModel::splice);
        QObject::connect(&document, &ActionDocument::reloaded, &table, &ActionTableModel::reload);
        document.reset(sampleList(rows));
        view = new TimelineView(&document, &selection, nullptr);
        view->resize(kWidth, kHeight);
        view->show();
        if (!QTest::qWaitForWindowExposed(view)) std::fprintf(stderr, "the lane was never shown\n");
    }
    ~Lane() { delete view; }
    // The axis put so that the middle of the list is at the lane's left edge.
    void placeAtMiddle(double msPerPixel) {
        const QVector<qint64>& ends = view->ends();
        view->setAxis(TimeAxis{double(timelinegeometry::startOf(ends, ends.size() / 2)), msPerPixel});
        view->repaint();
    }
    ActionDocument document;
    ActionTableModel table;
    QItemSelectionModel selection;
    TimelineView* view = nullptr;
};

void measureEdits(int rows, double msPerPixel, const char* zoom) {
    Lane lane(rows);
    QElapsedTimer timer;
    timer.start();
    lane.placeAtMiddle(msPerPixel);
    const double first = msSince(timer);
    PaintCounter paints;
    lane.view->installEventFilter(&paints);
    const timelinegeometry::Rows shown =
        timelinegeometry::visibleRows(lane.view->ends(), lane.view->axis(), kWidth);
    std::vector<double> durations;
    std::vector<double> poses;
    std::vector<double> editsAlone;
    for (int i = 0; i < 41; ++i) {
        // Edits of the rows in view, the one case where the lane must draw something new.
        const int row = shown.first + (i * 7) % std::max(1, shown.last - shown.first + 1);
        const int duration = lane.document.actions().at(row).duration;
        timer.restart();
        lane.document.setDuration(row, duration == 0 ? 10 : duration - 10);
        editsAlone.push_back(msSince(timer));
        lane.view->repaint();
        durations.push_back(msSince(timer));
        timer.restart();
        // A pose never drawn before: its picture is made.
        lane.document.setPosition(row, 1 + i % 18, 900 + i);
        lane.view->repaint();
        poses.push_back(msSince(timer));
    }
    char label[120];
    std::printf("%d rows, %s (%d blocks in view, %d pictures): first paint %.1f ms, %d paints measured\n",
                rows, zoom, shown.last - shown.first + 1, lane.view->thumbCount(), first, paints.paints);
    std::snprintf(label, sizeof label, "  duration edit + repaint");
    bench::report(label, durations);
    std::snprintf(label, sizeof label, "  position edit + repaint (new picture)");
    bench::report(label, poses);
    std::snprintf(label, sizeof label, "  of which the document's edit alone");
    bench::report(label, editsAlone);
}

void measureDrag(int rows) {
    Lane lane(rows);
    lane.placeAtMiddle(2.0);
    const timelinegeometry::Rows shown =
        timelinegeometry::visibleRows(lane.view->ends(), lane.view->axis(), kWidth);
    const int row = shown.first + 1;
    const QPointF from(timelinegeometry::spanOf(lane.view->ends(), row, lane.view->axis()).right,
                       kHeight / 2);
    QMouseEvent press(QEvent::MouseButtonPress, from, lane.view->mapToGlobal(from.toPoint()), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lane.view, &press);
    std::vector<double> frames;
    PaintCounter paints;
    lane.view->installEventFilter(&paints);
    QElapsedTimer timer;
    // Out by 600 px and back, 3 px a move, as a hand drags.
    for (int step = 0; step < 400; ++step) {
        const double dx = step < 200 ? 3.0 * step : 3.0 * (400 - step);
        const QPointF at = from + QPointF(dx, 0);
        timer.restart();
        QMouseEvent move(QEvent::MouseMove, at, lane.view->mapToGlobal(at.toPoint()), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(lane.view, &move);
        lane.view->repaint();
        frames.push_back(msSince(timer));
    }
    QMouseEvent release(QEvent::MouseButtonRelease, from, lane.view->mapToGlobal(from.toPoint()),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(lane.view, &release);
    char label[120];
    std::snprintf(label, sizeof label, "%d rows, edge drag: move + repaint", rows);
    bench::report(label, frames);
    std::printf("  (%d paints)\n", paints.paints);
}

}  // namespace

int main(int argc, char** argv) {
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QApplication app(argc, argv);
    for (int rows : {1000, 65535}) {
        measureEdits(rows, 10.0, "10 ms a pixel");
        measureEdits(rows, 200.0, "200 ms a pixel");
        measureDrag(rows);
    }
    std::printf(
        "goals: an edit shown in <= 4 ms (1,000 rows), <= 16 ms (65,535 rows); a drag's move <= 16.7 ms\n");
    return 0;
}
