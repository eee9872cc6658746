#pragma once
// Rows fitted to a song's beats: the durations that make each chosen row end on a beat. Plain
// functions over the durations and the beat times (milliseconds from the list's start, which is
// the song's start).
#include <QVector>
#include <vector>

namespace beatsnap {

enum class Mode {
    // Each row's end moves to the nearest beat of the grid after its start.
    Nearest,
    // Each row lasts one step of the grid: the rows end on consecutive grid beats.
    OnePerBeat,
};

struct Plan {
    // The new durations of the rows from `first` on; fewer than asked when the beats ran out.
    QVector<int> durations;
    int first = 0;
    bool empty() const { return durations.isEmpty(); }
};

// The durations of `count` rows from `first` (the marked row), the rows before it kept, with each
// row's end on a beat of the grid: every `every`th beat counted from the first beat at or after
// the first row's start. The ends are rounded to whole milliseconds as times, not row by row, so
// that every end lies within half a millisecond of its beat however many rows there are. A row
// never gets a duration below 1 ms. No beats after a row's start ends the plan there.
Plan snap(const QVector<int>& durations, int first, int count, const std::vector<double>& beatsMs, int every,
          Mode mode);

}  // namespace beatsnap
