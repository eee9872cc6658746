#pragma once
// aubio's beat tracker fed a song's mono samples in order, checked against beats followed through
// an onset envelope of the same samples; the beats found and the tempo they keep. Owns the
// tracker's buffers; used by one thread.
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

    // The beats found, in seconds from the song's start, ascending. aubio's beats are kept when
    // they keep the envelope's period and agree with the beats followed through the envelope
    // almost everywhere; a low drum's long tail or a loud off-beat part can lock aubio to every
    // third beat or to the off-beats for a stretch, and then the followed beats are taken. Each
    // is then moved to its attack: both place beats in steps of a hop, up to 20 ms off the onsets.
    std::vector<double> beats() const;
    // aubio's own beats, before they are checked and moved to the onsets.
    const std::vector<double>& trackedBeats() const { return beats_; }
    // How far a beat is moved at most.
    static constexpr double kAlignSeconds = 0.05;
    int hop() const { return hop_; }

private:
    void runHop();
    // aubio's beats or the followed ones, before they are moved to the attacks.
    std::vector<double> chosenBeats() const;
    // The time an onset envelope's frame stands for.
    double frameSeconds(double frame) const;

    int rate_;
    int hop_;
    struct Aubio;
    std::unique_ptr<Aubio> aubio_;
    std::size_t filled_ = 0;
    std::vector<double> beats_;
    // The onset envelope: one value a hop, how much the spectrum's loudness rose.
    std::vector<float> onsets_;
    std::vector<float> lastLoudness_;
    // The latest window of samples for the envelope's spectrum, and its Hann weights.
    std::vector<float> recent_;
    std::vector<float> weights_;
    // The energy of every kEnergyFrame samples, for aligning the beats.
    static constexpr int kEnergyFrame = 32;
    std::vector<float> energy_;
    double openEnergy_ = 0;
    int openCount_ = 0;
};
