// The curves view: where it draws the servos over time and what a point under the mouse or a drag
// means (tables over the plain functions), and the view itself over a document: a point dragged up
// sets a position, sideways a duration, each one undo step; the legend's ticks choose the servos.
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QtTest>

#include "editor/actiondocument.h"
#include "editor/actiontablemodel.h"
#include "editor/curvesgeometry.h"
#include "editor/curvesview.h"
#include "editor/documentnotices.h"
#include "editor/onlinerun.h"
#include "editor/piecestep.h"
#include "editor/timelinepanel.h"
#include "editorfixture.h"
#include "model/actionpieces.h"
#include "ui/toasttip.h"

using namespace curvesgeometry;

Q_DECLARE_METATYPE(curvesgeometry::RowSpan)
Q_DECLARE_METATYPE(curvesgeometry::Hit)
Q_DECLARE_METATYPE(curvesgeometry::DragAxis)
Q_DECLARE_METATYPE(Curve)

namespace {

ActionInfo row(int duration, int servo1, Curve curve = Curve()) {
    ActionInfo a;
    a.duration = duration;
    a.servoPos[0] = servo1;
    a.curve = curve;
    return a;
}

// A plot where one pixel is 10 ms and 10 units of position: 500 at y 200, 2500 at y 0.
Plot plainPlot() {
    Plot p;
    p.axis.startMs = 0;
    p.axis.msPerPixel = 10;
    p.width = 500;
    p.top = 0;
    p.bottom = 200;
    return p;
}

// The view over a document of its own, with the table's model and selection beside it as the
// editor has them.
struct Lane {
    explicit Lane(const QVector<ActionInfo>& rows) {
        QObject::connect(&document, &ActionDocument::spliced, &table, &ActionTableModel::splice);
        QObject::connect(&document, &ActionDocument::reloaded, &table, &ActionTableModel::reload);
        document.reset(rows);
        // The panel applies the axis a lane asks for; here the test does.
        QObject::connect(&view, &CurvesView::axisChangeRequested, &view, &CurvesView::setAxis);
        view.setAxis(TimeAxis{0, 10});
        view.resize(900, 240);
        view.show();
    }
    // Where row `r`'s point of servo `servo` is drawn.
    QPointF pointOf(int r, int servo = 0) const {
        const Plot p = view.plot();
        qint64 end = 0;
        for (int i = 0; i <= r; ++i) end += document.actions()[i].duration;
        return {p.axis.x(double(end)), yOf(p, document.actions()[r].servoPos[servo])};
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons held) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, view.mapToGlobal(at.toPoint()), button, held, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
    // A press at `from`, moves in steps to `to`, and (unless `release` is false) the release there.
    void drag(QPointF from, QPointF to, bool release = true) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= 5; ++i) mouse(QEvent::MouseMove, from + (to - from) * i / 5.0, Qt::LeftButton);
        if (release) mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // Whether the pixel at `at` is drawn in servo `servo`'s colour.
    bool drawnIn(QPointF at, int servo) {
        const QRgb pixel = view.grab().toImage().pixel(int(std::floor(at.x())), int(std::floor(at.y())));
        return pixel == CurvesView::servoColour(servo).rgb();
    }

    ToastTip toast;
    ActionDocument document;
    DocumentNotices notices{&document, &toast, QStringLiteral("en")};
    OnlineRun online;
    ActionTableModel table{&document.list()};
    QItemSelectionModel selection{&table};
    CurvesView view{{&document, &notices, &online, &selection}, QStringLiteral("en")};
};

}  // namespace

class TestCurvesView : public QObject {
    Q_OBJECT

private slots:
    void visibleRows_data();
    void visibleRows();
    void pathIsTheSentPieces_data();
    void pathIsTheSentPieces();
    void pixelsMergedPerColumn_data();
    void pixelsMergedPerColumn();
    void hitPoint_data();
    void hitPoint();
    void dragValues_data();
    void dragValues();
    void wheelAxis_data();
    void wheelAxis();

