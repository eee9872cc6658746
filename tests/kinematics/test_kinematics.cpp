// The drawn robot's arithmetic: joint mapping, leg points of known poses, the floor, the mirror
// property against the editor's mirror, and the play-back time line.
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

#include "kinematics/forwardkinematics.h"
#include "kinematics/timeline.h"
#include "model/actionpieces.h"
#include "model/posemirror.h"

using namespace kinematics;

namespace {

constexpr double kTolerance = 0.1;  // mm
const double kHalf = std::sqrt(0.5);

QVector<int> centre() { return QVector<int>(kServoCount, 1500); }

QVector<int> with(std::initializer_list<std::pair<int, int>> changes) {
    QVector<int> pose = centre();
    for (const auto& c : changes) pose[c.first - 1] = c.second;
    return pose;
}

ActionInfo action(int duration, int servo1) {
    ActionInfo a;
    a.duration = duration;
    a.servoPos[0] = servo1;
    return a;
}

bool near(const Point3& a, const Point3& b) {
    return std::abs(a.x - b.x) < kTolerance && std::abs(a.y - b.y) < kTolerance &&
           std::abs(a.z - b.z) < kTolerance;
}

QByteArray text(const Point3& p) {
    return QByteArray::number(p.x) + ", " + QByteArray::number(p.y) + ", " + QByteArray::number(p.z);
}

}  // namespace

Q_DECLARE_METATYPE(Point3)
Q_DECLARE_METATYPE(Curve)

class TestKinematics : public QObject {
    Q_OBJECT

private slots:
    void jointMapping_data();
    void jointMapping();
    void knownFeet_data();
    void knownFeet();
    void standsOnTheLowestPoint_data();
    void standsOnTheLowestPoint();
    void mirroredPoseIsDrawnMirrored_data();
    void mirroredPoseIsDrawnMirrored();
    void flippedDirectionWithReflectedPositionDrawsTheSame();
    void timeline_data();
    void timeline();
    void timelineOfAnEmptyList();
    void timelinePlaysCurvesAsSent_data();
    void timelinePlaysCurvesAsSent();
};

void TestKinematics::jointMapping_data() {
    QTest::addColumn<int>("zero");
    QTest::addColumn<double>("degreesPerUnit");
    QTest::addColumn<int>("direction");
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("degrees");
    QTest::newRow("at zero") << 1500 << 0.09 << 1 << 1500.0 << 0.0;
    QTest::newRow("top of travel") << 1500 << 0.09 << 1 << 2500.0 << 90.0;
    QTest::newRow("bottom of travel") << 1500 << 0.09 << 1 << 500.0 << -90.0;
    QTest::newRow("flipped") << 1500 << 0.09 << -1 << 2500.0 << -90.0;
    QTest::newRow("moved zero") << 1600 << 0.09 << 1 << 1600.0 << 0.0;
    QTest::newRow("moved zero, flipped") << 1400 << 0.1 << -1 << 1500.0 << -10.0;
    QTest::newRow("fraction while blending") << 1500 << 0.09 << 1 << 1500.5 << 0.045;
}

void TestKinematics::jointMapping() {
    QFETCH(int, zero);
    QFETCH(double, degreesPerUnit);
    QFETCH(int, direction);
    QFETCH(double, position);
    QFETCH(double, degrees);
    RobotModel model = RobotModel::defaults();
    // Servo 7 is an ordinary hip; its neighbours must not be touched by its mapping.
    model.servos[6] = {zero, degreesPerUnit, direction};
    QVERIFY(std::abs(jointAngle(model, 7, position) - degrees) < 1e-9);
    QCOMPARE(jointAngle(model, 8, 1500), 0.0);
    QCOMPARE(jointAngle(model, 0, 2500), 0.0);
    QCOMPARE(jointAngle(model, 19, 2500), 0.0);
}

