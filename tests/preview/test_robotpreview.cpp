// The preview window and its drawing: it follows the list, a card's pose and a run's row; plays
// against a virtual clock, emitting the rows in order and stopping at the end; scrubbing and
// stepping pick the right rows; the view buttons move the camera; and the drawing shows the robot
// where it is, a raised foot above the floor, a mirrored pose as a mirror image, and a turned body
// tilted on its hips over the feet it stands on.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "kinematics/bodypose.h"
#include "kinematics/robotmodelfile.h"
#include "model/posemirror.h"
#include "preview/robotmodeldialog.h"
#include "preview/robotpreviewview.h"
#include "preview/robotpreviewwindow.h"
#include "render/robotpainter.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

using namespace kinematics;

namespace {

ActionInfo action(int duration, int servo1, int servo2 = 1500) {
    ActionInfo a;
    a.duration = duration;
    a.servoPos[0] = servo1;
    a.servoPos[1] = servo2;
    return a;
}

// Row 0 [0, 100), row 1 [100, 300), row 2 [300, 600).
QVector<ActionInfo> threeRows() { return {action(100, 1000), action(200, 2000), action(300, 1200)}; }

QList<int> rows(const QSignalSpy& spy) {
    QList<int> out;
    for (const QList<QVariant>& args : spy) out << args.at(0).toInt();
    return out;
}

QImage render(const Positions& positions, const Camera& camera, QSize size = {400, 300}) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const RobotModel model = RobotModel::defaults();
    robotpainter::paint(painter, QRectF(image.rect()), model, solve(model, positions), camera);
    return image;
}

int differingPixels(const QImage& a, const QImage& b, int threshold = 60) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                    std::abs(p.blue() - q.blue()) >
                threshold)
                ++n;
        }
    }
    return n;
}

// A left-button drag, sent as the events a mouse gives (QTest's move carries no buttons).
void drag(QWidget* w, QPoint from, QPoint to) {
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// Pixels of about `colour`'s hue, clearly coloured and not dark: the warning colours stand apart
// from every other colour of the drawing (blue-grey body and hips, orange thighs, white shanks,
// green feet).
int pixelsOfHue(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            int d = std::abs(c.hslHue() - colour.hslHue());
            d = std::min(d, 360 - d);
            if (c.hslHue() >= 0 && d < 12 && c.hsvSaturation() > 120 && c.value() > 70) ++n;
        }
    }
    return n;
}

QVector<int> servos(std::initializer_list<std::pair<int, int>> changes) {
    QVector<int> positions(kServoCount, 1500);
    for (const auto& c : changes) positions[c.first - 1] = c.second;
    return positions;
}

// The right side's thighs lifted: the robot stands on its left legs alone and tips over.
QVector<int> tippingPose() { return servos({{2, 2000}, {5, 2000}, {8, 2000}}); }
// The middle right leg's hip turned fully forward, into the front right leg.
QVector<int> collidingPose() { return servos({{4, 2500}}); }

ActionInfo poseRow(const QVector<int>& positions) {
    ActionInfo a;
    a.duration = 400;
    a.servoPos = positions;
    return a;
}

class ImagePathWindow : public RobotPreviewWindow {
public:
    using RobotPreviewWindow::RobotPreviewWindow;
    QString path;

protected:
    QString chooseImagePath() override { return path; }
};

}  // namespace

class TestRobotPreview : public QObject {
    Q_OBJECT

private slots:
    void init();
    void followsTheListTheCardsAndTheRun();
    void playsAgainstAVirtualClock();
    void playFromTheEndStartsOverAndAnEmptyListDoesNotPlay();
    void scrubbingPicksTheRow_data();
    void scrubbingPicksTheRow();
    void stepsThroughRows();
    void viewButtonsDragAndWheelMoveTheCamera();
    void drawingShowsTheRobot();
    void raisedFootIsDrawnAboveTheFloor();
    void mirroredPoseIsAMirrorImage();
    void turnedBodyIsDrawnTiltedOnItsHips_data();
    void turnedBodyIsDrawnTiltedOnItsHips();
    void warningColoursShowTheBadPose_data();
    void warningColoursShowTheBadPose();
    void listsTheBadRowsAndShowsOneOnClick();
    void savesTheViewAsPng();
    void badModelFileIsRefusedWithDefaults();
    void dialogEditsTheModel();
    void speaksBothLanguages();

private:
    qint64 now_ = 0;
};

