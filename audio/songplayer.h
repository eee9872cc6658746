#pragma once
// Plays a song through SDL's audio and keeps the song's clock: the frames the output has taken.
// Owns the output device and the open file; the device's callback runs on SDL's audio thread and
// reads the file there, everything else is called on the user-interface thread.
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class SongPlayer : public QObject {
    Q_OBJECT

public:
    explicit SongPlayer(QObject* parent = nullptr);
    ~SongPlayer() override;

    // Opens the song and the output (SDL's choice, or SDL_AUDIODRIVER's); false with the reason.
    bool open(const QString& path, QString* error = nullptr);
    void close();
    bool isOpen() const { return device_ != 0; }

    // Plays from `seconds` into the song; stop() holds the output silent.
    void play(double seconds);
    void stop();
    bool isPlaying() const { return playing_.load(); }

    // The song's clock while playing: the time of the sound the output has played, from the frames
    // it has taken less the one buffer it holds.
    double clockSeconds() const;
    // The play position: the clock carried on since the output last took frames, never more than
    // its buffer ahead, so that a playhead read between two of its calls moves smoothly.
    double positionSeconds() const;

    // Both at one moment.
    struct Reading {
        double position;
        double clock;
    };
    Reading read() const;

    int bufferFrames() const { return bufferFrames_; }
    int rate() const { return rate_; }
    // The output driver SDL chose ("pulseaudio", "alsa", "dummy").
    QString driver() const { return driver_; }

signals:
    // The song played to its end.
    void ended();
    // From the output's callback to this object's thread (queued); not for use outside.
    void outputEnded(QPrivateSignal);

private:
    static void feed(void* self, unsigned char* stream, int bytes);
    void fill(float* out, int frames);
    // The position, with clockLock_ held.
    double positionLocked() const;

    struct File;
    std::unique_ptr<File> file_;  // read by the callback only while the device runs
    unsigned int device_ = 0;
    int rate_ = 0;
    int channels_ = 0;
    int bufferFrames_ = 0;
    QString driver_;
    std::vector<float> scratch_;  // the callback's, for files of more than two channels

    std::atomic<bool> playing_{false};
    std::atomic<bool> endTold_{false};
    // Written by the callback, read by the clock; guarded by clockLock_.
    mutable std::mutex clockLock_;
    long long startFrame_ = 0;  // where play() started
    long long handed_ = 0;      // frames handed to the output since then
    long long lastCallNs_ = 0;  // steady clock at the output's last call
    double stoppedAt_ = -1;     // the position when stopped; -1 before the first stop
};