// Default model: coxa 30, femur 55, tibia 85; corner mounts at (+-75, +-45), middle at (0, +-60).
void TestKinematics::knownFeet_data() {
    QTest::addColumn<QVector<int>>("positions");
    QTest::addColumn<int>("leg");
    QTest::addColumn<Point3>("foot");
    QTest::newRow("standing, front left") << centre() << 3 << Point3{75 + 85 * kHalf, 45 + 85 * kHalf, -85};
    QTest::newRow("standing, rear right") << centre() << 0 << Point3{-75 - 85 * kHalf, -45 - 85 * kHalf, -85};
    QTest::newRow("standing, middle left") << centre() << 4 << Point3{0, 60 + 85, -85};
    QTest::newRow("standing, middle right") << centre() << 1 << Point3{0, -60 - 85, -85};
    // The hip a quarter turn anticlockwise: the front left leg points rear-left.
    QTest::newRow("hip turned") << with({{10, 2500}}) << 3 << Point3{75 - 85 * kHalf, 45 + 85 * kHalf, -85};
    // The thigh straight up: the level shank points out from the knee's top.
    QTest::newRow("right thigh raised")
        << with({{2, 2500}}) << 0 << Point3{-75 - 115 * kHalf, -45 - 115 * kHalf, 55};
    // The left side lifts with a smaller position: 1000 is 45 degrees up.
    QTest::newRow("left thigh raised 45")
        << with({{14, 1000}}) << 4 << Point3{0, 60 + 30 + 140 * kHalf, (55 - 85) * kHalf};
    QTest::newRow("shank swung out") << with({{6, 2500}}) << 1 << Point3{0, -60 - 170, 0};
}

void TestKinematics::knownFeet() {
    QFETCH(QVector<int>, positions);
    QFETCH(int, leg);
    QFETCH(Point3, foot);
    const BodyPose pose = solve(RobotModel::defaults(), toPositions(positions));
    const Point3 got = pose.legs[size_t(leg)].foot;
    QVERIFY2(near(got, foot), text(got) + " expected " + text(foot));
}

void TestKinematics::standsOnTheLowestPoint_data() {
    QTest::addColumn<QVector<int>>("positions");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("feetOnFloor");
    QTest::newRow("standing") << centre() << 85.0 << 6;
    QTest::newRow("one leg raised") << with({{2, 2000}}) << 85.0 << 5;
    // Every thigh 45 degrees down (right side larger lifts, left side smaller lifts).
    QTest::newRow("body raised") << with(
                                        {{2, 1000}, {5, 1000}, {8, 1000}, {11, 2000}, {14, 2000}, {17, 2000}})
                                 << (55 + 85) * kHalf << 6;
    // A thigh straight down with the shank folded up keeps that foot off the floor.
    QTest::newRow("leg folded") << with({{8, 500}, {9, 500}}) << 85.0 << 5;
    // Every leg so folded: the knees, not the feet, touch the floor.
    QTest::newRow("knees lowest") << with({{2, 500},
                                           {3, 500},
                                           {5, 500},
                                           {6, 500},
                                           {8, 500},
                                           {9, 500},
                                           {11, 2500},
                                           {12, 2500},
                                           {14, 2500},
                                           {15, 2500},
                                           {17, 2500},
                                           {18, 2500}})
                                  << 55.0 << 0;
}

void TestKinematics::standsOnTheLowestPoint() {
    QFETCH(QVector<int>, positions);
    QFETCH(double, height);
    QFETCH(int, feetOnFloor);
    const BodyPose pose = solve(RobotModel::defaults(), toPositions(positions));
    QVERIFY2(std::abs(pose.bodyHeight - height) < kTolerance, QByteArray::number(pose.bodyHeight));
    int onFloor = 0;
    for (const LegPoints& leg : pose.legs) {
        for (const Point3& p : {leg.mount, leg.coxaEnd, leg.femurEnd, leg.foot})
            QVERIFY2(p.z + pose.bodyHeight > -1e-9, "a point below the floor");
        if (std::abs(leg.foot.z + pose.bodyHeight) < kTolerance) ++onFloor;
    }
    QCOMPARE(onFloor, feetOnFloor);
}