    void pointDraggedUpIsOneUndoStep();
    void pointDraggedSidewaysRetimesTheRow();
    void legendTicksChooseTheServosDrawn();
    void theTimelinesSecondTab();
};

void TestCurvesView::visibleRows_data() {
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<RowSpan>("rows");
    QTest::addColumn<int>("rowAtFrom");
    // Rows end at 100, 300, 300 (no time), 600, 1000.
    QTest::newRow("inside the first row") << 0.0 << 50.0 << RowSpan{0, 0} << 0;
    QTest::newRow("at a row's end: its point and the next row's start")
        << 100.0 << 100.0 << RowSpan{0, 1} << 1;
    QTest::newRow("within one row") << 150.0 << 250.0 << RowSpan{1, 1} << 1;
    QTest::newRow("a row of no time shares its point") << 300.0 << 300.0 << RowSpan{1, 3} << 3;
    QTest::newRow("past the list's end") << 700.0 << 5000.0 << RowSpan{4, 4} << 4;
    QTest::newRow("after the last point") << 1001.0 << 2000.0 << RowSpan{} << 4;
    QTest::newRow("before the start") << -500.0 << -1.0 << RowSpan{} << 0;
}

void TestCurvesView::visibleRows() {
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(RowSpan, rows);
    QFETCH(int, rowAtFrom);
    const QVector<qint64> ends = rowEnds({row(100, 0), row(200, 0), row(0, 0), row(300, 0), row(400, 0)});
    QCOMPARE(ends, (QVector<qint64>{100, 300, 300, 600, 1000}));
    const RowSpan got = curvesgeometry::visibleRows(ends, from, to);
    QVERIFY2(got == rows, qPrintable(QStringLiteral("%1..%2").arg(got.first).arg(got.last)));
    QCOMPARE(rowAt(ends, from), rowAtFrom);
    QVERIFY(curvesgeometry::visibleRows({}, 0, 100).isEmpty());
    QCOMPARE(rowAt({}, 0), -1);
}

void TestCurvesView::pathIsTheSentPieces_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<Curve>("curve");
    QTest::newRow("ease-in-out, default step")
        << pieces::kDefaultStep << Curve::named(Curve::Kind::EaseInOut);
    QTest::newRow("ease-out, uneven pieces") << 130 << Curve::named(Curve::Kind::EaseOut);
    QTest::newRow("overshoot clamped, smallest step")
        << pieces::kMinStep << Curve::bezier(0.2, -1.5, 0.8, 2.5);
}

void TestCurvesView::pathIsTheSentPieces() {
    QFETCH(int, step);
    QFETCH(Curve, curve);
    // The first row's curve is not sent (nothing before it); a row of no time is a jump.
    const QVector<ActionInfo> list{row(500, 1000, curve), row(1000, 2400, curve), row(300, 1200),
                                   row(0, 800, curve),    row(777, 600, curve),   row(450, 2000, curve)};
    const QVector<qint64> ends = rowEnds(list);
    // What the robot is sent, as (time, position) at each message's end, from the first pose held.
    const pieces::Expansion sent = pieces::expand(list, step);
    QVector<QPointF> expected{{0, 1000}};
    qint64 at = 0;
    for (const ActionInfo& piece : sent.pieces)
        expected << QPointF(double(at += piece.duration), piece.servoPos[0]);
    QCOMPARE(servoPath(list, ends, 0, {0, 5}, step, 0), expected);

    // From a later row: it starts at the point before it.
    const QVector<QPointF> tail = servoPath(list, ends, 0, {4, 5}, step, 0);
    QCOMPARE(tail.first(), QPointF(ends[3], 800));
    QVERIFY(std::equal(tail.begin(), tail.end(), expected.end() - tail.size()));

    // Thinned where pieces would stand closer than 3 of them: fewer vertices, each one sent, and
    // every row's point kept.
    const QVector<QPointF> thin = servoPath(list, ends, 0, {0, 5}, step, 3.0 * step);
    QVERIFY(thin.size() < expected.size());
    for (const QPointF& p : thin) QVERIFY2(expected.contains(p), qPrintable(QString::number(p.x())));
    for (qint64 end : ends)
        QVERIFY(
            std::any_of(thin.begin(), thin.end(), [end](const QPointF& p) { return p.x() == double(end); }));
}

