// Work in idle turns: one step per turn of the event loop, with what was waiting handled between
// two steps; finish() runs what is left in order, once; steps added by a step run last.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include "ui/idlesteps.h"

class TestIdleSteps : public QObject {
    Q_OBJECT

private slots:
    void eventsWaitingRunBetweenSteps();
    void timerDueDuringAStepRunsBeforeTheNext();
    void nothingRunsBeforeStart();
    void finishRunsWhatIsLeftOnce_data();
    void finishRunsWhatIsLeftOnce();
    void stepAddedByAStepRunsLast();
};

void TestIdleSteps::eventsWaitingRunBetweenSteps() {
    IdleSteps steps;
    QStringList order;
    QSignalSpy finished(&steps, &IdleSteps::finished);
    for (int i = 0; i < 3; ++i) {
        steps.add([&order, i] {
            order << QStringLiteral("step %1").arg(i);
            // Stands for the input that arrives while a step runs: it must not wait for the next.
            QTimer::singleShot(0, [&order, i] { order << QStringLiteral("event %1").arg(i); });
        });
    }
    steps.start();
    QVERIFY(finished.wait(5000));
    QTRY_COMPARE(order.size(), 6);
    QCOMPARE(order, (QStringList{"step 0", "event 0", "step 1", "event 1", "step 2", "event 2"}));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(steps.left(), 0);
}

void TestIdleSteps::timerDueDuringAStepRunsBeforeTheNext() {
    // A repeating timer stands for the loop's other work: it falls due while each step runs, and
    // a step queued behind it must not run first (a held turn would then be two steps long).
    IdleSteps steps;
    QStringList order;
    QSignalSpy finished(&steps, &IdleSteps::finished);
    for (int i = 0; i < 4; ++i) {
        steps.add([&order] {
            order << QStringLiteral("step");
            QElapsedTimer busy;
            busy.start();
            while (busy.nsecsElapsed() < 3000000) {
            }
        });
    }
    QTimer other;
    other.setTimerType(Qt::PreciseTimer);
    other.setInterval(1);
    connect(&other, &QTimer::timeout, [&order] {
        if (order.isEmpty() || order.last() != QLatin1String("turn")) order << QStringLiteral("turn");
    });
    other.start();
    steps.start();
    QVERIFY(finished.wait(5000));
    other.stop();
    for (int i = 1; i < order.size(); ++i) QVERIFY2(order[i] != order[i - 1], qPrintable(order.join(' ')));
}

void TestIdleSteps::nothingRunsBeforeStart() {
    IdleSteps steps;
    int ran = 0;
    steps.add([&ran] { ++ran; });
    bool turned = false;
    QTimer::singleShot(0, [&turned] { turned = true; });
    QTRY_VERIFY(turned);
    QCoreApplication::processEvents();
    QCOMPARE(ran, 0);
    QCOMPARE(steps.left(), 1);
}

void TestIdleSteps::finishRunsWhatIsLeftOnce_data() {
    QTest::addColumn<int>("runFirst");  // steps run in idle turns before finish()
    QTest::newRow("not started") << -1;
    QTest::newRow("started, none run") << 0;
    QTest::newRow("one run") << 1;
    QTest::newRow("all run") << 3;
}

void TestIdleSteps::finishRunsWhatIsLeftOnce() {
    QFETCH(int, runFirst);
    IdleSteps steps;
    QList<int> ran;
    QSignalSpy finished(&steps, &IdleSteps::finished);
    for (int i = 0; i < 3; ++i) steps.add([&ran, i] { ran << i; });
    if (runFirst >= 0) {
        steps.start();
        // One pass of the loop at a time, so as not to run past the point the case stands for.
        for (int pass = 0; pass < 100000 && ran.size() < runFirst; ++pass) QCoreApplication::processEvents();
        QCOMPARE(ran.size(), runFirst);
    }
    steps.finish();
    QCOMPARE(ran, (QList<int>{0, 1, 2}));
    QCOMPARE(finished.count(), 1);
    // Nothing is left to run afterwards, in idle turns or by a second finish.
    steps.finish();
    QCoreApplication::processEvents();
    QCOMPARE(ran.size(), 3);
    QCOMPARE(finished.count(), 1);
}

void TestIdleSteps::stepAddedByAStepRunsLast() {
    IdleSteps steps;
    QList<int> ran;
    steps.add([&] {
        ran << 0;
        steps.add([&ran] { ran << 9; });
    });
    steps.add([&ran] { ran << 1; });
    QSignalSpy finished(&steps, &IdleSteps::finished);
    steps.start();
    QVERIFY(finished.wait(5000));
    QCOMPARE(ran, (QList<int>{0, 1, 9}));
    // A step added after the end runs in an idle turn of its own.
    steps.add([&ran] { ran << 10; });
    QTRY_COMPARE(ran.size(), 4);
    QCOMPARE(finished.count(), 2);
}

QTEST_MAIN(TestIdleSteps)
#include "test_idlesteps.moc"