void TestRobotPreview::init() { now_ = 0; }

void TestRobotPreview::followsTheListTheCardsAndTheRun() {
    RobotPreviewWindow window(QStringLiteral("en"));
    QSignalSpy told(&window, &RobotPreviewWindow::rowShown);
    auto* label = window.findChild<QLabel*>(QStringLiteral("rowLabel"));
    window.setActions(threeRows());
    QCOMPARE(window.totalMs(), qint64(600));

    window.showRow(1);
    QCOMPARE(window.currentRow(), 1);
    QCOMPARE(window.view()->positions(), toPositions(threeRows()[1].servoPos));
    QCOMPARE(label->text(), QStringLiteral("Row 2 of 3"));
    window.showRow(3);  // outside: ignored
    QCOMPARE(window.currentRow(), 1);

    // The list changes under the shown row: the row's new pose is drawn.
    QVector<ActionInfo> edited = threeRows();
    edited[1].servoPos[0] = 2400;
    window.setActions(edited);
    QCOMPARE(window.view()->positions()[0], 2400.0);

    QVector<int> card(kServoCount, 1500);
    card[4] = 900;
    window.showPose(card);
    QCOMPARE(window.view()->positions(), toPositions(card));
    QCOMPARE(window.currentRow(), -1);
    QCOMPARE(label->text(), QStringLiteral("The servo cards' pose"));
    // A list edit does not take the cards' pose away.
    window.setActions(threeRows());
    QCOMPARE(window.view()->positions(), toPositions(card));

    window.followRunRow(2);
    QCOMPARE(window.view()->positions(), toPositions(threeRows()[2].servoPos));
    QCOMPARE(label->text(), QStringLiteral("The robot performs row 3 of 3"));
    // Rows the editor asked for are not told back to it.
    QCOMPARE(told.count(), 0);

    window.setActions({});
    QCOMPARE(window.totalMs(), qint64(0));
    QCOMPARE(label->text(), QStringLiteral("The list is empty"));
}

void TestRobotPreview::playsAgainstAVirtualClock() {
    RobotPreviewWindow window(QStringLiteral("en"));
    window.setClock([this] { return now_; });
    window.setActions(threeRows());
    window.showPose(QVector<int>(kServoCount, 700));  // play starts at the list, not the cards
    QSignalSpy told(&window, &RobotPreviewWindow::rowShown);
    auto* play = window.findChild<QPushButton*>(QStringLiteral("playBtn"));
    play->click();
    QVERIFY(window.isPlaying());
    QCOMPARE(play->text(), QStringLiteral("Pause"));
    QCOMPARE(rows(told), QList<int>{0});
    QCOMPARE(window.view()->positions()[0], 1000.0);

    // Halfway through row 1: the straight blend of rows 0 and 1.
    now_ = 200;
    QTRY_COMPARE(window.currentMs(), qint64(200));
    QCOMPARE(rows(told), (QList<int>{0, 1}));
    QCOMPARE(window.view()->positions()[0], 1500.0);
    QCOMPARE(window.view()->positions()[1], 1500.0);

    now_ = 299;
    QTRY_COMPARE(window.currentMs(), qint64(299));
    QCOMPARE(window.currentRow(), 1);
    now_ = 300;
    QTRY_COMPARE(window.currentRow(), 2);
    QCOMPARE(window.view()->positions()[0], 2000.0);

    now_ = 5000;
    QTRY_VERIFY(!window.isPlaying());
    QCOMPARE(window.currentMs(), qint64(600));
    QCOMPARE(window.view()->positions()[0], 1200.0);
    QCOMPARE(rows(told), (QList<int>{0, 1, 2}));
    QCOMPARE(play->text(), QStringLiteral("Play"));

    // Pause holds the moment; play goes on from it.
    window.showRow(0);
    now_ = 0;
    play->click();
    now_ = 150;
    QTRY_COMPARE(window.currentMs(), qint64(250));
    play->click();
    QVERIFY(!window.isPlaying());
    now_ = 400;
    // A paused window never moves: three frames' time gives a running one the chance to.
    QVERIFY(!QTest::qWaitFor([&] { return window.currentMs() != 250; }, 3 * RobotPreviewWindow::kFrameMs));
}

