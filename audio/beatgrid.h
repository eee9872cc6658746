#pragma once
// The beats a song's list keeps to: the tracker's beats shifted by the user's offset and with the
// tempo halved or doubled when the tracker was off by that factor. Plain functions over times.
#include <vector>

namespace beatgrid {

// The tempo factors a user may choose; each halve or double moves one step.
constexpr double kMinFactor = 0.25;
constexpr double kMaxFactor = 4.0;
// The offsets a user may set (a second either way is more than any tracker is off by).
constexpr int kMaxOffsetMs = 5000;

// The tempo in beats a minute that the beats keep: the slope of a straight line through them
// (least squares), which does not suffer from each beat's rounding to the tracker's hop. 0 for
// fewer than two beats.
double tempo(const std::vector<double>& seconds);

// Every beat moved by offsetMs (later when positive); beats moved before the song's start are
// dropped.
std::vector<double> shifted(const std::vector<double>& seconds, int offsetMs);
// Every other beat, from the first.
std::vector<double> halved(const std::vector<double>& seconds);
// A beat between each two.
std::vector<double> doubled(const std::vector<double>& seconds);
// The factor halved or doubled, within kMinFactor to kMaxFactor.
double halvedFactor(double factor);
double doubledFactor(double factor);

// The found beats as the list keeps to them, in milliseconds: the tempo factor (a power of two)
// applied by halving or doubling, then the offset.
std::vector<double> applied(const std::vector<double>& foundSeconds, double factor, int offsetMs);

}  // namespace beatgrid
