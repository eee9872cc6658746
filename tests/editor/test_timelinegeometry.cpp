// Where the timeline draws each block and what a pixel takes: the visible rows found by binary
// search, marks for actions of 0 ms, the edge before the body, snapping and keeping a row in view.
#include <QtTest>

#include "editor/timelinegeometry.h"

using timelinegeometry::Hit;

namespace {

// Durations 100, 0, 200, 50, 1000 ms: the ends are 100, 100, 300, 350, 1350. At one millisecond
// per pixel a pixel is a millisecond.
QVector<qint64> fixtureEnds() {
    QVector<ActionInfo> actions(5);
    // Row 1 lasts 0 ms, so it starts and ends at 100, the same point as row 0's end and row 2's
    // start. Many cases below turn on that point.
    const int durations[] = {100, 0, 200, 50, 1000};
    for (int i = 0; i < 5; ++i) actions[i].duration = durations[i];
    return timelinegeometry::endsOf(actions);
}

// startMs is the time at the view's left edge, so a moment t is drawn at (t - startMs) /
// msPerPixel.
TimeAxis axisAt(double startMs, double msPerPixel = 1.0) { return TimeAxis{startMs, msPerPixel}; }

}  // namespace

class TestTimelineGeometry : public QObject {
    Q_OBJECT

private slots:
    void ends();
    void spans_data();
    void spans();
    void visibleRows_data();
    void visibleRows();
    void visibleRowsOfLongList();
    void hitTest_data();
    void hitTest();
    void snapping_data();
    void snapping();
    void revealed_data();
    void revealed();
};

void TestTimelineGeometry::ends() {
    QCOMPARE(fixtureEnds(), (QVector<qint64>{100, 100, 300, 350, 1350}));
    // An empty list gives no ends at all, not a single 0.
    QVERIFY(timelinegeometry::endsOf({}).isEmpty());
    // 65,535 rows of the longest duration pass 32 bits.
    QVector<ActionInfo> longest(65535);
    for (ActionInfo& a : longest) a.duration = 3000000;
    // The product is 196,605,000,000. The cast comes first, so that the multiplication itself is
    // done in 64 bits.
    QCOMPARE(timelinegeometry::totalOf(timelinegeometry::endsOf(longest)), qint64(65535) * 3000000);
}

void TestTimelineGeometry::spans_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("startMs");
    QTest::addColumn<double>("msPerPixel");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::newRow("first block") << 0 << 0.0 << 1.0 << 0.0 << 100.0;
    // Row 1 has no length and is widened to kMarkWidth, to the right of its moment.
    QTest::newRow("0 ms: a mark") << 1 << 0.0 << 1.0 << 100.0 << 100.0 + timelinegeometry::kMarkWidth;
    // Row 2 runs from 100 to 300 ms; with the view starting at 50 it is drawn from 50 to 250.
    QTest::newRow("scrolled") << 2 << 50.0 << 1.0 << 50.0 << 250.0;
    // Row 4 runs from 350 to 1350 ms, and at 10 ms a pixel that is 35 to 135.
    QTest::newRow("zoomed out") << 4 << 0.0 << 10.0 << 35.0 << 135.0;
    // Row 3 runs from 300 to 350 ms, just one pixel at this zoom (6 to 7), so a block with a
    // duration gets the mark's width too.
    QTest::newRow("narrower than a mark") << 3 << 0.0 << 50.0 << 6.0 << 6.0 + timelinegeometry::kMarkWidth;
}

void TestTimelineGeometry::spans() {
    QFETCH(int, row);
    QFETCH(double, startMs);
    QFETCH(double, msPerPixel);
    const timelinegeometry::Span span =
        timelinegeometry::spanOf(fixtureEnds(), row, axisAt(startMs, msPerPixel));
    QTEST(span.left, "left");
    QTEST(span.right, "right");
}