void TestRobotPreview::playFromTheEndStartsOverAndAnEmptyListDoesNotPlay() {
    RobotPreviewWindow window(QStringLiteral("en"));
    window.setClock([this] { return now_; });
    window.play();
    QVERIFY(!window.isPlaying());
    window.setActions(threeRows());
    window.showRow(2);  // its end is the end of the list
    QSignalSpy told(&window, &RobotPreviewWindow::rowShown);
    window.play();
    QVERIFY(window.isPlaying());
    QCOMPARE(window.currentMs(), qint64(0));
    QCOMPARE(rows(told), QList<int>{0});
    // Emptying the list stops the play.
    window.setActions({});
    QVERIFY(!window.isPlaying());
}

void TestRobotPreview::scrubbingPicksTheRow_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("servo1");
    QTest::newRow("start") << 0 << 0 << 1000.0;
    QTest::newRow("row 1 starts") << 100 << 1 << 1000.0;
    QTest::newRow("row 1 halfway") << 200 << 1 << 1500.0;
    QTest::newRow("row 2 a third in") << 400 << 2 << 1733.3333;
    QTest::newRow("end") << 600 << 2 << 1200.0;
}

void TestRobotPreview::scrubbingPicksTheRow() {
    QFETCH(int, value);
    QFETCH(int, row);
    QFETCH(double, servo1);
    RobotPreviewWindow window(QStringLiteral("en"));
    window.setActions(threeRows());
    auto* slider = window.findChild<QSlider*>(QStringLiteral("timeSlider"));
    QCOMPARE(slider->maximum(), 600);
    // Start away from the value so that setting it is a change.
    slider->setValue(value == 300 ? 500 : 300);
    QSignalSpy told(&window, &RobotPreviewWindow::rowShown);
    slider->setValue(value);
    QCOMPARE(window.currentRow(), row);
    QVERIFY(std::abs(window.view()->positions()[0] - servo1) < 0.001);
    if (row != 2) QCOMPARE(rows(told), QList<int>{row});  // 300 and 500 are both row 2 already
}

void TestRobotPreview::stepsThroughRows() {
    RobotPreviewWindow window(QStringLiteral("en"));
    window.setActions(threeRows());
    QSignalSpy told(&window, &RobotPreviewWindow::rowShown);
    auto* next = window.findChild<QPushButton*>(QStringLiteral("nextRowBtn"));
    auto* previous = window.findChild<QPushButton*>(QStringLiteral("previousRowBtn"));
    auto* slider = window.findChild<QSlider*>(QStringLiteral("timeSlider"));
    next->click();
    next->click();
    next->click();  // stays at the last row
    QCOMPARE(window.currentRow(), 2);
    QCOMPARE(window.view()->positions(), toPositions(threeRows()[2].servoPos));
    QCOMPARE(slider->value(), 600);
    previous->click();
    QCOMPARE(window.currentRow(), 1);
    QCOMPARE(slider->value(), 300);  // the moment row 1's pose is reached
    for (int i = 0; i < 3; ++i) previous->click();
    QCOMPARE(window.currentRow(), 0);
    QCOMPARE(rows(told), (QList<int>{1, 2, 2, 1, 0, 0, 0}));
}

