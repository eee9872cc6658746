#pragma once
// aubio's beat tracker fed a song's mono samples in order; the beats it found and the tempo they
// keep. Owns the tracker's buffers; used by one thread.
#include <cstddef>
#include <memory>
#include <vector>

class BeatTracker {
public:
    // The hop of about 11.6 ms that the tracker's tempo range is tuned for, at any rate.
    explicit BeatTracker(int sampleRate);
    ~BeatTracker();
    BeatTracker(const BeatTracker&) = delete;
    BeatTracker& operator=(const BeatTracker&) = delete;

    void feed(const float* samples, std::size_t count);

    // The beats found, in seconds from the song's start, ascending: the tracker's beats, each
    // moved to the sharpest rise of loudness near it. The tracker predicts beats from its tempo
    // in steps of its hop, which leaves them up to 20 ms off the onsets they follow.
    std::vector<double> beats() const;
    // The tracker's own beats, before they are moved to the onsets.
    const std::vector<double>& trackedBeats() const { return beats_; }
    // How far a beat is moved at most.
    static constexpr double kAlignSeconds = 0.05;
    int hop() const { return hop_; }

private:
    void runHop();

    int rate_;
    int hop_;
    struct Aubio;
    std::unique_ptr<Aubio> aubio_;
    std::size_t filled_ = 0;
    std::vector<double> beats_;
    // The energy of every kEnergyFrame samples, for aligning the beats.
    static constexpr int kEnergyFrame = 32;
    std::vector<float> energy_;
    double openEnergy_ = 0;
    int openCount_ = 0;
};
