/*
 * Works out a beat grid from an onset envelope by autocorrelation and then dynamic programming.
 * beatPeriod supplies the period that followBeats keeps to, and beatsInAStep tells whether that
 * period should be divided and the beats followed again. The remaining functions compare, repair
 * and align beats that already exist. Units differ: the period search and the following count
 * envelope frames, while attackNear takes seconds and an energy row with a frame rate of its own.
 */
#include "audio/beatsearch.h"

#include <algorithm>
#include <cmath>

namespace beatsearch {

namespace {

// How strongly the beats hold to the period against the onsets (in onsets' standard deviations
// per squared log of the step's ratio to the period).
constexpr double kTightness = 100;
// Onsets between beats this strong beside those on the beats make them beats too.
constexpr double kSameStrength = 0.7;

double mean(const std::vector<float>& v) {
    double sum = 0;
    for (float x : v) sum += x;
    return v.empty() ? 0.0 : sum / v.size();
}

// A tempo's likelihood: a bell over the octaves around the likeliest tempo.
double prior(double bpm) {
    // At 120 beats a minute the weight is 1; an octave away, at 60 or 240, it is about 0.61.
    const double octaves = std::log2(bpm / kLikeliestBpm);
    return std::exp(-0.5 * octaves * octaves);
}

}  // namespace

double beatPeriod(const std::vector<float>& onsets, double framesPerSecond) {
    const int shortest = static_cast<int>(std::floor(60.0 * framesPerSecond / kMaxBpm));
    const int longest = static_cast<int>(std::ceil(60.0 * framesPerSecond / kMinBpm));
    const int n = static_cast<int>(onsets.size());
    // At 100 frames a second the lags run from 30 to 110, so at least 440 frames are needed: four
    // of the longest periods.
    if (shortest < 2 || n < 4 * longest) return 0;
    const double m = mean(onsets);
    std::vector<double> centred(onsets.size());
    for (int i = 0; i < n; ++i) centred[i] = onsets[i] - m;
    // One lag beyond the longest is worked out too, as the peak's right neighbour is read below.
    std::vector<double> ac(static_cast<std::size_t>(longest + 2), 0.0);
    for (int lag = 1; lag <= longest + 1; ++lag) {
        double sum = 0;
        for (int i = lag; i < n; ++i) sum += centred[i] * centred[i - lag];
        // Longer lags have fewer products, so the mean is taken; a plain sum would favour short
        // lags.
        ac[lag] = sum / (n - lag);
    }
    int best = 0;
    double bestScore = 0;
    for (int lag = shortest; lag <= longest; ++lag) {
        const double score = prior(60.0 * framesPerSecond / lag) * ac[lag];
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    // Only a positive score can win, so a flat envelope, whose correlations are all zero, ends
    // here.
    if (best == 0) return 0;
    // The peak's centre between its whole lags.
    const double a = ac[best - 1], b = ac[best], c = ac[best + 1];
    const double bend = a - 2 * b + c;
    // A parabola through the three points: 2, 5 and 4 give a bend of -4 and a shift of +0.25
    // frames. Where the weighting chose a lag that is no local peak, the whole lag stands.
    if (bend < 0 && b >= a && b >= c) return best + 0.5 * (a - c) / bend;
    return best;
}

int beatsInAStep(const std::vector<float>& onsets, const std::vector<int>& beats, double shortest) {
    if (beats.size() < 2) return 1;
    const double step = static_cast<double>(beats.back() - beats.front()) / (beats.size() - 1);
    const std::vector<double> on(beats.begin(), beats.end());
    const double onBeats = onsetScore(onsets, on);
    if (onBeats <= 0) return 1;
    // Halves are tried before thirds, and for thirds the weaker of the two places decides. With a
    // score of 4 on the beats, 3 between them is enough, as the bar is 2.8.
    for (int divisor : {2, 3}) {
        if (step / divisor < shortest) continue;
        double weakest = onBeats;
        for (int j = 1; j < divisor; ++j) {
            std::vector<double> between;
            for (std::size_t i = 1; i < beats.size(); ++i)
                between.push_back(beats[i - 1] +
                                  (beats[i] - beats[i - 1]) * j / static_cast<double>(divisor));
            weakest = std::min(weakest, onsetScore(onsets, between));
        }
        if (weakest >= kSameStrength * onBeats) return divisor;
    }
    return 1;
}

std::vector<int> followBeats(const std::vector<float>& onsets, double period) {
    const int n = static_cast<int>(onsets.size());
    if (period < 2 || n == 0) return {};
    double sd = 0;
    const double m = mean(onsets);
    for (float x : onsets) sd += (x - m) * (x - m);
    sd = std::sqrt(sd / n);
    // A constant envelope has nothing to follow, and its zero deviation could not be divided by.
    if (sd <= 0) return {};
    // The onsets smoothed over a small part of the period, so that a beat may sit a frame off.
    const double sigma = std::max(0.5, period / 32);
    // The bell is cut off at three sigmas: a period of 50 frames gives a sigma of about 1.56 and 5
    // frames on either side.
    const int half = static_cast<int>(std::ceil(3 * sigma));
    std::vector<double> local(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        for (int k = -half; k <= half; ++k)
            if (i + k >= 0 && i + k < n) sum += std::exp(-0.5 * (k / sigma) * (k / sigma)) * onsets[i + k];
        local[i] = sum / sd;
    }
    const int from = static_cast<int>(std::lround(2 * period));
    const int to = std::max(1, static_cast<int>(std::lround(period / 2)));
    std::vector<double> penalty(static_cast<std::size_t>(from + 1), 0.0);
    for (int step = to; step <= from; ++step) {
        const double l = std::log(step / period);
        // The logarithm makes half and double the period cost the same, about 48. For a period of
        // 50, a step of 55 costs only about 0.9.
        penalty[step] = -kTightness * l * l;
    }
    std::vector<double> total(static_cast<std::size_t>(n), 0.0);
    std::vector<int> back(static_cast<std::size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        double best = 0;
        int link = -1;
        // Steps reaching back before frame 0 are left out, so the first frames have no link and
        // begin chains.
        for (int step = to; step <= from && step <= i; ++step) {
            const double s = total[i - step] + penalty[step];
            if (link < 0 || s > best) {
                best = s;
                link = i - step;
            }
        }
        // A chain starts afresh where following an earlier one would cost more than it brings.
        if (link >= 0 && best > 0) {
            total[i] = local[i] + best;
            back[i] = link;
        } else {
            total[i] = local[i];
        }
    }
    // The last beat: the best end of a chain within the last period, where every chain has
    // about as many beats behind it.
    int last = n - 1;
    for (int i = std::max(0, n - static_cast<int>(std::lround(period))); i < n; ++i)
        if (total[i] > total[last]) last = i;
    std::vector<int> beats;
    // Following the links yields the beats from last to first until the -1 of a chain's start,
    // hence the reversal.
    for (int i = last; i >= 0; i = back[i]) beats.push_back(i);
    std::reverse(beats.begin(), beats.end());
    // Beats in quiet lead-ins and tails follow the period alone: kept only where onsets are.
    double rms = 0;
    for (int b : beats) rms += local[b] * local[b];
    // Levels of 1, 4, 4 and 1 have an rms of about 2.9, so both ends fall below half of it and go.
    // The rms is not taken again while trimming, and weak beats in the middle stay.
    rms = beats.empty() ? 0 : std::sqrt(rms / beats.size());
    while (!beats.empty() && local[beats.front()] < 0.5 * rms) beats.erase(beats.begin());
    while (!beats.empty() && local[beats.back()] < 0.5 * rms) beats.pop_back();
    return beats;
}

double onsetScore(const std::vector<float>& onsets, const std::vector<double>& frames) {
    const double m = mean(onsets);
    if (frames.empty() || m <= 0) return 0;
    double sum = 0;
    const long long n = static_cast<long long>(onsets.size());
    for (double f : frames) {
        const long long c = std::llround(f);
        double best = 0;
        // The range is clipped to the envelope; a beat wholly outside it adds 0 but still counts
        // in the mean.
        for (long long k = std::max(0LL, c - 1); k <= std::min(n - 1, c + 1); ++k)
            best = std::max(best, static_cast<double>(onsets[static_cast<std::size_t>(k)]));
        sum += best;
    }
    return sum / frames.size() / m;
}

double shareNear(const std::vector<double>& beats, const std::vector<double>& others, double tolerance) {
    if (beats.empty()) return 0;
    std::size_t near = 0;
    for (double b : beats) {
        // This needs `others` in ascending order. The first one not below the lower bound is then
        // the only one to check against the upper.
        const auto it = std::lower_bound(others.begin(), others.end(), b - tolerance);
        if (it != others.end() && *it <= b + tolerance) ++near;
    }
    return static_cast<double>(near) / beats.size();
}

bool keepsPeriod(const std::vector<double>& beats, double period) {
    for (std::size_t i = 1; i < beats.size(); ++i)
        if (std::abs(beats[i] - beats[i - 1] - period) > 0.25 * period) return false;
    // Fewer than two beats have no step to fail, so any positive period passes.
    return period > 0;
}

std::vector<double> filledGaps(const std::vector<double>& beats, double period) {
    std::vector<double> out;
    if (period <= 0) return beats;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        if (i > 0) {
            const double gap = beats[i] - beats[i - 1];
            const long long whole = std::llround(gap / period);
            // With a period of 0.5, beats at 1.0 and 2.6 count as three steps of 0.533 and gain
            // beats at about 1.533 and 2.067. A gap of 1.25 would need steps of 0.417, too far
            // off, and stays open.
            if (whole >= 2 && std::abs(gap / whole - period) <= 0.1 * period)
                for (long long k = 1; k < whole; ++k) out.push_back(beats[i - 1] + gap * k / whole);
        }
        out.push_back(beats[i]);
    }
    return out;
}

double attackNear(const std::vector<float>& energy, double framesPerSecond, double at, double reach, int span,
                  double minRatio) {
    const long long n = static_cast<long long>(energy.size());
    const long long centre = std::llround(at * framesPerSecond);
    const long long r = static_cast<long long>(std::ceil(reach * framesPerSecond));
    // Both limits keep a full span of frames before and after each candidate, so the sums never
    // leave the energy row.
    const long long lo = std::max<long long>(span, centre - r);
    const long long hi = std::min<long long>(n - span, centre + r);
    if (lo > hi) return at;
    // Running sums over the window and a span on either side.
    std::vector<double> prefix(static_cast<std::size_t>(hi + span - (lo - span) + 1), 0.0);
    for (long long k = lo - span; k < hi + span; ++k)
        prefix[static_cast<std::size_t>(k - (lo - span) + 1)] =
            prefix[static_cast<std::size_t>(k - (lo - span))] + energy[static_cast<std::size_t>(k)];
    // Sums the frames from a up to but not including b as a difference of two running sums,
    // whatever the span's length.
    const auto sum = [&](long long a, long long b) {
        return prefix[static_cast<std::size_t>(b - (lo - span))] -
               prefix[static_cast<std::size_t>(a - (lo - span))];
    };
    double floor = 0;
    for (long long k = lo - span; k < hi + span; ++k) floor = std::max(floor, static_cast<double>(energy[k]));
    // Added to both sides of the ratio, this keeps near-silence before a faint sound from looking
    // like a huge rise, and an all-silent window from dividing by zero.
    floor = floor * span * 1e-4 + 1e-9;
    double bestRatio = 0;
    long long best = -1;
    for (long long k = lo; k <= hi; ++k) {
        const double ratio = (sum(k, k + span) + floor) / (sum(k - span, k) + floor);
        // The strongest rise within reach wins, not the closest; equal ratios keep the earlier
        // frame.
        if (ratio > bestRatio) {
            bestRatio = ratio;
            best = k;
        }
    }
    return best >= 0 && bestRatio >= minRatio ? best / framesPerSecond : at;
}

}  // namespace beatsearch
