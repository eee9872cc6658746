// The reduction of a recorded take: straight moves keep their ends, corners are kept, small wobble
// is dropped, and the rows' durations add up to the take's time.
#include <QtTest>

#include "kinematics/takereduction.h"

using namespace kinematics;

namespace {

QVector<int> pose(int servo1, int servo9 = 1500) {
    QVector<int> p(ActionInfo::kServoCount, 1500);
    p[0] = servo1;
    p[8] = servo9;
    return p;
}

}  // namespace

class TestTakeReduction : public QObject {
    Q_OBJECT

private slots:
    void keptSamples_data();
    void keptSamples();
    void rowsAndDurations();
};

void TestTakeReduction::keptSamples_data() {
    QTest::addColumn<QVector<QVector<int>>>("samples");
    QTest::addColumn<QVector<int>>("kept");
    QVector<QVector<int>> straight;
    for (int i = 0; i <= 20; ++i) straight.append(pose(1000 + 50 * i));
    QTest::newRow("a straight move keeps its ends") << straight << QVector<int>{0, 20};

    QVector<QVector<int>> zigzag;
    for (int i = 0; i <= 30; ++i) zigzag.append(pose(1500 + 20 * (i % 10 <= 5 ? i % 10 : 10 - i % 10)));
    // Up for five samples, down for five: the corners at 5, 10, 15, 20, 25.
    QTest::newRow("a zig-zag keeps its corners") << zigzag << QVector<int>{0, 5, 10, 15, 20, 25, 30};

    QVector<QVector<int>> wobble;
    for (int i = 0; i <= 10; ++i) wobble.append(pose(1500 + (i % 2 ? 2 : -2)));
    QTest::newRow("wobble within the tolerance") << wobble << QVector<int>{0, 10};

    QVector<QVector<int>> other;
    // Servo 1 holds still while servo 9 turns a corner: every servo counts.
    for (int i = 0; i <= 10; ++i) other.append(pose(1500, 1500 + 30 * (i <= 4 ? i : 8 - i)));
    QTest::newRow("a corner of another servo") << other << QVector<int>{0, 4, 10};

    QTest::newRow("one sample") << QVector<QVector<int>>{pose(1600)} << QVector<int>{0};
    QTest::newRow("no samples") << QVector<QVector<int>>{} << QVector<int>{};
}

void TestTakeReduction::keptSamples() {
    QFETCH(QVector<QVector<int>>, samples);
    QFETCH(QVector<int>, kept);
    QCOMPARE(kinematics::keptSamples(samples), kept);
}

void TestTakeReduction::rowsAndDurations() {
    QVector<QVector<int>> take;
    for (int i = 0; i <= 40; ++i) take.append(pose(1500 + 10 * (i <= 16 ? i : i <= 32 ? 32 - i : 0)));
    const QVector<ActionInfo> rows = reduceTake(take);
    QCOMPARE(rows.size(), 4);  // start, the top at 16, back down at 32, held to 40
    QCOMPARE(rows[0].duration, kTakeSampleMs);
    QCOMPARE(rows[1].duration, 16 * kTakeSampleMs);
    QCOMPARE(rows[2].duration, 16 * kTakeSampleMs);
    QCOMPARE(rows[3].duration, 8 * kTakeSampleMs);
    QCOMPARE(rows[1].servoPos, take[16]);
    // A larger tolerance drops the corner that moves less than it.
    QCOMPARE(reduceTake(take, kTakeSampleMs, 200).size(), 2);
}

QTEST_APPLESS_MAIN(TestTakeReduction)
#include "test_takereduction.moc"
