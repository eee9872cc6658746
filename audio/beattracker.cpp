#include "audio/beattracker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "audio/beatgrid.h"
#include "audio/beatsearch.h"
#include "audio/logging.h"
#include "audio/soundlibs.h"

namespace {

// The spectrum's window: four hops (46 ms at the hop's usual 11.6 ms) hold a low drum's cycle.
constexpr int kWindowHops = 4;
// The loudness of a spectrum's bin is log(1 + kCompression * magnitude): a quiet hi-hat's rise then
// counts beside a loud kick's, and a long tail's slow fall adds nothing.
constexpr float kCompression = 10;
// The bands' upper edges; the last takes the rest.
constexpr double kBandEdgesHz[] = {160, 640, 2500, 0};
// The attack a beat is moved to is looked for over frames of 23 ms on either side, and must bring
// twice the energy of what came before it.
constexpr double kAttackSpanSeconds = 0.023;
constexpr double kAttackRatio = 2;
// aubio's beats are kept when their tempo is within this share of the envelope's and nearly all
// of them and of the followed beats lie within two hops of one of the other kind: a stretch of a
// few bars off the beat is enough to take the followed beats instead.
constexpr double kTempoAgreement = 0.02;
constexpr double kAgreementHops = 2;
constexpr double kAgreementShare = 0.97;

// log(1 + x) for x >= 0 to within 0.0002: the envelope takes one for every bin of every hop, and
// the library's took a tenth of a song's whole analysis. The float's exponent gives the powers
// of two; its mantissa m in [1, 2) the series log m = 2 (s + s^3/3 + s^5/5), s = (m-1)/(m+1).
float quickLog1p(float x) {
    const float y = 1.0f + x;
    std::uint32_t bits;
    std::memcpy(&bits, &y, sizeof bits);
    const int exponent = static_cast<int>((bits >> 23) & 0xff) - 127;
    bits = (bits & 0x7fffffu) | 0x3f800000u;
    float m;
    std::memcpy(&m, &bits, sizeof m);
    const float s = (m - 1.0f) / (m + 1.0f);
    const float s2 = s * s;
    return static_cast<float>(exponent) * 0.69314718f + 2.0f * s * (1.0f + s2 * (1.0f / 3 + s2 * 0.2f));
}

}  // namespace

struct BeatTracker::Aubio {
    const AubioApi* api = soundlibs::aubio();
    aubio_tempo_t* tempo = nullptr;
    aubio_fft_t* fft = nullptr;
    fvec_t* in = nullptr;
    fvec_t* out = nullptr;
    fvec_t* frame = nullptr;  // the latest window of samples, weighted
    fvec_t* complex = nullptr;
    cvec_t* spectrum = nullptr;
    ~Aubio() {
        if (tempo) api->del_tempo(tempo);
        if (fft) api->del_fft(fft);
        if (frame) api->del_vec(frame);
        if (complex) api->del_vec(complex);
        if (in) api->del_vec(in);
        if (out) api->del_vec(out);
        if (spectrum) api->free_cvec(spectrum);
    }
};

