#pragma once
// Finding beats in an onset envelope (how sharply the sound's spectrum rises at each frame): the
// period the onsets repeat at, the beats that follow both the onsets and that period, and beats
// moved onto the attacks they belong to. Plain functions over numbers; BeatTracker feeds them.
#include <vector>

namespace beatsearch {

// The tempo a song is most likely in, for a period the onsets allow at several multiples: dance
// music lies mostly between 80 and 160 beats a minute.
constexpr double kLikeliestBpm = 120;
// The fastest and slowest tempos looked for.
constexpr double kMinBpm = 55;
constexpr double kMaxBpm = 200;
// A step between followed beats is divided into beats of at most this tempo: faster music often
// has eighth notes (a bass line, a hi-hat) as strong as its beats.
constexpr double kMaxDividedBpm = 160;

// The beat period in frames (fractional): the lag at which the envelope repeats best, weighted
// by how likely its tempo is. 0 when the envelope holds no onsets.
double beatPeriod(const std::vector<float>& onsets, double framesPerSecond);

// How many beats each step between followed beats holds: 2 (or 3) when the onsets halfway (or at
// the thirds) between them are about as strong as on them, as for kicks on every beat followed at
// every other kick, which the prior may prefer; eighth notes of a hi-hat or a bass are weaker.
// Never a beat shorter than `shortest` frames.
int beatsInAStep(const std::vector<float>& onsets, const std::vector<int>& beats, double shortest);

// The beats, as frames, that best follow the onsets while keeping close to `period` from one to
// the next (dynamic programming over the whole song): a loud off-beat part or a skipped kick
// then cannot pull the beats off the grid. Empty without onsets or period.
std::vector<int> followBeats(const std::vector<float>& onsets, double period);

// How well beats (in frames) sit on onsets: the mean of the strongest onset within a frame of
// each beat, over the envelope's mean. 0 without beats.
double onsetScore(const std::vector<float>& onsets, const std::vector<double>& frames);

// The share of `beats` with one of `others` within `tolerance` (all in the same unit); 0 without
// beats.
double shareNear(const std::vector<double>& beats, const std::vector<double>& others, double tolerance);

// Whether every step between beats is within a quarter of the period: a tracker that slipped in
// an extra beat or dropped one without leaving a whole gap is not.
bool keepsPeriod(const std::vector<double>& beats, double period);

// Beats with every gap of about a whole number of periods filled with evenly spaced beats (a
// tracker that lost its lock for a bar leaves such a gap). Seconds in, seconds out.
std::vector<double> filledGaps(const std::vector<double>& beats, double period);

// The time of the attack nearest `at` (seconds) within `reach`, from the energy of short frames:
// where the energy after the point most exceeds the energy before it, each summed over `span`
// frames (long enough to hold a full cycle of a low drum, whose short frames swing with its
// phase). `at` itself when no frame there rises to `minRatio` times what came before.
double attackNear(const std::vector<float>& energy, double framesPerSecond, double at, double reach, int span,
                  double minRatio);

}  // namespace beatsearch
