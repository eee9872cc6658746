// The timeline in the editor: blocks and table rows chosen together both ways, an edge dragged to
// a snapped duration in one undo step with the total shown as it goes, the keys, the wheel's zoom
// and scroll, and the playhead of an online run and of the preview's play.
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "editor/editorpreview.h"
#include "editor/rowtools.h"
#include "editor/timelinepanel.h"
#include "editor/timelineview.h"
#include "editorfixture.h"
#include "preview/robotpreviewwindow.h"
#include "ui/windowshell.h"

namespace {

// The editor at a laptop's size with `durations` as its list, without history, shown.
struct Shown {
    explicit Shown(const QVector<int>& durations) {
        QVector<ActionInfo> actions(durations.size());
        for (int i = 0; i < durations.size(); ++i) {
            actions[i].duration = durations[i];
            actions[i].servoPos[0] = 1000 + 10 * i;
        }
        dlg.parts().list->setActions(actions);
        windowshell::fitInto(&dlg, QSize(ActionEditDlg::kFormWidth, ActionEditDlg::kFormHeight),
                             QRect(0, 0, 1366, 768));
        dlg.show();
        panel()->setAxis(TimeAxis{0.0, 1.0});
    }
    TimelinePanel* panel() const { return dlg.parts().timeline; }
    TimelineView* view() const { return panel()->view(); }
    QItemSelectionModel* selection() const { return dlg.tableWidget->selectionModel(); }
    QList<int> selectedRows() const {
        QList<int> rows;
        for (const QModelIndex& index : selection()->selectedRows()) rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    int currentRow() const { return selection()->currentIndex().row(); }
    // A point inside the block of `row`, below its number.
    QPoint inside(int row) const {
        const timelinegeometry::Span span = timelinegeometry::spanOf(view()->ends(), row, view()->axis());
        return QPoint(int((span.left + span.right) / 2), view()->height() - 8);
    }
    QPoint edge(int row) const {
        const timelinegeometry::Span span = timelinegeometry::spanOf(view()->ends(), row, view()->axis());
        return QPoint(int(span.right), view()->height() / 2);
    }
    TestEditor dlg{QStringLiteral("en")};
};

// The mouse moved with the left button held, as during a drag.
void dragTo(QWidget* widget, const QPoint& at) {
    QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void sendWheel(QWidget* widget, const QPoint& at, int delta, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

class TestTimelineView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void clicksChooseTableRows_data();
    void clicksChooseTableRows();
    void tableChoiceDrawsBlocks();
    void edgeDragIsOneSnappedEdit();
    void edgeDragRefusedDuringRun();
    void keysMoveBetweenActions();
    void ctrlWheelZoomsAboutTheMouse();
    void wheelAndScrollBarScroll();
    void playheadFollowsRunAndPreview();
    void tabsAndLanguage();
};

void TestTimelineView::initTestCase() {
    static QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
}

void TestTimelineView::clicksChooseTableRows_data() {
    // Each click in order: the row clicked and its modifiers; then the selection and current row.
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("modifiers");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("marked");
    const int plain = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("a click") << QList<int>{2} << QList<int>{plain} << QList<int>{2} << 2 << 2;
    QTest::newRow("a click on a 0 ms mark") << QList<int>{1} << QList<int>{plain} << QList<int>{1} << 1 << 1;
    QTest::newRow("Ctrl adds") << QList<int>{2, 4} << QList<int>{plain, ctrl} << QList<int>{2, 4} << 4 << 2;
    QTest::newRow("Ctrl takes away") << QList<int>{2, 4, 2} << QList<int>{plain, ctrl, ctrl} << QList<int>{4}
                                     << 2 << 2;
    QTest::newRow("Shift extends from the current row")
        << QList<int>{3, 0} << QList<int>{plain, shift} << QList<int>{0, 1, 2, 3} << 0 << 3;
    QTest::newRow("a plain click after a range")
        << QList<int>{3, 0, 4} << QList<int>{plain, shift, plain} << QList<int>{4} << 4 << 4;
}

void TestTimelineView::clicksChooseTableRows() {
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, modifiers);
    Shown shown({300, 0, 400, 200, 500});
    QVERIFY(QTest::qWaitForWindowExposed(&shown.dlg));
    for (int i = 0; i < rows.size(); ++i) {
        const int row = rows[i];
        // A mark is taken at its own pixels, which the next block's start lies under.
        QTest::mouseClick(shown.view(), Qt::LeftButton, Qt::KeyboardModifiers(modifiers[i]),
                          shown.inside(row));
    }
    QTEST(shown.selectedRows(), "selected");
    QTEST(shown.currentRow(), "current");
    QTEST(shown.dlg.parts().document->markedRow(), "marked");
}

// Rows chosen in the table are drawn as chosen blocks, and only those.
void TestTimelineView::tableChoiceDrawsBlocks() {
    Shown shown({300, 400, 200, 300});
    QVERIFY(QTest::qWaitForWindowExposed(&shown.dlg));
    const auto colourAt = [&](int row) {
        const QImage image = shown.view()->grab().toImage();
        const timelinegeometry::Span span =
            timelinegeometry::spanOf(shown.view()->ends(), row, shown.view()->axis());
        // Above the number's text and right of it: the block's own fill.
        return image.pixelColor(int(span.right) - 4, 5);
    };
    const QColor plain = colourAt(1);
    QCOMPARE(colourAt(3), plain);
    shown.selection()->select(QItemSelection(shown.dlg.tableWidget->model()->index(1, 0),
                                             shown.dlg.tableWidget->model()->index(2, 0)),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QVERIFY(colourAt(1) != plain);
    QCOMPARE(colourAt(2), colourAt(1));
    QCOMPARE(colourAt(3), plain);
}

// The edge follows the mouse in steps of 10 ms, the blocks after it and the total move as it
// goes, and letting go makes one edit that one undo takes back.
void TestTimelineView::edgeDragIsOneSnappedEdit() {
    Shown shown({300, 400, 200});
    QVERIFY(QTest::qWaitForWindowExposed(&shown.dlg));
    TimelineView* view = shown.view();
    const ActionDocument* document = shown.dlg.parts().document;
    QVERIFY(!document->list().canUndo());
    const QPoint from = shown.edge(1);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    QVERIFY(view->isDragging());
    QStringList totals;
    for (int dx : {7, 23, 54, 137}) {
        dragTo(view, from + QPoint(dx, 0));
        totals << shown.panel()->totalText();
    }
    // 137 px at 1 ms a pixel: 537 ms is put on 540; the list's own total is untouched meanwhile.
    QCOMPARE(totals, (QStringList{"Total Time: 0.910s", "Total Time: 0.920s", "Total Time: 0.950s",
                                  "Total Time: 1.040s"}));
    QCOMPARE(view->ends(), (QVector<qint64>{300, 840, 1040}));
    QCOMPARE(document->actions().at(1).duration, 400);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, from + QPoint(137, 0));
    QVERIFY(!view->isDragging());
    QCOMPARE(document->actions().at(1).duration, 540);
    QCOMPARE(shown.dlg.label_TotalTime->text(), QStringLiteral("1.040s"));
    QCOMPARE(view->ends(), (QVector<qint64>{300, 840, 1040}));
    shown.dlg.parts().tools->undo();
    QCOMPARE(document->actions().at(1).duration, 400);
    QVERIFY(!document->list().canUndo());
    QCOMPARE(view->ends(), (QVector<qint64>{300, 700, 900}));

    // A drag let go where it began changes nothing and leaves no step.
    const QPoint first = shown.edge(0);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, first);
    dragTo(view, first + QPoint(40, 0));
    dragTo(view, first + QPoint(2, 0));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, first + QPoint(2, 0));
    QVERIFY(!document->list().canUndo());
}

