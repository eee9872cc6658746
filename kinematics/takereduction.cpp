#include "kinematics/takereduction.h"

#include <cmath>
#include <utility>

namespace kinematics {

namespace {

// How far sample `i` lies from the line between samples `a` and `b` over time, for the servo that
// lies farthest.
double deviation(const QVector<QVector<int>>& samples, int a, int b, int i) {
    const double t = double(i - a) / double(b - a);
    double worst = 0;
    for (int s = 0; s < ActionInfo::kServoCount; ++s) {
        const double line = samples[a][s] + t * (samples[b][s] - samples[a][s]);
        worst = std::max(worst, std::abs(samples[i][s] - line));
    }
    return worst;
}

}  // namespace

QVector<int> keptSamples(const QVector<QVector<int>>& samples, double tolerance) {
    const int n = samples.size();
    if (n <= 2) {
        QVector<int> all;
        for (int i = 0; i < n; ++i) all.append(i);
        return all;
    }
    QVector<bool> keep(n, false);
    keep[0] = keep[n - 1] = true;
    // An explicit stack: a take of minutes holds thousands of samples, deeper than recursion should go.
    QVector<std::pair<int, int>> spans{{0, n - 1}};
    while (!spans.isEmpty()) {
        const auto [a, b] = spans.takeLast();
        int farthest = -1;
        double worst = tolerance;
        for (int i = a + 1; i < b; ++i) {
            const double d = deviation(samples, a, b, i);
            if (d > worst) {
                worst = d;
                farthest = i;
            }
        }
        if (farthest < 0) continue;
        keep[farthest] = true;
        spans.append({a, farthest});
        spans.append({farthest, b});
    }
    QVector<int> kept;
    for (int i = 0; i < n; ++i)
        if (keep[i]) kept.append(i);
    return kept;
}

QVector<ActionInfo> reduceTake(const QVector<QVector<int>>& samples, int sampleMs, double tolerance) {
    QVector<ActionInfo> rows;
    int previous = -1;
    for (int i : keptSamples(samples, tolerance)) {
        ActionInfo row;
        row.servoPos = samples[i];
        row.duration = previous < 0 ? sampleMs : (i - previous) * sampleMs;
        previous = i;
        rows.append(row);
    }
    return rows;
}

}  // namespace kinematics
