// Motion control without a window: what reaches the robot from a sequence of inputs, the held
// keys' exclusion and scan, and the rest after an all-release.
#include <QSignalSpy>
#include <QtTest>
#include <functional>

#include "app/keydetect.h"
#include "app/motioncontrol.h"

namespace {

using Step = std::function<void(MotionControl&)>;

// Records what the control emits in two parallel lists: entry i of deliveries belongs to entry i
// of sent. The control is declared last and so destroyed first, which means the lists its
// connection writes to outlive it.
struct Fixture {
    QStringList sent;
    QList<Delivery> deliveries;
    MotionControl control;
    Fixture() {
        QObject::connect(&control, &MotionControl::commandReady,
                         [this](const QString& cmd, Delivery delivery) {
                             sent << cmd;
                             deliveries << delivery;
                         });
    }
};

}  // namespace

// QTest carries column values in a QVariant, so the list of steps has to be a known metatype
// before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(QList<Step>)

class TestMotionControl : public QObject {
    Q_OBJECT

private slots:
    void sends_data();
    void sends();
    void keysOfOneAxisExcludeEachOther();
    void allReleaseRestsUntilSomethingMoves();
};

// Each row is a script of inputs with the exact messages expected, so an input that must send
// nothing shows up as fewer messages than steps.
void TestMotionControl::sends_data() {
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QStringList>("sent");
    // Per message: "L" for a live move a newer one may replace on a full line, "E" for one that
    // goes out whatever follows.
    QTest::addColumn<QString>("delivery");

    // Three steps but two messages: the second press of the same direction changes nothing and is
    // dropped.
    QTest::newRow("pad forward, held twice, released")
        << QList<Step>{[](MotionControl& m) { m.padPressed(1); }, [](MotionControl& m) { m.padPressed(1); },
                       [](MotionControl& m) { m.padReleased(); }}
        << QStringList{"C|0|25|0", "C|0|0|0"} << QString("EE");
    // Unlike a repeated press, a repeated stop is sent again, even with nothing moving.
    QTest::newRow("stop always reaches the robot")
        << QList<Step>{[](MotionControl& m) { m.stop(); }, [](MotionControl& m) { m.stop(); }}
        << QStringList{"C|0|0|0", "C|0|0|0"} << QString("EE");
    // Every message carries the whole movement: the pad's -25 joins the turn's 2, and letting go
    // of the turn clears only the last field.
    QTest::newRow("turn held over the pad")
        << QList<Step>{[](MotionControl& m) { m.turnPressed(2); }, [](MotionControl& m) { m.padPressed(3); },
                       [](MotionControl& m) { m.turnReleased(); }}
        << QStringList{"C|0|0|2", "C|-25|0|2", "C|-25|0|0"} << QString("EEE");
    // Five steps give three messages. tilt(3, 4) arrives as 4|3, second argument first, while
    // shift(1, 2) keeps its order and the height comes last.
    QTest::newRow("attitude: unchanged values send nothing")
        << QList<Step>{[](MotionControl& m) { m.tilt(3, 4); }, [](MotionControl& m) { m.tilt(3, 4); },
                       [](MotionControl& m) { m.shift(1, 2); }, [](MotionControl& m) { m.setHeight(10); },
                       [](MotionControl& m) { m.setHeight(10); }}
        << QStringList{"F|0|4|3|0|0|0", "F|0|4|3|1|2|0", "F|0|4|3|1|2|10"} << QString("LLL");
    // The controls' reset sends nothing of its own; the height that follows is sent again, since
    // the robot was told zero in between.
    QTest::newRow("attention: always sent, resets what was sent")
        << QList<Step>{[](MotionControl& m) { m.setHeight(10); },
                       [](MotionControl& m) { m.attention([&m] { m.setHeight(0); }); },
                       [](MotionControl& m) { m.attention([&m] { m.setHeight(0); }); },
                       [](MotionControl& m) { m.setHeight(10); }}
        << QStringList{"F|0|0|0|0|0|10", "F|0|0|0|0|0|0", "F|0|0|0|0|0|0", "F|0|0|0|0|0|10"}
        << QString("LEEL");
}

void TestMotionControl::sends() {
    QFETCH(QList<Step>, steps);
    QFETCH(QStringList, sent);
    QFETCH(QString, delivery);
    Fixture f;
    for (const Step& step : steps) step(f.control);
    QCOMPARE(f.sent, sent);
    QString deliveries;
    // One letter per message, so a wrong kind and a wrong count both fail the comparison.
    for (Delivery d : f.deliveries) deliveries += d == Delivery::Latest ? 'L' : 'E';
    QCOMPARE(deliveries, delivery);
}

// The times are passed in as plain numbers, so the grace after a release is checked without
// waiting.
void TestMotionControl::keysOfOneAxisExcludeEachOther() {
    Fixture f;
    QVERIFY(f.control.trackKey(QStringLiteral("W"), true, 1000));
    QVERIFY(!f.control.trackKey(QStringLiteral("S"), true, 1000));
    QVERIFY(f.control.trackKey(QStringLiteral("A"), true, 1000));
    QCOMPARE(f.control.trackedKeys(), (QStringList{"W", "A"}));
    f.control.keysHeld(f.control.trackedKeys());
    // Two keys held together give 12 on each axis; one key alone gives 25, as A does below.
    QCOMPARE(f.sent, QStringList{"C|-12|12|0"});

    // W let go: the scan drops it after the grace, and only then may S be held.
    QVERIFY(f.control.trackKey(QStringLiteral("W"), false, 1010));
    // Released at 1010: halfway through the grace W still counts as held, and one past its end it
    // is handed over.
    QCOMPARE(f.control.takeReleasedKeys(1010 + KeyDetect::kReleaseGraceMs / 2), QStringList());
    const QStringList released = f.control.takeReleasedKeys(1011 + KeyDetect::kReleaseGraceMs);
    QCOMPARE(released, QStringList{"W"});
    f.control.keysReleased(released);
    QCOMPARE(f.sent.last(), QStringLiteral("C|-25|0|0"));
    // S was refused while W was tracked; A, still held, is on the other axis and does not block
    // it.
    QVERIFY(f.control.trackKey(QStringLiteral("S"), true, 1200));
}

// The spy is attached before the first input, so the zero count below also covers the first move
// from the initial state: only movement after an all-release announces leaving rest.
void TestMotionControl::allReleaseRestsUntilSomethingMoves() {
    Fixture f;
    QSignalSpy leftRest(&f.control, &MotionControl::leftRest);
    QVERIFY(f.control.trackKey(QStringLiteral("D"), true, 0));
    f.control.keysHeld(f.control.trackedKeys());
    f.control.allReleased();
    QVERIFY(f.control.atRest());
    QVERIFY(!f.control.keysTracked());
    QCOMPARE(f.sent, (QStringList{"C|25|0|0", "C|0|0|0"}));
    QCOMPARE(leftRest.count(), 0);

    f.control.padPressed(1);
    QVERIFY(!f.control.atRest());
    QCOMPARE(leftRest.count(), 1);
    f.control.padReleased();
    // An ordinary pad release sends zeros too, but does not announce leaving rest a second time.
    QCOMPARE(leftRest.count(), 1);
}

QTEST_GUILESS_MAIN(TestMotionControl)
#include "test_motioncontrol.moc"
