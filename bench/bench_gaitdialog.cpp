// Cost of the gait dialog's answer to one changed value: the generator's verdict (for a refused
// set also the search for the value to blame) and the dialog's whole reaction, form and preview
// included; run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_gaitdialog
// Each figure is the median of many timed changes, in milliseconds.
#include <QDoubleSpinBox>
#include <QtTest>
#include <chrono>
#include <cstdio>

#include "benchstats.h"
#include "editor/gaitdialog.h"
#include "editor/gaitverdict.h"

using namespace kinematics;

namespace {

template <typename Work>
double medianMilliseconds(int runs, Work&& work) {
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        work(r);
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        ms.push_back(spent.count());
    }
    return bench::median(ms);
}

GaitParameters tenCycles(GaitKind kind) {
    GaitParameters p;
    p.kind = kind;
    p.cycles = 10;
    p.direction = 30;
    return p;
}

}  // namespace

class BenchGaitDialog : public QObject {
    Q_OBJECT

private slots:
    void verdict_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("stride");
        QTest::newRow("wave, taken") << int(GaitKind::Wave) << 40.0;
        // Out of reach: every value is tried at its neutral setting before the stride is named.
        QTest::newRow("wave, refused") << int(GaitKind::Wave) << 200.0;
        QTest::newRow("tripod, refused") << int(GaitKind::Tripod) << 200.0;
    }
    void verdict() {
        QFETCH(int, kind);
        QFETCH(double, stride);
        GaitParameters p = tenCycles(GaitKind(kind));
        p.stride = stride;
        p.turn = 5;
        const RobotModel model = RobotModel::defaults();
        bool ok = true;
        const double ms = medianMilliseconds(50, [&](int) { ok = judgeGait(model, p).ok(); });
        std::printf("verdict, 10 cycles, %-16s median %8.3f ms\n", QTest::currentDataTag(), ms);
        QCOMPARE(ok, stride < 100);
    }

    void valueChangedInTheDialog() {
        GaitDialog dialog(QStringLiteral("en"), RobotModel::defaults(), tenCycles(GaitKind::Wave));
        dialog.show();
        auto* stride = qobject_cast<QDoubleSpinBox*>(dialog.field(QStringLiteral("stride")));
        QVERIFY(stride);
        // Alternating values, each a change: the verdict, the form, the loop and one repaint.
        const double ms = medianMilliseconds(50, [&](int r) {
            stride->setValue(r % 2 ? 40 : 35);
            dialog.repaint();
        });
        std::printf("a value changed in the dialog (wave)  median %8.3f ms\n", ms);
        QVERIFY(dialog.verdict().ok());
    }
};

QTEST_MAIN(BenchGaitDialog)
#include "bench_gaitdialog.moc"
