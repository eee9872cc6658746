// The beat search's decisions on envelopes and energies built by hand: the period where the
// prior and the onsets disagree, beats that keep to the grid past a missing or stray onset, the
// filled gaps, the agreement of two trackers and the attack of a low drum, whose short frames
// swing with its phase.
#include <QtTest>
#include <cmath>

#include "audio/beatsearch.h"

namespace {

// Frames a second of an envelope at the analysis rate's hop (11025 / 128).
constexpr double kFps = 11025.0 / 128.0;

// Adds to an envelope a pulse of `height` every `period` frames from `phase`.
void addPulses(std::vector<float>& env, double period, double phase, float height) {
    for (double at = phase; std::lround(at) < static_cast<long>(env.size()); at += period)
        env[static_cast<std::size_t>(std::lround(at))] += height;
}

double periodOf(double bpm) { return 60.0 * kFps / bpm; }

// `seconds` of envelope with a kick on each beat from frame 10, and a pulse of `between` (0 for
// none) halfway between each two.
std::vector<float> kicks(double seconds, double bpm, float between) {
    std::vector<float> env(static_cast<std::size_t>(seconds * kFps), 0.01f);
    addPulses(env, periodOf(bpm), 10, 1.0f);
    if (between > 0) addPulses(env, periodOf(bpm), 10 + periodOf(bpm) / 2, between);
    return env;
}

}  // namespace

class TestBeatSearch : public QObject {
    Q_OBJECT

private slots:
    void period_data();
    void period();
    void beatsInAStep_data();
    void beatsInAStep();
    void beatsKeepToTheGrid();
    void filledGaps_data();
    void filledGaps();
    void shareNear();
    void keepsPeriod();
    void attackOfALowDrum();
};

void TestBeatSearch::period_data() {
    QTest::addColumn<double>("bpm");
    QTest::addColumn<float>("between");  // a pulse halfway between the beats, 0 for none
    QTest::addColumn<double>("expectedBpm");
    QTest::newRow("kicks at 180") << 180.0 << 0.0f << 180.0;
    QTest::newRow("kicks at 70") << 70.0 << 0.0f << 70.0;
    // Weaker eighth notes between are not beats, even where the prior favours their tempo.
    QTest::newRow("kicks at 95, hi-hats between") << 95.0 << 0.4f << 95.0;
}

void TestBeatSearch::period() {
    QFETCH(double, bpm);
    QFETCH(float, between);
    QFETCH(double, expectedBpm);
    const std::vector<float> env = kicks(30, bpm, between);
    const double found = beatsearch::beatPeriod(env, kFps);
    QVERIFY2(std::abs(found / periodOf(expectedBpm) - 1) < 0.015,
             qPrintable(QStringLiteral("%1 bpm").arg(60 * kFps / found)));
}

void TestBeatSearch::beatsInAStep_data() {
    QTest::addColumn<double>("bpm");      // of the pulses
    QTest::addColumn<float>("between");   // a pulse halfway between them, 0 for none
    QTest::addColumn<int>("followedAt");  // the followed beats: every so many pulses
    QTest::addColumn<int>("expected");
    // Kicks alone at 150 repeat at 75 as well, which the prior likes better.
    QTest::newRow("kicks at 150 followed at 75") << 150.0 << 0.0f << 2 << 2;
    QTest::newRow("kicks at 120 followed at 40") << 120.0 << 0.0f << 3 << 3;
    QTest::newRow("kicks at 95, weak eighths between") << 95.0 << 0.4f << 1 << 1;
    QTest::newRow("kicks at 150, weak eighths between") << 150.0 << 0.4f << 2 << 2;
    // Faster music often has eighth notes as strong as its beats: a step is not divided past 160.
    QTest::newRow("kicks at 180 followed at 90") << 180.0 << 0.0f << 2 << 1;
}

void TestBeatSearch::beatsInAStep() {
    QFETCH(double, bpm);
    QFETCH(float, between);
    QFETCH(int, followedAt);
    QFETCH(int, expected);
    // Four minutes: a phase found for the whole song at a whole number of frames would drift off.
    const std::vector<float> env = kicks(240, bpm, between);
    std::vector<int> followed;
    for (double at = 10; at < env.size(); at += followedAt * periodOf(bpm))
        followed.push_back(static_cast<int>(std::lround(at)));
    QCOMPARE(beatsearch::beatsInAStep(env, followed, periodOf(beatsearch::kMaxDividedBpm)), expected);
}

