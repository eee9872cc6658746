#pragma once
// Songs written by the tests themselves: click tracks at a known tempo and silence, in the
// formats the decoder reads, so that no sound file is shipped.
#include <QString>
#include <vector>

namespace generatedsong {

enum class Format { Wav, Flac, Ogg, Mp3 };

// The click times of a track: one beat every 60/bpm seconds from firstBeat until `seconds`.
std::vector<double> clickTimes(double bpm, double seconds, double firstBeat = 0.5);

// A stereo track at `rate` with a short decaying 1 kHz click (and a low thump) at every click
// time and a quiet hiss between them. False when the format cannot be written here.
bool writeClicks(const QString& path, double bpm, double seconds, Format format = Format::Wav,
                 double firstBeat = 0.5, int rate = 44100);
bool writeSilence(const QString& path, double seconds, Format format = Format::Wav);

}  // namespace generatedsong
