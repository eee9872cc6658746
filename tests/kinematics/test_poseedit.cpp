// The pose tools' state and the take's sampling: body values give the body's pose over the feet,
// a foot beyond the leg's reach stops at the nearest point it reaches and stays flagged, feet
// moved under a turned body land where they were put, a pose from elsewhere becomes the start,
// and a take holds the pose of every 50 ms step whatever the rate of the moves.
#include <QtTest>
#include <cmath>

#include "kinematics/poseedit.h"
#include "kinematics/takerecorder.h"

using namespace kinematics;

Q_DECLARE_METATYPE(kinematics::BodyShift)

// A take's moves: the time and servo 1's position.
using Moves = QList<QPair<qint64, int>>;

namespace {

double distance(const Point3& a, const Point3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

QVector<int> servo1(int position) {
    QVector<int> p(kServoCount, 1500);
    p[0] = position;
    return p;
}

}  // namespace

class TestPoseEdit : public QObject {
    Q_OBJECT

private slots:
    void bodyValuesGiveTheBodyPose_data();
    void bodyValuesGiveTheBodyPose();
    void footBeyondReachStopsAtTheLimit();
    void footMovedUnderATurnedBody();
    void poseFromElsewhereIsTheNewStart();
    void takeSamples_data();
    void takeSamples();
};

void TestPoseEdit::bodyValuesGiveTheBodyPose_data() {
    QTest::addColumn<BodyShift>("shift");
    QTest::newRow("standing") << BodyShift{};
    QTest::newRow("x") << BodyShift{20, 0, 0, 0, 0, 0};
    QTest::newRow("y") << BodyShift{0, -15, 0, 0, 0, 0};
    QTest::newRow("z") << BodyShift{0, 0, 25, 0, 0, 0};
    QTest::newRow("roll") << BodyShift{0, 0, 0, 10, 0, 0};
    QTest::newRow("pitch") << BodyShift{0, 0, 0, 0, -8, 0};
    QTest::newRow("yaw") << BodyShift{0, 0, 0, 0, 0, 15};
    QTest::newRow("all") << BodyShift{10, 5, -10, 4, 6, -12};
}

void TestPoseEdit::bodyValuesGiveTheBodyPose() {
    QFETCH(BodyShift, shift);
    const RobotModel model = RobotModel::defaults();
    PoseEdit edit(model);
    edit.setBody(shift);
    QCOMPARE(edit.positions(), wholePositions(poseBody(model, shift).positions));
    for (int leg = 0; leg < kLegCount; ++leg) QVERIFY(!edit.flagged(leg));
    // The feet stay where they stand.
    for (int leg = 0; leg < kLegCount; ++leg)
        QVERIFY(distance(edit.foot(leg), standingFeet(model)[leg]) < 1e-9);
    edit.reset();
    QCOMPARE(edit.positions(), wholePositions(poseBody(model, BodyShift{}).positions));
}

void TestPoseEdit::footBeyondReachStopsAtTheLimit() {
    const RobotModel model = RobotModel::defaults();
    PoseEdit edit(model);
    const QVector<int> before = edit.positions();
    const Point3 standing = edit.foot(2);
    const Point3 far{standing.x + 400, standing.y - 300, standing.z};
    edit.setFoot(2, far);
    QVERIFY(edit.flagged(2));
    QCOMPARE(edit.flag(2), LegFlag::OutOfReach);
    // The foot stopped short of the asked point, where the leg's pose really puts it.
    QVERIFY(distance(edit.foot(2), far) > 100);
    const BodyPose drawn = solve(model, toPositions(edit.positions()));
    QVERIFY(distance(drawn.legs[2].foot, edit.footUnderBody(2)) < 1.0);
    // The other legs are as they were.
    for (int id = 1; id <= kServoCount; ++id)
        if (legOfServo(id) != 2) QCOMPARE(edit.positions()[id - 1], before[id - 1]);
    // Back within reach, the flag goes.
    edit.setFoot(2, standing);
    QVERIFY(!edit.flagged(2));
    QCOMPARE(edit.positions(), before);
}

void TestPoseEdit::footMovedUnderATurnedBody() {
    const RobotModel model = RobotModel::defaults();
    PoseEdit edit(model);
    edit.setBody({8, -4, 10, 5, -6, 20});
    const Point3 now = edit.footUnderBody(4);
    const Point3 asked{now.x + 12, now.y - 6, now.z + 9};
    const Point3 otherBefore = edit.foot(1);
    edit.setFootUnderBody(4, asked);
    QVERIFY(!edit.flagged(4));
    QVERIFY(distance(edit.footUnderBody(4), asked) < 1e-6);
    QVERIFY(distance(solve(model, edit.solution().positions).legs[4].foot, asked) < 0.1);
    QVERIFY(distance(edit.foot(1), otherBefore) < 1e-9);
}

void TestPoseEdit::poseFromElsewhereIsTheNewStart() {
    const RobotModel model = RobotModel::defaults();
    const QVector<int> row = wholePositions(poseBody(model, {12, 0, -8, 0, 5, 0}).positions);
    PoseEdit edit(model);
    edit.rebase(row);
    QCOMPARE(edit.body().pitch, 0.0);
    for (int i = 0; i < kServoCount; ++i)
        QVERIFY2(std::abs(edit.positions()[i] - row[i]) <= 1, qPrintable(QString::number(i)));
    // From there a shift moves the body over the row's feet.
    edit.setBody({0, 0, 5, 0, 0, 0});
    QVERIFY(edit.positions() != row);
}

void TestPoseEdit::takeSamples_data() {
    QTest::addColumn<qint64>("start");
    QTest::addColumn<Moves>("moves");
    QTest::addColumn<qint64>("stop");
    QTest::addColumn<QList<int>>("samples");  // servo 1 at each 50 ms step
    QTest::newRow("nothing moved") << qint64(0) << Moves{} << qint64(120) << QList<int>{1500, 1500, 1500};
    QTest::newRow("between two steps")
        << qint64(0) << Moves{{30, 1600}} << qint64(100) << QList<int>{1500, 1600, 1600};
    QTest::newRow("on a step") << qint64(0) << Moves{{50, 1600}} << qint64(100)
                               << QList<int>{1500, 1600, 1600};
    QTest::newRow("the last of a burst")
        << qint64(0) << Moves{{10, 1510}, {20, 1520}, {40, 1540}} << qint64(50) << QList<int>{1500, 1540};
    QTest::newRow("a gap repeats the held pose") << qint64(1000) << Moves{{1010, 1700}, {1190, 1800}}
                                                 << qint64(1200) << QList<int>{1500, 1700, 1700, 1700, 1800};
    QTest::newRow("stopped before the next step")
        << qint64(0) << Moves{{60, 1600}} << qint64(99) << QList<int>{1500, 1500, 1600};
    QTest::newRow("a move out of order counts now")
        << qint64(0) << Moves{{70, 1600}, {20, 1650}} << qint64(100) << QList<int>{1500, 1500, 1650};
}

void TestPoseEdit::takeSamples() {
    QFETCH(qint64, start);
    QFETCH(Moves, moves);
    QFETCH(qint64, stop);
    QFETCH(QList<int>, samples);
    TakeRecorder recorder;
    recorder.moved(start, servo1(900));  // before the start: not part of any take
    recorder.start(start, servo1(1500));
    QVERIFY(recorder.isRecording());
    for (const auto& move : moves) recorder.moved(move.first, servo1(move.second));
    const QVector<QVector<int>> take = recorder.stop(stop);
    QVERIFY(!recorder.isRecording());
    QList<int> got;
    for (const QVector<int>& sample : take) {
        QCOMPARE(sample.size(), kServoCount);
        got << sample[0];
    }
    QCOMPARE(got, samples);
    QVERIFY(recorder.stop(stop + 500).isEmpty());
}

QTEST_GUILESS_MAIN(TestPoseEdit)
#include "test_poseedit.moc"
