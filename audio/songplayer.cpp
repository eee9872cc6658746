/*
 * Plays a sound file through an SDL audio device and tells where the playhead is. open() readies
 * the file and a device that starts paused, play() seeks and lets it run, stop() pauses it and
 * close() gives both up. While it runs, SDL calls feed() on its own thread, and fill() reads the
 * next frames straight from the file. The start frame, the frames handed over and the time of the
 * last call are shared with the readers under clockLock_; from them the position between two calls
 * is worked out.
 */
#include "audio/songplayer.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstring>

#include "audio/logging.h"
#include "audio/soundlibs.h"
#include "pad/sdlapi.h"

namespace {

// A steady clock, so setting the computer's time does not make the playhead jump.
long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// About 5 ms of sound a call: the playhead is carried at most this far between the output's calls.
int bufferFor(int rate) {
    // Gives the smallest power of two above rate / 200, but at least 128. At 44100 Hz the bound is
    // 220: frames stops at 128 and 256 is returned, 5.8 ms.
    int frames = 64;
    while (frames * 2 <= rate / 200) frames *= 2;
    return frames * 2;
}

}  // namespace

// Closes its handle when dropped, so an open() that fails half-way leaves no file open.
struct SongPlayer::File {
    const SndfileApi* sf = nullptr;
    SNDFILE* handle = nullptr;
    int channels = 0;
    ~File() {
        if (handle) sf->close(handle);
    }
};

SongPlayer::SongPlayer(QObject* parent) : QObject(parent) {
    // outputEnded comes from the audio thread. Queued, it is handled on this object's thread, so
    // stop() does not run inside the callback.
    connect(
        this, &SongPlayer::outputEnded, this,
        [this] {
            stop();
            emit ended();
        },
        Qt::QueuedConnection);
}

SongPlayer::~SongPlayer() { close(); }

bool SongPlayer::open(const QString& path, QString* error) {
    // What was open before is gone even if the new file then fails to open.
    close();
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const char* missing = nullptr;
    const SndfileApi* sf = soundlibs::sndfile(&missing);
    if (!sf) return fail(QString::fromUtf8(missing));
    const SdlApi* sdl = sdlapi::load(&missing);
    if (!sdl) return fail(QString::fromUtf8(missing));

    auto file = std::make_unique<File>();
    file->sf = sf;
    SF_INFO info{};
    file->handle = sf->open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file->handle) return fail(QString::fromUtf8(sf->strerror(nullptr)));
    file->channels = info.channels;
    sf->command(file->handle, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);

    sdl->SetMainReady();
    // SDL counts these calls: each one that succeeds needs its QuitSubSystem, here on failure or
    // in close().
    if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(QString::fromUtf8(sdl->GetError()));
    SDL_AudioSpec wanted{};
    wanted.freq = info.samplerate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(std::min(info.channels, 2));
    wanted.samples = static_cast<Uint16>(bufferFor(info.samplerate));
    wanted.callback = &SongPlayer::feed;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    // SDL converts to what the output takes: the callback always writes the file's own rate.
    const SDL_AudioDeviceID device = sdl->OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device == 0) {
        // Taken before the subsystem is shut down, which could change the message.
        const QString why = QString::fromUtf8(sdl->GetError());
        sdl->QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    // Set in time for the callback, which needs file_, channels_ and scratch_: SDL opens a device
    // paused, and play() is what starts it.
    file_ = std::move(file);
    device_ = device;
    rate_ = got.freq;
    channels_ = got.channels;
    bufferFrames_ = got.samples;
    // One call's frames with all the file's channels; 256 frames of six channels take 1536 floats.
    scratch_.assign(static_cast<std::size_t>(bufferFrames_) * static_cast<std::size_t>(file_->channels),
                    0.0f);
    const char* driver = sdl->GetCurrentAudioDriver();
    driver_ = driver ? QString::fromUtf8(driver) : QString();
    qCDebug(lcAudio) << "playing through" << driver_ << rate_ << "Hz" << bufferFrames_ << "frames a call";
    return true;
}

void SongPlayer::close() {
    // No device means nothing is open, so closing twice does nothing.
    if (device_ == 0) return;
    const SdlApi* sdl = sdlapi::load();
    // Closing waits for the callback to return; the file is closed after it.
    sdl->CloseAudioDevice(device_);
    sdl->QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    playing_ = false;
    file_.reset();
}