void TestTimelineGeometry::visibleRows_data() {
    QTest::addColumn<double>("startMs");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("the first block only") << 0.0 << 50 << 0 << 0;
    // A view 100 pixels wide shows pixels 0 to 99, and the mark begins at 100.
    QTest::newRow("a mark at the right edge is not seen") << 0.0 << 100 << 0 << 0;
    // Pixel 100 is now in view, and both the mark and row 2 begin there, so two rows appear at
    // once.
    QTest::newRow("one pixel more shows the mark and the next") << 0.0 << 101 << 0 << 2;
    // Row 1 ended at 100 ms, yet its drawn width still reaches past 101. A search by end times
    // alone would miss it.
    QTest::newRow("the mark reaches past the left edge") << 101.0 << 10 << 1 << 2;
    QTest::newRow("past the mark") << 103.0 << 10 << 2 << 2;
    QTest::newRow("the whole list") << 0.0 << 2000 << 0 << 4;
    QTest::newRow("inside the last block") << 400.0 << 100 << 4 << 4;
    // First is greater than last, which is how an empty range is written.
    QTest::newRow("past the end") << 2000.0 << 100 << 5 << 4;
    QTest::newRow("no width") << 0.0 << 0 << 0 << -1;
}

void TestTimelineGeometry::visibleRows() {
    QFETCH(double, startMs);
    QFETCH(int, width);
    const timelinegeometry::Rows rows = timelinegeometry::visibleRows(fixtureEnds(), axisAt(startMs), width);
    // For an empty result the exact pair is left open: the test asks just that the expected pair
    // is empty as well.
    if (rows.isEmpty()) {
        QFETCH(int, first);
        QFETCH(int, last);
        QVERIFY(first > last);
        return;
    }
    QTEST(rows.first, "first");
    QTEST(rows.last, "last");
}

// Every block the search names overlaps the view and every one it leaves out does not, at any
// scroll position of a long list with marks among the blocks.
void TestTimelineGeometry::visibleRowsOfLongList() {
    QVector<ActionInfo> actions(2000);
    // Every seventh row is a mark of 0 ms, and the others last between 10 and 309 ms.
    for (int i = 0; i < actions.size(); ++i) actions[i].duration = (i % 7 == 0) ? 0 : 10 + (i * 37) % 300;
    const QVector<qint64> ends = timelinegeometry::endsOf(actions);
    const int width = 640;
    // Starts before the list and goes on past its end, so views that are partly or wholly empty
    // are covered too.
    for (double start = -500; start < timelinegeometry::totalOf(ends) + 500; start += 997) {
        const TimeAxis axis = axisAt(start, 2.5);
        const timelinegeometry::Rows rows = timelinegeometry::visibleRows(ends, axis, width);
        for (int row = 0; row < ends.size(); ++row) {
            const timelinegeometry::Span span = timelinegeometry::spanOf(ends, row, axis);
            // Both comparisons are strict: a block that merely touches a side of the view is not
            // seen, as with the mark at the right edge above.
            const bool seen = span.right > 0 && span.left < width;
            // An empty range has first greater than last, so it names no row and needs no case of
            // its own.
            const bool named = row >= rows.first && row <= rows.last;
            if (seen != named) QFAIL(qPrintable(QStringLiteral("start %1 row %2").arg(start).arg(row)));
        }
    }
}

void TestTimelineGeometry::hitTest_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("part");
    // The parts travel through the data columns as plain ints, so the enum needs no metatype.
    const int body = int(Hit::Part::Body);
    const int edge = int(Hit::Part::Edge);
    const int none = int(Hit::Part::None);
    QTest::newRow("inside the first block") << 50.0 << 0 << body;
    QTest::newRow("near the first block's edge") << 97.0 << 0 << edge;
    QTest::newRow("just before a mark: the block's edge") << 99.5 << 0 << edge;
    // The first block's edge at 100 is just one pixel away, but a point on the mark belongs to the
    // mark. Otherwise an action of 0 ms could hardly be chosen.
    QTest::newRow("on a mark: the mark, not the edge under it") << 101.0 << 1 << body;
    QTest::newRow("right of a mark: its edge") << 103.0 << 1 << edge;
    // The first block ends at 100 and the mark's drawn edge lies further right, so the mark's is
    // the closer one.
    QTest::newRow("the nearer of two edges") << 104.5 << 1 << edge;
    QTest::newRow("inside the third block") << 200.0 << 2 << body;
    // 4.5 pixels before the edge at 300 is too far to take it, while 3 pixels, as at 97, is near
    // enough.
    QTest::newRow("just outside the slop, inside the block") << 295.5 << 2 << body;
    // The last block ends at 1350. Three pixels beyond still take its edge, five pixels beyond
    // take nothing.
    QTest::newRow("the last edge, from outside") << 1353.0 << 4 << edge;
    QTest::newRow("past the list") << 1355.0 << -1 << none;
    QTest::newRow("before the list") << -5.0 << -1 << none;
}