void TestCurvesView::pixelsMergedPerColumn_data() {
    QTest::addColumn<QVector<QPointF>>("path");  // (ms, position); on the plain plot 10 ms a pixel
    QTest::addColumn<QVector<QPointF>>("pixels");
    QTest::newRow("one vertex a column: as it is") << QVector<QPointF>{{0, 2500}, {15, 1500}, {40, 500}}
                                                   << QVector<QPointF>({{0, 0}, {1.5, 100}, {4, 200}});
    QTest::newRow("a column going one way: its first and last")
        << QVector<QPointF>{{0, 2500}, {3, 2400}, {6, 2300}, {9, 2200}, {20, 500}}
        << QVector<QPointF>({{0, 0}, {0.9, 30}, {2, 200}});
    QTest::newRow("a spike inside a column: its extremes in order")
        << QVector<QPointF>{{10, 1500}, {12, 500}, {14, 2500}, {16, 1600}, {30, 1500}}
        << QVector<QPointF>({{1, 100}, {1.2, 200}, {1.4, 0}, {1.6, 90}, {3, 100}});
    QTest::newRow("a flat column: first and last")
        << QVector<QPointF>{{0, 1500}, {2, 1500}, {4, 1500}} << QVector<QPointF>({{0, 100}, {0.4, 100}});
}

void TestCurvesView::pixelsMergedPerColumn() {
    QFETCH(QVector<QPointF>, path);
    QFETCH(QVector<QPointF>, pixels);
    QCOMPARE(static_cast<const QVector<QPointF>&>(toPixels(plainPlot(), path)), pixels);
}

void TestCurvesView::hitPoint_data() {
    QTest::addColumn<QVector<int>>("servos");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<double>("width");
    QTest::addColumn<Hit>("hit");
    // Rows end at 1000, 2000 and 2050 ms (x 100, 200, 205); servo 1 at 1500, 1000, 1000 (y 100,
    // 150, 150); servo 2 at 1500 throughout (y 100); servo 3 where servo 1 is in the second row.
    const QVector<int> first{0};
    QTest::newRow("on a point") << first << QPointF(200, 150) << 500.0 << Hit{1, 0};
    QTest::newRow("within the radius") << first << QPointF(197, 146) << 500.0 << Hit{1, 0};
    QTest::newRow("outside the radius") << first << QPointF(200, 157) << 500.0 << Hit{};
    QTest::newRow("between two rows' points: the nearer") << first << QPointF(203, 150) << 500.0 << Hit{2, 0};
    QTest::newRow("a servo not shown is not hit") << QVector<int>{1} << QPointF(200, 150) << 500.0 << Hit{};
    QTest::newRow("two servos at one place: the one drawn last")
        << QVector<int>{0, 2} << QPointF(200, 150) << 500.0 << Hit{1, 2};
    QTest::newRow("the nearer of two servos")
        << QVector<int>{0, 1} << QPointF(200, 104) << 500.0 << Hit{1, 1};
    // The last row's point stands past a plot 203 wide, under the legend: the one inside is caught.
    QTest::newRow("a point past the plot's edge") << first << QPointF(203, 150) << 203.0 << Hit{1, 0};
    QTest::newRow("the pointer past the plot's edge") << first << QPointF(204, 150) << 203.0 << Hit{};
}