void TestRobotPreview::viewButtonsDragAndWheelMoveTheCamera() {
    RobotPreviewWindow window(QStringLiteral("en"));
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    RobotPreviewView* view = window.view();
    const struct {
        const char* button;
        Camera camera;
    } buttons[] = {{"topViewBtn", Camera::top()},
                   {"frontViewBtn", Camera::front()},
                   {"sideViewBtn", Camera::side()},
                   {"resetViewBtn", Camera::initial()}};
    QSignalSpy moved(view, &RobotPreviewView::cameraChanged);
    for (const auto& b : buttons) {
        window.findChild<QPushButton*>(QLatin1String(b.button))->click();
        QVERIFY2(view->camera() == b.camera, b.button);
    }
    QCOMPARE(moved.count(), 4);

    const Camera before = view->camera();
    const QPoint centre = view->rect().center();
    drag(view, centre, centre + QPoint(40, 20));
    QCOMPARE(view->camera().yaw(), before.yaw() - 20);
    QCOMPARE(view->camera().elevation(), before.elevation() + 10);

    QWheelEvent wheel(QPointF(centre), QPointF(view->mapToGlobal(centre)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    QVERIFY(view->camera().zoom() > before.zoom());
    // Zoom and elevation stay within their limits however far they are pushed.
    for (int i = 0; i < 100; ++i) QApplication::sendEvent(view, &wheel);
    QCOMPARE(view->camera().zoom(), Camera::kMaxZoom);
    drag(view, centre, centre + QPoint(0, 2000));
    QCOMPARE(view->camera().elevation(), Camera::kMaxElevation);
}

void TestRobotPreview::drawingShowsTheRobot() {
    const QImage image = render(centrePositions(), Camera::top());
    // Seen from above, the middle of the picture is the body, and the background is kept at a corner
    // beyond the grid.
    const QColor background = robotpainter::kBackground;
    QVERIFY(image.pixelColor(200, 150) != background);
    QCOMPARE(image.pixelColor(2, 2), background);
    // Every row of the middle band crosses the robot.
    int robotPixels = 0;
    for (int x = 100; x < 300; ++x)
        if (image.pixelColor(x, 150) != background && image.pixelColor(x, 150).red() > 100) ++robotPixels;
    QVERIFY2(robotPixels > 60, QByteArray::number(robotPixels));
    // The window's own view draws the same way.
    RobotPreviewView view;
    view.resize(400, 300);
    view.setCamera(Camera::top());
    const QImage grabbed = view.grab().toImage();
    QVERIFY(grabbed.pixelColor(200, 150) != background);
}

void TestRobotPreview::raisedFootIsDrawnAboveTheFloor() {
    // From the front at floor level, the floor is a line; a foot on it is drawn at that line, a
    // raised foot well above it.
    Camera camera = Camera::front();
    camera.setElevation(0);
    const QSize size(400, 300);
    const RobotModel model = RobotModel::defaults();
    Positions raised = centrePositions();
    raised[7] = 2300;  // servo 8: the front right leg's thigh lifts
    const BodyPose pose = solve(model, raised);
    camera.setTarget({0, 0, pose.bodyHeight * 0.6});
    const Point3 foot = pose.legs[2].foot;
    const double floorY = camera.project({foot.x, foot.y, 0}, QRectF(QPoint(), size)).at.y();
    const double footY =
        camera.project({foot.x, foot.y, foot.z + pose.bodyHeight}, QRectF(QPoint(), size)).at.y();
    QVERIFY(footY < floorY - 20);

    const QImage standing = render(centrePositions(), camera, size);
    const QImage lifted = render(raised, camera, size);
    // Seen from the front, the robot's right is on the picture's left: the pixels above the floor
    // line around the raised foot change, and the robot's left half does not.
    QRect leftHalf(0, 0, 200, 300), rightHalf(200, 0, 200, 300);
    QVERIFY(differingPixels(standing.copy(leftHalf), lifted.copy(leftHalf)) > 100);
    QCOMPARE(differingPixels(standing.copy(rightHalf), lifted.copy(rightHalf)), 0);
    int robotAbove = 0;
    for (int y = int(footY) - 3; y <= int(footY) + 3; ++y)
        for (int x = 0; x < 200; ++x)
            if (lifted.pixelColor(x, y) != standing.pixelColor(x, y)) ++robotAbove;
    QVERIFY2(robotAbove > 0, "nothing drawn at the raised foot's height");
}

void TestRobotPreview::mirroredPoseIsAMirrorImage() {
    QVector<int> pose(kServoCount, 1500);
    pose[0] = 1900;   // rear right hip
    pose[4] = 2200;   // middle right thigh up
    pose[8] = 1100;   // front right shank in
    pose[12] = 1300;  // middle left hip
    QVector<int> mirrored;
    QVERIFY(posemirror::mirrorPositions(pose, &mirrored));
    // From above, the robot's long axis is the picture's vertical middle.
    const QImage a = render(toPositions(pose), Camera::top());
    const QImage b = render(toPositions(mirrored), Camera::top());
    QVERIFY(differingPixels(a, b) > 200);  // the poses differ
    const int wrong = differingPixels(a.mirrored(true, false), b);
    QVERIFY2(wrong < a.width() * a.height() / 200, QByteArray::number(wrong));
}

void TestRobotPreview::turnedBodyIsDrawnTiltedOnItsHips_data() {
    QTest::addColumn<double>("roll");
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("yaw");
    // Which tilt the picture shows: the rise of the left side seen from the front, the drop of the
    // head seen from the side, the head's heading seen from above.
    QTest::addColumn<QString>("seen");
    QTest::addColumn<double>("angle");
    QTest::newRow("left side up, from the front") << 12.0 << 0.0 << 0.0 << "front" << 12.0;
    QTest::newRow("right side up, from the front") << -20.0 << 0.0 << 0.0 << "front" << -20.0;
    QTest::newRow("rolled and pitched, from the front") << 10.0 << 8.0 << 0.0 << "front" << 10.0;
    QTest::newRow("head down, from the side") << 0.0 << 10.0 << 0.0 << "side" << 10.0;
    QTest::newRow("all three, from above") << 8.0 << -6.0 << 15.0 << "top" << 15.0;
}

void TestRobotPreview::turnedBodyIsDrawnTiltedOnItsHips() {
    QFETCH(double, roll);
    QFETCH(double, pitch);
    QFETCH(double, yaw);
    QFETCH(QString, seen);
    QFETCH(double, angle);
    const RobotModel model = RobotModel::defaults();
    const BodyShift turn{0, 0, 0, roll, pitch, yaw};
    const BodySolution solution = poseBody(model, turn);
    QVERIFY(solution.ok());
    const BodyPose pose = turned(solve(model, solution.positions), turn);

    // The feet the body was turned over stand where they stood, on the floor.
    const auto feet = standingFeet(model);
    for (int leg = 0; leg < kLegCount; ++leg) {
        const Point3& f = pose.legs[size_t(leg)].foot;
        QVERIFY2(std::hypot(f.x - feet[size_t(leg)].x, f.y - feet[size_t(leg)].y) < 0.5,
                 qPrintable(QString::number(leg)));
        QVERIFY(std::abs(f.z + pose.bodyHeight) < 0.5);
    }
    // Each corner of the plate is on its hip, above and below it along the body's up axis.
    const robotpainter::Plate plate = robotpainter::plate(model, pose);
    const Point3 up = turned(Point3{0, 0, 1}, turn);
    for (int leg = 0; leg < kLegCount; ++leg) {
        const Point3 hip = pose.legs[size_t(leg)].mount;
        const Point3& t = plate.top[size_t(leg)];
        const Point3& b = plate.bottom[size_t(leg)];
        const double d = robotpainter::kPlateHalfThickness;
        QVERIFY(std::hypot(t.x - (hip.x + d * up.x), t.y - (hip.y + d * up.y),
                           t.z - (hip.z + pose.bodyHeight + d * up.z)) < 1e-6);
        QVERIFY(std::hypot(b.x - (hip.x - d * up.x), b.y - (hip.y - d * up.y),
                           b.z - (hip.z + pose.bodyHeight - d * up.z)) < 1e-6);
    }

    // The projected corners show the tilt at its angle.
    const QRectF area(0, 0, 640, 460);
    Camera camera = seen == "front" ? Camera::front() : seen == "side" ? Camera::side() : Camera::top();
    camera.setTarget({0, 0, pose.bodyHeight * 0.6});
    const auto at = [&](const Point3& p) { return camera.project(p, area).at; };
    const auto middle = [&](int a, int b) {
        return (at(plate.top[size_t(a)]) + at(plate.top[size_t(b)])) / 2;
    };
    double drawn = 0;
    if (seen == "front") {
        // The robot's left (legs 3 to 5) is on the picture's right; up on the screen is -y.
        const QPointF right = at(plate.top[1]), left = at(plate.top[4]);
        drawn = std::atan2(right.y() - left.y(), left.x() - right.x());
    } else if (seen == "side") {
        // Seen from its left, the head (legs 2 and 3) is on the picture's left.
        const QPointF front = middle(2, 3), rear = middle(0, 5);
        drawn = std::atan2(front.y() - rear.y(), rear.x() - front.x());
    } else {
        // From above the head points to the lower edge and the robot's left is on the right.
        const QPointF tip = at(plate.head[2]), centre = middle(0, 3);
        drawn = std::atan2(tip.x() - centre.x(), tip.y() - centre.y());
    }
    drawn *= 180 / 3.14159265358979323846;
    QVERIFY2(std::abs(drawn - angle) < 1.5, qPrintable(QStringLiteral("drawn at %1 degrees").arg(drawn)));

    // Level again without the turn: the corners straight above and below the hips.
    const BodyPose level = solve(model, solution.positions);
    const robotpainter::Plate flat = robotpainter::plate(model, level);
    for (int leg = 0; leg < kLegCount; ++leg)
        QCOMPARE(flat.top[size_t(leg)].z - flat.bottom[size_t(leg)].z, 2 * robotpainter::kPlateHalfThickness);
}

void TestRobotPreview::warningColoursShowTheBadPose_data() {
    QTest::addColumn<QVector<int>>("positions");
    QTest::addColumn<bool>("tips");
    QTest::addColumn<bool>("collides");
    QTest::newRow("standing") << servos({}) << false << false;
    QTest::newRow("tipping") << tippingPose() << true << false;
    QTest::newRow("colliding") << collidingPose() << false << true;
    QTest::newRow("both") << servos({{2, 2000}, {5, 2000}, {8, 2000}, {4, 2500}}) << true << true;
}

void TestRobotPreview::warningColoursShowTheBadPose() {
    QFETCH(QVector<int>, positions);
    QFETCH(bool, tips);
    QFETCH(bool, collides);
    for (const Camera& camera : {Camera::top(), Camera::initial()}) {
        const QImage image = render(toPositions(positions), camera);
        const int tipping = pixelsOfHue(image, robotpainter::kTipping);
        const int colliding = pixelsOfHue(image, robotpainter::kColliding);
        // The body plate is large, a colliding pair of segments a few dozen pixels; where two other
        // colours meet, antialiasing mixes a stray pixel or two of a warning hue.
        constexpr int kStray = 20;
        QVERIFY2(tips ? tipping > 400 : tipping < kStray, QByteArray::number(tipping));
        QVERIFY2(collides ? colliding > 40 : colliding < kStray, QByteArray::number(colliding));
    }
}

void TestRobotPreview::listsTheBadRowsAndShowsOneOnClick() {
    RobotPreviewWindow window(QStringLiteral("en"));
    window.resize(900, 640);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* list = window.findChild<QListWidget*>(QStringLiteral("problemList"));
    auto* label = window.findChild<QLabel*>(QStringLiteral("problemLabel"));
    const QVector<ActionInfo> actions{poseRow(servos({})), poseRow(tippingPose()), poseRow(servos({})),
                                      poseRow(collidingPose())};
    window.setActions(actions);
    QCOMPARE(window.problems().size(), 2);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Row 2: would tip over"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("Row 4: legs 2 and 3 collide"));
    QCOMPARE(label->text(), QStringLiteral("Rows to check: 2 problems"));

    QSignalSpy told(&window, &RobotPreviewWindow::rowShown);
    const auto click = [&](int entry) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(entry)).center());
    };
    click(1);
    QCOMPARE(window.currentRow(), 3);
    QCOMPARE(window.view()->positions(), toPositions(collidingPose()));
    click(0);
    QCOMPARE(window.currentRow(), 1);
    QCOMPARE(rows(told), (QList<int>{3, 1}));

    window.setLanguage(QStringLiteral("cn"));
    QCOMPARE(list->item(0)->text(), QStringLiteral("第 2 行：会翻倒"));
    window.setLanguage(QStringLiteral("en"));
    // A model that lets legs come closer keeps only the tipping row; a fixed list has none.
    RobotModel tolerant = RobotModel::defaults();
    tolerant.collisionMargin = 0;
    window.setModel(tolerant);
    QCOMPARE(list->count(), 1);
    window.setActions({poseRow(servos({}))});
    QCOMPARE(list->count(), 0);
    QCOMPARE(label->text(), QStringLiteral("Every row stands, and no legs collide"));
}