void TestKinematics::mirroredPoseIsDrawnMirrored_data() {
    QTest::addColumn<QVector<int>>("positions");
    QTest::newRow("standing") << centre();
    QTest::newRow("one hip") << with({{1, 1900}});
    QTest::newRow("one thigh up") << with({{5, 2200}});
    QTest::newRow("front shanks") << with({{9, 800}, {12, 2100}});
    QTest::newRow("extremes") << with({{1, 500}, {2, 2500}, {3, 500}, {16, 2500}, {17, 500}, {18, 2500}});
    // Random poses, reproducible through the seed.
    QRandomGenerator random(20240611);
    for (int i = 0; i < 20; ++i) {
        QVector<int> pose(kServoCount);
        for (int& p : pose) p = random.bounded(500, 2501);
        QTest::newRow(qPrintable(QStringLiteral("random %1").arg(i))) << pose;
    }
}

void TestKinematics::mirroredPoseIsDrawnMirrored() {
    QFETCH(QVector<int>, positions);
    QVector<int> mirrored;
    QVERIFY(posemirror::mirrorPositions(positions, &mirrored));
    const RobotModel model = RobotModel::defaults();
    const BodyPose a = solve(model, toPositions(positions));
    const BodyPose b = solve(model, toPositions(mirrored));
    QVERIFY(std::abs(a.bodyHeight - b.bodyHeight) < kTolerance);
    for (int leg = 0; leg < kLegCount; ++leg) {
        // The editor's mirror pairs the servos; the leg across the long axis is the partner's leg.
        const int across = legOfServo(posemirror::partner(servoId(leg, Coxa)));
        const LegPoints& p = a.legs[size_t(leg)];
        const LegPoints& q = b.legs[size_t(across)];
        const auto flipped = [](Point3 v) { return Point3{v.x, -v.y, v.z}; };
        QVERIFY(near(q.mount, flipped(p.mount)));
        QVERIFY(near(q.coxaEnd, flipped(p.coxaEnd)));
        QVERIFY(near(q.femurEnd, flipped(p.femurEnd)));
        QVERIFY2(near(q.foot, flipped(p.foot)), qPrintable(QStringLiteral("leg %1").arg(leg)));
    }
}

void TestKinematics::flippedDirectionWithReflectedPositionDrawsTheSame() {
    QRandomGenerator random(7);
    for (int id = 1; id <= kServoCount; ++id) {
        RobotModel flipped = RobotModel::defaults();
        flipped.servos[size_t(id - 1)].direction *= -1;
        QVector<int> pose(kServoCount);
        for (int& p : pose) p = random.bounded(500, 2501);
        QVector<int> reflected = pose;
        reflected[id - 1] = 3000 - pose[id - 1];
        const BodyPose a = solve(RobotModel::defaults(), toPositions(pose));
        const BodyPose b = solve(flipped, toPositions(reflected));
        const int leg = legOfServo(id);
        QVERIFY2(near(a.legs[size_t(leg)].foot, b.legs[size_t(leg)].foot), qPrintable(QString::number(id)));
        // And the flip is not ignored: the unreflected position moves that foot (unless at zero).
        if (pose[id - 1] != 1500 && jointOfServo(id) != Coxa) {
            const BodyPose c = solve(flipped, toPositions(pose));
            QVERIFY(!near(a.legs[size_t(leg)].foot, c.legs[size_t(leg)].foot));
        }
    }
}

// Three rows: servo 1 at 1000 (held for 1000 ms), then to 2000 over 500, then a jump (duration 0)
// to 500, then to 1500 over 1000. Total 2500.
void TestKinematics::timeline_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("servo1");
    QTest::newRow("before start") << qint64(-10) << 0 << 1000.0;
    QTest::newRow("start holds the first pose") << qint64(0) << 0 << 1000.0;
    QTest::newRow("within the first duration") << qint64(999) << 0 << 1000.0;
    QTest::newRow("second row starts") << qint64(1000) << 1 << 1000.0;
    QTest::newRow("second row halfway") << qint64(1250) << 1 << 1500.0;
    QTest::newRow("second row nearly done") << qint64(1499) << 1 << 1998.0;
    // Row 2 takes no time: at its start it is passed, and row 3 moves from its pose.
    QTest::newRow("zero duration passed at once") << qint64(1500) << 3 << 500.0;
    QTest::newRow("last row halfway") << qint64(2000) << 3 << 1000.0;
    QTest::newRow("end") << qint64(2500) << 3 << 1500.0;
    QTest::newRow("beyond the end") << qint64(99999) << 3 << 1500.0;
}