void TestCurvesView::hitPoint() {
    QFETCH(QVector<int>, servos);
    QFETCH(QPointF, at);
    QFETCH(double, width);
    QFETCH(Hit, hit);
    QVector<ActionInfo> list{row(1000, 1500), row(1000, 1000), row(50, 1000)};
    list[1].servoPos[2] = 1000;
    Plot plot = plainPlot();
    plot.width = width;
    const Hit got = curvesgeometry::hitPoint(plot, list, rowEnds(list), servos, at, CurvesView::kHitRadius);
    QVERIFY2(got == hit, qPrintable(QStringLiteral("row %1 servo %2").arg(got.row).arg(got.servo)));
}

void TestCurvesView::dragValues_data() {
    QTest::addColumn<QPointF>("moved");
    QTest::addColumn<DragAxis>("axis");
    QTest::addColumn<int>("value");  // from position 1500 or duration 1000, on the plain plot
    QTest::newRow("a small move decides nothing") << QPointF(3, -3) << DragAxis::Undecided << 0;
    QTest::newRow("up: higher position") << QPointF(2, -30) << DragAxis::Position << 1800;
    QTest::newRow("down: lower, in whole units") << QPointF(0, 12.34) << DragAxis::Position << 1377;
    QTest::newRow("far up: held at 2500") << QPointF(0, -400) << DragAxis::Position << 2500;
    QTest::newRow("far down: held at 500") << QPointF(0, 400) << DragAxis::Position << 500;
    QTest::newRow("right: longer, snapped to 10 ms") << QPointF(23.6, 5) << DragAxis::Time << 1240;
    QTest::newRow("left: shorter") << QPointF(-50.2, 0) << DragAxis::Time << 500;
    QTest::newRow("far left: 10 ms at least") << QPointF(-400, 0) << DragAxis::Time << 10;
    QTest::newRow("diagonal: the larger move decides") << QPointF(-20, 21) << DragAxis::Position << 1290;
}

void TestCurvesView::dragValues() {
    QFETCH(QPointF, moved);
    QFETCH(DragAxis, axis);
    QFETCH(int, value);
    const Plot plot = plainPlot();
    QCOMPARE(dragAxis(moved, CurvesView::kDragThreshold), axis);
    if (axis == DragAxis::Position) QCOMPARE(draggedPosition(plot, 1500, moved.y()), value);
    if (axis == DragAxis::Time) QCOMPARE(draggedDuration(plot.axis, 1000, moved.x()), value);
    // The longest row the list holds bounds a drag to the right.
    QCOMPARE(draggedDuration(TimeAxis{0, 60000}, 2999990, 100), 3000000);
}

void TestCurvesView::wheelAxis_data() {
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<bool>("zoom");
    QTest::addColumn<double>("startMs");
    QTest::addColumn<double>("msPerPixel");
    // From 5000 ms at the left edge, 10 ms a pixel, turned over x 100 (6000 ms).
    QTest::newRow("a notch toward the user: later") << QPoint(0, -120) << false << 5600.0 << 10.0;
    QTest::newRow("a notch away: earlier") << QPoint(0, 120) << false << 4400.0 << 10.0;
    QTest::newRow("sideways wheel") << QPoint(-240, 0) << false << 6200.0 << 10.0;
    QTest::newRow("never before the start") << QPoint(0, 1200) << false << 0.0 << 10.0;
    QTest::newRow("Ctrl, away: zoomed in about the pointer") << QPoint(0, 120) << true << 5200.0 << 8.0;
    QTest::newRow("Ctrl, toward: zoomed out about the pointer") << QPoint(0, -120) << true << 4750.0 << 12.5;
}

void TestCurvesView::wheelAxis() {
    QFETCH(QPoint, angle);
    QFETCH(bool, zoom);
    QFETCH(double, startMs);
    QFETCH(double, msPerPixel);
    const TimeAxis next = curvesgeometry::wheelAxis(TimeAxis{5000, 10}, angle, zoom, 100);
    QCOMPARE(next.startMs, startMs);
    QCOMPARE(next.msPerPixel, msPerPixel);
}

