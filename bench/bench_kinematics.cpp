// Cost of the body's inverse kinematics (all six legs) and of generating a 10-cycle gait with its
// checks; run by hand:
//   build/bench/bench_kinematics
// Each figure is the median of many timed batches, in microseconds per call.
#include <QtTest>
#include <chrono>
#include <cstdio>

#include "benchstats.h"
#include "kinematics/bodypose.h"
#include "kinematics/gait.h"

using namespace kinematics;

namespace {

// The median of `batches` timings of `perBatch` calls of `work`, in microseconds per call.
template <typename Work>
double medianMicroseconds(int batches, int perBatch, Work&& work) {
    std::vector<double> us;
    for (int b = 0; b < batches; ++b) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < perBatch; ++i) work(i);
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
        us.push_back(spent.count() / perBatch);
    }
    return bench::median(us);
}

}  // namespace

class BenchKinematics : public QObject {
    Q_OBJECT

private slots:
    void wholeBodyInverse() {
        const RobotModel model = RobotModel::defaults();
        const std::array<Point3, kLegCount> feet = standingFeet(model);
        double sink = 0;
        // A different pose each call, so that nothing is answered from a cache.
        const double us = medianMicroseconds(50, 2000, [&](int i) {
            const BodyShift shift{10.0 * std::sin(i * 0.01), 8.0 * std::cos(i * 0.013),
                                  5.0 * std::sin(i * 0.007), 6.0 * std::sin(i * 0.011),
                                  5.0 * std::cos(i * 0.017), 10.0 * std::sin(i * 0.005)};
            sink += poseBody(model, feet, shift).positions[4];
        });
        std::printf("whole body inverse kinematics        median %8.2f us per pose\n", us);
        QVERIFY(sink != 0);
    }

    void tenCycleGait_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("tripod") << int(GaitKind::Tripod);
        QTest::newRow("ripple") << int(GaitKind::Ripple);
        QTest::newRow("wave") << int(GaitKind::Wave);
    }

    void tenCycleGait() {
        QFETCH(int, kind);
        GaitParameters p;
        p.kind = GaitKind(kind);
        p.cycles = 10;
        p.direction = 30;
        p.turn = 5;
        const RobotModel model = RobotModel::defaults();
        int rows = 0;
        const double us =
            medianMicroseconds(30, 5, [&](int) { rows = generateGait(model, p).actions.size(); });
        std::printf("10-cycle %-6s gait (%4d rows)       median %8.3f ms\n", QTest::currentDataTag(), rows,
                    us / 1000);
        QVERIFY(rows > 0);
    }
};

QTEST_APPLESS_MAIN(BenchKinematics)
#include "bench_kinematics.moc"