void TestKinematics::timeline() {
    QFETCH(qint64, ms);
    QFETCH(int, row);
    QFETCH(double, servo1);
    const Timeline line({action(1000, 1000), action(500, 2000), action(0, 500), action(1000, 1500)});
    QCOMPARE(line.total(), qint64(2500));
    QCOMPARE(line.rowStart(1), qint64(1000));
    QCOMPARE(line.rowStart(3), qint64(1500));
    QCOMPARE(line.rowAt(ms), row);
    const Positions pose = line.poseAt(ms);
    QVERIFY2(std::abs(pose[0] - servo1) < 1e-9, QByteArray::number(pose[0]));
    for (int i = 1; i < kServoCount; ++i) QCOMPARE(pose[size_t(i)], 1500.0);
}

void TestKinematics::timelineOfAnEmptyList() {
    const Timeline empty;
    QCOMPARE(empty.total(), qint64(0));
    QCOMPARE(empty.rowAt(0), -1);
    QCOMPARE(empty.poseAt(0), centrePositions());
    // A list of only zero durations is over at 0 and shows its last pose.
    const Timeline instant({action(0, 600), action(0, 700)});
    QCOMPARE(instant.total(), qint64(0));
    QCOMPARE(instant.rowAt(0), 1);
    QCOMPARE(instant.poseAt(0)[0], 700.0);
    // Durations beyond 32 bits in sum.
    QVector<ActionInfo> long_(3, action(3000000, 1500));
    long_.append(QVector<ActionInfo>(1000, action(3000000, 1500)));
    QCOMPARE(Timeline(long_).total(), qint64(1003) * 3000000);
}

void TestKinematics::timelinePlaysCurvesAsSent_data() {
    QTest::addColumn<Curve>("curve");
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("step");
    QTest::newRow("ease-in-out, even pieces") << Curve::named(Curve::Kind::EaseInOut) << 1000 << 50;
    QTest::newRow("ease-in, pieces a millisecond apart") << Curve::named(Curve::Kind::EaseIn) << 1010 << 300;
    // Overshooting control points: the pieces are clamped to 500..2500, and so is the play.
    QTest::newRow("overshoot, smallest step") << Curve::bezier(0.3, -0.8, 0.7, 1.9) << 777 << 20;
    QTest::newRow("one piece: the step longer than the row")
        << Curve::named(Curve::Kind::EaseOut) << 40 << 500;
}

void TestKinematics::timelinePlaysCurvesAsSent() {
    QFETCH(Curve, curve);
    QFETCH(int, duration);
    QFETCH(int, step);
    QVector<ActionInfo> list{action(500, 1000), action(duration, 2400), action(300, 1200),
                             action(duration, 600)};
    for (int row = 0; row < list.size(); ++row) {
        list[row].servoPos[1] = 2500 - 400 * row;
        list[row].curve = row == 2 ? Curve() : curve;  // the first row's curve has no pose to start from
    }
    // The robot moves each message in a straight line: the list as sent, played linearly, is the
    // reference the preview must equal at every millisecond.
    const Timeline played(list, step);
    const Timeline sent(pieces::expand(list, step).pieces);
    QCOMPARE(played.total(), sent.total());
    for (qint64 ms = 0; ms <= played.total(); ++ms) {
        const Positions a = played.poseAt(ms);
        const Positions b = sent.poseAt(ms);
        for (int i = 0; i < 2; ++i)
            QVERIFY2(
                std::abs(a[size_t(i)] - b[size_t(i)]) < 1e-9,
                qPrintable(
                    QStringLiteral("%1 ms, servo %2: %3, sent %4").arg(ms).arg(i + 1).arg(a[i]).arg(b[i])));
    }
}

QTEST_GUILESS_MAIN(TestKinematics)
#include "test_kinematics.moc"