void TestCurvesView::pointDraggedUpIsOneUndoStep() {
    Lane lane({row(1000, 1500), row(1000, 1200), row(1000, 1800)});
    const QPointF point = lane.pointOf(1);
    const Plot plot = lane.view.plot();
    const int undos = lane.document.list().undoCount();

    // Held half-way: the view follows, the document not yet.
    lane.drag(point, point + QPointF(1, -40), false);
    QCOMPARE(lane.document.actions()[1].servoPos[0], 1200);
    const int expected = draggedPosition(plot, 1200, -40);
    QVERIFY(expected > 1200);
    QVERIFY(lane.drawnIn(QPointF(point.x(), yOf(plot, expected)), 0));
    QVERIFY(!lane.drawnIn(point, 0));
    lane.mouse(QEvent::MouseButtonRelease, point + QPointF(1, -40), Qt::NoButton);
    QCOMPARE(lane.document.actions()[1].servoPos[0], expected);
    QCOMPARE(lane.document.actions()[1].duration, 1000);
    QCOMPARE(lane.document.list().undoCount(), undos + 1);
    // The point's row is the table's chosen one.
    QCOMPARE(lane.selection.selectedRows().size(), 1);
    QCOMPARE(lane.selection.selectedRows().first().row(), 1);
    lane.document.undo();
    QCOMPARE(lane.document.actions()[1].servoPos[0], 1200);

    // A press that hardly moves is a click: the row chosen, nothing edited.
    lane.drag(lane.pointOf(2), lane.pointOf(2) + QPointF(2, 2));
    QCOMPARE(lane.document.list().undoCount(), undos);
    QCOMPARE(lane.selection.selectedRows().first().row(), 2);

    // Escape lets a held point go back.
    lane.drag(lane.pointOf(2), lane.pointOf(2) + QPointF(0, 50), false);
    QTest::keyClick(&lane.view, Qt::Key_Escape);
    lane.mouse(QEvent::MouseButtonRelease, lane.pointOf(2) + QPointF(0, 50), Qt::NoButton);
    QCOMPARE(lane.document.actions()[2].servoPos[0], 1800);

    // While an online run plays the list, it is not edited.
    lane.online.begin();
    lane.drag(lane.pointOf(1), lane.pointOf(1) + QPointF(0, -40));
    QCOMPARE(lane.document.actions()[1].servoPos[0], 1200);
    QCOMPARE(lane.document.list().undoCount(), undos);
}

void TestCurvesView::pointDraggedSidewaysRetimesTheRow() {
    Lane lane({row(1000, 1500), row(1000, 1200), row(1000, 1800)});
    const int undos = lane.document.list().undoCount();
    // 23 pixels of 10 ms, snapped to 10 ms, a little wobble up and down on the way.
    lane.drag(lane.pointOf(1), lane.pointOf(1) + QPointF(23.4, 3));
    QCOMPARE(lane.document.actions()[1].duration, 1230);
    QCOMPARE(lane.document.actions()[1].servoPos[0], 1200);
    QCOMPARE(lane.document.actions()[0].duration, 1000);
    QCOMPARE(lane.document.actions()[2].duration, 1000);
    QCOMPARE(lane.document.list().undoCount(), undos + 1);
    // The next row's point moved along with the time.
    QCOMPARE(lane.pointOf(2).x(), 323.0);

    // Zoomed in by the wheel with Ctrl, the same drag is worth fewer milliseconds.
    QSignalSpy asked(&lane.view, &CurvesView::axisChangeRequested);
    const QPointF over = lane.pointOf(1);
    QWheelEvent wheel(over, lane.view.mapToGlobal(over.toPoint()), QPoint(), QPoint(0, 360), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&lane.view, &wheel);
    QCOMPARE(asked.count(), 1);
    QVERIFY(lane.view.axis().msPerPixel < 10);
    QCOMPARE(lane.pointOf(1), over);  // the pointer's time kept its place
    lane.drag(lane.pointOf(1), lane.pointOf(1) + QPointF(-30, 0));
    QCOMPARE(lane.document.actions()[1].duration, draggedDuration(lane.view.axis(), 1230, -30));
}

