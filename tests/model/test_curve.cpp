// The easing of an action and its split into the linear pieces the robot plays: values against
// CSS's cubic-bezier(), and the pieces adding up, ending on the curve and staying in range.
#include <QtTest>

#include "model/actionpieces.h"
#include "model/curve.h"

// Tests easing in three stages: evaluating a curve at a time, reading and writing it as text, and
// cutting an eased action into linear pieces for sending. Where a test has a partner ending in
// _data, that partner fills a table and Qt Test runs the test once per row, fetching the columns
// by name; Curve is registered here so that it can be a column. The tests share no state, and the
// small helpers below build the poses and reduce lists to plain vectors that compare easily.
Q_DECLARE_METATYPE(Curve)

namespace {

// Gives each servo the same position, so one servo can stand for the whole pose; without a curve
// argument the action is linear.
ActionInfo pose(int duration, int position, Curve curve = Curve()) {
    ActionInfo a;
    a.duration = duration;
    a.servoPos.fill(position);
    a.curve = curve;
    return a;
}

QVector<int> durationsOf(const QVector<ActionInfo>& list) {
    QVector<int> d;
    for (const ActionInfo& a : list) d << a.duration;
    return d;
}

QVector<int> firstServoOf(const QVector<ActionInfo>& list) {
    QVector<int> p;
    for (const ActionInfo& a : list) p << a.servoPos[0];
    return p;
}

}  // namespace

class TestCurve : public QObject {
    Q_OBJECT

private slots:
    void progressMatchesCss_data();
    void progressMatchesCss();
    void textRoundTrip_data();
    void textRoundTrip();
    void splitIntoPieces_data();
    void splitIntoPieces();
    void piecesOfEveryDurationAddUp();
    void expandMapsPiecesToRows();
    void sendingRefusesTooManyPieces();
};

// The flat start row can be checked by hand: with x1 = x2 = 0, x = t^3 and y = 3t^2 - 2t^3, so
// time 0.0001 gives t = 0.046416 and y = 0.006263.
void TestCurve::progressMatchesCss_data() {
    QTest::addColumn<Curve>("curve");
    QTest::addColumn<double>("time");
    QTest::addColumn<double>("expected");
    // Reference values of CSS's timing functions, to six decimals.
    const Curve inOut = Curve::named(Curve::Kind::EaseInOut);
    QTest::newRow("ease-in-out 0.25") << inOut << 0.25 << 0.129162;
    QTest::newRow("ease-in-out 0.5") << inOut << 0.5 << 0.5;
    QTest::newRow("ease-in-out 0.75") << inOut << 0.75 << 0.870838;
    // Ease-in and ease-out mirror each other, so their values at 0.5 add up to 1: 0.315357 +
    // 0.684643.
    QTest::newRow("ease-in 0.5") << Curve::named(Curve::Kind::EaseIn) << 0.5 << 0.315357;
    QTest::newRow("ease-out 0.5") << Curve::named(Curve::Kind::EaseOut) << 0.5 << 0.684643;
    QTest::newRow("linear 0.3") << Curve() << 0.3 << 0.3;
    // y outside 0..1 overshoots: back-in-out dips below 0 and rises above 1.
    const Curve back = Curve::bezier(0.68, -0.55, 0.265, 1.55);
    QTest::newRow("overshoot low") << back << 0.25 << -0.082807;
    QTest::newRow("overshoot high") << back << 0.75 << 1.089166;
    // x1 = x2 = 0 makes x(t) flat at its start, where Newton's steps alone stall.
    QTest::newRow("flat start") << Curve::bezier(0, 0, 0, 1) << 0.0001 << 0.006263;
    QTest::newRow("ends exact") << inOut << 1.0 << 1.0;
    // Time is held to 0..1 before or after the curve's range, so only the control points, not a
    // late or early time, can make the progress overshoot.
    QTest::newRow("clamped below") << inOut << -0.5 << 0.0;
    QTest::newRow("clamped above") << inOut << 1.5 << 1.0;
}

void TestCurve::progressMatchesCss() {
    QFETCH(Curve, curve);
    QFETCH(double, time);
    QFETCH(double, expected);
    const double value = curves::progress(curve, time);
    // The expected values are rounded to six decimals and so can be off by 0.0000005 themselves;
    // an exact comparison would fail.
    QVERIFY2(std::fabs(value - expected) < 1e-6, qPrintable(QString::number(value, 'g', 10)));
}

