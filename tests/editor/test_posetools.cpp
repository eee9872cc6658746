// The preview's pose panel as the editor takes it: a pose made there is in the cards and on the
// line as one live move of all servos, locked servos keep their positions, a row loaded into the
// cards becomes the panel's start, and Record on a driven clock inserts the reduced take at the
// marked row as one undo step (nothing when nothing moved; the tolerance is a setting).
#include <QAction>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "editor/actiondocument.h"
#include "editor/editoractions.h"
#include "editor/editorpreview.h"
#include "editor/editorsettings.h"
#include "editor/posetools.h"
#include "editor/servolocks.h"
#include "editor/servopanel.h"
#include "editorfixture.h"
#include "kinematics/bodypose.h"
#include "link/protocol.h"
#include "preview/posepanel.h"
#include "preview/robotpreviewwindow.h"
#include "widgets/servowidget.h"

namespace {

ActionInfo row(int duration, int position) {
    ActionInfo a;
    a.duration = duration;
    for (int s = 0; s < ActionInfo::kServoCount; ++s) a.servoPos[s] = position;
    return a;
}

QVector<int> servo1(int position) {
    QVector<int> p(ActionInfo::kServoCount, 1500);
    p[0] = position;
    return p;
}

}  // namespace

class TestPoseTools : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<WireEnd> wire;
    std::unique_ptr<TestEditor> dlg;
    qint64 now = 0;

    PoseTools* tools() const { return dlg->parts().pose; }
    PosePanel* panel() const { return dlg->parts().preview->window()->posePanel(); }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           dir.filePath(QStringLiteral("settings")));
    }
    void init() {
        editorsettings::open()->clear();
        wire = std::make_unique<WireEnd>();
        QVERIFY(wire->ok());
        dlg = std::make_unique<TestEditor>(QStringLiteral("en"), &wire->port);
        dlg->show();
        dlg->parts().actions->preview->trigger();
        QVERIFY(dlg->parts().preview->isOpen());
        now = 1000;
        tools()->setClock([this] { return now; });
        wire->take();
    }
    void cleanup() {
        dlg.reset();
        wire.reset();
    }

    void poseGoesToTheCardsAndTheLine() {
        auto* pitch = panel()->findChild<QDoubleSpinBox*>(QStringLiteral("posePitchSpin"));
        pitch->setValue(8);
        const QVector<int> expected = kinematics::wholePositions(
            kinematics::poseBody(panel()->edit().model(), {0, 0, 0, 0, 8, 0}).positions);
        QCOMPARE(dlg->parts().cards->pose(), expected);
        // One live move of all servos, as a batch of the cards goes out.
        QCOMPARE(wire->waitFor(1),
                 QList<QByteArray>{protocol::moveServosCmd(PoseTools::kLiveDuration, expected).toUtf8()});
        // The cards' batch does not reset the panel: its values stay.
        QCOMPARE(pitch->value(), 8.0);
        // Add takes the pose as the cards hold it.
        dlg->parts().list->addAction();
        QCOMPARE(dlg->parts().document->actions().last().servoPos, expected);
    }

    void lockedServosKeepTheirPositions() {
        dlg->parts().cards->cards()[4]->setAngleValue(1720);
        dlg->parts().locks->setLocked(4, true);
        wire->take();
        panel()->setValue(PosePanel::Z, 20);
        const QVector<int> pose = dlg->parts().cards->pose();
        QCOMPARE(pose[4], 1720);
        QVERIFY(pose != servo1(1500));
        const QList<QByteArray> sent = wire->waitFor(1);
        QCOMPARE(sent, QList<QByteArray>{protocol::moveServosCmd(PoseTools::kLiveDuration, pose).toUtf8()});
    }

    void rowLoadedIsThePanelsStart() {
        const ActionInfo lowered{
            1000, kinematics::wholePositions(
                      kinematics::poseBody(panel()->edit().model(), {0, 0, -15, 0, 0, 0}).positions)};
        dlg->parts().list->setActions({lowered});
        panel()->setValue(PosePanel::Roll, 5);
        dlg->parts().list->updateSlidersByValue(0);
        QCOMPARE(panel()->edit().body().roll, 0.0);
        for (int i = 0; i < ActionInfo::kServoCount; ++i)
            QVERIFY(qAbs(panel()->positions()[i] - lowered.servoPos[i]) <= 1);
    }

    void recordInsertsTheReducedTake() {
        dlg->parts().list->setActions({row(300, 1500), row(400, 1600)});
        dlg->parts().list->setSelectCurrentRow(1);
        QPushButton* record = panel()->recordButton();
        record->click();
        QVERIFY(tools()->isRecording());
        // Servo 1 goes up by 10 every 50 ms for a second, then back down for a second: two
        // straight stretches with one corner, fed at the moves' own times.
        for (int k = 1; k <= 20; ++k) {
            now = 1000 + 50 * k;
            tools()->takePose(servo1(1500 + 10 * k));
        }
        for (int k = 1; k <= 20; ++k) {
            now = 2000 + 50 * k;
            tools()->takePose(servo1(1700 - 10 * k));
        }
        now = 3000;
        record->click();
        QVERIFY(!tools()->isRecording());
        const QVector<ActionInfo>& list = dlg->parts().document->actions();
        QCOMPARE(list.size(), 5);
        QCOMPARE(list[0].duration, 300);
        QCOMPARE(list[4].duration, 400);
        // At the marked row: the start, the corner and the end, each after the time it took.
        const QList<int> durations{list[1].duration, list[2].duration, list[3].duration};
        QCOMPARE(durations, (QList<int>{50, 1000, 1000}));
        QCOMPARE(list[1].servoPos, servo1(1500));
        QCOMPARE(list[2].servoPos, servo1(1700));
        QCOMPARE(list[3].servoPos, servo1(1500));
        // One undo takes the whole take away.
        QVERIFY(dlg->parts().document->undo().changed());
        QCOMPARE(dlg->parts().document->size(), 2);
    }

    void closingThePreviewEndsTheTake() {
        dlg->parts().list->setActions({});
        tools()->startRecording();
        now += 50;
        tools()->takePose(servo1(1600));
        now += 50;
        dlg->parts().preview->window()->close();
        QVERIFY(!tools()->isRecording());
        // The start, the step up and the pose held to the end.
        QCOMPARE(dlg->parts().document->size(), 3);
        QCOMPARE(dlg->parts().document->actions()[1].servoPos, servo1(1600));
    }

    void recordWithoutMovesInsertsNothing() {
        dlg->parts().list->setActions({row(300, 1500)});
        tools()->startRecording();
        QVERIFY(panel()->isRecording());
        now += 2000;
        QCOMPARE(tools()->stopRecording(), 0);
        QVERIFY(!panel()->isRecording());
        QCOMPARE(dlg->parts().document->size(), 1);
        QVERIFY(!dlg->parts().document->undo().changed());
    }

    void controllerPosesTheBody() {
        // A stick wandering within its dead zone leaves a value the mouse set.
        panel()->setValue(PosePanel::Pitch, 9);
        posesteering::Controller c;
        c.rightX = 0.05;
        tools()->steer(c);
        QCOMPARE(panel()->edit().body().pitch, 9.0);
        wire->take();
        c.leftY = -1;  // forward, all the way
        tools()->steer(c);
        QCOMPARE(panel()->edit().body().x, PosePanel::kRange[PosePanel::X]);
        const QVector<int> expected = kinematics::wholePositions(
            kinematics::poseBody(panel()->edit().model(), {PosePanel::kRange[PosePanel::X], 0, 0, 0, 0, 0})
                .positions);
        QCOMPARE(dlg->parts().cards->pose(), expected);
        QCOMPARE(wire->waitFor(1).last(),
                 protocol::moveServosCmd(PoseTools::kLiveDuration, expected).toUtf8());
        // A held shoulder turns the body on its timer, by the time the clock says went by.
        c.leftShoulder = true;
        tools()->steer(c);
        now += 500;
        QTRY_COMPARE(panel()->edit().body().yaw, posesteering::kYawPerSecond / 2);
        c.leftShoulder = false;
        c.leftY = 0;
        tools()->steer(c);
        now += 500;
        QCOMPARE(panel()->edit().body().x, 0.0);
        QCOMPARE(panel()->edit().body().yaw, posesteering::kYawPerSecond / 2);
    }

    void toleranceIsASetting_data() {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<int>("rows");
        // A wobble of 8 units every other step: kept at the default of 5, smoothed away at 10.
        QTest::newRow("default") << QVariant() << 9;
        QTest::newRow("wider") << QVariant(10) << 2;
        QTest::newRow("not a number") << QVariant(QStringLiteral("wide")) << 9;
    }
    void toleranceIsASetting() {
        QFETCH(QVariant, setting);
        QFETCH(int, rows);
        if (setting.isValid())
            editorsettings::open()->setValue(QLatin1String(PoseTools::kToleranceKey), setting);
        dlg->parts().list->setActions({});
        tools()->startRecording();
        for (int k = 1; k <= 8; ++k) {
            now += 50;
            tools()->takePose(servo1(k % 2 ? 1508 : 1500));
        }
        QCOMPARE(tools()->stopRecording(), rows);
        QCOMPARE(dlg->parts().document->size(), rows);
    }
};

QTEST_MAIN(TestPoseTools)
#include "test_posetools.moc"
