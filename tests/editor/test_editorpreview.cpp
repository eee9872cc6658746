// The robot preview as the editor drives it: opened by its key, it follows the list, the cards, a
// row loaded from the table and the online run's row; while it plays, the editor marks its row.
#include <QAction>
#include <QTableView>
#include <QtTest>

#include "editor/editoractions.h"
#include "editor/editorpreview.h"
#include "editor/piecestep.h"
#include "editor/servopanel.h"
#include "editorfixture.h"
#include "model/actionlist.h"
#include "model/actionpieces.h"
#include "preview/robotpreviewview.h"
#include "preview/robotpreviewwindow.h"
#include "ui/idlesteps.h"
#include "widgets/servowidget.h"

namespace {

ActionInfo pose(int duration, int first) {
    ActionInfo a;
    a.duration = duration;
    for (int s = 0; s < ActionInfo::kServoCount; ++s) a.servoPos[s] = first + 10 * s;
    return a;
}

bool shows(const RobotPreviewWindow* w, const QVector<int>& positions) {
    const kinematics::Positions& p = w->view()->positions();
    for (int i = 0; i < positions.size(); ++i)
        if (qAbs(p[size_t(i)] - positions[i]) > 0.5) return false;
    return true;
}

}  // namespace

class TestEditorPreview : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void followsTheEditor();
    void playingMarksTheTableRow();
    void playsCurvesAsTheyAreSent();
    void placement_data();
    void placement();
    void opensClearOfChosenRows_data();
    void opensClearOfChosenRows();
};

void TestEditorPreview::initTestCase() {
    // The robot model is read from the configuration folder: the test's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestEditorPreview::followsTheEditor() {
    TestEditor dlg(QStringLiteral("en"));
    const QVector<ActionInfo> three{pose(300, 600), pose(400, 900), pose(500, 1200)};
    dlg.parts().list->setActions(three);
    dlg.show();
    QVERIFY(!dlg.parts().preview->isOpen());
    dlg.parts().actions->preview->trigger();
    RobotPreviewWindow* w = dlg.parts().preview->window();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->totalMs(), 1200);
    QCOMPARE(w->language(), QStringLiteral("en"));

    // A card moved: the preview shows the cards' pose at once.
    dlg.parts().cards->cards()[4]->setAngleValue(2000);
    QVector<int> cards;
    for (const ServoWidget* s : dlg.parts().cards->cards()) cards << s->getAngleValue();
    QVERIFY(shows(w, cards));

    // A row loaded from the table: the preview takes its whole pose once, not each card's step.
    QSignalSpy drawn(w->view(), &RobotPreviewView::positionsChanged);
    dlg.parts().list->updateSlidersByValue(2);
    QVERIFY(shows(w, three[2].servoPos));
    QCOMPARE(w->currentRow(), 2);
    QCOMPARE(drawn.count(), 1);

    // The cards put back to the centre together: one pose again, the centre's.
    drawn.clear();
    dlg.resetServos();
    QVERIFY(shows(w, QVector<int>(ActionInfo::kServoCount, 1500)));
    QCOMPARE(drawn.count(), 1);
    dlg.parts().list->updateSlidersByValue(2);

    // The list changes.
    dlg.addAction();
    QCOMPARE(w->totalMs(), 1200 + dlg.parts().document->actions().last().duration);

    // The online run's row.
    dlg.parts().preview->runRow(1);
    QCOMPARE(w->currentRow(), 1);
    QVERIFY(shows(w, three[1].servoPos));

    // The language follows.
    dlg.changeLanguage(QStringLiteral("cn"));
    QCOMPARE(w->language(), QStringLiteral("cn"));
}

void TestEditorPreview::playingMarksTheTableRow() {
    TestEditor dlg(QStringLiteral("en"));
    dlg.parts().list->setActions({pose(100, 600), pose(100, 900), pose(100, 1200)});
    dlg.show();
    dlg.parts().actions->preview->trigger();
    RobotPreviewWindow* w = dlg.parts().preview->window();
    qint64 now = 0;
    w->setClock([&now] { return now; });
    w->showRow(0);
    w->play();
    now = 1000;  // the virtual clock past the list's end: the next frame plays it out
    QTRY_VERIFY(!w->isPlaying());
    QCOMPARE(dlg.parts().document->list().markedRow(), 2);
}

