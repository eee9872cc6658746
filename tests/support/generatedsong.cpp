#include "generatedsong.h"

#include <sndfile.h>

#include <QFile>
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
    return 0;
}

bool write(const QString& path, Format format, int rate, const std::vector<float>& mono) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = sfFormat(format);
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f) return false;
    std::vector<float> frames(mono.size() * 2);
    for (std::size_t i = 0; i < mono.size(); ++i) frames[2 * i] = frames[2 * i + 1] = mono[i];
    const sf_count_t n = static_cast<sf_count_t>(mono.size());
    const bool ok = sf_writef_float(f, frames.data(), n) == n;
    sf_close(f);
    return ok;
}

}  // namespace

std::vector<double> clickTimes(double bpm, double seconds, double firstBeat) {
    std::vector<double> t;
    for (int i = 0;; ++i) {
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

bool writeSilence(const QString& path, double seconds, Format format) {
    return write(path, format, 44100, std::vector<float>(static_cast<std::size_t>(seconds * 44100), 0.0f));
}

}  // namespace generatedsong
