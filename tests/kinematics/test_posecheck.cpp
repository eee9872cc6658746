// What a pose would do on the floor: the legs that bear weight, tipping over when the centre falls
// outside them, neighbouring legs that come too close, and the same over a list by row.
#include <QtTest>
#include <cmath>

#include "kinematics/listchecker.h"
#include "kinematics/posecheck.h"
#include "model/posemirror.h"

using namespace kinematics;

namespace {

using Changes = QVector<QPair<int, int>>;  // servo id, position

QVector<int> pose(const Changes& changes) {
    QVector<int> positions(kServoCount, 1500);
    for (const auto& c : changes) positions[c.first - 1] = c.second;
    return positions;
}

// The thigh of `leg` lifted by 45 degrees: right legs (0 to 2) lift with a larger position, the
// mirrored left legs with a smaller one.
QPair<int, int> lift(int leg) { return {servoId(leg, Femur), leg < 3 ? 2000 : 1000}; }

PoseCheck check(const QVector<int>& positions, const RobotModel& model = RobotModel::defaults()) {
    return checkPose(model, solve(model, toPositions(positions)));
}

QString legs(const PoseCheck& c) {
    QString out;
    for (int leg = 0; leg < kLegCount; ++leg)
        out += c.bearing[size_t(leg)] ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

QString pairs(const QVector<Collision>& collisions) {
    QStringList out;
    for (const Collision& c : collisions) out << QStringLiteral("%1-%2").arg(c.legA).arg(c.legB);
    return out.join(QLatin1Char(' '));
}

ActionInfo row(const QVector<int>& positions) {
    ActionInfo a;
    a.duration = 500;
    a.servoPos = positions;
    return a;
}

}  // namespace

class TestPoseCheck : public QObject {
    Q_OBJECT

private slots:
    void segmentDistance_data();
    void segmentDistance();
    void insideHull_data();
    void insideHull();
    void standingAndTipping_data();
    void standingAndTipping();
    void collisions_data();
    void collisions();
    void mirroredPoseCollidesMirrored();
    void listGivesTheBadRows();
    void checkerRemembersEachPose();
};

void TestPoseCheck::segmentDistance_data() {
    QTest::addColumn<QVector<double>>("ends");  // a, b, c, d: 12 coordinates
    QTest::addColumn<double>("distance");
    QTest::newRow("crossing") << QVector<double>{-1, 0, 0, 1, 0, 0, 0, -1, 0, 0, 1, 0} << 0.0;
    QTest::newRow("skew, one above the other")
        << QVector<double>{-5, 0, 0, 5, 0, 0, 0, -5, 3, 0, 5, 3} << 3.0;
    QTest::newRow("parallel, side by side") << QVector<double>{0, 0, 0, 10, 0, 0, 2, 4, 0, 8, 4, 0} << 4.0;
    QTest::newRow("parallel, end to end on a line")
        << QVector<double>{0, 0, 0, 10, 0, 0, 13, 0, 0, 20, 0, 0} << 3.0;
    QTest::newRow("lines cross beyond the ends")
        << QVector<double>{0, 0, 0, 1, 0, 0, 4, -1, 0, 4, 1, 0} << 3.0;
    QTest::newRow("end near the middle of the other")
        << QVector<double>{0, 0, 0, 0, 0, 10, -5, 2, 5, 5, 2, 5} << 2.0;
    QTest::newRow("a point and a segment") << QVector<double>{3, 4, 0, 3, 4, 0, 0, 0, 0, 0, 10, 0} << 3.0;
    QTest::newRow("two points") << QVector<double>{0, 0, 0, 0, 0, 0, 3, 4, 0, 3, 4, 0} << 5.0;
}

void TestPoseCheck::segmentDistance() {
    QFETCH(QVector<double>, ends);
    QFETCH(double, distance);
    const auto p = [&](int i) { return Point3{ends[3 * i], ends[3 * i + 1], ends[3 * i + 2]}; };
    QVERIFY(std::abs(kinematics::segmentDistance(p(0), p(1), p(2), p(3)) - distance) < 1e-9);
    // Either order of the segments, and of their ends, gives the same.
    QVERIFY(std::abs(kinematics::segmentDistance(p(3), p(2), p(1), p(0)) - distance) < 1e-9);
}

void TestPoseCheck::insideHull_data() {
    QTest::addColumn<QVector<double>>("xy");  // the points' x and y in pairs
    QTest::addColumn<double>("px");
    QTest::addColumn<double>("py");
    QTest::addColumn<bool>("inside");
    const QVector<double> square{-10, -10, 10, -10, 10, 10, -10, 10};
    QTest::newRow("square, centre") << square << 0.0 << 0.0 << true;
    QTest::newRow("square, outside") << square << 11.0 << 0.0 << false;
    QTest::newRow("square, on the edge") << square << 10.0 << 3.0 << true;
    QTest::newRow("square, just beyond the tolerance") << square << 10.6 << 3.0 << false;
    QTest::newRow("square, at a corner") << square << 10.0 << 10.0 << true;
    QTest::newRow("points in any order, one inside the others")
        << QVector<double>{10, 10, 0, 0, -10, 10, 1, 2, 10, -10, -10, -10} << 0.0 << -9.0 << true;
    QTest::newRow("triangle, beside it") << QVector<double>{0, 0, 10, 0, 0, 10} << 6.0 << 6.0 << false;
    QTest::newRow("two points, on the segment") << QVector<double>{-10, 0, 10, 0} << 0.0 << 0.0 << false;
    QTest::newRow("three points on a line") << QVector<double>{-10, 0, 0, 0, 10, 0} << 0.0 << 0.0 << false;
    QTest::newRow("one point, on it") << QVector<double>{0, 0} << 0.0 << 0.0 << false;
    QTest::newRow("no point") << QVector<double>{} << 0.0 << 0.0 << false;
}

void TestPoseCheck::insideHull() {
    QFETCH(QVector<double>, xy);
    QFETCH(double, px);
    QFETCH(double, py);
    QFETCH(bool, inside);
    QVector<Point3> points;
    for (int i = 0; i + 1 < xy.size(); i += 2) points.append({xy[i], xy[i + 1], 0});
    QCOMPARE(kinematics::insideHull(points, px, py, kBalanceTolerance), inside);
}

void TestPoseCheck::standingAndTipping_data() {
    QTest::addColumn<QVector<int>>("positions");
    QTest::addColumn<QString>("bearing");  // legs 0 to 5
    QTest::addColumn<bool>("tips");
    QTest::newRow("standing") << pose({}) << "111111" << false;
    QTest::newRow("tripod 1, 3, 5 down") << pose({lift(0), lift(2), lift(4)}) << "010101" << false;
    QTest::newRow("tripod 0, 2, 4 down") << pose({lift(1), lift(3), lift(5)}) << "101010" << false;
    QTest::newRow("one leg up") << pose({lift(2)}) << "110111" << false;
    QTest::newRow("the right side up") << pose({lift(0), lift(1), lift(2)}) << "000111" << true;
    QTest::newRow("front and middle up: on the rear legs")
        << pose({lift(1), lift(2), lift(3), lift(4)}) << "100001" << true;
    QTest::newRow("five up") << pose({lift(0), lift(1), lift(2), lift(3), lift(4)}) << "000001" << true;
    // Every shank swung out the same: every foot rises alike and all still bear weight.
    QTest::newRow("all shanks out")
        << pose({{3, 1800}, {6, 1800}, {9, 1800}, {12, 1200}, {15, 1200}, {18, 1200}}) << "111111" << false;
    // One shank swung out raises that foot off the floor.
    QTest::newRow("one shank out") << pose({{9, 1800}}) << "110111" << false;
    // One thigh pressed down lowers its foot below the others: the robot stands on it alone.
    QTest::newRow("one thigh pressed down") << pose({{5, 1300}}) << "010000" << true;
}

void TestPoseCheck::standingAndTipping() {
    QFETCH(QVector<int>, positions);
    QFETCH(QString, bearing);
    QFETCH(bool, tips);
    const PoseCheck c = check(positions);
    QCOMPARE(legs(c), bearing);
    QCOMPARE(c.tips, tips);
    QCOMPARE(c.ok(), !tips);
    for (int leg = 0; leg < kLegCount; ++leg)
        if (c.bearing[size_t(leg)]) QCOMPARE(c.contact[size_t(leg)].z, 0.0);
}

void TestPoseCheck::collisions_data() {
    QTest::addColumn<QVector<int>>("positions");
    QTest::addColumn<double>("margin");
    QTest::addColumn<QString>("pairs");
    QTest::addColumn<int>("segmentA");  // of the first collision; -1: not checked
    QTest::addColumn<int>("segmentB");
    QTest::newRow("standing") << pose({}) << 10.0 << "" << -1 << -1;
    // Middle right leg turned 90 degrees forward: its thigh's end reaches the front right hip.
    QTest::newRow("middle leg turned into the front one") << pose({{4, 2500}}) << 10.0 << "1-2" << 1 << 0;
    QTest::newRow("turned halfway: parallel, 64 mm apart") << pose({{4, 2000}}) << 10.0 << "" << -1 << -1;
    // (the thigh runs beside the other's hip and thigh alike: which pair is closest is not checked)
    QTest::newRow("the same with a 70 mm margin") << pose({{4, 2000}}) << 70.0 << "1-2" << -1 << -1;
    QTest::newRow("rear right turned back into the rear left")
        << pose({{1, 500}, {16, 2500}}) << 10.0 << "5-0" << 1 << 1;
    QTest::newRow("two pairs") << pose({{4, 2500}, {13, 500}}) << 10.0 << "1-2 3-4" << 1 << 0;
}

void TestPoseCheck::collisions() {
    QFETCH(QVector<int>, positions);
    QFETCH(double, margin);
    QFETCH(QString, pairs);
    QFETCH(int, segmentA);
    QFETCH(int, segmentB);
    RobotModel model = RobotModel::defaults();
    model.collisionMargin = margin;
    const PoseCheck c = check(positions, model);
    QCOMPARE(::pairs(c.collisions), pairs);
    if (c.collisions.isEmpty()) return;
    QVERIFY(!c.ok());
    const Collision& first = c.collisions.first();
    QVERIFY(first.distance < margin);
    QVERIFY(c.collides(first.legA, first.segmentA));
    QVERIFY(c.collides(first.legB, first.segmentB));
    if (segmentA < 0) return;
    QCOMPARE(first.segmentA, segmentA);
    QCOMPARE(first.segmentB, segmentB);
}

void TestPoseCheck::mirroredPoseCollidesMirrored() {
    const QVector<int> right = pose({{4, 2500}, lift(0)});
    QVector<int> mirrored;
    QVERIFY(posemirror::mirrorPositions(right, &mirrored));
    const PoseCheck a = check(right);
    const PoseCheck b = check(mirrored);
    QCOMPARE(pairs(a.collisions), QStringLiteral("1-2"));
    QCOMPARE(pairs(b.collisions), QStringLiteral("3-4"));
    QCOMPARE(b.collisions.first().segmentA, a.collisions.first().segmentB);
    QCOMPARE(b.collisions.first().segmentB, a.collisions.first().segmentA);
    QCOMPARE(legs(b), QStringLiteral("111110"));
    QCOMPARE(legs(a), QStringLiteral("011111"));
}

void TestPoseCheck::listGivesTheBadRows() {
    const QVector<ActionInfo> list{row(pose({})), row(pose({lift(0), lift(1), lift(2)})), row(pose({})),
                                   row(pose({{4, 2500}})), row(pose({{4, 2500}, lift(3), lift(4), lift(5)}))};
    const QVector<RowProblem> problems = checkList(RobotModel::defaults(), list);
    QCOMPARE(problems.size(), 3);
    QCOMPARE(problems[0].row, 1);
    QVERIFY(problems[0].tips);
    QVERIFY(problems[0].collisions.isEmpty());
    QCOMPARE(problems[1].row, 3);
    QVERIFY(!problems[1].tips);
    QCOMPARE(pairs(problems[1].collisions), QStringLiteral("1-2"));
    QCOMPARE(problems[2].row, 4);
    QVERIFY(problems[2].tips);
    QCOMPARE(pairs(problems[2].collisions), QStringLiteral("1-2"));
    QVERIFY(checkList(RobotModel::defaults(), {}).isEmpty());
}

// The editor's list is checked again after every edit: the checker gives what checkList gives,
// and solves only the poses it has not seen under the current model.
void TestPoseCheck::checkerRemembersEachPose() {
    QVector<ActionInfo> list{row(pose({})), row(pose({lift(0), lift(1), lift(2)})), row(pose({})),
                             row(pose({{4, 2500}})), row(pose({{4, 2500}, lift(3), lift(4), lift(5)}))};
    const auto same = [](const QVector<RowProblem>& a, const QVector<RowProblem>& b) {
        if (a.size() != b.size()) return false;
        for (int i = 0; i < a.size(); ++i)
            if (a[i].row != b[i].row || a[i].tips != b[i].tips ||
                pairs(a[i].collisions) != pairs(b[i].collisions))
                return false;
        return true;
    };
    ListChecker checker;
    QVERIFY(same(checker.check(list), checkList(RobotModel::defaults(), list)));
    QCOMPARE(checker.posesChecked(), 4LL);  // the standing pose twice, solved once

    // A row inserted at the top shifts every row; only the new pose is solved.
    list.prepend(row(pose({lift(1)})));
    QVERIFY(same(checker.check(list), checkList(RobotModel::defaults(), list)));
    QCOMPARE(checker.posesChecked(), 5LL);
    list.removeAt(2);
    QVERIFY(same(checker.check(list), checkList(RobotModel::defaults(), list)));
    QCOMPARE(checker.posesChecked(), 5LL);

    // Another model forgets the verdicts: longer legs tip where the default ones did not, or the
    // other way round; either way the answer is the new model's.
    RobotModel longLegs = RobotModel::defaults();
    longLegs.tibia *= 1.6;
    checker.setModel(longLegs);
    QVERIFY(same(checker.check(list), checkList(longLegs, list)));
    QCOMPARE(checker.posesChecked(), 9LL);

    // A row the robot could not take (not 18 positions) is still checked, never remembered.
    ActionInfo odd = row(pose({}));
    odd.servoPos.resize(17);
    QVERIFY(same(checker.check({odd}), checkList(longLegs, {odd})));
}

QTEST_APPLESS_MAIN(TestPoseCheck)
#include "test_posecheck.moc"
