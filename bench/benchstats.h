#pragma once
// What the benchmarks print about repeated measurements: the median, and one line with the range.
#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

// The middle value (the mean of the two middle ones for an even count); 0 for none.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// "what   median x ms   min y   max z   (n runs)", the label padded to `width`.
inline void report(const char* what, const std::vector<double>& ms, int width = 40) {
    if (ms.empty()) return;
    std::printf("%-*s median %8.1f ms   min %8.1f   max %8.1f   (%zu runs)\n", width, what, median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()), ms.size());
}

}  // namespace bench
