/*
 * Measures the tempo of a row of beat times and reshapes the row by a tempo factor and an offset.
 * The helpers return new vectors, so the beats found stay as they were for another choice of
 * factor or offset.
 */
#include "audio/beatgrid.h"

#include <algorithm>
#include <cmath>

namespace beatgrid {

double tempo(const std::vector<double>& s) {
    const std::size_t n = s.size();
    if (n < 2) return 0.0;
    double meanI = (n - 1) / 2.0;
    double meanT = 0.0;
    for (double t : s) meanT += t;
    meanT /= n;
    double num = 0.0;
    double den = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        num += (i - meanI) * (s[i] - meanT);
        den += (i - meanI) * (i - meanI);
    }
    // Times 0, 0.5 and 1.0 give num 1.0 and den 2.0, so a period of 0.5 s and a tempo of 120.
    const double period = num / den;
    return period > 0 ? 60.0 / period : 0.0;
}

std::vector<double> shifted(const std::vector<double>& seconds, int offsetMs) {
    std::vector<double> out;
    out.reserve(seconds.size());
    for (double t : seconds) {
        const double moved = t + offsetMs / 1000.0;
        if (moved >= 0) out.push_back(moved);
    }
    return out;
}

std::vector<double> halved(const std::vector<double>& seconds) {
    std::vector<double> out;
    for (std::size_t i = 0; i < seconds.size(); i += 2) out.push_back(seconds[i]);
    return out;
}

std::vector<double> doubled(const std::vector<double>& seconds) {
    std::vector<double> out;
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        out.push_back(seconds[i]);
        if (i + 1 < seconds.size()) out.push_back((seconds[i] + seconds[i + 1]) / 2);
    }
    return out;
}

double halvedFactor(double factor) { return std::max(kMinFactor, factor / 2); }
double doubledFactor(double factor) { return std::min(kMaxFactor, factor * 2); }

std::vector<double> applied(const std::vector<double>& foundSeconds, double factor, int offsetMs) {
    std::vector<double> beats = foundSeconds;
    // A factor of 0.25 halves twice, keeping every fourth beat. The bounds 0.75 and 1.5 lie
    // between powers of two, so rounding in the factor cannot add or lose a step.
    for (double f = factor; f < 0.75 && !beats.empty(); f *= 2) beats = halved(beats);
    for (double f = factor; f > 1.5 && !beats.empty(); f /= 2) beats = doubled(beats);
    beats = shifted(beats, std::clamp(offsetMs, -kMaxOffsetMs, kMaxOffsetMs));
    for (double& t : beats) t *= 1000.0;
    return beats;
}

}  // namespace beatgrid