BeatTracker::BeatTracker(int sampleRate)
    : rate_(sampleRate), hop_(std::max(16, static_cast<int>(std::lround(sampleRate * 512.0 / 44100.0)))) {
    aubio_ = std::make_unique<Aubio>();
    if (!aubio_->api) return;
    const auto window = static_cast<uint_t>(hop_ * kWindowHops);
    aubio_->tempo =
        aubio_->api->new_tempo("default", window, static_cast<uint_t>(hop_), static_cast<uint_t>(rate_));
    aubio_->fft = aubio_->api->new_fft(window);
    aubio_->frame = aubio_->api->new_vec(window);
    aubio_->complex = aubio_->api->new_vec(window);
    aubio_->in = aubio_->api->new_vec(static_cast<uint_t>(hop_));
    aubio_->out = aubio_->api->new_vec(2);
    aubio_->spectrum = aubio_->api->make_cvec(window);
    if (aubio_->tempo && (!aubio_->fft || !aubio_->spectrum)) {
        aubio_->api->del_tempo(aubio_->tempo);
        aubio_->tempo = nullptr;
    }
    recent_.assign(window, 0.0f);
    weights_.resize(window);
    for (uint_t i = 0; i < window; ++i)
        weights_[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * M_PI * i / window));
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
    std::copy(recent_.begin() + hop_, recent_.end(), recent_.begin());
    std::copy(aubio_->in->data, aubio_->in->data + hop_, recent_.end() - hop_);
    for (std::size_t i = 0; i < recent_.size(); ++i) aubio_->frame->data[i] = recent_[i] * weights_[i];
    aubio_->api->fft_do_complex(aubio_->fft, aubio_->frame, aubio_->complex);
    aubio_->api->fft_get_norm(aubio_->complex, aubio_->spectrum);
    const cvec_t& s = *aubio_->spectrum;
    lastLoudness_.resize(s.length, 0.0f);
    // Each band's mean rise counts alike, so that a kick's few low bins weigh as much as a
    // hi-hat's hundreds of high ones: in dance music the kick is the beat.
    const double binHz = static_cast<double>(rate_) / (hop_ * kWindowHops);
    double rise = 0;
    uint_t k = 1;
    for (double edge : kBandEdgesHz) {
        double band = 0;
        int bins = 0;
        for (; k < s.length && (k * binHz < edge || edge <= 0); ++k, ++bins) {
            const float loudness = quickLog1p(kCompression * s.norm[k]);
            band += std::max(0.0f, loudness - lastLoudness_[k]);
            lastLoudness_[k] = loudness;
        }
        if (bins > 0) rise += band / bins;
    }
    onsets_.push_back(static_cast<float>(rise));

    aubio_->api->tempo_do(aubio_->tempo, aubio_->in, aubio_->out);
    if (aubio_->out->data[0] == 0) return;
    const double at = aubio_->api->tempo_get_last_s(aubio_->tempo);
    if (at >= 0 && (beats_.empty() || at > beats_.back())) beats_.push_back(at);
}

double BeatTracker::frameSeconds(double frame) const {
    // A frame's spectrum ends a hop after its index's hop; its window's rise is centred about
    // two hops before that end.
    return (frame - 1) * hop_ / rate_;
}

std::vector<double> BeatTracker::chosenBeats() const {
    const double framesPerSecond = static_cast<double>(rate_) / hop_;
    double period = beatsearch::beatPeriod(onsets_, framesPerSecond);
    // A song of a few seconds holds too few beats for a period of its own: aubio's stand.
    if (period <= 0) return beats_;
    std::vector<int> steps = beatsearch::followBeats(onsets_, period);
    const int divisor =
        beatsearch::beatsInAStep(onsets_, steps, 60.0 * framesPerSecond / beatsearch::kMaxDividedBpm);
    if (divisor > 1) {
        period /= divisor;
        steps = beatsearch::followBeats(onsets_, period);
    }
    const double periodSeconds = period / framesPerSecond;
    std::vector<double> followed;
    for (int f : steps) followed.push_back(frameSeconds(f));
    const double tracked = beatgrid::tempo(beats_);
    bool keepAubio = false;
    if (tracked > 0 && std::abs(tracked * periodSeconds / 60.0 - 1) <= kTempoAgreement) {
        const std::vector<double> filled = beatsearch::filledGaps(beats_, periodSeconds);
        const double near = kAgreementHops * hop_ / rate_;
        keepAubio = beatsearch::keepsPeriod(filled, periodSeconds) &&
                    beatsearch::shareNear(filled, followed, near) >= kAgreementShare &&
                    beatsearch::shareNear(followed, filled, near) >= kAgreementShare;
        if (keepAubio) followed = filled;
    }
    qCDebug(lcAudio) << "beat period" << periodSeconds << "s, aubio's tempo" << tracked
                     << (keepAubio ? "kept" : "replaced by the followed beats");
    return followed;
}

std::vector<double> BeatTracker::beats() const {
    const std::vector<double> chosen = chosenBeats();
    std::vector<double> aligned;
    aligned.reserve(chosen.size());
    const double energyFrames = static_cast<double>(rate_) / kEnergyFrame;
    const int span = std::max(1, static_cast<int>(std::lround(kAttackSpanSeconds * energyFrames)));
    for (double beat : chosen) {
        const double at =
            beatsearch::attackNear(energy_, energyFrames, beat, kAlignSeconds, span, kAttackRatio);
        if (at >= 0 && (aligned.empty() || at > aligned.back())) aligned.push_back(at);
    }
    return aligned;
}
