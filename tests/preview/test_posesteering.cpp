// The game controller posing the body: each stick and trigger gives its values at the ends and
// none near the centre, the shoulders turn the yaw by their rate within its range, and the raw
// reading is scaled from the controller's ranges.
#include <QtTest>

#include "preview/posesteering.h"

using posesteering::Controller;
// Test table cells travel as QVariant, so both structs must be registered before addColumn and
// QFETCH can carry them.
Q_DECLARE_METATYPE(posesteering::Controller)
Q_DECLARE_METATYPE(kinematics::BodyShift)

namespace {

// Limits in the order x, y, z, roll, pitch, yaw. All six differ, so an axis scaled by another
// axis's limit fails its row.
const std::array<double, 6> kRange{60, 50, 40, 30, 20, 45};

// The member pointer lets a table row name the one axis it moves; the others keep their defaults.
Controller with(double Controller::*axis, double value) {
    Controller c;
    c.*axis = value;
    return c;
}

}  // namespace

class TestPoseSteering : public QObject {
    Q_OBJECT

private slots:
    void sticksAndTriggers_data() {
        QTest::addColumn<Controller>("controller");
        QTest::addColumn<kinematics::BodyShift>("body");
        using B = kinematics::BodyShift;
        QTest::newRow("centred") << Controller{} << B{};
        QTest::newRow("left stick up: forward") << with(&Controller::leftY, -1) << B{60, 0, 0, 0, 0, 0};
        QTest::newRow("left stick left: to the left") << with(&Controller::leftX, -1) << B{0, 50, 0, 0, 0, 0};
        // Half the range comes at 0.56, not 0.5, as travel counts from the edge of the dead zone.
        // For a linear response that edge is 0.12: (0.56 - 0.12) / (1 - 0.12) = 0.5, and 0.5 * 50
        // = 25.
        QTest::newRow("left stick half right") << with(&Controller::leftX, 0.56) << B{0, -25, 0, 0, 0, 0};
        QTest::newRow("within the dead zone") << with(&Controller::leftX, 0.1) << B{};
        QTest::newRow("right trigger raises") << with(&Controller::rightTrigger, 1) << B{0, 0, 40, 0, 0, 0};
        QTest::newRow("left trigger lowers") << with(&Controller::leftTrigger, 1) << B{0, 0, -40, 0, 0, 0};
        QTest::newRow("right stick right rolls") << with(&Controller::rightX, 1) << B{0, 0, 0, 30, 0, 0};
        QTest::newRow("right stick up pitches") << with(&Controller::rightY, -1) << B{0, 0, 0, 0, 20, 0};
    }
    void sticksAndTriggers() {
        QFETCH(Controller, controller);
        QFETCH(kinematics::BodyShift, body);
        // The sticks hold the values where they are, whatever the body was: only yaw carries on.
        const kinematics::BodyShift got = posesteering::steer(controller, {5, 5, 5, 5, 5, 7}, kRange, 0);
        // QCOMPARE's tolerance for doubles is relative, so an expected 0 must be met exactly.
        QCOMPARE(got.x, body.x);
        QCOMPARE(got.y, body.y);
        QCOMPARE(got.z, body.z);
        QCOMPARE(got.roll, body.roll);
        QCOMPARE(got.pitch, body.pitch);
        // No shoulder is held and no time passes, so the starting yaw comes back; the yaw in the
        // body column is not compared.
        QCOMPARE(got.yaw, 7.0);
    }

    void shouldersTurn_data() {
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("right");
        QTest::addColumn<double>("yawFrom");
        QTest::addColumn<double>("yaw");
        // 15 over a time step of 0.5 means a rate of 30 per unit of time.
        QTest::newRow("left turns left") << true << false << 0.0 << 15.0;
        QTest::newRow("right turns right") << false << true << 0.0 << -15.0;
        QTest::newRow("both hold still") << true << true << 10.0 << 10.0;
        // 40 + 15 would be 55, so the result is held at the yaw limit of 45.
        QTest::newRow("stops at the range") << true << false << 40.0 << 45.0;
    }
    void shouldersTurn() {
        QFETCH(bool, left);
        QFETCH(bool, right);
        QFETCH(double, yawFrom);
        QFETCH(double, yaw);
        Controller c;
        c.leftShoulder = left;
        c.rightShoulder = right;
        QCOMPARE(posesteering::turning(c), left != right);
        QCOMPARE(posesteering::steer(c, {0, 0, 0, 0, 0, yawFrom}, kRange, 0.5).yaw, yaw);
    }

    void rawReading() {
        const Controller c = posesteering::fromRaw({-32768, 32767, 0, -16384, 32767, 0}, true, false);
        QCOMPARE(c.leftX, -1.0);
        QCOMPARE(c.leftY, 1.0);
        QCOMPARE(c.rightX, 0.0);
        // -16384 gives -0.5 when divided by 32768 but about -0.500015 by 32767; the tolerance
        // accepts either.
        QVERIFY(qAbs(c.rightY + 0.5) < 1e-4);
        QCOMPARE(c.leftTrigger, 1.0);
        QCOMPARE(c.rightTrigger, 0.0);
        QVERIFY(c.leftShoulder && !c.rightShoulder);
    }
};

QTEST_GUILESS_MAIN(TestPoseSteering)
#include "test_posesteering.moc"
