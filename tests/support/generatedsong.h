#pragma once
// Songs written by the tests themselves: click tracks and drum grooves at a known tempo and
// silence, in the formats the decoder reads, so that no sound file is shipped.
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

// A dance groove: what a tracker meets in real music, where the beat is a low drum with a long
// tail rather than a click, and other parts sound between the beats.
struct Groove {
    double bpm = 120;
    // A kick on every beat; false: on beats 1 and 3 of the bar only, with the snare on 2 and 4.
    bool fourOnTheFloor = true;
    bool snare = false;
    bool hiHat = true;  // on every off-beat
    bool bass = false;  // a line of eighth notes, loud, low and with attacks of its own
    // The off-beats' delay towards the next beat: 0 straight, 1 a full triplet swing.
    double swing = 0;
    double firstBeat = 0.5;
};
// A stereo track of the groove at 44.1 kHz; its beats are clickTimes(bpm, seconds, firstBeat).
// The kick is a sine falling from 120 to 50 Hz with a decay of 300 ms, as in dance music.
bool writeGroove(const QString& path, const Groove& groove, double seconds, Format format = Format::Wav);
bool writeSilence(const QString& path, double seconds, Format format = Format::Wav);

}  // namespace generatedsong