void SongPlayer::play(double seconds) {
    if (device_ == 0) return;
    const SdlApi* sdl = sdlapi::load();
    // Paused, the callback is not running (SDL pauses under the device's lock).
    sdl->PauseAudioDevice(device_, 1);
    // 2.5 s at 44100 Hz is frame 110250; a time before the start becomes 0.
    const long long frame = std::max(0LL, static_cast<long long>(seconds * rate_));
    file_->sf->seek(file_->handle, frame, SEEK_SET);
    {
        // Reset together, so a reader does not mix the new start with the old count. A stoppedAt_
        // below 0 means no position is held.
        std::lock_guard<std::mutex> lock(clockLock_);
        startFrame_ = frame;
        stoppedAt_ = -1;
        handed_ = 0;
        lastCallNs_ = nowNs();
    }
    endTold_ = false;
    playing_ = true;
    sdl->PauseAudioDevice(device_, 0);
}

void SongPlayer::stop() {
    if (device_ == 0) return;
    sdlapi::load()->PauseAudioDevice(device_, 1);
    // The playhead stays where it was last shown, not one buffer back at the clock.
    std::lock_guard<std::mutex> lock(clockLock_);
    // Worked out while playing_ is still true; once it is false, positionLocked() would give the
    // held value instead.
    stoppedAt_ = rate_ > 0 ? positionLocked() : 0;
    playing_ = false;
}

double SongPlayer::clockSeconds() const { return read().clock; }

double SongPlayer::positionSeconds() const { return read().position; }

// Both values are taken under one lock, so they belong to the same callback. The clock is one
// buffer behind what was handed over, since that buffer is only starting to sound: from frame
// 44100, with 768 handed over and a buffer of 256, it is at frame 44612.
SongPlayer::Reading SongPlayer::read() const {
    std::lock_guard<std::mutex> lock(clockLock_);
    if (rate_ <= 0) return {0, 0};
    const double clockSeconds =
        static_cast<double>(startFrame_ + std::max(0LL, handed_ - bufferFrames_)) / rate_;
    return {positionLocked(), clockSeconds};
}

// The caller must hold clockLock_.
double SongPlayer::positionLocked() const {
    const long long clock = startFrame_ + std::max(0LL, handed_ - bufferFrames_);
    if (!playing_.load()) return stoppedAt_ >= 0 ? stoppedAt_ : static_cast<double>(clock) / rate_;
    // No sound has been handed over since play(), so there is nothing to carry the playhead on.
    if (handed_ == 0) return static_cast<double>(clock) / rate_;
    // 3 ms after the last call at 44100 Hz add 132 frames. At most one buffer is added, so the
    // playhead waits when a call is late instead of running ahead of the sound.
    const double carried = static_cast<double>(nowNs() - lastCallNs_) * 1e-9 * rate_;
    return (static_cast<double>(clock) + std::clamp(carried, 0.0, static_cast<double>(bufferFrames_))) /
           rate_;
}

// SDL counts in bytes: 2048 bytes of stereo floats are 256 frames.
void SongPlayer::feed(void* self, unsigned char* stream, int bytes) {
    auto* player = static_cast<SongPlayer*>(self);
    player->fill(reinterpret_cast<float*>(stream),
                 bytes / static_cast<int>(sizeof(float)) / player->channels_);
}

// Runs on SDL's audio thread and must fill the whole buffer.
void SongPlayer::fill(float* out, int frames) {
    const int fileChannels = file_->channels;
    sf_count_t got = 0;
    if (fileChannels == channels_) {
        got = file_->sf->readf_float(file_->handle, out, frames);
    } else {
        // More than two channels: the first two of them.
        got = file_->sf->readf_float(file_->handle, scratch_.data(), std::min(frames, bufferFrames_));
        // Frame 1 of a six-channel file starts at scratch_[6] and goes to out[2] and out[3].
        for (sf_count_t f = 0; f < got; ++f)
            for (int c = 0; c < channels_; ++c) out[f * channels_ + c] = scratch_[f * fileChannels + c];
    }
    // A negative count would put the silence below before the start of the buffer.
    got = std::max<sf_count_t>(0, got);
    if (got < frames)
        std::memset(out + got * channels_, 0,
                    static_cast<std::size_t>(frames - got) * channels_ * sizeof(float));
    {
        std::lock_guard<std::mutex> lock(clockLock_);
        // Silence counts too, so the clock runs on past the file's last frame until stop(). Calls
        // go on until then as well, which is why endTold_ lets the end through just once for each
        // play().
        handed_ += frames;
        lastCallNs_ = nowNs();
    }
    // The end is told once the last sound has been played, one buffer after it was handed over.
    if (got == 0 && !endTold_.exchange(true)) emit outputEnded(QPrivateSignal());
}
