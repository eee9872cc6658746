// When a robot's silence ends its connection, from the times at which bytes arrived: nothing is
// assumed of a robot never heard from, the span follows the robot's own interval, and what one
// connection learned watches the next from its first moment.
#include <QtTest>

#include "link/silencewatch.h"

// Replays short histories on a SilenceWatch, with each time passed in as a plain number of
// milliseconds, so no row has to sleep. Qt Test calls rule() once for each row of rule_data(), and
// each call starts with a fresh watch. The span, the time left and the heard flag are compared
// only after the whole script has run, so a row checks its end state and not the steps between.
class TestSilenceWatch : public QObject {
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
};

// Each row is a script of "start T", "heard T" and "forget", then a look at time `at`.
void TestSilenceWatch::rule_data() {
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<qint64>("at");
    QTest::addColumn<qint64>("span");
    QTest::addColumn<qint64>("left");
    QTest::addColumn<bool>("heardSinceStart");
    // Expected from both spanMs() and msLeft() while there is nothing to judge by; it differs from
    // 0 left, which means the span has run out.
    const qint64 never = -1;
    QTest::newRow("never heard from") << QStringList{"start 0"} << qint64(100000) << never << never << false;
    // A single arrival gives no gap to measure, so the span is 30000, counted from the arrival and
    // not from the start: 500 + 30000 - 1000 = 29500.
    QTest::newRow("one arrival: interval unknown")
        << QStringList{"start 0", "heard 500"} << qint64(1000) << qint64(30000) << qint64(29500) << true;
    // The zero gap must not count as an interval, or the span would drop to the least one, 5000.
    QTest::newRow("a burst in one moment: still unknown")
        << QStringList{"start 0", "heard 500", "heard 500"} << qint64(1000) << qint64(30000) << qint64(29500)
        << true;
    QTest::newRow("reports every second: the least span")
        << QStringList{"start 0", "heard 1000", "heard 2000", "heard 3000"} << qint64(3000) << qint64(5000)
        << qint64(5000) << true;
    QTest::newRow("reports every second, silent 4.9 s")
        << QStringList{"start 0", "heard 1000", "heard 2000"} << qint64(6900) << qint64(5000) << qint64(100)
        << true;
    QTest::newRow("reports every second, silent 5 s") << QStringList{"start 0", "heard 1000", "heard 2000"}
                                                      << qint64(7000) << qint64(5000) << qint64(0) << true;
    // The time left stops at 0 and does not go down to 2000 + 5000 - 70000 = -63000.
    QTest::newRow("long past the span") << QStringList{"start 0", "heard 1000", "heard 2000"} << qint64(70000)
                                        << qint64(5000) << qint64(0) << true;
    QTest::newRow("reports every 3 s: four of its intervals")
        << QStringList{"start 0", "heard 3000", "heard 6000", "heard 9000"} << qint64(9000) << qint64(12000)
        << qint64(12000) << true;
    // The last gap, 6500 - 2000 = 4500, is still inside the 5000 span, and then sets a new one: 4
    // * 4500 = 18000.
    QTest::newRow("a stall that did not end it lengthens the span")
        << QStringList{"start 0", "heard 1000", "heard 2000", "heard 6500"} << qint64(6500) << qint64(18000)
        << qint64(18000) << true;
    QTest::newRow("the next connection is watched from its start")
        << QStringList{"start 0", "heard 1000", "heard 2000", "start 10000"} << qint64(12000) << qint64(5000)
        << qint64(3000) << false;
    // The arrivals at 2000 and 61000 are 59000 apart; taken as an interval, that would stretch the
    // span to 236000.
    QTest::newRow("the time between connections is not the robot's interval")
        << QStringList{"start 0", "heard 1000", "heard 2000", "start 60000", "heard 61000"} << qint64(61000)
        << qint64(5000) << qint64(5000) << true;
    QTest::newRow("another robot: nothing assumed")
        << QStringList{"start 0", "heard 1000", "heard 2000", "forget", "start 10000"} << qint64(100000)
        << never << never << false;
}

void TestSilenceWatch::rule() {
    QFETCH(QStringList, script);
    QFETCH(qint64, at);
    QFETCH(qint64, span);
    QFETCH(qint64, left);
    QFETCH(bool, heardSinceStart);
    SilenceWatch watch;
    for (const QString& step : qAsConst(script)) {
        const QStringList words = step.split(QLatin1Char(' '));
        // Any word other than "start" or "heard" runs forget(), so a misspelt step clears the
        // watch instead of failing.
        if (words.at(0) == QLatin1String("start"))
            watch.start(words.at(1).toLongLong());
        else if (words.at(0) == QLatin1String("heard"))
            watch.heard(words.at(1).toLongLong());
        else
            watch.forget();
    }
    QCOMPARE(watch.spanMs(), span);
    QCOMPARE(watch.msLeft(at), left);
    QCOMPARE(watch.heardSinceStart(), heardSinceStart);
}

QTEST_MAIN(TestSilenceWatch)
#include "test_silencewatch.moc"