void TestEditorPreview::playsCurvesAsTheyAreSent() {
    // A step other than the default, so that the preview is seen to split as the download does.
    piecestep::set(100);
    const auto restore = qScopeGuard([] { piecestep::set(pieces::kDefaultStep); });
    TestEditor dlg(QStringLiteral("en"));
    ActionInfo eased = pose(1000, 2000);
    eased.curve = Curve::named(Curve::Kind::EaseInOut);
    const QVector<ActionInfo> list{pose(400, 1000), eased};
    dlg.parts().list->setActions(list);
    dlg.show();
    dlg.parts().actions->preview->trigger();
    RobotPreviewWindow* w = dlg.parts().preview->window();
    qint64 now = 0;
    w->setClock([&now] { return now; });
    w->showRow(0);
    w->play();
    // 250 ms into the eased row: halfway through its third piece of 100 ms.
    now = 250;
    const QVector<ActionInfo> sent = pieces::split(list[0].servoPos, eased, 100);
    QCOMPARE(sent.size(), 10);
    const double expected = (sent[1].servoPos[0] + sent[2].servoPos[0]) / 2.0;
    QTRY_VERIFY2(std::abs(w->view()->positions()[0] - expected) < 1e-6,
                 qPrintable(QString::number(w->view()->positions()[0])));
    // The straight line would stand at 1250 by now; the curve has barely left its start.
    QVERIFY(expected < 1200);
    w->pause();
}

void TestEditorPreview::placement_data() {
    QTest::addColumn<QRect>("free");
    QTest::addColumn<QRect>("editor");
    QTest::addColumn<QRect>("keep");
    QTest::addColumn<QRect>("expected");
    const QRect laptop(0, 0, 1366, 768);
    const QRect fullLaptop(0, 0, 1360, 768);
    QTest::newRow("room beside: beside, narrowed") << QRect(0, 0, 2560, 1440) << QRect(0, 0, 1360, 944)
                                                   << QRect(10, 400, 1300, 22) << QRect(1360, 0, 900, 640);
    QTest::newRow("no rows chosen: over the editor's right side")
        << laptop << fullLaptop << QRect() << QRect(466, 0, 900, 640);
    QTest::newRow("rows clear of it: unchanged") << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1360, 944)
                                                 << QRect(10, 700, 1300, 44) << QRect(1020, 0, 900, 640);
    QTest::newRow("laptop, row near the table's top: below it")
        << laptop << fullLaptop << QRect(10, 360, 1300, 22) << QRect(466, 382, 900, 386);
    QTest::newRow("laptop, rows lower down: above them")
        << laptop << fullLaptop << QRect(10, 470, 1300, 66) << QRect(466, 0, 900, 470);
    QTest::newRow("large screen, rows low: above, whole height")
        << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1360, 944) << QRect(10, 600, 1300, 22)
        << QRect(1020, 0, 900, 600);
    QTest::newRow("no band high enough: the taller, at the shortest")
        << QRect(0, 0, 1366, 600) << QRect(0, 0, 1360, 600) << QRect(10, 250, 1300, 100)
        << QRect(466, 0, 900, 340);
}

void TestEditorPreview::placement() {
    QFETCH(QRect, free);
    QFETCH(QRect, editor);
    QFETCH(QRect, keep);
    QFETCH(QRect, expected);
    QCOMPARE(EditorPreview::placement(free, editor, QSize(900, 640), keep, 340), expected);
}

void TestEditorPreview::opensClearOfChosenRows_data() {
    QTest::addColumn<bool>("prepared");
    QTest::newRow("made at its opening") << false;
    // Made while the editor was hidden, in another language: placed and re-texted at the opening.
    QTest::newRow("prepared in idle turns before") << true;
}

// Opened over an editor that fills the screen, the preview leaves the chosen row in view.
void TestEditorPreview::opensClearOfChosenRows() {
    QFETCH(bool, prepared);
    TestEditor dlg(QStringLiteral("en"));
    RobotPreviewWindow* made = nullptr;
    if (prepared) {
        IdleSteps steps;
        QSignalSpy madeSpy(dlg.parts().preview, &EditorPreview::windowOpened);
        dlg.parts().preview->prepare(QStringLiteral("cn"), &steps);
        steps.start();
        QTRY_COMPARE(steps.left(), 0);
        made = dlg.parts().preview->window();
        QVERIFY(made && !made->isVisible());
        QVERIFY(!dlg.parts().preview->isOpen());
        QCOMPARE(madeSpy.count(), 1);
    }
    dlg.parts().list->setActions(QVector<ActionInfo>(12, pose(100, 800)));
    dlg.showDialog();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.parts().list->setSelectCurrentRow(1);
    dlg.tableWidget->selectRow(1);
    const QRect row = EditorPreview::chosenRowsOnScreen(dlg.tableWidget);
    QVERIFY(!row.isEmpty());
    dlg.parts().actions->preview->trigger();
    RobotPreviewWindow* w = dlg.parts().preview->window();
    QVERIFY(w && w->isVisible());
    if (prepared) QCOMPARE(w, made);
    QCOMPARE(w->language(), QStringLiteral("en"));
    QCOMPARE(w->totalMs(), 1200);
    QVERIFY2(!w->frameGeometry().intersects(row), qPrintable(QStringLiteral("%1,%2 %3x%4 over the row at %5")
                                                                 .arg(w->x())
                                                                 .arg(w->y())
                                                                 .arg(w->width())
                                                                 .arg(w->height())
                                                                 .arg(row.y())));
}

QTEST_MAIN(TestEditorPreview)
#include "test_editorpreview.moc"
