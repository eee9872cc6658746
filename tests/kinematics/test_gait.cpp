// Generated gaits: every pose passes the preview's checks, the list starts and ends standing, the
// stance feet carry the body the stride in the direction, the durations add up, and parameters that
// would need an impossible pose are refused with what they need.
#include <QtTest>
#include <cmath>

#include "kinematics/gait.h"
#include "kinematics/posecheck.h"

using namespace kinematics;

// Tests the gait generator from two sides: the finished row lists and refusals of generateGait,
// and the foot paths of gaitFeet sampled at fractions of one cycle. A shared set of parameters
// gives each test a valid walk, and one table of gait kinds and directions feeds both data-driven
// tests. The refusal test starts from a walk that the table proves acceptable and spoils one value
// of it. Each test builds its own model and parameters, so none depends on another having run. The
// metatype declaration lets a GaitKind travel through Qt Test's data columns.
Q_DECLARE_METATYPE(GaitKind)

namespace {

// Lift and height are not set here, so they keep the defaults of GaitParameters unless a test
// changes them afterwards.
GaitParameters parameters(GaitKind kind, double stride, double direction, double turn = 0) {
    GaitParameters p;
    p.kind = kind;
    p.stride = stride;
    p.direction = direction;
    p.turn = turn;
    p.cycles = 3;
    p.period = 1500;
    p.phasePoses = 4;
    return p;
}

void addKinds() {
    QTest::addColumn<GaitKind>("kind");
    QTest::addColumn<double>("stride");
    QTest::addColumn<double>("direction");
    QTest::addColumn<double>("turn");
    const std::pair<GaitKind, const char*> kinds[] = {
        {GaitKind::Tripod, "tripod"}, {GaitKind::Ripple, "ripple"}, {GaitKind::Wave, "wave"}};
    for (const auto& [kind, name] : kinds) {
        QTest::addRow("%s forward", name) << kind << 40.0 << 0.0 << 0.0;
        QTest::addRow("%s to the left", name) << kind << 30.0 << 90.0 << 0.0;
        // Directions are degrees from straight ahead, positive to the left. At -135 both cosine
        // and sine are about -0.71, so a stride of 30 goes about 21 back and 21 to the right.
        QTest::addRow("%s backward right", name) << kind << 30.0 << -135.0 << 0.0;
        QTest::addRow("%s turning", name) << kind << 20.0 << 0.0 << 15.0;
        // With neither stride nor turn the legs must still step, so row counts, durations and
        // touch-downs are checked as for a real walk.
        QTest::addRow("%s on the spot", name) << kind << 0.0 << 0.0 << 0.0;
    }
}

}  // namespace

// Qt Test finds the slots by name and runs a slot's _data partner first, so the two names must
// stay in step.
class TestGait : public QObject {
    Q_OBJECT

private slots:
    void everyPosePassesTheChecks_data() { addKinds(); }
    void everyPosePassesTheChecks();
    void stanceFeetMoveByTheStride_data() { addKinds(); }
    void stanceFeetMoveByTheStride();
    void rippleAndWaveKeepAMargin();
    void refusals_data();
    void refusals();
};

