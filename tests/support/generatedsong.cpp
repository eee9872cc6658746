/*
 * Synthesises test tracks sample by sample and encodes them with libsndfile. Each writer fills a
 * mono buffer of floats at a fixed rate, and the shared write step doubles it to stereo and
 * reports failure as false. Clicks and grooves both take their beats from clickTimes, so a test
 * can call it with the same arguments to get the true beat positions. The random generators have
 * fixed seeds, so repeated runs of one build produce the same samples.
 */
#include "generatedsong.h"

#include <sndfile.h>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <random>

namespace generatedsong {

namespace {

int sfFormat(Format f) {
    switch (f) {
        case Format::Wav:
            return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        case Format::Flac:
            return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        case Format::Ogg:
            return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        case Format::Mp3:
            return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    // Reached only by a value outside the enum; 0 names no format, so sf_open then refuses it.
    return 0;
}

bool write(const QString& path, Format format, int rate, const std::vector<float>& mono) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = sfFormat(format);
    // Null when the path cannot be created or the library lacks the encoder.
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f) return false;
    std::vector<float> frames(mono.size() * 2);
    for (std::size_t i = 0; i < mono.size(); ++i) frames[2 * i] = frames[2 * i + 1] = mono[i];
    const sf_count_t n = static_cast<sf_count_t>(mono.size());
    // Counted in frames, not floats: one frame is a left and right pair, so the total is
    // mono.size(), half of frames.size().
    const bool ok = sf_writef_float(f, frames.data(), n) == n;
    sf_close(f);
    return ok;
}

}  // namespace

std::vector<double> clickTimes(double bpm, double seconds, double firstBeat) {
    std::vector<double> t;
    for (int i = 0;; ++i) {
        // Computed from the index rather than summed, so rounding errors do not build up. At 120
        // bpm from 0.5 with 2 seconds this gives 0.5, 1.0 and 1.5; 2.0 is left out. bpm must be
        // above zero, or the loop never ends.
        const double at = firstBeat + i * 60.0 / bpm;
        if (at >= seconds) break;
        t.push_back(at);
    }
    return t;
}

bool writeClicks(const QString& path, double bpm, double seconds, Format format, double firstBeat, int rate) {
    std::vector<float> mono(static_cast<std::size_t>(seconds * rate));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> hiss(-0.01f, 0.01f);
    for (float& s : mono) s = hiss(random);
    // 50 ms, by which time the envelope has fallen to exp(-4), about 2%, so the cut is barely
    // audible.
    const int clickLength = rate / 20;
    for (double at : clickTimes(bpm, seconds, firstBeat)) {
        const std::size_t start = static_cast<std::size_t>(std::lround(at * rate));
        for (int i = 0; i < clickLength && start + i < mono.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const double envelope = std::exp(-t * 80.0);
            mono[start + i] += static_cast<float>(
                envelope * (0.5 * std::sin(2 * M_PI * 1000 * t) + 0.4 * std::sin(2 * M_PI * 80 * t)));
        }
    }
    return write(path, format, rate, mono);
}

namespace {

// Adds `length` seconds of `voice(t)` to the track from `at`.
template <typename Voice>
void addSound(std::vector<float>& mono, int rate, double at, double length, Voice&& voice) {
    // Sounds are added to what is already there, so overlapping tails mix, and whatever runs past
    // the end of the track is dropped.
    const std::size_t start = static_cast<std::size_t>(std::lround(at * rate));
    const std::size_t n = static_cast<std::size_t>(length * rate);
    for (std::size_t i = 0; i < n && start + i < mono.size(); ++i)
        mono[start + i] += static_cast<float>(voice(static_cast<double>(i) / rate));
}

}  // namespace

bool writeGroove(const QString& path, const Groove& g, double seconds, Format format) {
    const int rate = 44100;
    std::vector<float> mono(static_cast<std::size_t>(seconds * rate));
    std::mt19937 random(11);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    // Noise with its low part removed (a difference of white noise) for the hi-hat and the snare.
    std::vector<float> noise(static_cast<std::size_t>(rate));
    double last = 0;
    for (float& s : noise) {
        const double w = white(random);
        // Halving keeps the difference of two values from -1 to 1 within that same range.
        s = static_cast<float>((w - last) / 2);
        last = w;
    }
    const auto noiseAt = [&noise, rate](double t) {
        return noise[static_cast<std::size_t>(t * rate) % noise.size()];
    };
    const double period = 60.0 / g.bpm;
    const auto kick = [](double t) {
        // The integral of the falling pitch 50 + 70 * exp(-t / 0.03). Multiplying that pitch by t
        // instead would bend the sweep.
        const double phase = 2 * M_PI * (50 * t + 70 * 0.03 * (1 - std::exp(-t / 0.03)));
        return 0.7 * std::exp(-t / 0.3) * std::sin(phase);
    };
    const auto snare = [&noiseAt](double t) {
        return std::exp(-t / 0.07) * (0.35 * noiseAt(t) + 0.25 * std::sin(2 * M_PI * 190 * t));
    };
    // Starts half a second into the noise, clear of the stretch the snare uses.
    const auto hiHat = [&noiseAt](double t) { return 0.12 * std::exp(-t / 0.02) * noiseAt(t + 0.5); };
    // A bar's eighth notes of the bass: A1, A1, C2, A1, E2, A1, G1, A1 as a soft sawtooth.
    const double bassNotes[] = {55.0, 55.0, 65.4, 55.0, 82.4, 55.0, 49.0, 55.0};
    const double eighth = period / 2;
    const std::vector<double> beats = clickTimes(g.bpm, seconds, g.firstBeat);
    for (std::size_t i = 0; i < beats.size(); ++i) {
        const double at = beats[i];
        const bool backBeat = i % 2 == 1;
        if (g.fourOnTheFloor || !backBeat) addSound(mono, rate, at, 1.5, kick);
        if (g.snare && backBeat) addSound(mono, rate, at, 0.4, snare);
        // At 120 bpm, swing 0 puts it 0.25 s after the beat and swing 1 at 0.333 s, two thirds of
        // the way.
        const double offBeat = at + eighth * (1 + g.swing / 3);
        if (g.hiHat) addSound(mono, rate, offBeat, 0.15, hiHat);
        if (g.bass) {
            for (int half = 0; half < 2; ++half) {
                const double start = half == 0 ? at : offBeat;
                const double length = half == 0 ? offBeat - at : at + period - offBeat;
                // Beat index 5 is the second of its bar, so it plays entries 2 and 3.
                const double f = bassNotes[(i % 4) * 2 + half];
                addSound(mono, rate, start, length, [f, length](double t) {
                    // The short ramps at both ends keep the notes from starting or stopping with a
                    // jump.
                    const double attack = std::min(1.0, t / 0.005);
                    const double release = std::min(1.0, (length - t) / 0.01);
                    const double saw = 2 * (t * f - std::floor(t * f + 0.5));
                    return 0.25 * attack * release * std::exp(-t / 0.4) * saw;
                });
            }
        }
    }
    // Kept below full scale: the 16-bit file would clip the sum of the parts.
    float peak = 0;
    for (float s : mono) peak = std::max(peak, std::abs(s));
    // Only ever turns the track down: a peak of 1.8 halves every sample, while a quieter track
    // keeps its level.
    if (peak > 0.9f)
        for (float& s : mono) s *= 0.9f / peak;
    return write(path, format, rate, mono);
}

bool writeSilence(const QString& path, double seconds, Format format) {
    return write(path, format, 44100, std::vector<float>(static_cast<std::size_t>(seconds * 44100), 0.0f));
}

}  // namespace generatedsong
