// Inverse kinematics against the forward kinematics: round trips on a table and on random
// reachable points, the flagged cases, and the body posed over standing feet.
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

#include "kinematics/bodypose.h"
#include "kinematics/inversekinematics.h"
#include "model/posemirror.h"

using namespace kinematics;

namespace {

constexpr double kTolerance = 0.1;  // mm

double distance(const Point3& a, const Point3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

Point3 footFrom(const RobotModel& model, const LegSolution& s) {
    return legPoints(model, s.leg, jointAngle(model, servoId(s.leg, Coxa), s.positions[0]),
                     jointAngle(model, servoId(s.leg, Femur), s.positions[1]),
                     jointAngle(model, servoId(s.leg, Tibia), s.positions[2]))
        .foot;
}

// A point the leg reaches: forward kinematics of joint angles well inside the servos' travel.
Point3 reachable(const RobotModel& model, int leg, QRandomGenerator& random) {
    const auto within = [&](double limit) { return (random.generateDouble() * 2 - 1) * limit; };
    return legPoints(model, leg, within(80), within(80), within(80)).foot;
}

}  // namespace

class TestInverseKinematics : public QObject {
    Q_OBJECT

private slots:
    void roundTripOnATable_data();
    void roundTripOnATable();
    void roundTripOnRandomPoints();
    void roundTripWithAnotherModel();
    void flaggedWithTheNearestPose_data();
    void flaggedWithTheNearestPose();
    void bodyAtRestIsTheStandingPose();
    void bodyAxesAlone_data();
    void bodyAxesAlone();
    void mirroredBodyGivesMirroredServos_data();
    void mirroredBodyGivesMirroredServos();
};

void TestInverseKinematics::roundTripOnATable_data() {
    QTest::addColumn<int>("leg");
    QTest::addColumn<double>("coxa");
    QTest::addColumn<double>("femur");
    QTest::addColumn<double>("tibia");
    // Joint angles whose foot is asked back: rest, each joint alone, and mixtures on every leg.
    const double table[][3] = {{0, 0, 0},  {30, 0, 0},  {-45, 0, 0},   {0, 40, 0},     {0, -30, 0},
                               {0, 0, 50}, {0, 0, -60}, {20, 30, -40}, {-60, -20, 70}, {85, 85, 85}};
    for (int leg = 0; leg < kLegCount; ++leg) {
        for (const auto& row : table) {
            QTest::addRow("leg %d: %g %g %g", leg, row[0], row[1], row[2])
                << leg << row[0] << row[1] << row[2];
        }
    }
}

void TestInverseKinematics::roundTripOnATable() {
    QFETCH(int, leg);
    QFETCH(double, coxa);
    QFETCH(double, femur);
    QFETCH(double, tibia);
    const RobotModel model = RobotModel::defaults();
    const Point3 target = legPoints(model, leg, coxa, femur, tibia).foot;
    const LegSolution s = solveLeg(model, leg, target);
    QVERIFY(s.ok());
    QVERIFY2(distance(footFrom(model, s), target) < kTolerance, "foot away from the asked point");
    QVERIFY(distance(s.foot, target) < kTolerance);
}

void TestInverseKinematics::roundTripOnRandomPoints() {
    const RobotModel model = RobotModel::defaults();
    QRandomGenerator random(34);
    for (int leg = 0; leg < kLegCount; ++leg) {
        for (int i = 0; i < 1000; ++i) {
            const Point3 target = reachable(model, leg, random);
            const LegSolution s = solveLeg(model, leg, target);
            const double off = distance(footFrom(model, s), target);
            if (!s.ok() || off >= kTolerance)
                QFAIL(qPrintable(QStringLiteral("leg %1 point %2: (%3, %4, %5) flagged %6, %7 mm off")
                                     .arg(leg)
                                     .arg(i)
                                     .arg(target.x)
                                     .arg(target.y)
                                     .arg(target.z)
                                     .arg(int(s.flag))
                                     .arg(off)));
        }
    }
}

void TestInverseKinematics::roundTripWithAnotherModel() {
    // The mapping is inverted as the model states it: moved zeros, other scales, flipped mounts.
    RobotModel model = RobotModel::defaults();
    model.coxa = 25;
    model.femur = 70;
    model.tibia = 90;
    for (int id = 1; id <= kServoCount; ++id) {
        ServoMapping& m = model.servos[size_t(id - 1)];
        m.zero = 1450 + 10 * (id % 7);
        m.degreesPerUnit = id % 2 ? 0.09 : 0.1;
        if (id % 5 == 0) m.direction = -m.direction;
    }
    QRandomGenerator random(7);
    for (int leg = 0; leg < kLegCount; ++leg) {
        for (int i = 0; i < 200; ++i) {
            const Point3 target = reachable(model, leg, random);
            const LegSolution s = solveLeg(model, leg, target);
            QVERIFY(s.ok());
            QVERIFY(distance(footFrom(model, s), target) < kTolerance);
        }
    }
}

void TestInverseKinematics::flaggedWithTheNearestPose_data() {
    QTest::addColumn<int>("leg");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("limitServo");
    QTest::addColumn<double>("nearest");  // how far the foot ends from the asked point, mm
    const RobotModel model = RobotModel::defaults();
    // Leg 1 points straight to the right (-y) from (0, -60): its hip turns about there.
    const double side = -model.middleWidth / 2 - model.coxa;
    QTest::newRow("far beyond the stretched leg")
        << 1 << 0.0 << side - 300 << 0.0 << int(LegFlag::OutOfReach) << 0 << 300 - model.femur - model.tibia;
    QTest::newRow("inside the folded leg")
        << 1 << 0.0 << side - 10 << 0.0 << int(LegFlag::OutOfReach) << 0 << -1.0;
    // Knee lifted beyond 90 degrees: servo 5 (leg 1's thigh) would leave its travel.
    QTest::newRow("thigh above its travel")
        << 1 << 0.0 << side + 20 << model.femur + 60 << int(LegFlag::AtLimit) << 5 << -1.0;
    // Leg 2 (front right) pointing at -45 degrees; a foot straight ahead of its hip needs +45 on
    // the hip, fine, but one to the rear left of it needs more than the hip's 90.
    QTest::newRow("hip beyond its travel")
        << 2 << 75.0 + 10 << -45.0 + 100 << -85.0 << int(LegFlag::AtLimit) << 7 << -1.0;
}

void TestInverseKinematics::flaggedWithTheNearestPose() {
    QFETCH(int, leg);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    QFETCH(int, flag);
    QFETCH(int, limitServo);
    QFETCH(double, nearest);
    const RobotModel model = RobotModel::defaults();
    const Point3 target{x, y, z};
    const LegSolution s = solveLeg(model, leg, target);
    QCOMPARE(int(s.flag), flag);
    QCOMPARE(s.limitServo, limitServo);
    for (double p : s.positions) {
        QVERIFY(p >= kLowestPosition && p <= kHighestPosition);
    }
    // The pose given is the one drawn: its foot is where the solution says.
    QVERIFY(distance(footFrom(model, s), s.foot) < kTolerance);
    if (nearest >= 0)
        QVERIFY2(std::abs(distance(s.foot, target) - nearest) < kTolerance, "not the nearest point");
}

void TestInverseKinematics::bodyAtRestIsTheStandingPose() {
    const RobotModel model = RobotModel::defaults();
    const BodySolution s = poseBody(model, BodyShift{});
    QVERIFY(s.ok());
    QCOMPARE(wholePositions(s.positions), QVector<int>(kServoCount, 1500));
    for (double p : s.positions) QVERIFY(std::abs(p - 1500) < 1e-6);
}

void TestInverseKinematics::bodyAxesAlone_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("roll");
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("yaw");
    QTest::newRow("forward") << 20.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("left") << 0.0 << 20.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("up") << 0.0 << 0.0 << 20.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("down") << 0.0 << 0.0 << -20.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("roll") << 0.0 << 0.0 << 0.0 << 10.0 << 0.0 << 0.0;
    QTest::newRow("pitch") << 0.0 << 0.0 << 0.0 << 0.0 << 10.0 << 0.0;
    QTest::newRow("yaw") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 15.0;
    QTest::newRow("all together") << 10.0 << -8.0 << 5.0 << -6.0 << 7.0 << -12.0;
}

