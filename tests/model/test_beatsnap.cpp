// Rows snapped to beats: every end within a millisecond of its beat over long runs of rows at an
// uneven tempo, the rows before the marked one kept, every Nth beat, one row per beat, and the
// beats running out; the snap applied to a list is one undo step.
#include <QtTest>
#include <cmath>

#include "model/actionlist.h"
#include "model/beatsnap.h"

using beatsnap::Mode;

Q_DECLARE_METATYPE(Mode)

class TestBeatSnap : public QObject {
    Q_OBJECT

private slots:
    void endsOnBeats_data();
    void endsOnBeats();
    void beatsRunOut();
    void oneUndoStep();
};

namespace {

// Beats at a tempo whose period is no whole number of milliseconds, from `firstMs`.
std::vector<double> beatsAt(double bpm, int count, double firstMs) {
    std::vector<double> b;
    for (int i = 0; i < count; ++i) b.push_back(firstMs + i * 60000.0 / bpm);
    return b;
}

}  // namespace

void TestBeatSnap::endsOnBeats_data() {
    QTest::addColumn<QVector<int>>("durations");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("every");
    QTest::addColumn<Mode>("mode");
    // The index in the beats of each snapped row's end, in order.
    QTest::addColumn<QVector<int>>("endBeats");

    const QVector<int> ninetyOf480(90, 480);
    QVector<int> ninetyEnds;
    for (int i = 0; i < 90; ++i) ninetyEnds << i;
    // 480 ms rows against beats of 498.6 ms: rounding row by row would drift past a millisecond.
    QTest::newRow("one per beat, 90 rows") << ninetyOf480 << 0 << 1 << Mode::OnePerBeat << ninetyEnds;
    QTest::newRow("nearest") << QVector<int>{1250, 250, 500, 980} << 0 << 1 << Mode::Nearest
                             << QVector<int>{2, 2 + 1, 4, 6};
    QTest::newRow("every second beat")
        << QVector<int>{300, 300, 300} << 0 << 2 << Mode::OnePerBeat << QVector<int>{0, 2, 4};
    // The first row ends at 250 + 1000 ms; the marked row starts there, on beat 2.
    QTest::newRow("from the marked row")
        << QVector<int>{1250, 300, 300} << 1 << 1 << Mode::OnePerBeat << QVector<int>{3, 4};
    QTest::newRow("start between beats")
        << QVector<int>{400, 100, 100} << 1 << 1 << Mode::OnePerBeat << QVector<int>{1, 2};
    QTest::newRow("every fourth from between beats")
        << QVector<int>{400, 100, 100} << 1 << 4 << Mode::OnePerBeat << QVector<int>{1, 5};
}

void TestBeatSnap::endsOnBeats() {
    QFETCH(QVector<int>, durations);
    QFETCH(int, first);
    QFETCH(int, every);
    QFETCH(Mode, mode);
    QFETCH(QVector<int>, endBeats);
    const std::vector<double> beats = beatsAt(120.337, 400, 250.0);
    const beatsnap::Plan plan =
        beatsnap::snap(durations, first, durations.size() - first, beats, every, mode);
    QCOMPARE(plan.first, first);
    QCOMPARE(plan.durations.size(), endBeats.size());
    long long end = 0;
    for (int i = 0; i < first; ++i) end += durations[i];
    for (int i = 0; i < plan.durations.size(); ++i) {
        QVERIFY(plan.durations[i] >= 1);
        end += plan.durations[i];
        const double beat = beats[static_cast<std::size_t>(endBeats[i])];
        QVERIFY2(std::abs(end - beat) <= 1.0,
                 qPrintable(QStringLiteral("row %1 ends at %2 ms, beat %3 at %4 ms")
                                .arg(first + i)
                                .arg(end)
                                .arg(endBeats[i])
                                .arg(beat)));
    }
}

void TestBeatSnap::beatsRunOut() {
    const std::vector<double> beats{500, 1000, 1500};
    const beatsnap::Plan plan = beatsnap::snap(QVector<int>(6, 100), 0, 6, beats, 1, Mode::OnePerBeat);
    QCOMPARE(plan.durations, (QVector<int>{500, 500, 500}));
    QVERIFY(beatsnap::snap(QVector<int>(3, 1000), 2, 1, beats, 1, Mode::OnePerBeat).empty());
    QVERIFY(beatsnap::snap(QVector<int>(3, 1000), 0, 3, {}, 1, Mode::Nearest).empty());
    QVERIFY(beatsnap::snap(QVector<int>(3, 1000), 5, 1, beats, 1, Mode::Nearest).empty());
}

void TestBeatSnap::oneUndoStep() {
    ActionList list;
    list.reset(QVector<ActionInfo>(4));
    const QVector<ActionInfo> before = list.actions();
    QVERIFY(list.setDurations(1, {480, 520, 500}).ok());
    QCOMPARE(list.at(0).duration, ActionInfo::kDefaultDuration);
    QCOMPARE(list.at(3).duration, 500);
    QCOMPARE(list.undoCount(), 1);
    list.undo();
    QCOMPARE(list.actions(), before);
    QCOMPARE(list.setDurations(1, {480, 0}).outcome, ActionList::Outcome::DurationInvalid);
    QCOMPARE(list.setDurations(3, {480, 480}).outcome, ActionList::Outcome::Unchanged);
    QCOMPARE(list.actions(), before);
}

QTEST_GUILESS_MAIN(TestBeatSnap)
#include "test_beatsnap.moc"
