// The robot preview as the editor drives it: opened by its key, it follows the list, the cards, a
// row loaded from the table and the online run's row; while it plays, the editor marks its row.
#include <QAction>
#include <QtTest>

#include "editor/editoractions.h"
#include "editor/editorpreview.h"
#include "editor/servopanel.h"
#include "editorfixture.h"
#include "model/actionlist.h"
#include "preview/robotpreviewview.h"
#include "preview/robotpreviewwindow.h"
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

QTEST_MAIN(TestEditorPreview)
#include "test_editorpreview.moc"