void TestTimelineView::edgeDragRefusedDuringRun() {
    Shown shown({300, 400});
    QVERIFY(QTest::qWaitForWindowExposed(&shown.dlg));
    shown.dlg.parts().online->begin();
    const QPoint from = shown.edge(0);
    QTest::mousePress(shown.view(), Qt::LeftButton, Qt::NoModifier, from);
    dragTo(shown.view(), from + QPoint(100, 0));
    QTest::mouseRelease(shown.view(), Qt::LeftButton, Qt::NoModifier, from + QPoint(100, 0));
    QCOMPARE(shown.dlg.parts().document->actions().at(0).duration, 300);
    shown.dlg.parts().online->end();
}

void TestTimelineView::keysMoveBetweenActions() {
    QVector<int> durations(40, 500);
    Shown shown(durations);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.dlg));
    TimelineView* view = shown.view();
    view->setFocus();
    const struct {
        Qt::Key key;
        int row;
    } steps[] = {{Qt::Key_End, 39}, {Qt::Key_Right, 39}, {Qt::Key_Left, 38},
                 {Qt::Key_Home, 0}, {Qt::Key_Left, 0},   {Qt::Key_Right, 1}};
    for (const auto& step : steps) {
        QTest::keyClick(view, step.key);
        QCOMPARE(shown.currentRow(), step.row);
        QCOMPARE(shown.selectedRows(), QList<int>{step.row});
        QCOMPARE(shown.dlg.parts().document->markedRow(), step.row);
        // The row moved to is in view: 40 blocks of 500 px do not fit.
        const timelinegeometry::Span span = timelinegeometry::spanOf(view->ends(), step.row, view->axis());
        QVERIFY2(span.left >= 0 && span.right <= view->width(), qPrintable(QString::number(step.row)));
    }
}

