// The pose panel in the preview window: each body value gives the body's pose and shows it, the
// slider and the spin box of a value agree, a foot beyond reach stops at the limit with its leg
// drawn in the warning colour and named, and a foot dragged or keyed in the view moves as the
// mouse or the key says (Shift: up and down), under a level or a tilted body; the body is drawn
// turned while the panel's pose is shown, and level for a row; on a short window the panel keeps
// the height of its rows.
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>
#include <cmath>

#include "kinematics/bodypose.h"
#include "preview/posepanel.h"
#include "preview/robotpreviewview.h"
#include "preview/robotpreviewwindow.h"
#include "render/footpick.h"
#include "ui/languagetool.h"

using kinematics::BodyShift;
using kinematics::Point3;

namespace {

const char* const kSpinNames[] = {"poseXSpin",    "poseYSpin",     "poseZSpin",
                                  "poseRollSpin", "posePitchSpin", "poseYawSpin"};
const char* const kSliderNames[] = {"poseXSlider",    "poseYSlider",     "poseZSlider",
                                    "poseRollSlider", "posePitchSlider", "poseYawSlider"};

double& member(BodyShift& b, int v) {
    double* m[] = {&b.x, &b.y, &b.z, &b.roll, &b.pitch, &b.yaw};
    return *m[v];
}

double distance(const Point3& a, const Point3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

void send(QWidget* w, QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers mods) {
    QMouseEvent event(type, at, w->mapToGlobal(at.toPoint()),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, mods);
    QApplication::sendEvent(w, &event);
}

}  // namespace

class TestPosePanel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void valuesGiveTheBodyPose_data();
    void valuesGiveTheBodyPose();
    void footBeyondReachIsFlaggedAndStops();
    void footDraggedInTheView_data();
    void footDraggedInTheView();
    void keysMoveTheChosenFoot();
    void bodyIsDrawnTurnedWhileThePanelsPoseShows();
    void shortWindowKeepsThePanelsRows();
};

void TestPosePanel::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(!LanguageTool::getTranslateStr(QStringLiteral("en"), QStringLiteral("pose_record")).isEmpty());
}

void TestPosePanel::valuesGiveTheBodyPose_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("bySlider");
    const double amounts[] = {18.5, -12, 22, 7.5, -9, 20};
    for (int v = 0; v < PosePanel::ValueCount; ++v) {
        QTest::newRow(kSpinNames[v]) << v << amounts[v] << false;
        QTest::newRow(kSliderNames[v]) << v << std::round(amounts[v]) << true;
    }
}

void TestPosePanel::valuesGiveTheBodyPose() {
    QFETCH(int, value);
    QFETCH(double, amount);
    QFETCH(bool, bySlider);
    RobotPreviewWindow w(QStringLiteral("en"));
    PosePanel* panel = w.posePanel();
    QSignalSpy edited(&w, &RobotPreviewWindow::poseEdited);
    auto* spin = panel->findChild<QDoubleSpinBox*>(QLatin1String(kSpinNames[value]));
    auto* slider = panel->findChild<QSlider*>(QLatin1String(kSliderNames[value]));
    QVERIFY(spin && slider);
    if (bySlider)
        slider->setValue(int(amount));
    else
        spin->setValue(amount);
    BodyShift shift;
    member(shift, value) = amount;
    const QVector<int> expected =
        kinematics::wholePositions(kinematics::poseBody(w.model(), shift).positions);
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.first().first().value<QVector<int>>(), expected);
    QCOMPARE(kinematics::wholePositions(w.view()->positions()), expected);
    // The other of the pair follows without telling the pose again.
    QCOMPARE(spin->value(), amount);
    QCOMPARE(slider->value(), int(std::lround(amount)));
    // Standing puts every value back.
    panel->findChild<QPushButton*>(QStringLiteral("poseStandBtn"))->click();
    QCOMPARE(spin->value(), 0.0);
    QCOMPARE(kinematics::wholePositions(w.view()->positions()),
             kinematics::wholePositions(kinematics::poseBody(w.model(), BodyShift{}).positions));
}

void TestPosePanel::footBeyondReachIsFlaggedAndStops() {
    RobotPreviewWindow w(QStringLiteral("en"));
    PosePanel* panel = w.posePanel();
    panel->findChild<QComboBox*>(QStringLiteral("poseLegBox"))->setCurrentIndex(2);
    QCOMPARE(panel->chosenLeg(), 2);
    QCOMPARE(w.view()->marks().chosenLeg, 2);
    auto* footX = panel->findChild<QDoubleSpinBox*>(QStringLiteral("footXSpin"));
    const double standing = footX->value();
    footX->setValue(standing + 300);
    QVERIFY(w.view()->marks().flagged[2]);
    for (int leg : {0, 1, 3, 4, 5}) QVERIFY(!w.view()->marks().flagged[size_t(leg)]);
    // The value stopped where the leg reaches, and the leg is named with why.
    QVERIFY(footX->value() < standing + 300 - 50);
    QVERIFY(footX->value() > standing);
    const QString flag = panel->findChild<QLabel*>(QStringLiteral("poseFlagLabel"))->text();
    QVERIFY2(flag.contains(QLatin1String("Front right")) && flag.contains(QLatin1String("out of reach")),
             qPrintable(flag));
    // Within reach again: the warning goes.
    footX->setValue(standing);
    QVERIFY(!w.view()->marks().flagged[2]);
    QVERIFY(panel->findChild<QLabel*>(QStringLiteral("poseFlagLabel"))->text().isEmpty());
}

void TestPosePanel::footDraggedInTheView_data() {
    QTest::addColumn<bool>("shift");
    QTest::addColumn<double>("roll");
    QTest::newRow("in the floor's plane") << false << 0.0;
    QTest::newRow("up and down") << true << 0.0;
    QTest::newRow("in the floor's plane, body rolled") << false << 12.0;
    QTest::newRow("up and down, body rolled") << true << -12.0;
}

