#pragma once
// A song's waveform as the lowest and highest sample of each bin, at a few bin sizes each four
// times the last, so that a column of any zoom is drawn from at most a handful of bins and never
// from the samples. Filled once while the song is decoded; read-only afterwards.
#include <cstddef>
#include <vector>

class WaveformPyramid {
public:
    // Samples per bin at the finest level, and the step from one level to the next.
    static constexpr int kBaseBin = 32;
    static constexpr int kFactor = 4;
    static constexpr int kLevels = 6;

    struct Range {
        float min = 0.0f;
        float max = 0.0f;
        bool empty = true;  // no sample lies in the span (before the song or after its end)
    };

    explicit WaveformPyramid(int sampleRate = 0) : rate_(sampleRate) {}

    // The samples in order; then finish() once before reading.
    void append(const float* samples, std::size_t count);
    void finish();

    int sampleRate() const { return rate_; }
    long long sampleCount() const { return samples_; }
    double seconds() const { return rate_ > 0 ? static_cast<double>(samples_) / rate_ : 0.0; }
    int levelCount() const { return static_cast<int>(levels_.size()); }
    std::size_t binCount(int level) const { return levels_[static_cast<std::size_t>(level)].size(); }
    static long long binSamples(int level);

    // The lowest and highest sample between the two times, from the coarsest level whose bins are
    // no wider than the span.
    Range range(double fromSeconds, double toSeconds) const;

private:
    struct Bin {
        float min;
        float max;
    };
    int rate_ = 0;
    long long samples_ = 0;
    Bin open_{0.0f, 0.0f};
    int openCount_ = 0;
    std::vector<std::vector<Bin>> levels_ = std::vector<std::vector<Bin>>(1);
};