void TestCurvesView::legendTicksChooseTheServosDrawn() {
    QVector<ActionInfo> list(3, row(1000, 700));
    for (ActionInfo& a : list) a.servoPos[3] = 2300;
    Lane lane(list);
    // The first leg until chosen otherwise.
    QCOMPARE(lane.view.shownServos(), (QVector<int>{0, 1, 2}));
    const QPointF servo1 = lane.pointOf(1, 0);
    const QPointF servo4 = lane.pointOf(1, 3);
    QVERIFY(lane.drawnIn(servo1, 0));
    QVERIFY(!lane.drawnIn(servo4, 3));

    lane.view.servoBox(3)->click();
    lane.view.servoBox(0)->click();
    QCOMPARE(lane.view.shownServos(), (QVector<int>{1, 2, 3}));
    QVERIFY(lane.drawnIn(servo4, 3));
    QVERIFY(!lane.drawnIn(servo1, 0));
    QCOMPARE(lane.view.legBox(0)->checkState(), Qt::PartiallyChecked);
    QCOMPARE(lane.view.legBox(1)->checkState(), Qt::PartiallyChecked);

    // A leg's box takes its three servos, then gives them back.
    lane.view.legBox(0)->click();
    QCOMPARE(lane.view.shownServos(), (QVector<int>{0, 1, 2, 3}));
    QCOMPARE(lane.view.legBox(0)->checkState(), Qt::Checked);
    lane.view.legBox(0)->click();
    QCOMPARE(lane.view.shownServos(), (QVector<int>{3}));

    // "All" ticks every servo, and once all are ticked, none.
    lane.view.allBox()->click();
    QCOMPARE(lane.view.shownServos().size(), ActionInfo::kServoCount);
    QCOMPARE(lane.view.allBox()->checkState(), Qt::Checked);
    lane.view.allBox()->click();
    QVERIFY(lane.view.shownServos().isEmpty());
    QCOMPARE(lane.view.allBox()->checkState(), Qt::Unchecked);
    QVERIFY(!lane.drawnIn(servo4, 3));
    // Nothing shown, nothing to catch: a press on the empty plot only chooses the row there.
    lane.drag(servo4, servo4 + QPointF(0, 40));
    QCOMPARE(lane.document.list().undoCount(), 0);
}

void TestCurvesView::theTimelinesSecondTab() {
    TestEditor dlg(QStringLiteral("en"));
    CurvesView* view = dlg.parts().curves;
    QVERIFY(view);
    dlg.show();
    QVERIFY(!view->isVisible());
    TimelinePanel* panel = dlg.parts().timeline;
    QCOMPARE(panel->tabCount(), 2);
    QCOMPARE(panel->tabTitle(1), QStringLiteral("Curves"));
    panel->setCurrentTab(1);
    QVERIFY(view->isVisible());
    // Over the editor's own list and table: an edit there is drawn, and its rows are the table's.
    dlg.parts().list->setActions({row(1000, 1500), row(500, 2000)});
    dlg.parts().document->setDuration(1, 700);
    view->setAxis(TimeAxis{0, 10});
    QCOMPARE(view->plot().axis.x(1700), 170.0);
    const QPointF point(170, yOf(view->plot(), 2000));
    QMouseEvent press(QEvent::MouseButtonPress, point, view->mapToGlobal(point.toPoint()), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QCOMPARE(dlg.tableWidget->selectionModel()->selectedRows().first().row(), 1);
    QCOMPARE(dlg.parts().document->markedRow(), 1);
    dlg.changeLanguage(QStringLiteral("cn"));
    QCOMPARE(view->allBox()->text(), QStringLiteral("全部舵机"));
    QCOMPARE(panel->tabTitle(1), QStringLiteral("曲线图"));
}

QTEST_MAIN(TestCurvesView)
#include "test_curvesview.moc"