void TestInverseKinematics::bodyAxesAlone() {
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    QFETCH(double, roll);
    QFETCH(double, pitch);
    QFETCH(double, yaw);
    const RobotModel model = RobotModel::defaults();
    const BodyShift shift{x, y, z, roll, pitch, yaw};
    const BodySolution s = poseBody(model, shift);
    QVERIFY(s.ok());
    // Each foot, seen from the moved body and carried back to the floor, stands where it stood.
    const double cr = std::cos(qDegreesToRadians(roll)), sr = std::sin(qDegreesToRadians(roll));
    const double cp = std::cos(qDegreesToRadians(pitch)), sp = std::sin(qDegreesToRadians(pitch));
    const double cy = std::cos(qDegreesToRadians(yaw)), sy = std::sin(qDegreesToRadians(yaw));
    const std::array<Point3, kLegCount> rest = standingFeet(model);
    const BodyPose drawn = solve(model, s.positions);
    for (int leg = 0; leg < kLegCount; ++leg) {
        const Point3 b = drawn.legs[size_t(leg)].foot;
        // R = Rz Ry Rx applied to b, plus the shift.
        const double x1 = b.x, y1 = cr * b.y - sr * b.z, z1 = sr * b.y + cr * b.z;
        const double x2 = cp * x1 + sp * z1, z2 = -sp * x1 + cp * z1;
        const Point3 world{cy * x2 - sy * y1 + x, sy * x2 + cy * y1 + y, z2 + z};
        QVERIFY2(distance(world, rest[size_t(leg)]) < kTolerance,
                 qPrintable(QStringLiteral("leg %1").arg(leg)));
    }
    // Shifts and turns are felt the right way round: moving the body up lowers every foot.
    const bool alone = (x != 0) + (y != 0) + (z != 0) + (roll != 0) + (pitch != 0) + (yaw != 0) == 1;
    if (!alone) return;
    if (z > 0) {
        for (int leg = 0; leg < kLegCount; ++leg)
            QVERIFY(drawn.legs[size_t(leg)].foot.z < rest[size_t(leg)].z);
    }
    if (roll > 0) {
        // The left side rises: its feet hang lower under it than the right side's.
        QVERIFY(drawn.legs[4].foot.z < drawn.legs[1].foot.z);
    }
    if (pitch > 0) QVERIFY(drawn.legs[3].foot.z > drawn.legs[5].foot.z);  // the head goes down
}