void TestGait::everyPosePassesTheChecks() {
    QFETCH(GaitKind, kind);
    QFETCH(double, stride);
    QFETCH(double, direction);
    QFETCH(double, turn);
    const RobotModel model = RobotModel::defaults();
    const GaitParameters p = parameters(kind, stride, direction, turn);
    const GaitResult gait = generateGait(model, p);
    QVERIFY2(gait.ok(),
             qPrintable(QStringLiteral("refused %1 at row %2").arg(int(gait.refusal)).arg(gait.row)));
    const int rowsPerCycle = stepPhases(kind) * p.phasePoses;
    // The extra row is the standing pose that opens the list; the cycles follow it.
    QCOMPARE(gait.actions.size(), rowsPerCycle * p.cycles + 1);
    QCOMPARE(gait.actions.first().servoPos, QVector<int>(kServoCount, 1500));
    QCOMPARE(gait.actions.last().servoPos, QVector<int>(kServoCount, 1500));
    QVERIFY(checkList(model, gait.actions).isEmpty());
    long long walked = 0;
    // Row 0 is left out because its duration comes before the walk. The remaining rows must add up
    // to exactly 3 * 1500 = 4500, so rounding within a cycle may not lose or gain a millisecond.
    for (int row = 1; row < gait.actions.size(); ++row) {
        walked += gait.actions[row].duration;
        QVERIFY(gait.actions[row].duration > 0);
        for (int v : gait.actions[row].servoPos) QVERIFY(v >= 500 && v <= 2500);
    }
    QCOMPARE(walked, (long long)p.cycles * p.period);
}

void TestGait::stanceFeetMoveByTheStride() {
    QFETCH(GaitKind, kind);
    QFETCH(double, stride);
    QFETCH(double, direction);
    QFETCH(double, turn);
    if (turn != 0) QSKIP("a turning stance moves each foot along an arc of its own");
    const RobotModel model = RobotModel::defaults();
    const GaitParameters p = parameters(kind, stride, direction);
    const std::array<Point3, kLegCount> rest = standingFeet(model);
    // Sample the cycle finely: each leg's stance is the stretch in which its foot stays down.
    constexpr int kSteps = 600;
    // The extra sample holds the end of the cycle, so a touch-down falling there is still seen, at
    // i = 600.
    std::array<std::array<bool, kLegCount>, kSteps + 1> down{};
    std::array<std::array<Point3, kLegCount>, kSteps + 1> feet{};
    for (int i = 0; i <= kSteps; ++i)
        feet[size_t(i)] = gaitFeet(p, rest, double(i) / kSteps, &down[size_t(i)]);
    for (int leg = 0; leg < kLegCount; ++leg) {
        // From touch-down (the first sample down after one up) to lift-off, over two cycles.
        int touch = -1;
        for (int i = 1; i <= kSteps && touch < 0; ++i)
            if (down[size_t(i)][size_t(leg)] && !down[size_t(i - 1)][size_t(leg)]) touch = i;
        QVERIFY(touch >= 0);
        std::array<Point3, kLegCount> at = gaitFeet(p, rest, double(touch) / kSteps);
        const Point3 first = at[size_t(leg)];
        // The stance may run over the end of the cycle, so the index wraps: from a touch-down at
        // 450 it can pass 599 and go on at 0. The loop ends because the sample just before the
        // touch-down is known to be up.
        int lift = touch;
        while (down[size_t((lift + 1) % kSteps)][size_t(leg)]) lift = (lift + 1) % kSteps;
        const Point3 last = gaitFeet(p, rest, double(lift) / kSteps)[size_t(leg)];
        // Relative to the body the foot runs back: the body advances by the stride.
        const double ex = -stride * std::cos(qDegreesToRadians(direction));
        const double ey = -stride * std::sin(qDegreesToRadians(direction));
        // For a stride of 40 this allows 40 / 600 * 8, about 0.53. The small constant keeps the
        // strict comparison passable when the stride is 0.
        const double tolerance = stride / kSteps * 8 + 1e-9;  // the samples' spacing near the ends
        QVERIFY2(
            std::abs(last.x - first.x - ex) < tolerance && std::abs(last.y - first.y - ey) < tolerance,
            qPrintable(
                QStringLiteral("leg %1 moved %2, %3").arg(leg).arg(last.x - first.x).arg(last.y - first.y)));
        QCOMPARE(last.z, first.z);
    }
}