void TestTimelineGeometry::hitTest() {
    QFETCH(double, x);
    QFETCH(int, row);
    QFETCH(int, part);
    const Hit hit = timelinegeometry::hitTest(fixtureEnds(), axisAt(0), x);
    QCOMPARE(hit.row, row);
    QCOMPARE(int(hit.part), part);
}

void TestTimelineGeometry::snapping_data() {
    QTest::addColumn<int>("duration");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("msPerPixel");
    QTest::addColumn<int>("expected");
    QTest::newRow("no move") << 500 << 0.0 << 1.0 << 500;
    QTest::newRow("under half a step") << 500 << 4.0 << 1.0 << 500;
    // 500 + 5 = 505 lies halfway between two steps of 10 and goes up to 510.
    QTest::newRow("half a step rounds up") << 500 << 5.0 << 1.0 << 510;
    // 500 - 14.9 = 485.1, and the nearest step is 490.
    QTest::newRow("back") << 500 << -14.9 << 1.0 << 490;
    // The steps count from 0 and not from the old duration, so 503 changes even without a move.
    QTest::newRow("off the grid lands on it") << 503 << 0.0 << 1.0 << 500;
    QTest::newRow("zoomed out") << 500 << 3.0 << 10.0 << 530;
    // 30 pixels at 0.1 ms each are just 3 ms, and 503 goes back to 500.
    QTest::newRow("zoomed in") << 500 << 30.0 << 0.1 << 500;
    QTest::newRow("never below 0") << 500 << -600.0 << 1.0 << 0;
    // 2999990 + 500 would pass the longest duration, so the result stops at 3000000.
    QTest::newRow("never past the longest") << 2999990 << 500.0 << 1.0 << 3000000;
    // Turning NaN into an int is undefined in C++, so the result for it is fixed as 0.
    QTest::newRow("not a number") << 500 << qQNaN() << 1.0 << 0;
}

void TestTimelineGeometry::snapping() {
    QFETCH(int, duration);
    QFETCH(double, dx);
    QFETCH(double, msPerPixel);
    QTEST(timelinegeometry::draggedDuration(duration, dx, axisAt(0, msPerPixel)), "expected");
}

void TestTimelineGeometry::revealed_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("startMs");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("expected");
    QTest::newRow("already in view") << 2 << 0.0 << 500 << 0.0;
    QTest::newRow("left of the view") << 0 << 200.0 << 500 << 0.0;
    // Row 3 ends at 350, and the view moves just far enough to show that: 350 - 200 = 150.
    QTest::newRow("right of the view: its end at the edge") << 3 << 0.0 << 200 << 150.0;
    // Row 4 is 1000 pixels wide and cannot fit into 500, so the view goes to its start at 350.
    QTest::newRow("wider than the view: its start wins") << 4 << 0.0 << 500 << 350.0;
    QTest::newRow("a mark") << 1 << 500.0 << 50 << 100.0;
    // A row outside the list leaves the axis where it was.
    QTest::newRow("no such row") << 9 << 70.0 << 500 << 70.0;
}

void TestTimelineGeometry::revealed() {
    QFETCH(int, row);
    QFETCH(double, startMs);
    QFETCH(int, width);
    QTEST(timelinegeometry::revealed(fixtureEnds(), row, axisAt(startMs), width).startMs, "expected");
}

// Runs without an application object, which is enough for plain calculations. A test with widgets
// or an event loop would need another main macro.
QTEST_APPLESS_MAIN(TestTimelineGeometry)
#include "test_timelinegeometry.moc"
