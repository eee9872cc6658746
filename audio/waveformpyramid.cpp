/*
 * Folds a stream of samples into bins of lowest and highest values and answers time spans from
 * them. append() fills the finest level, finish() builds each coarser level from the one below,
 * and range() picks a level by the span's width and merges the bins it touches. Until finish()
 * runs, samples in the open bin are counted but not found.
 */
#include "audio/waveformpyramid.h"

#include <algorithm>
#include <cmath>

long long WaveformPyramid::binSamples(int level) {
    long long n = kBaseBin;
    for (int i = 0; i < level; ++i) n *= kFactor;
    return n;
}

void WaveformPyramid::append(const float* samples, std::size_t count) {
    std::vector<Bin>& base = levels_[0];
    for (std::size_t i = 0; i < count; ++i) {
        const float s = samples[i];
        // The open bin outlives the call, so the sizes of the chunks don't matter: 20 samples and
        // 20 more give one full bin and 8 waiting.
        if (openCount_ == 0) {
            open_ = {s, s};
        } else {
            open_.min = std::min(open_.min, s);
            open_.max = std::max(open_.max, s);
        }
        if (++openCount_ == kBaseBin) {
            base.push_back(open_);
            openCount_ = 0;
        }
    }
    samples_ += static_cast<long long>(count);
}

void WaveformPyramid::finish() {
    // The tail becomes a shorter last bin: 70 samples give bins of 32, 32 and 6.
    if (openCount_ > 0) {
        levels_[0].push_back(open_);
        openCount_ = 0;
    }
    levels_.resize(1);
    for (int level = 1; level < kLevels; ++level) {
        // Refers into levels_, which the push_back below may reallocate, so it must not be used
        // after that.
        const std::vector<Bin>& below = levels_.back();
        std::vector<Bin> above;
        above.reserve(below.size() / kFactor + 1);
        for (std::size_t i = 0; i < below.size(); i += kFactor) {
            Bin b = below[i];
            const std::size_t end = std::min(below.size(), i + kFactor);
            for (std::size_t j = i + 1; j < end; ++j) {
                b.min = std::min(b.min, below[j].min);
                b.max = std::max(b.max, below[j].max);
            }
            above.push_back(b);
        }
        levels_.push_back(std::move(above));
    }
}

WaveformPyramid::Range WaveformPyramid::range(double fromSeconds, double toSeconds) const {
    Range r;
    if (rate_ <= 0 || samples_ == 0) return r;
    const double from = std::max(0.0, fromSeconds) * rate_;
    const double to = std::min(static_cast<double>(samples_), toSeconds * rate_);
    if (to <= from) return r;
    // At 44100 Hz, 0.01 s spans 441 samples: bins of 128 fit, 512 don't, so level 1.
    int level = 0;
    while (level + 1 < levelCount() && binSamples(level + 1) <= to - from) ++level;
    const std::vector<Bin>& bins = levels_[static_cast<std::size_t>(level)];
    if (bins.empty()) return r;
    const long long size = binSamples(level);
    const std::size_t first = static_cast<std::size_t>(from / size);
    // The end is exclusive: samples 100 to 200 at level 0 take bins 3 to 6.
    const std::size_t last =
        std::min(bins.size() - 1, static_cast<std::size_t>(std::ceil(to / size)) - (to > 0 ? 1 : 0));
    for (std::size_t i = first; i <= last && i < bins.size(); ++i) {
        if (r.empty) {
            r.min = bins[i].min;
            r.max = bins[i].max;
            r.empty = false;
        } else {
            r.min = std::min(r.min, bins[i].min);
            r.max = std::max(r.max, bins[i].max);
        }
    }
    return r;
}
