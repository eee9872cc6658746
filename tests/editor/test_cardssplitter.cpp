// The splitter between the servo cards and the table: how the height is shared, that the table
// keeps its rows on a laptop screen, and that the position the user dragged to is kept.
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QtTest>

#include "editor/cardssplitter.h"
#include "editor/timelinepanel.h"
#include "editorfixture.h"
#include "ui/windowshell.h"

class TestCardsSplitter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void share_data();
    void share();
    void laptopShowsRowsAndControls();
    void largeScreenShowsCardsWhole();
    void draggedPositionKept();

private:
    QTemporaryDir dir;
};

void TestCardsSplitter::initTestCase() {
    QVERIFY(dir.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
}

void TestCardsSplitter::init() {
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vantorik"),
              QStringLiteral("vantorik"))
        .clear();
}

void TestCardsSplitter::share_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("remembered");
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("table");
    // The cards need 564, the table 200 for eight rows and 90 for three.
    QTest::newRow("tall window, never dragged") << 900 << -1 << 564 << 336;
    QTest::newRow("laptop, never dragged") << 480 << -1 << 280 << 200;
    QTest::newRow("dragged lower") << 900 << 150 << 150 << 750;
    QTest::newRow("dragged below the cards' height") << 900 << 800 << 564 << 336;
    QTest::newRow("laptop, dragged for more cards") << 480 << 400 << 390 << 90;
    QTest::newRow("laptop, dragged as far as it goes") << 480 << 560 << 390 << 90;
    QTest::newRow("remembered under one row of cards")
        << 900 << 20 << CardsSplitter::kCardsMin << 900 - CardsSplitter::kCardsMin;
    QTest::newRow("too small for both: the cards keep a row")
        << 150 << -1 << CardsSplitter::kCardsMin << 150 - CardsSplitter::kCardsMin;
    QTest::newRow("nothing laid out yet") << 0 << -1 << CardsSplitter::kCardsMin << 0;
}

void TestCardsSplitter::share() {
    QFETCH(int, total);
    QFETCH(int, remembered);
    QFETCH(int, cards);
    QFETCH(int, table);
    const CardsSplitter::Heights heights = CardsSplitter::share(total, remembered, 564, 200, 90);
    QCOMPARE(heights.cards, cards);
    QCOMPARE(heights.table, table);
}

namespace {

int rowsShown(const QTableView* table) {
    return table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
}

// Whether the widget is wholly inside the window's part that the window's scroll area shows now.
bool seen(const TestEditor& dlg, const QWidget* w) {
    const QRect view(dlg.scrollArea->viewport()->mapTo(&dlg, QPoint(0, 0)),
                     dlg.scrollArea->viewport()->size());
    return view.contains(QRect(w->mapTo(&dlg, QPoint(0, 0)), w->size()));
}

// Drags the splitter's handle by `dy` as the mouse would.
void dragHandle(QSplitter* splitter, int dy) {
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint at = handle->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, handle->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    const QPoint to = at + QPoint(0, dy);
    QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
}

}  // namespace

// At 1366x768 the window does not scroll: the table shows eight rows and every button below it is
// in view; a maximised (taller) window gives its extra height to the table alone.
void TestCardsSplitter::laptopShowsRowsAndControls() {
    TestEditor dlg(QStringLiteral("en"));
    dlg.parts().list->setActions(QVector<ActionInfo>(30));
    windowshell::fitInto(&dlg, QSize(ActionEditDlg::kFormWidth, ActionEditDlg::kFormHeight),
                         QRect(0, 0, 1366, 768));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTRY_VERIFY(rowsShown(dlg.tableWidget) >= CardsSplitter::kTableRows);
    for (QWidget* control : QList<QWidget*>{
             dlg.Button_AddAction, dlg.Button_MoveDownAction, dlg.Button_Download, dlg.Button_StopAction,
             dlg.comboBox_action, dlg.Button_Run, dlg.downloadOffsetBtn, dlg.lineEdit_time, dlg.tableWidget})
        QVERIFY2(seen(dlg, control), qPrintable(control->objectName()));
    // The cards' pane scrolls to every card.
    QVERIFY(dlg.cardsScrollArea->verticalScrollBar()->maximum() > 0);

    const int cards = dlg.cardsScrollArea->height();
    const int table = dlg.tableWidget->height();
    dlg.resize(1360, 1040);
    QTRY_COMPARE(dlg.tableWidget->height(), table + 1040 - 768);
    QCOMPARE(dlg.cardsScrollArea->height(), cards);
}

// Where the window has room for the cards, eight rows of the table and the timeline under it,
// every card shows without scrolling and the timeline has its whole height; at the form's size
// on a 1080 screen the cards give the timeline its height and scroll by no more than that.
void TestCardsSplitter::largeScreenShowsCardsWhole() {
    TestEditor dlg(QStringLiteral("en"));
    QWidget* timeline = dlg.parts().timeline;
    const int timelineHeight = timeline->sizeHint().height() + dlg.splitter->handleWidth();
    windowshell::fitInto(&dlg, QSize(ActionEditDlg::kFormWidth, ActionEditDlg::kFormHeight + timelineHeight),
                         QRect(0, 0, 1920, 1200));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTRY_COMPARE(dlg.cardsScrollArea->verticalScrollBar()->maximum(), 0);
    QVERIFY(rowsShown(dlg.tableWidget) >= CardsSplitter::kTableRows);
    QCOMPARE(timeline->height(), timeline->sizeHint().height());
    QCOMPARE(dlg.scrollArea->verticalScrollBar()->maximum(), 0);

    TestEditor atForm(QStringLiteral("en"));
    windowshell::fitInto(&atForm, QSize(ActionEditDlg::kFormWidth, ActionEditDlg::kFormHeight),
                         QRect(0, 0, 1920, 1080));
    atForm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&atForm));
    QTRY_VERIFY(rowsShown(atForm.tableWidget) >= CardsSplitter::kTableRows);
    QCOMPARE(atForm.parts().timeline->height(), timeline->sizeHint().height());
    QVERIFY(atForm.cardsScrollArea->verticalScrollBar()->maximum() <= timelineHeight);
    QCOMPARE(atForm.scrollArea->verticalScrollBar()->maximum(), 0);
}

// The height the user drags the cards' pane to is what the next window (the next run) opens with.
void TestCardsSplitter::draggedPositionKept() {
    int dragged = 0;
    {
        TestEditor dlg(QStringLiteral("en"));
        windowshell::fitInto(&dlg, QSize(ActionEditDlg::kFormWidth, ActionEditDlg::kFormHeight),
                             QRect(0, 0, 1920, 1080));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const int before = dlg.cardsScrollArea->height();
        dragHandle(dlg.splitter, -150);
        QTRY_COMPARE(dlg.cardsScrollArea->height(), before - 150);
        dragged = dlg.cardsScrollArea->height();
    }
    QCOMPARE(CardsSplitter::rememberedCards(), dragged);
    TestEditor again(QStringLiteral("en"));
    windowshell::fitInto(&again, QSize(ActionEditDlg::kFormWidth, ActionEditDlg::kFormHeight),
                         QRect(0, 0, 1920, 1080));
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QTRY_COMPARE(again.cardsScrollArea->height(), dragged);
}

QTEST_MAIN(TestCardsSplitter)
#include "test_cardssplitter.moc"