void TestCurve::textRoundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("written");
    QTest::newRow("empty is linear") << "" << true << "linear";
    QTest::newRow("linear") << "linear" << true << "linear";
    QTest::newRow("ease-in") << " ease-in " << true << "ease-in";
    QTest::newRow("ease-in-out") << "ease-in-out" << true << "ease-in-out";
    // The y values may lie outside 0..1, here -0.5 and 1.5, while the rows further down show that
    // x1 and x2 may not: time has to run forward along the curve.
    QTest::newRow("custom commas") << "[0.1, -0.5, 0.9, 1.5]" << true << "[0.1, -0.5, 0.9, 1.5]";
    // Commas are optional on reading but present on writing. The points of a straight line stay a
    // custom curve and are not turned into "linear".
    QTest::newRow("custom spaces") << "[0 0 1 1]" << true << "[0, 0, 1, 1]";
    QTest::newRow("unknown name") << "ease" << false << "";
    QTest::newRow("wrong case") << "Ease-In" << false << "";
    QTest::newRow("three numbers") << "[0.1, 0.2, 0.3]" << false << "";
    QTest::newRow("x1 above 1") << "[1.1, 0, 0.5, 1]" << false << "";
    QTest::newRow("x2 below 0") << "[0.1, 0, -0.01, 1]" << false << "";
    QTest::newRow("not a number") << "[a, 0, 1, 1]" << false << "";
    QTest::newRow("no brackets") << "0.1, 0, 1, 1" << false << "";
}

void TestCurve::textRoundTrip() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, written);
    // Starts from a curve that no valid row describes, so a successful read that forgot to store
    // its result would show, as would a failed read that changed it.
    Curve curve = Curve::named(Curve::Kind::EaseOut);
    QCOMPARE(curves::fromText(text, &curve), valid);
    if (!valid) {
        QCOMPARE(curve, Curve::named(Curve::Kind::EaseOut));  // left as it was
        return;
    }
    QCOMPARE(curves::text(curve), written);
    Curve again;
    QVERIFY(curves::fromText(curves::text(curve), &again));
    QCOMPARE(again, curve);
}

void TestCurve::splitIntoPieces_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<ActionInfo>("action");
    QTest::addColumn<int>("step");
    QTest::addColumn<QVector<int>>("durations");
    QTest::addColumn<QVector<int>>("positions");
    const Curve inOut = Curve::named(Curve::Kind::EaseInOut);
    // Each position is start + distance * progress, rounded to the nearest: 1000 + 1000 * 0.129162
    // gives 1129, and 0.870838 gives 1871.
    QTest::newRow("ease-in-out in quarters")
        << 1000 << pose(1000, 2000, inOut) << 250 << QVector<int>{250, 250, 250, 250}
        << QVector<int>{1129, 1500, 1871, 2000};
    // 1000 / 3 does not divide: pieces differ by one ms, each end on the curve at its own time.
    QTest::newRow("uneven thirds") << 500 << pose(1000, 2500, Curve::named(Curve::Kind::EaseIn)) << 400
                                   << QVector<int>{333, 333, 334} << QVector<int>{812, 1522, 2500};
    QTest::newRow("shorter than a step")
        << 1500 << pose(30, 1600, inOut) << 50 << QVector<int>{30} << QVector<int>{1600};
    // Dividing 0 ms by the step would give no pieces at all and lose the pose, so one piece of 0
    // ms is expected.
    QTest::newRow("zero duration") << 1500 << pose(0, 1600, inOut) << 50 << QVector<int>{0}
                                   << QVector<int>{1600};
    // A linear action needs no cutting; by the step alone this one would become 20 pieces.
    QTest::newRow("linear stays one")
        << 1000 << pose(1000, 2000) << 50 << QVector<int>{1000} << QVector<int>{2000};
    // Overshoot beyond the servos' range is held at 500..2500.
    const Curve back = Curve::bezier(0.68, -0.55, 0.265, 1.55);
    // The dip to 1407 below the start is kept because it is within range. Past the target it is
    // not: at 0.75 the progress of 1.089 would ask for 2589.
    QTest::newRow("clamped high") << 1500 << pose(1000, 2500, back) << 200
                                  << QVector<int>{200, 200, 200, 200, 200}
                                  << QVector<int>{1407, 1643, 2448, 2500, 2500};
    QTest::newRow("clamped low") << 1500 << pose(1000, 500, back) << 200
                                 << QVector<int>{200, 200, 200, 200, 200}
                                 << QVector<int>{1593, 1357, 552, 500, 500};
    // A step of 1 is raised to the least step, 20 ms, so 100 ms makes five pieces and not a
    // hundred.
    QTest::newRow("step below the least")
        << 1000 << pose(100, 1100, inOut) << 1 << QVector<int>{20, 20, 20, 20, 20}
        << QVector<int>{1008, 1033, 1067, 1092, 1100};
}

void TestCurve::splitIntoPieces() {
    QFETCH(int, from);
    QFETCH(ActionInfo, action);
    QFETCH(int, step);
    QFETCH(QVector<int>, durations);
    QFETCH(QVector<int>, positions);
    const QVector<ActionInfo> made = pieces::split(QVector<int>(ActionInfo::kServoCount, from), action, step);
    QCOMPARE(durationsOf(made), durations);
    QCOMPARE(firstServoOf(made), positions);
    // The easing is already in the end positions, so a piece that kept its curve would be eased a
    // second time.
    for (const ActionInfo& piece : made) QVERIFY(piece.curve.isLinear());
}

