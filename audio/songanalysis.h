#pragma once
// Reading a song file the user picked, which may be anything: decoded with libsndfile block by
// block into a mono signal at a reduced rate that feeds the waveform and the beat tracker as it
// goes, so that memory stays small whatever the file's length. No widgets; called on a thread.
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "audio/waveformpyramid.h"

namespace songfile {

// The rate the waveform and the beats are computed at: a quarter of CD audio keeps the clicks and
// the drums the tracker follows, and a 30-minute song's analysis fits in a few megabytes.
constexpr int kAnalysisRate = 11025;
// The longest song taken: a dance is minutes long, and a longer file is most likely not a song.
constexpr int kMaxMinutes = 30;

// Why a song is refused, as a language key with the values for its "{}" placeholders; english()
// gives the words of en.json.
struct Refusal {
    QString key;
    QStringList args;
    bool isEmpty() const { return key.isEmpty(); }
    QString english() const;
    QString fill(const QString& pattern) const;
};
QString englishPattern(const QString& key);
QStringList refusalKeys();

}  // namespace songfile

// A decoded song: what the file holds, its waveform and the beats found in it.
struct Song {
    QString path;
    QString format;      // libsndfile's name of the container, e.g. "WAV (Microsoft)"
    int sourceRate = 0;  // the file's own rate and channels, which playback uses
    int channels = 0;
    double seconds = 0;
    WaveformPyramid waveform;
    std::vector<double> beats;  // seconds from the song's start, as the tracker found them
    double bpm = 0;             // the tempo the found beats keep; 0 without beats
};

struct SongResult {
    enum class Status { Ok, Cancelled, Refused };
    Status status = Status::Refused;
    songfile::Refusal refusal;
    std::shared_ptr<const Song> song;
    bool ok() const { return status == Status::Ok; }
};

struct SongAnalysisControl {
    // Set from any thread; checked after every block.
    const std::atomic<bool>* cancel = nullptr;
    // The share of the file read, 0 to 1000, after every block (on the decoding thread).
    std::function<void(int permille)> progress;
    // Without the beat tracker: the waveform only (a bench compares the two).
    bool findBeats = true;
    int maxMinutes = songfile::kMaxMinutes;
};

// Decodes the file and analyses it. Refusals name the file: not found, not a regular file (a
// pipe or a device would never end), not a sound file libsndfile reads, longer than maxMinutes,
// ending before its header says (truncated), holding no sound at all.
SongResult analyseSong(const QString& path, const SongAnalysisControl& control = {});
