#include "audio/beattracker.h"

#include <algorithm>
#include <cmath>

#include "audio/soundlibs.h"

struct BeatTracker::Aubio {
    const AubioApi* api = soundlibs::aubio();
    aubio_tempo_t* tempo = nullptr;
    fvec_t* in = nullptr;
    fvec_t* out = nullptr;
    ~Aubio() {
        if (tempo) api->del_tempo(tempo);
        if (in) api->del_vec(in);
        if (out) api->del_vec(out);
    }
};

BeatTracker::BeatTracker(int sampleRate)
    : rate_(sampleRate), hop_(std::max(16, static_cast<int>(std::lround(sampleRate * 512.0 / 44100.0)))) {
    aubio_ = std::make_unique<Aubio>();
    if (!aubio_->api) return;
    aubio_->tempo = aubio_->api->new_tempo("default", static_cast<uint_t>(hop_ * 4),
                                           static_cast<uint_t>(hop_), static_cast<uint_t>(rate_));
    aubio_->in = aubio_->api->new_vec(static_cast<uint_t>(hop_));
    aubio_->out = aubio_->api->new_vec(2);
}

BeatTracker::~BeatTracker() = default;

void BeatTracker::feed(const float* samples, std::size_t count) {
    if (!aubio_->tempo) return;
    for (std::size_t i = 0; i < count; ++i) {
        openEnergy_ += static_cast<double>(samples[i]) * samples[i];
        if (++openCount_ == kEnergyFrame) {
            energy_.push_back(static_cast<float>(openEnergy_));
            openEnergy_ = 0;
            openCount_ = 0;
        }
    }
    while (count > 0) {
        const std::size_t take = std::min(count, static_cast<std::size_t>(hop_) - filled_);
        std::copy(samples, samples + take, aubio_->in->data + filled_);
        filled_ += take;
        samples += take;
        count -= take;
        if (filled_ == static_cast<std::size_t>(hop_)) {
            runHop();
            filled_ = 0;
        }
    }
}

void BeatTracker::runHop() {
    aubio_->api->tempo_do(aubio_->tempo, aubio_->in, aubio_->out);
    if (aubio_->out->data[0] == 0) return;
    const double at = aubio_->api->tempo_get_last_s(aubio_->tempo);
    if (at >= 0 && (beats_.empty() || at > beats_.back())) beats_.push_back(at);
}

std::vector<double> BeatTracker::beats() const {
    std::vector<double> aligned;
    aligned.reserve(beats_.size());
    const double framesPerSecond = static_cast<double>(rate_) / kEnergyFrame;
    const long long reach = static_cast<long long>(std::ceil(kAlignSeconds * framesPerSecond));
    const long long frames = static_cast<long long>(energy_.size());
    for (double beat : beats_) {
        const long long centre = static_cast<long long>(std::lround(beat * framesPerSecond));
        double bestRise = 0;
        long long best = -1;
        double quietest = -1;
        for (long long k = std::max(1LL, centre - reach); k <= std::min(frames - 1, centre + reach); ++k) {
            const double rise =
                energy_[static_cast<std::size_t>(k)] - energy_[static_cast<std::size_t>(k - 1)];
            if (rise > bestRise) {
                bestRise = rise;
                best = k;
            }
            const double e = energy_[static_cast<std::size_t>(k - 1)];
            if (quietest < 0 || e < quietest) quietest = e;
        }
        // Only a clear onset moves the beat: a rise of several times the window's quietest energy.
        double at = beat;
        if (best > 0 && bestRise > 4 * quietest + 1e-6) at = best / framesPerSecond;
        if (aligned.empty() || at > aligned.back()) aligned.push_back(at);
    }
    return aligned;
}
