// The decisions behind scaling the chosen rows' durations and reversing their order.
#include <QtTest>

#include "model/rowretiming.h"

using Order = QVector<int>;

// Factors are whole thousandths throughout, 1500 for 1.5x, so scaling and reading text can be
// tested with exact integers. Each table function feeds the test of the same name; the tests keep
// no state between them.
class TestRowRetiming : public QObject {
    Q_OBJECT

private slots:
    void scaledDuration_data();
    void scaledDuration();
    void scaledRowsTouchOnlyTheChosen();
    void factorFromText_data();
    void factorFromText();
    void reversedOrder_data();
    void reversedOrder();
};

// Whole milliseconds, half up, within what the table takes.
void TestRowRetiming::scaledDuration_data() {
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("scaled");

    QTest::newRow("1.5x") << 1000 << 1500 << 1500;
    QTest::newRow("0.25x") << 1000 << 250 << 250;
    QTest::newRow("4x") << 1000 << 4000 << 4000;
    // 1005 * 1100 / 1000 is exactly 1105.5 and goes up to 1106. In floating point 1.1 has no exact
    // form, so such a half could fall on either side.
    QTest::newRow("a half ms rounds up, with no binary fraction") << 1005 << 1100 << 1106;
    QTest::newRow("below a half ms rounds down") << 1003 << 1100 << 1103;
    QTest::newRow("0.15 x 10 is 1.5, rounds to 2") << 10 << 150 << 2;
    // The exact result, 0.25, would round to 0 and turn a timed move into a jump, so it is held at
    // 1.
    QTest::newRow("1 ms at 0.25x stays 1, the shortest the table takes") << 1 << 250 << 1;
    // The product before dividing is 12,000,000,000, more than a 32-bit int holds, so it has to be
    // computed in a wider type.
    QTest::newRow("the table's longest at 4x is clamped") << 3000000 << 4000 << 3000000;
    QTest::newRow("past the two-byte limit is no limit here") << 60000 << 2000 << 120000;
    // The minimum of 1 ms applies only to durations above 0.
    QTest::newRow("a 0 ms jump stays a jump") << 0 << 4000 << 0;
}

void TestRowRetiming::scaledDuration() {
    QFETCH(int, duration);
    QFETCH(int, factor);
    QFETCH(int, scaled);
    QCOMPARE(rowretiming::scaledDuration(duration, factor), scaled);
}

void TestRowRetiming::scaledRowsTouchOnlyTheChosen() {
    QVector<ActionInfo> list(4);
    for (int i = 0; i < list.size(); ++i) list[i].duration = 100 * (i + 1);
    // A curve other than the default, so that scaling which rebuilt the row and dropped it would
    // be noticed.
    list[2].curve = Curve::named(Curve::Kind::EaseOut);
    // Repeats and rows outside the list are ignored; a row is scaled once.
    const QVector<ActionInfo> out = rowretiming::scaledRows(list, {2, 0, 2, 7, -1}, 2000);
    // Rows 0 and 2 double, from 100 to 200 and from 300 to 600; scaling row 2 once for each
    // mention would give 1200. Rows 1 and 3 keep their durations.
    QCOMPARE(out[0].duration, 200);
    QCOMPARE(out[1].duration, 200);
    QCOMPARE(out[2].duration, 600);
    QCOMPARE(out[3].duration, 400);
    QCOMPARE(out[2].curve, list[2].curve);
    QCOMPARE(out[2].servoPos, list[2].servoPos);
}

void TestRowRetiming::factorFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("factor");

    QTest::newRow("whole") << "2" << true << 2000;
    QTest::newRow("decimals") << "1.5" << true << 1500;
    QTest::newRow("the lowest") << "0.25" << true << 250;
    // Trailing zeros are accepted as long as there are no more than three decimals; both ends of
    // the range, 0.25 and 4, belong to it.
    QTest::newRow("the highest") << "4.000" << true << 4000;
    QTest::newRow("three decimals") << "1.125" << true << 1125;
    QTest::newRow("no leading digit") << ".5" << true << 500;
    QTest::newRow("spaces around") << " 3 " << true << 3000;
    QTest::newRow("below 0.25") << "0.249" << false << 0;
    QTest::newRow("above 4") << "4.001" << false << 0;
    // A fourth decimal cannot be held in thousandths, so the text is refused and not rounded.
    QTest::newRow("four decimals") << "1.2345" << false << 0;
    QTest::newRow("a point without decimals") << "1." << false << 0;
    QTest::newRow("negative") << "-1" << false << 0;
    // A general number parser would take this as 1; only plain digits with an optional point are
    // accepted.
    QTest::newRow("exponent") << "1e0" << false << 0;
    QTest::newRow("a comma") << "1,5" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
}

void TestRowRetiming::factorFromText() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, factor);
    int read = 0;
    QCOMPARE(rowretiming::factorFromText(text, &read), ok);
    // For refused text only the return value is checked; the 0 in those rows is a filler that is
    // not compared.
    if (!ok) return;
    QCOMPARE(read, factor);
    // The shortest text reads back as the same factor.
    int again = 0;
    QVERIFY(rowretiming::factorFromText(rowretiming::factorText(read), &again));
    QCOMPARE(again, read);
}

// Which old row each place takes: the chosen places get the chosen rows from the far end; the
// rest stay.
void TestRowRetiming::reversedOrder_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<Order>("order");

    QTest::newRow("the whole list") << 4 << QList<int>{0, 1, 2, 3} << Order{3, 2, 1, 0};
    // Place 1 takes old row 3 and place 3 takes old row 1, while the middle row 2 and the rows
    // outside the block stay.
    QTest::newRow("a block in the middle") << 6 << QList<int>{1, 2, 3} << Order{0, 3, 2, 1, 4, 5};
    QTest::newRow("an even block") << 5 << QList<int>{3, 4} << Order{0, 1, 2, 4, 3};
    QTest::newRow("scattered rows keep the places between")
        << 5 << QList<int>{0, 2, 4} << Order{4, 1, 2, 3, 0};
    // The rows are treated as a set, so this gives the same order as the sorted list 0, 2, 4
    // above.
    QTest::newRow("in any order, with repeats") << 5 << QList<int>{4, 0, 0, 2} << Order{4, 1, 2, 3, 0};
    // Rows 9 and -1 are dropped before pairing; otherwise row 0 could be paired with a row that
    // does not exist.
    QTest::newRow("rows outside the list are not rows") << 3 << QList<int>{0, 2, 9, -1} << Order{2, 1, 0};
    QTest::newRow("one row") << 3 << QList<int>{1} << Order{0, 1, 2};
    QTest::newRow("none") << 2 << QList<int>{} << Order{0, 1};
    // With no rows in the list even row 0 is outside it, and the order is empty.
    QTest::newRow("an empty list") << 0 << QList<int>{0} << Order{};
}

void TestRowRetiming::reversedOrder() {
    QFETCH(int, size);
    QFETCH(QList<int>, rows);
    QFETCH(Order, order);
    QCOMPARE(rowretiming::reversedOrder(size, rows), order);
}

// Runs without an application object, since these functions work on plain values and need no event
// loop.
QTEST_APPLESS_MAIN(TestRowRetiming)
#include "test_rowretiming.moc"