void TestTimelineView::ctrlWheelZoomsAboutTheMouse() {
    QVector<int> durations(100, 1000);
    Shown shown(durations);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.dlg));
    shown.panel()->setAxis(TimeAxis{20000.0, 10.0});
    TimelineView* view = shown.view();
    for (int delta : {120, 240, -360, -120}) {
        const QPoint at(317, 10);
        const double before = view->axis().ms(at.x());
        const double scale = view->axis().msPerPixel;
        sendWheel(view, at, delta, Qt::ControlModifier);
        QVERIFY(qAbs(view->axis().ms(at.x()) - before) < 1e-6);
        QVERIFY(delta > 0 ? view->axis().msPerPixel < scale : view->axis().msPerPixel > scale);
        // Every lane and the scroll bar take the same axis.
        QCOMPARE(shown.panel()->axis(), view->axis());
        QCOMPARE(shown.panel()->scrollBar()->value(), qRound(view->axis().startMs / view->axis().msPerPixel));
    }
}

void TestTimelineView::wheelAndScrollBarScroll() {
    QVector<int> durations(100, 1000);
    Shown shown(durations);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.dlg));
    shown.panel()->setAxis(TimeAxis{0.0, 10.0});
    TimelineView* view = shown.view();
    sendWheel(view, QPoint(100, 10), -120, Qt::NoModifier);
    QVERIFY(view->axis().startMs > 0);
    QCOMPARE(view->axis().msPerPixel, 10.0);
    sendWheel(view, QPoint(100, 10), 1200, Qt::NoModifier);
    QCOMPARE(view->axis().startMs, 0.0);
    QScrollBar* bar = shown.panel()->scrollBar();
    // The bar spans the list's total (and a quarter of a view past it) at this zoom.
    QCOMPARE(bar->maximum(), int(100000 / 10.0 + 0.25 * view->width() - view->width()));
    bar->setValue(bar->maximum());
    QCOMPARE(view->axis().startMs, bar->maximum() * 10.0);
    QVERIFY(timelinegeometry::visibleRows(view->ends(), view->axis(), view->width()).last == 99);
}

void TestTimelineView::playheadFollowsRunAndPreview() {
    Shown shown({300, 400, 200});
    QVERIFY(QTest::qWaitForWindowExposed(&shown.dlg));
    TimelineView* view = shown.view();
    QCOMPARE(view->playhead(), qint64(-1));
    OnlineRun* online = shown.dlg.parts().online;
    online->startPlaying(online->begin());
    online->setRow(2);
    QCOMPARE(view->playhead(), qint64(700));
    online->end();
    QCOMPARE(view->playhead(), qint64(-1));

    qint64 now = 1000;
    shown.dlg.parts().preview->open(QStringLiteral("en"), shown.dlg.parts().document->actions());
    RobotPreviewWindow* preview = shown.dlg.parts().preview->window();
    preview->setClock([&now] { return now; });
    preview->play();
    now += 500;
    QTRY_COMPARE(view->playhead(), qint64(500));
    now += 2000;
    QTRY_VERIFY(!preview->isPlaying());
    QCOMPARE(view->playhead(), qint64(900));
    preview->showRow(0);
    QCOMPARE(view->playhead(), qint64(-1));
    preview->close();
}

void TestTimelineView::tabsAndLanguage() {
    Shown shown({300});
    TimelinePanel* panel = shown.panel();
    const int tabsBefore = panel->tabCount();
    auto* lane = new TimelineLane;
    panel->addView(lane, QStringLiteral("timeline_tab"));
    auto* stacked = new TimelineLane;
    panel->addLane(stacked);
    QCOMPARE(panel->tabCount(), tabsBefore + 1);
    QCOMPARE(panel->tabTitle(0), QStringLiteral("Timeline"));
    shown.dlg.changeLanguage(QStringLiteral("cn"));
    QCOMPARE(panel->tabTitle(0), QStringLiteral("时间轴"));
    QVERIFY(panel->totalText().startsWith(QStringLiteral("总时长")));
    // Lanes added later share the axis as it is and as it changes.
    panel->setAxis(TimeAxis{100.0, 2.0});
    QCOMPARE(lane->axis(), panel->axis());
    QCOMPARE(stacked->axis(), panel->axis());
    emit lane->axisChangeRequested(TimeAxis{0.0, 4.0});
    QCOMPARE(shown.view()->axis().msPerPixel, 4.0);
    panel->setCurrentTab(1);
    QCOMPARE(panel->currentTab(), 1);
}

QTEST_MAIN(TestTimelineView)
#include "test_timelineview.moc"
