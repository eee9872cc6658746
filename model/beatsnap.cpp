#include "model/beatsnap.h"

#include <algorithm>
#include <cmath>

namespace beatsnap {

Plan snap(const QVector<int>& durations, int first, int count, const std::vector<double>& beatsMs, int every,
          Mode mode) {
    Plan plan;
    plan.first = first;
    if (first < 0 || first >= durations.size() || count <= 0 || every < 1) return plan;
    count = std::min(count, durations.size() - first);
    long long start = 0;
    for (int i = 0; i < first; ++i) start += durations[i];

    // The grid: every Nth beat from the first at or after the first row's start.
    std::vector<double> grid;
    const auto from = std::lower_bound(beatsMs.begin(), beatsMs.end(), start - 0.5);
    for (auto it = from; it < beatsMs.end(); it += std::min<std::ptrdiff_t>(every, beatsMs.end() - it))
        grid.push_back(*it);

    std::size_t next = 0;  // the first grid beat a row may end on
    for (int row = first; row < first + count; ++row) {
        // A row ends at least a millisecond after it starts.
        while (next < grid.size() && std::llround(grid[next]) <= start) ++next;
        if (next >= grid.size()) break;
        std::size_t chosen = next;
        if (mode == Mode::Nearest) {
            const double end = static_cast<double>(start + durations[row]);
            while (chosen + 1 < grid.size() &&
                   std::abs(grid[chosen + 1] - end) <= std::abs(grid[chosen] - end))
                ++chosen;
        }
        const long long end = std::llround(grid[chosen]);
        plan.durations.append(static_cast<int>(end - start));
        start = end;
        next = chosen + 1;
    }
    return plan;
}

}  // namespace beatsnap