void TestCurve::piecesOfEveryDurationAddUp() {
    const Curve curve = Curve::named(Curve::Kind::EaseInOut);
    for (int step : {pieces::kMinStep, 50, 77, pieces::kMaxStep}) {
        // The durations sit just below, on and just above a multiple of the common steps, where a
        // rounding slip would add or lose a piece; 65535 ms is the longest an action may be when
        // sent.
        for (int duration : {1, 19, 20, 21, 49, 50, 51, 999, 1000, 1001, 65535}) {
            const QVector<ActionInfo> made =
                pieces::split(QVector<int>(18, 500), pose(duration, 2500, curve), step);
            // The division rounds up: 51 ms at a step of 50 makes 2 pieces, while 1001 ms at 77
            // makes exactly 13.
            const int k = (duration + step - 1) / step;
            QCOMPARE(made.size(), k);
            int sum = 0;
            for (const ActionInfo& p : made) {
                QVERIFY(p.duration <= step);
                sum += p.duration;
            }
            // No millisecond may be lost to rounding, or the actions that follow would start early
            // or late.
            QCOMPARE(sum, duration);
            // The last piece must land on the action's own pose in all 18 servos, with no
            // remainder from the curve.
            QCOMPARE(made.last().servoPos, QVector<int>(18, 2500));
        }
    }
}

void TestCurve::expandMapsPiecesToRows() {
    const Curve inOut = Curve::named(Curve::Kind::EaseInOut);
    // The first action has no pose before it: it goes as one message whatever its curve.
    const QVector<ActionInfo> list{pose(1000, 1000, inOut), pose(200, 2000, inOut), pose(300, 1500),
                                   pose(150, 1600, inOut)};
    const pieces::Expansion e = pieces::expand(list, 100);
    // At a step of 100 the 200 ms action makes two pieces, the linear 300 ms one stays whole, and
    // 150 ms makes two equal pieces of 75, not 100 and 50.
    QCOMPARE(durationsOf(e.pieces), (QVector<int>{1000, 100, 100, 300, 75, 75}));
    // One entry per piece, holding the index of the action it came from; this leads from a piece
    // back to its row.
    QCOMPARE(e.rowOf, (QVector<int>{0, 1, 1, 2, 3, 3}));
    // The mapping can also be had without the pieces, and the two ways must agree.
    QCOMPARE(pieces::rowsOfPieces(list, 100), e.rowOf);
    // Each curve starts from the pose of the action before it.
    QCOMPARE(firstServoOf(e.pieces), (QVector<int>{1000, 1500, 2000, 1500, 1550, 1600}));
    for (const ActionInfo& piece : e.pieces) QVERIFY(piece.curve.isLinear());
    // A list without curves is sent exactly as it stands.
    const QVector<ActionInfo> plain{pose(1000, 1000), pose(200, 2000)};
    QCOMPARE(pieces::expand(plain, 50).pieces, plain);
}

void TestCurve::sendingRefusesTooManyPieces() {
    const Curve inOut = Curve::named(Curve::Kind::EaseInOut);
    // 1 + 3 * 21845 = 65536 messages at 20 ms: the last action is the first past the limit.
    QVector<ActionInfo> list{pose(100, 1500)};
    // The first of these actions goes from 1500 to 1500 and still counts as three messages: the
    // count follows duration and curve, not whether a servo moves.
    for (int i = 0; i < 21845; ++i) list << pose(60, 1500 + (i % 2) * 100, inOut);
    actionfile::Refusal refusal;
    QCOMPARE(pieces::checkSending(list, 20, &refusal),
             QStringLiteral("action 21846: with the curves split into pieces the list takes more than 65535 "
                            "messages, more than a download carries"));
    // The refusal carries a key and arguments beside the text. The action number counts from 1, so
    // it equals the list's size here.
    QCOMPARE(refusal.key, QStringLiteral("send_too_many_pieces"));
    QCOMPARE(refusal.args.first(), QStringLiteral("21846"));
    // Without the last action the count is 1 + 3 * 21844 = 65533, which fits; an empty string
    // means the list may be sent.
    list.removeLast();
    QCOMPARE(pieces::checkSending(list, 20), QString());
    QCOMPARE(pieces::expand(list, 20).pieces.size(), 65533);
    // At a longer step the same list fits, and the checks of a plain list still come first.
    list << pose(60, 1500, inOut);
    // At 30 ms each 60 ms action takes two pieces, so the total is 1 + 2 * 21845 = 43691.
    QCOMPARE(pieces::checkSending(list, 30), QString());
    // Cut at 30 ms this action would make 2334 pieces and the list would stay within the message
    // limit, so the refusal can only come from the action's own duration.
    list[3].duration = 70000;
    QVERIFY(pieces::checkSending(list, 30, &refusal).contains(QLatin1String("65535 ms")));
    QCOMPARE(refusal.key, QStringLiteral("send_duration_range"));
}

QTEST_GUILESS_MAIN(TestCurve)
#include "test_curve.moc"