void TestInverseKinematics::mirroredBodyGivesMirroredServos_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("roll");
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("yaw");
    QTest::newRow("sideways") << 0.0 << 15.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("roll") << 0.0 << 0.0 << 0.0 << 8.0 << 0.0 << 0.0;
    QTest::newRow("yaw") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 12.0;
    QTest::newRow("mixed") << 12.0 << -10.0 << -6.0 << 5.0 << -4.0 << 9.0;
}

void TestInverseKinematics::mirroredBodyGivesMirroredServos() {
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    QFETCH(double, roll);
    QFETCH(double, pitch);
    QFETCH(double, yaw);
    const RobotModel model = RobotModel::defaults();
    const BodyShift shift{x, y, z, roll, pitch, yaw};
    const BodySolution straight = poseBody(model, shift);
    const BodySolution mirror = poseBody(model, mirrored(shift));
    QVERIFY(straight.ok() && mirror.ok());
    // The editor's mirror: servos swap with their partner and reflect around the centre.
    for (int id = 1; id <= kServoCount; ++id) {
        const int other = posemirror::partner(id);
        QVERIFY(other > 0);
        const double expected = posemirror::kReflectSum - straight.positions[size_t(other - 1)];
        QVERIFY2(std::abs(mirror.positions[size_t(id - 1)] - expected) < 1e-6,
                 qPrintable(QString::number(id)));
    }
    QVector<int> reflected;
    QVERIFY(posemirror::mirrorPositions(wholePositions(straight.positions), &reflected));
    const QVector<int> whole = wholePositions(mirror.positions);
    for (int i = 0; i < kServoCount; ++i) QVERIFY(std::abs(whole[i] - reflected[i]) <= 1);
}

QTEST_APPLESS_MAIN(TestInverseKinematics)
#include "test_inversekinematics.moc"