void TestPosePanel::footDraggedInTheView() {
    QFETCH(bool, shift);
    QFETCH(double, roll);
    RobotPreviewWindow w(QStringLiteral("en"));
    w.resize(960, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (roll != 0) w.posePanel()->setBody({0, 0, 0, roll, 0, 0});
    RobotPreviewView* view = w.view();
    const QRectF area(view->rect());
    const int leg = 0;
    const Point3 before = view->bodyPose().legs[leg].foot;
    const QPointF at = view->drawnCamera().project(footpick::worldFeet(view->bodyPose())[leg], area).at;
    QSignalSpy edited(&w, &RobotPreviewWindow::poseEdited);
    const Camera cameraBefore = view->camera();
    const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
    send(view, QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
    QCOMPARE(view->draggedLeg(), leg);
    QCOMPARE(w.posePanel()->chosenLeg(), leg);
    const QPointF to = at + QPointF(-12, -10);
    send(view, QEvent::MouseMove, at + QPointF(-6, -5), Qt::LeftButton, mods);
    send(view, QEvent::MouseMove, to, Qt::LeftButton, mods);
    send(view, QEvent::MouseButtonRelease, to, Qt::NoButton, mods);
    QCOMPARE(view->draggedLeg(), -1);
    QCOMPARE(edited.count(), 2);
    // The camera did not turn: the press took the foot.
    QCOMPARE(view->camera(), cameraBefore);
    const Point3 after = view->bodyPose().legs[leg].foot;
    QVERIFY(distance(after, before) > 3);
    if (shift) {
        QVERIFY(std::abs(after.x - before.x) < 0.5 && std::abs(after.y - before.y) < 0.5);
        QVERIFY(after.z > before.z);
    } else {
        QVERIFY(std::abs(after.z - before.z) < 0.5);
        // Drawn under the mouse where the drag ended (the body stands as it stood).
        const QPointF drawn =
            view->drawnCamera().project(footpick::worldFeet(view->bodyPose())[leg], area).at;
        QVERIFY2(std::hypot(drawn.x() - to.x(), drawn.y() - to.y()) < 1.5,
                 qPrintable(QStringLiteral("%1,%2").arg(drawn.x()).arg(drawn.y())));
    }
    // A press beside the feet turns the camera as before.
    send(view, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::NoModifier);
    send(view, QEvent::MouseMove, QPointF(45, 5), Qt::LeftButton, Qt::NoModifier);
    send(view, QEvent::MouseButtonRelease, QPointF(45, 5), Qt::NoButton, Qt::NoModifier);
    QVERIFY(view->camera() != cameraBefore);
    QCOMPARE(edited.count(), 2);
}

void TestPosePanel::keysMoveTheChosenFoot() {
    RobotPreviewWindow w(QStringLiteral("en"));
    w.posePanel()->chooseLeg(4);
    RobotPreviewView* view = w.view();
    const Point3 before = view->bodyPose().legs[4].foot;
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_PageUp);
    const Point3 after = view->bodyPose().legs[4].foot;
    QVERIFY(std::abs(after.x - (before.x + RobotPreviewView::kKeyStepMm)) < 0.5);
    QVERIFY(std::abs(after.y - before.y) < 0.5);
    QVERIFY(std::abs(after.z - (before.z + RobotPreviewView::kKeyStepMm)) < 0.5);
}

void TestPosePanel::bodyIsDrawnTurnedWhileThePanelsPoseShows() {
    RobotPreviewWindow w(QStringLiteral("en"));
    w.setActions({ActionInfo()});
    RobotPreviewView* view = w.view();
    const auto level = [view] { return view->bodyPose().axes[2].z == 1.0; };
    // A positive roll raises the left side, so the body's up axis leans to its right.
    w.posePanel()->setBody({0, 0, 0, 12, 0, 0});
    QVERIFY(view->bodyPose().axes[2].y < -0.15);
    for (const auto& leg : view->bodyPose().legs)
        QVERIFY(std::abs(leg.foot.z + view->bodyPose().bodyHeight) < 0.5);
    // The cards took the pose and show it again: still the panel's.
    w.showPose(w.posePanel()->positions());
    QVERIFY(view->bodyPose().axes[2].y < -0.15);
    // A row holds servo positions alone.
    w.showRow(0);
    QVERIFY(level());
    w.posePanel()->setValue(PosePanel::Pitch, 10);
    QVERIFY(view->bodyPose().axes[2].x > 0.15);
    // A card moved elsewhere: the panel counts from the new pose, and so does the drawing.
    w.posePanel()->rebase(w.posePanel()->positions());
    QVERIFY(level());
}

void TestPosePanel::shortWindowKeepsThePanelsRows() {
    // As the editor opens it under the chosen rows on a 768-line screen.
    RobotPreviewWindow w(QStringLiteral("en"));
    w.resize(960, 460);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    PosePanel* panel = w.posePanel();
    QVERIFY2(panel->height() >= panel->minimumSizeHint().height(),
             qPrintable(QString::number(panel->height())));
    for (const char* name : kSpinNames) {
        const auto* spin = panel->findChild<QDoubleSpinBox*>(QLatin1String(name));
        QVERIFY2(spin->height() >= spin->minimumSizeHint().height(), name);
    }
    // What does not fit is scrolled to, not cut off.
    const auto* list = w.findChild<QListWidget*>(QStringLiteral("problemList"));
    QVERIFY(list->height() >= list->minimumSizeHint().height());
}

QTEST_MAIN(TestPosePanel)
#include "test_posepanel.moc"
