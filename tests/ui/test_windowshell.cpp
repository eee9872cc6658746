// Dragging a frameless window: where a drag may take it on the screen, and that a maximised window
// stays where it is.
#include <QMouseEvent>
#include <QScreen>
#include <QtTest>

#include "ui/windowshell.h"

// Checks the drag limits at two levels. A table of plain positions, sizes and screen areas goes
// through windowshell::dragBounded without any window, while the last two tests pass hand-made
// mouse events for a real Frameless window straight to dragPress and dragMove. A press must come
// before the moves, because the dragging flag and offset kept in the window carry the drag from
// one call to the next.
class TestWindowShell : public QObject {
    Q_OBJECT

private slots:
    void dragBounded_data();
    void dragBounded();
    void dragKeepsTitleOnScreen();
    void maximisedWindowIsNotDragged();
};

void TestWindowShell::dragBounded_data() {
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("expected");
    const QSize editor(1360, 768);
    const QRect laptop(0, 0, 1366, 768);
    // The editor is 768 high and this area only 741, so the row using it shows that the window's
    // lower part may hang off the screen.
    const QRect panel(0, 27, 1366, 741);
    const int grip = windowshell::kTitleGrip;
    QTest::newRow("inside stays") << QPoint(3, 0) << editor << laptop << QPoint(3, 0);
    QTest::newRow("above the top") << QPoint(0, -200) << editor << laptop << QPoint(0, 0);
    QTest::newRow("under a top panel") << QPoint(10, 5) << editor << panel << QPoint(10, 27);
    // The title height given in dragBounded() is 44, so the lowest allowed top is 768 - 44 = 724,
    // and a wanted 760 comes back to that.
    QTest::newRow("title to the bottom edge") << QPoint(0, 760) << editor << laptop << QPoint(0, 768 - 44);
    QTest::newRow("far below") << QPoint(0, 5000) << editor << laptop << QPoint(0, 768 - 44);
    // At x = grip - 1360 the window's right edge lies at grip, leaving a strip that wide on screen
    // to take hold of.
    QTest::newRow("mostly off the left")
        << QPoint(-1300, 100) << editor << laptop << QPoint(grip - 1360, 100);
    QTest::newRow("mostly off the right")
        << QPoint(1300, 100) << editor << laptop << QPoint(1366 - grip, 100);
    QTest::newRow("part off the left kept") << QPoint(-600, 100) << editor << laptop << QPoint(-600, 100);
    QTest::newRow("second screen") << QPoint(500, -50) << QSize(1070, 700) << QRect(1920, 0, 1920, 1080)
                                   << QPoint(1920 + grip - 1070, 0);
    // With only 80 pixels of width the grip cannot fit, so the whole window has to stay visible: x
    // goes from -90 to 0.
    QTest::newRow("window narrower than the grip")
        << QPoint(-90, 10) << QSize(80, 60) << laptop << QPoint(0, 10);
    // An empty area sets no limits, and the wanted position comes back unchanged.
    QTest::newRow("no screen known") << QPoint(-5000, -5000) << editor << QRect() << QPoint(-5000, -5000);
}

void TestWindowShell::dragBounded() {
    QFETCH(QPoint, wanted);
    QFETCH(QSize, window);
    QFETCH(QRect, area);
    QFETCH(QPoint, expected);
    QCOMPARE(windowshell::dragBounded(wanted, window, 44, area), expected);
}

namespace {

// A frameless window with a title bar along its top, as both windows have.
struct Frameless : QWidget {
    bool dragging = false;
    QPoint offset;
    QWidget* title;
    Frameless() {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        resize(400, 300);
        title = new QWidget(this);
        title->setGeometry(0, 0, 400, 35);
    }
    void press(const QPoint& local) {
        QMouseEvent e(QEvent::MouseButtonPress, local, mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        windowshell::dragPress(this, &e, dragging, offset);
    }
    void moveTo(const QPoint& global) {
        // A move event carries no button of its own; the held left button appears only in the
        // buttons state.
        QMouseEvent e(QEvent::MouseMove, mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        windowshell::dragMove(this, &e, dragging, offset);
    }
};

}  // namespace

// Dragged far up past the screen's top, the title bar stops at the top edge.
void TestWindowShell::dragKeepsTitleOnScreen() {
    Frameless w;
    w.move(100, 100);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect area = w.screen()->availableGeometry();
    w.press(QPoint(50, 10));
    QVERIFY(w.dragging);
    w.moveTo(w.mapToGlobal(QPoint(50, 10)) + QPoint(0, -1000));
    QTRY_COMPARE(w.pos().y(), area.top());
    // Continues the same drag without a new press.
    w.moveTo(QPoint(area.center().x(), area.bottom() + 500));
    // QRect::bottom() is top + height - 1, hence the + 1; 35 is the title's height. An area from 0
    // to 767 gives 733.
    QTRY_COMPARE(w.pos().y(), area.bottom() + 1 - 35);
}

void TestWindowShell::maximisedWindowIsNotDragged() {
    Frameless w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setWindowState(Qt::WindowMaximized);
    w.setGeometry(w.screen()->availableGeometry());
    QCoreApplication::processEvents();
    // Taken after pending events have run, so that a late geometry change is not mistaken for a
    // drag.
    const QPoint start = w.pos();
    w.press(QPoint(200, 100));
    QVERIFY(!w.dragging);
    w.moveTo(w.mapToGlobal(QPoint(300, 200)));
    QCoreApplication::processEvents();
    QCOMPARE(w.pos(), start);
}

QTEST_MAIN(TestWindowShell)
#include "test_windowshell.moc"
