// Taking a foot in the drawing and moving it with the mouse: each drawn foot is found under its
// own picture from every camera, a press beside all of them takes none, a level drag puts the
// foot under the mouse without changing its height, an upright drag changes only its height, and
// a drag toward the horizon stays within its bound.
#include <QtTest>
#include <cmath>

#include "kinematics/bodypose.h"
#include "render/footpick.h"

using kinematics::Point3;

namespace {

const QRectF kArea(0, 0, 640, 460);

Camera zoomed(Camera camera, double zoom) {
    camera.setZoom(zoom);
    return camera;
}

Camera cameraNamed(const QString& name) {
    if (name == "front") return Camera::front();
    if (name == "side") return Camera::side();
    if (name == "top") return Camera::top();
    if (name == "zoomed") return zoomed(Camera::initial(), 2.5);
    Camera turned = Camera::initial();
    if (name == "behind") turned.setYaw(200);
    return turned;
}

kinematics::BodyPose posed(bool shifted) {
    const kinematics::RobotModel model = kinematics::RobotModel::defaults();
    const kinematics::BodyShift shift =
        shifted ? kinematics::BodyShift{15, -10, 20, 6, -4, 12} : kinematics::BodyShift{};
    return kinematics::solve(model, kinematics::poseBody(model, shift).positions);
}

double gap(const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

}  // namespace

class TestFootPick : public QObject {
    Q_OBJECT

private slots:
    void eachFootUnderItsPicture_data();
    void eachFootUnderItsPicture();
    void pressBesideTheFeet();
    void levelDrag_data();
    void levelDrag();
    void uprightDrag();
    void dragTowardTheHorizonIsBounded();
};

void TestFootPick::eachFootUnderItsPicture_data() {
    QTest::addColumn<QString>("camera");
    QTest::addColumn<bool>("shifted");
    for (const char* camera : {"initial", "front", "side", "top", "zoomed", "behind"}) {
        QTest::newRow(camera) << QString::fromLatin1(camera) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 shifted").arg(QLatin1String(camera))))
            << QString::fromLatin1(camera) << true;
    }
}

void TestFootPick::eachFootUnderItsPicture() {
    QFETCH(QString, camera);
    QFETCH(bool, shifted);
    const Camera c = cameraNamed(camera);
    const kinematics::BodyPose pose = posed(shifted);
    const auto feet = footpick::worldFeet(pose);
    for (int leg = 0; leg < kinematics::kLegCount; ++leg) {
        const QPointF drawn = c.project(feet[size_t(leg)], kArea).at;
        QCOMPARE(footpick::footAt(pose, c, kArea, drawn), leg);
        // A few pixels off still takes it, unless another foot is drawn nearer to that point.
        const QPointF near = drawn + QPointF(5, -4);
        const int taken = footpick::footAt(pose, c, kArea, near);
        QVERIFY(taken >= 0);
        QVERIFY(gap(c.project(feet[size_t(taken)], kArea).at, near) <= gap(drawn, near) + 1e-9);
    }
}

void TestFootPick::pressBesideTheFeet() {
    const Camera c = Camera::initial();
    const kinematics::BodyPose pose = posed(false);
    QCOMPARE(footpick::footAt(pose, c, kArea, QPointF(2, 2)), -1);
    const QPointF drawn = c.project(footpick::worldFeet(pose)[0], kArea).at;
    // The radius is the edge: inside takes, outside does not (the nearest other foot is far).
    QCOMPARE(footpick::footAt(pose, c, kArea, drawn + QPointF(0, footpick::kPickRadius - 0.5)), 0);
    QCOMPARE(footpick::footAt(pose, Camera::top(), kArea, QPointF(kArea.center())), -1);
}

void TestFootPick::levelDrag_data() {
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QPointF>("offset");
    for (const char* camera : {"initial", "front", "side", "top", "zoomed", "behind"}) {
        for (const QPointF& offset : {QPointF(30, 0), QPointF(-25, 18), QPointF(0, -40), QPointF(3, 2)})
            QTest::newRow(qPrintable(
                QStringLiteral("%1 %2,%3").arg(QLatin1String(camera)).arg(offset.x()).arg(offset.y())))
                << QString::fromLatin1(camera) << offset;
    }
}

void TestFootPick::levelDrag() {
    QFETCH(QString, camera);
    QFETCH(QPointF, offset);
    const Camera c = cameraNamed(camera);
    const Point3 from = footpick::worldFeet(posed(false))[2];
    const QPointF mouse = c.project(from, kArea).at + offset;
    const Point3 to = footpick::dragLevel(c, kArea, from, mouse);
    QCOMPARE(to.z, from.z);
    QVERIFY2(gap(c.project(to, kArea).at, mouse) < 0.05,
             qPrintable(QStringLiteral("%1 px off").arg(gap(c.project(to, kArea).at, mouse))));
}

void TestFootPick::uprightDrag() {
    const Camera c = Camera::initial();
    const Point3 from = footpick::worldFeet(posed(false))[4];
    const QPointF drawn = c.project(from, kArea).at;
    // Up the screen raises the foot; sideways moves it far less.
    const Point3 raised = footpick::dragVertical(c, kArea, from, drawn + QPointF(0, -30));
    QCOMPARE(raised.x, from.x);
    QCOMPARE(raised.y, from.y);
    QVERIFY(raised.z > from.z + 10);
    // Drawn as near the mouse as the upright line through the foot comes.
    const QPointF mouse = drawn + QPointF(0, -30);
    for (double dz : {-0.5, 0.5})
        QVERIFY(gap(c.project(raised, kArea).at, mouse) <=
                gap(c.project({raised.x, raised.y, raised.z + dz}, kArea).at, mouse) + 1e-6);
    const Point3 lowered = footpick::dragVertical(c, kArea, from, drawn + QPointF(0, 20));
    QVERIFY(lowered.z < from.z - 5);
    const Point3 aside = footpick::dragVertical(c, kArea, from, drawn + QPointF(40, 0));
    QVERIFY(std::abs(aside.z - from.z) < std::abs(raised.z - from.z) / 2);
}

void TestFootPick::dragTowardTheHorizonIsBounded() {
    const Camera c = Camera::front();
    const Point3 from = footpick::worldFeet(posed(false))[3];
    const Point3 to = footpick::dragLevel(c, kArea, from, QPointF(kArea.center().x(), 0));
    const double moved = std::hypot(to.x - from.x, to.y - from.y, to.z - from.z);
    QVERIFY(moved <= footpick::kMaxDragMm + 1e-6);
    QVERIFY(std::isfinite(to.x) && std::isfinite(to.y));
}

QTEST_GUILESS_MAIN(TestFootPick)
#include "test_footpick.moc"
