// The curves view: how long it takes to repaint after an edit of a row in view, with 1,000 and with
// 65,535 rows and six servos shown (only the rows in view are drawn), and, for scale, with the
// whole list zoomed into view. With --png it instead renders the view over a short list with
// curves to a picture, for the README.
//   QT_QPA_PLATFORM=offscreen build/bench/bench_curvesview [--runs N]
//   QT_QPA_PLATFORM=offscreen build/bench/bench_curvesview --png curves.png [--lang en|cn]
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLoggingCategory>
#include <cmath>
#include <cstdio>
#include <vector>

#include "benchstats.h"
#include "editor/actiondocument.h"
#include "editor/actiontablemodel.h"
#include "editor/curvesview.h"
#include "editor/documentnotices.h"
#include "editor/onlinerun.h"
#include "ui/toasttip.h"

namespace {

// A walk-like list: every servo swings on its own period, every third row eased, every seventh
// with an overshooting curve.
QVector<ActionInfo> swingingList(int rows) {
    QVector<ActionInfo> list;
    list.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        ActionInfo a;
        a.duration = 300 + (i * 37) % 500;
        for (int s = 0; s < ActionInfo::kServoCount; ++s)
            a.servoPos[s] = 1500 + int(std::lround(600 * std::sin(i * (0.7 + 0.13 * s) + s)));
        if (i % 3 == 1) a.curve = Curve::named(Curve::Kind::EaseInOut);
        if (i % 7 == 5) a.curve = Curve::bezier(0.3, -0.4, 0.6, 1.5);
        list.append(a);
    }
    return list;
}

// The view over a document of its own, as the editor builds it.
struct Lane {
    explicit Lane(const QVector<ActionInfo>& rows, const QString& lan = QStringLiteral("en"))
        : notices(&document, &toast, lan),
          table(&document.list()),
          selection(&table),
          view({&document, &notices, &online, &selection}, lan) {
        QObject::connect(&document, &ActionDocument::spliced, &table, &ActionTableModel::splice);
        QObject::connect(&document, &ActionDocument::reloaded, &table, &ActionTableModel::reload);
        document.reset(rows);
        view.setShownServos({0, 1, 2, 3, 4, 5});
    }
    ToastTip toast;
    ActionDocument document;
    DocumentNotices notices;
    OnlineRun online;
    ActionTableModel table;
    QItemSelectionModel selection;
    CurvesView view;
};

void line(const char* what, const std::vector<double>& ms) {
    std::printf("%-52s median %7.3f ms   min %7.3f   max %7.3f   (%zu runs)\n", what, bench::median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()), ms.size());
}

void measure(int rows, int runs) {
    Lane lane(swingingList(rows));
    CurvesView& view = lane.view;
    view.resize(1280, 260);
    view.show();
    // The middle of the list at the default zoom of 10 ms a pixel.
    qint64 total = 0;
    for (const ActionInfo& a : lane.document.actions()) total += a.duration;
    view.setAxis(TimeAxis{double(total / 2), 10.0});
    QApplication::processEvents();
    const int row = curvesgeometry::rowAt(curvesgeometry::rowEnds(lane.document.actions()), total / 2 + 2000);
    std::vector<double> repaint, editAndRepaint, edit;
    QElapsedTimer clock;
    for (int i = 0; i < runs + 5; ++i) {
        const int position = i % 2 ? 1300 : 1700;
        clock.start();
        lane.document.setPosition(row, 1, position);
        const qint64 edited = clock.nsecsElapsed();
        // The paint the edit asked for, as the event loop makes it.
        QApplication::processEvents();
        const qint64 painted = clock.nsecsElapsed();
        if (i < 5) continue;  // warming up
        edit.push_back(edited / 1e6);
        repaint.push_back((painted - edited) / 1e6);
        editAndRepaint.push_back(painted / 1e6);
    }
    char label[96];
    std::snprintf(label, sizeof label, "%d rows: repaint after an edit", rows);
    line(label, repaint);
    std::snprintf(label, sizeof label, "%d rows: the document's edit itself", rows);
    line(label, edit);
    std::snprintf(label, sizeof label, "%d rows: edit and repaint", rows);
    line(label, editAndRepaint);

    // A zoom, a scroll or the playhead repaints the legend too.
    std::vector<double> lane_;
    for (int i = 0; i < runs; ++i) {
        clock.start();
        view.repaint();
        lane_.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::snprintf(label, sizeof label, "%d rows: the whole lane, legend too", rows);
    line(label, lane_);

    // Every row in view: the path is merged per pixel column.
    const double plotWidth = view.plot().width;
    view.setAxis(TimeAxis{0, std::max(TimeAxis::kMinMsPerPixel, double(total) / plotWidth)});
    std::vector<double> whole;
    for (int i = 0; i < std::max(5, runs / 10); ++i) {
        clock.start();
        view.repaint();
        whole.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::snprintf(label, sizeof label, "%d rows: the whole list in view", rows);
    line(label, whole);
}

int renderPng(const QString& out, const QString& lan) {
    QVector<ActionInfo> list = swingingList(14);
    for (ActionInfo& a : list) a.duration = 400 + (&a - list.data()) % 3 * 150;
    Lane lane(list, lan);
    lane.view.setShownServos({0, 1, 2, 3, 4, 5});
    lane.view.resize(1100, 240);
    lane.view.setAxis(TimeAxis{0, 7.0});
    lane.view.setPlayhead(2650);
    lane.selection.select(lane.table.index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    lane.view.show();
    QApplication::processEvents();
    if (!lane.view.grab().save(out)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("wrote %s\n", qPrintable(out));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const QStringList args = app.arguments();
    const int png = args.indexOf(QStringLiteral("--png"));
    if (png > 0 && png + 1 < args.size()) {
        const int lang = args.indexOf(QStringLiteral("--lang"));
        return renderPng(args.at(png + 1),
                         lang > 0 && lang + 1 < args.size() ? args.at(lang + 1) : QStringLiteral("en"));
    }
    const int runsAt = args.indexOf(QStringLiteral("--runs"));
    const int runs = runsAt > 0 && runsAt + 1 < args.size() ? std::max(1, args.at(runsAt + 1).toInt()) : 200;
    std::printf(
        "curves view 1280x260, six servos shown, offscreen; goals: 1,000 rows <= 4 ms, 65,535 rows <= 16 "
        "ms\n");
    measure(1000, runs);
    measure(65535, runs);
    return 0;
}