void TestRobotPreview::savesTheViewAsPng() {
    QTemporaryDir dir;
    ImagePathWindow window(QStringLiteral("en"));
    window.resize(900, 640);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.view()->setCamera(Camera::top());
    auto* save = window.findChild<QPushButton*>(QStringLiteral("saveImageBtn"));

    window.path = dir.filePath("view.png");
    save->click();
    QImage image;
    QVERIFY(image.load(window.path, "PNG"));
    const QImage shown = window.view()->grab().toImage();
    QCOMPARE(image.size(), shown.size());
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(window.toast()->kind(), QStringLiteral("success"));

    // A folder that is a file cannot be written, by any account: refused in a toast, nothing left.
    window.path = dir.filePath("view.png/inside.png");
    save->click();
    QCOMPARE(window.toast()->kind(), QStringLiteral("error"));
    QVERIFY2(window.toast()->text().contains("could not be saved"), qPrintable(window.toast()->text()));
    QVERIFY(!QFile::exists(window.path));
    // Cancelled: nothing happens.
    window.path.clear();
    save->click();
    QCOMPARE(window.toast()->kind(), QStringLiteral("error"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"view.png"});
}

void TestRobotPreview::badModelFileIsRefusedWithDefaults() {
    QTemporaryDir dir;
    RobotPreviewWindow window(QStringLiteral("en"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    RobotModel model = RobotModel::defaults();
    model.tibia = 120;
    const QString good = dir.filePath("good.json");
    QCOMPARE(saveRobotModel(good, model), QString());
    QCOMPARE(window.setModelPath(good), QString());
    QVERIFY(window.model() == model);
    QVERIFY(window.view()->model() == model);

    const QString bad = dir.filePath("bad.json");
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(robotModelJson(model).replace("\"femur\"", "\"femurs\""));
    file.close();
    const QString refusal = window.setModelPath(bad);
    QVERIFY2(refusal.contains("\"femur\" is missing"), qPrintable(refusal));
    QVERIFY(window.model() == RobotModel::defaults());
    QCOMPARE(window.toast()->kind(), QStringLiteral("error"));
    QVERIFY2(window.toast()->text().contains("Robot model file refused"), qPrintable(window.toast()->text()));
    QVERIFY(window.toast()->text().contains("femur"));
}

void TestRobotPreview::dialogEditsTheModel() {
    RobotModel start = RobotModel::defaults();
    start.coxa = 40;
    RobotModelDialog dialog(QStringLiteral("en"), start);
    QVERIFY(dialog.model() == start);
    dialog.reversedBox(5)->setChecked(true);
    dialog.zeroBox(5)->setValue(1600);
    dialog.lengthBox(2)->setValue(100);
    dialog.lengthBox(6)->setValue(25);
    RobotModel edited = dialog.model();
    QCOMPARE(edited.collisionMargin, 25.0);
    QCOMPARE(edited.servos[4].direction, -RobotModel::defaults().servos[4].direction);
    QCOMPARE(edited.servos[4].zero, 1600);
    QCOMPARE(edited.tibia, 100.0);
    QCOMPARE(edited.coxa, 40.0);
    // A left-side servo, reversed, turns the other way than its default (-1), not always +1.
    dialog.reversedBox(14)->setChecked(true);
    QCOMPARE(dialog.model().servos[13].direction, 1);
    dialog.findChild<QPushButton*>(QStringLiteral("defaultModelBtn"))->click();
    QVERIFY(dialog.model() == RobotModel::defaults());
}

void TestRobotPreview::speaksBothLanguages() {
    RobotPreviewWindow window(QStringLiteral("cn"));
    window.setActions(threeRows());
    window.showRow(0);
    auto* play = window.findChild<QPushButton*>(QStringLiteral("playBtn"));
    auto* label = window.findChild<QLabel*>(QStringLiteral("rowLabel"));
    QCOMPARE(play->text(), LanguageTool::getTranslateStr("cn", "preview_play"));
    QCOMPARE(label->text(), QStringLiteral("第 1 行，共 3 行"));
    window.setLanguage(QStringLiteral("en"));
    QCOMPARE(play->text(), QStringLiteral("Play"));
    QCOMPARE(label->text(), QStringLiteral("Row 1 of 3"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Robot preview"));
    for (QPushButton* b : window.findChildren<QPushButton*>()) QVERIFY(!b->text().isEmpty());
}

QTEST_MAIN(TestRobotPreview)
#include "test_robotpreview.moc"
