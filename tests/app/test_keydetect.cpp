// Whether a tracked key counts as held, from the times of its last press and release.
#include <QtTest>

#include "app/keydetect.h"

class KeyDetectTest : public QObject {
    Q_OBJECT

private slots:
    void heldFromEventTimes_data();
    void heldFromEventTimes();
    void autoRepeatStaysHeldAndTheLastReleaseEndsIt();
};

void KeyDetectTest::heldFromEventTimes_data() {
    // -1 stands for "never". Events are given in the order they arrived: press first unless
    // releaseLast says the release came after a press of the same millisecond.
    QTest::addColumn<qint64>("pressed");
    QTest::addColumn<qint64>("released");
    QTest::addColumn<bool>("releaseLast");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<bool>("held");

    QTest::newRow("never pressed, never released") << -1LL << -1LL << false << 1000LL << false;
    QTest::newRow("released only") << -1LL << 990LL << true << 1000LL << false;
    QTest::newRow("pressed, never released") << 0LL << -1LL << false << 1000000LL << true;
    QTest::newRow("pressed after the release") << 900LL << 899LL << false << 5000LL << true;
    QTest::newRow("auto-repeat pair in one millisecond") << 900LL << 900LL << false << 5000LL << true;
    QTest::newRow("released 50 ms ago") << 800LL << 950LL << true << 1000LL << true;
    QTest::newRow("released exactly 100 ms ago") << 800LL << 900LL << true << 1000LL << true;
    QTest::newRow("released 101 ms ago") << 800LL << 899LL << true << 1000LL << false;
    QTest::newRow("tap in one millisecond, within the grace") << 950LL << 950LL << true << 1000LL << true;
    QTest::newRow("tap in one millisecond, after the grace") << 850LL << 850LL << true << 1000LL << false;
}

void KeyDetectTest::heldFromEventTimes() {
    QFETCH(qint64, pressed);
    QFETCH(qint64, released);
    QFETCH(bool, releaseLast);
    QFETCH(qint64, now);
    QFETCH(bool, held);
    KeyDetect key(QStringLiteral("W"));
    if (releaseLast) {
        if (pressed >= 0) key.pressAt(pressed);
        if (released >= 0) key.releaseAt(released);
    } else {
        if (released >= 0) key.releaseAt(released);
        if (pressed >= 0) key.pressAt(pressed);
    }
    QCOMPARE(key.isPressed(now), held);
}

void KeyDetectTest::autoRepeatStaysHeldAndTheLastReleaseEndsIt() {
    KeyDetect key(QStringLiteral("W"));
    key.pressAt(0);
    // A keyboard repeating every 30 ms, sampled by a scan every 400 ms.
    qint64 t = 0;
    for (; t < 10000; t += 30) {
        key.releaseAt(t);
        key.pressAt(t);
        if (t % 400 < 30) QVERIFY2(key.isPressed(t + 15), qPrintable(QString::number(t)));
    }
    key.releaseAt(t);
    QVERIFY(key.isPressed(t + 100));
    QVERIFY(!key.isPressed(t + 101));
}

QTEST_APPLESS_MAIN(KeyDetectTest)
#include "test_keydetect.moc"