void TestGait::rippleAndWaveKeepAMargin() {
    // With fewer legs lifted at once, the body's centre must stay well inside the standing feet,
    // not merely on the edge as the preview's check allows.
    const RobotModel model = RobotModel::defaults();
    for (GaitKind kind : {GaitKind::Ripple, GaitKind::Wave}) {
        const GaitParameters p = parameters(kind, 40, 0);
        const std::array<Point3, kLegCount> rest = standingFeet(model);
        for (int i = 0; i < 240; ++i) {
            std::array<bool, kLegCount> down{};
            const std::array<Point3, kLegCount> feet = gaitFeet(p, rest, i / 240.0, &down);
            QVector<Point3> support;
            for (int leg = 0; leg < kLegCount; ++leg)
                if (down[size_t(leg)]) support.append(feet[size_t(leg)]);
            // Of six legs, a wave may have one in the air at a time and a ripple two.
            QVERIFY(support.size() >= (kind == GaitKind::Wave ? 5 : 4));
            // Feet are given relative to the body, so its centre is the point 0, 0.
            QVERIFY(insideHull(support, 0, 0, -kGaitMargin));
        }
    }
}

void TestGait::refusals_data() {
    QTest::addColumn<GaitKind>("kind");
    QTest::addColumn<QString>("change");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("refusal");
    // Names the offending parameter for BadParameter, and stays empty when a pose is what fails.
    QTest::addColumn<QString>("parameter");
    const int bad = int(GaitRefusal::BadParameter);
    QTest::newRow("no cycles") << GaitKind::Tripod << "cycles" << 0.0 << bad << "cycles";
    QTest::newRow("no poses per phase") << GaitKind::Wave << "phase-poses" << 0.0 << bad << "phase-poses";
    // The 10 ms would have to be shared among stepPhases * 4 rows, each of which needs a duration
    // above 0.
    QTest::newRow("period shorter than its rows") << GaitKind::Wave << "period" << 10.0 << bad << "period";
    QTest::newRow("negative stride") << GaitKind::Tripod << "stride" << -5.0 << bad << "stride";
    QTest::newRow("stride beyond the legs")
        << GaitKind::Tripod << "stride" << 200.0 << int(GaitRefusal::LegFlagged) << "";
    QTest::newRow("lift beyond the legs")
        << GaitKind::Tripod << "lift" << 150.0 << int(GaitRefusal::LegFlagged) << "";
    QTest::newRow("body higher than the legs")
        << GaitKind::Ripple << "height" << 200.0 << int(GaitRefusal::LegFlagged) << "";
    // Long strides carry a front foot back into the middle leg's way.
    QTest::newRow("legs knock together")
        << GaitKind::Wave << "stride" << 110.0 << int(GaitRefusal::Collides) << "";
    QTest::newRow("lift beyond the thigh's travel")
        << GaitKind::Tripod << "lift" << 80.0 << int(GaitRefusal::LegFlagged) << "";
}

void TestGait::refusals() {
    QFETCH(GaitKind, kind);
    QFETCH(QString, change);
    QFETCH(double, value);
    QFETCH(int, refusal);
    QFETCH(QString, parameter);
    // A forward stride of 40 is accepted for each kind in addKinds, so a refusal here comes from
    // the one value changed below. A change name matching no branch would leave the walk valid and
    // fail the comparison.
    GaitParameters p = parameters(kind, 40, 0);
    if (change == "cycles") p.cycles = int(value);
    if (change == "phase-poses") p.phasePoses = int(value);
    if (change == "period") p.period = int(value);
    if (change == "stride") p.stride = value;
    if (change == "lift") p.lift = value;
    if (change == "height") p.height = value;
    const GaitResult gait = generateGait(RobotModel::defaults(), p);
    QCOMPARE(int(gait.refusal), refusal);
    QCOMPARE(gait.parameter, parameter);
    // A refusal must not hand back a partly built list.
    QVERIFY(gait.actions.isEmpty());
    if (gait.refusal == GaitRefusal::LegFlagged) {
        QVERIFY(!gait.leg.ok());
        QVERIFY(gait.row >= 0);
    }
}

QTEST_APPLESS_MAIN(TestGait)
#include "test_gait.moc"