void TestBeatSearch::beatsKeepToTheGrid() {
    // Kicks at 120 with every fifth one missing and a loud stray onset a third of a beat late in
    // each bar: every beat found is on the grid, and the missing kicks' places are beats too.
    const double period = periodOf(120);
    std::vector<float> env(static_cast<std::size_t>(20 * kFps), 0.0f);
    for (int i = 0; 20 + i * period < env.size(); ++i) {
        const auto at = static_cast<std::size_t>(std::lround(20 + i * period));
        if (i % 5 != 4) env[at] = 1.0f;
        if (i % 4 == 1 && at + 14 < env.size()) env[at + 14] = 0.8f;
    }
    const std::vector<int> beats = beatsearch::followBeats(env, period);
    QVERIFY(beats.size() >= 38);
    for (int b : beats) {
        const double onGrid = (b - 20) / period;
        QVERIFY2(std::abs(onGrid - std::round(onGrid)) * period <= 1.01, qPrintable(QString::number(b)));
    }
    QVERIFY(beatsearch::followBeats(std::vector<float>(1000, 0.0f), period).empty());
    QVERIFY(beatsearch::followBeats(env, 0).empty());
}

void TestBeatSearch::filledGaps_data() {
    QTest::addColumn<QVector<double>>("beats");
    QTest::addColumn<QVector<double>>("expected");
    QTest::newRow("none missing") << QVector<double>{1, 1.5, 2} << QVector<double>{1, 1.5, 2};
    QTest::newRow("one missing") << QVector<double>{1, 2, 2.5} << QVector<double>{1, 1.5, 2, 2.5};
    QTest::newRow("two missing, slightly slow")
        << QVector<double>{1, 2.53} << QVector<double>{1, 1.51, 2.02, 2.53};
    // A gap of a beat and a half is no whole number of beats: the tracker changed its phase.
    QTest::newRow("a beat and a half") << QVector<double>{1, 1.75, 2.25} << QVector<double>{1, 1.75, 2.25};
}

void TestBeatSearch::filledGaps() {
    QFETCH(QVector<double>, beats);
    QFETCH(QVector<double>, expected);
    const std::vector<double> filled =
        beatsearch::filledGaps(std::vector<double>(beats.begin(), beats.end()), 0.5);
    QCOMPARE(filled.size(), static_cast<std::size_t>(expected.size()));
    for (int i = 0; i < expected.size(); ++i) QVERIFY(std::abs(filled[i] - expected[i]) < 1e-9);
}

void TestBeatSearch::shareNear() {
    const std::vector<double> followed{1, 1.5, 2, 2.5, 3};
    QCOMPARE(beatsearch::shareNear({1.01, 1.49, 2.02}, followed, 0.023), 1.0);
    // A stretch on the off-beats.
    QCOMPARE(beatsearch::shareNear({1, 1.75, 2.25, 3}, followed, 0.023), 0.5);
    QCOMPARE(beatsearch::shareNear({}, followed, 0.023), 0.0);
    QCOMPARE(beatsearch::shareNear(followed, {}, 0.023), 0.0);
}

void TestBeatSearch::keepsPeriod() {
    QVERIFY(beatsearch::keepsPeriod({1, 1.5, 2.05, 2.5}, 0.5));
    QVERIFY(!beatsearch::keepsPeriod({1, 1.5, 1.75, 2.0}, 0.5));  // an extra beat
    QVERIFY(!beatsearch::keepsPeriod({1, 2}, 0.5));               // a gap left open
    QVERIFY(!beatsearch::keepsPeriod({1, 1.5}, 0));
}

void TestBeatSearch::attackOfALowDrum() {
    // Energies of 32-sample frames of a 55 Hz kick starting at 1.0 s over the tail of the one
    // before: a frame's energy swings with the sine's phase, so the single sharpest rise lies a
    // cycle or two into the kick; the attack lies at its start.
    const int rate = 11025;
    const double fps = rate / 32.0;
    std::vector<float> energy(static_cast<std::size_t>(2 * rate / 32), 0.0f);
    for (int i = 0; i < static_cast<int>(energy.size()) * 32; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double previous = 0.7 * std::exp(-(t + 0.5) / 0.3) * std::sin(2 * M_PI * 55 * (t + 0.5));
        const double kick = t >= 1.0 ? 0.7 * std::exp(-(t - 1) / 0.3) * std::sin(2 * M_PI * 55 * (t - 1)) : 0;
        const double s = previous + kick;
        energy[static_cast<std::size_t>(i / 32)] += static_cast<float>(s * s);
    }
    for (double guess : {0.96, 1.0, 1.03}) {
        const double at = beatsearch::attackNear(energy, fps, guess, 0.05, 8, 2);
        QVERIFY2(std::abs(at - 1.0) <= 0.006, qPrintable(QStringLiteral("%1 from %2").arg(at).arg(guess)));
    }
    // Within the tail alone nothing rises: the guess stands.
    QCOMPARE(beatsearch::attackNear(energy, fps, 0.6, 0.05, 8, 2), 0.6);
}

QTEST_GUILESS_MAIN(TestBeatSearch)
#include "test_beatsearch.moc"
