/*
 * Turns a sound file into a Song, or into a refusal that says why not. analyseSong checks the
 * path, the libraries and the header first, then decodes in blocks: MonoReducer brings each block
 * down to one channel at the analysis rate, and the same samples go to the waveform and, when
 * beats are wanted, to the tracker. Only after the last block are the read error, the length and
 * emptiness judged and the beats taken. A refusal carries a key and its values rather than a
 * sentence, so the words are put together later by Refusal::fill.
 */
#include "audio/songanalysis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "audio/beatgrid.h"
#include "audio/beattracker.h"
#include "audio/logging.h"
#include "audio/soundlibs.h"

namespace songfile {

namespace {

// A refusal's key and its English sentence, both static strings, so the table needs no set-up at
// run time.
struct Pattern {
    const char* key;
    const char* english;
};

// The order of the "{}" in a sentence is the order in which analyseSong lists the values; the
// file's path comes first in each. A changed sentence must keep that order, as placeholders carry
// no number.
const Pattern kPatterns[] = {
    {"song_missing", "{}: the file does not exist"},
    {"song_not_regular", "{}: not a regular file"},
    {"song_unreadable", "{}: not a sound file that can be read ({})"},
    {"song_too_long", "{}: longer than {} minutes, longer than a song is taken"},
    {"song_truncated", "{}: the file ends after {} s of the {} s its header promises (truncated)"},
    {"song_read_failed", "{}: reading stopped after {} s ({})"},
    {"song_empty", "{}: the file holds no sound"},
    {"song_no_library", "{}: the sound library could not be loaded ({})"},
};

}  // namespace

// An unknown key comes back as its own text, so a missing entry still shows something.
QString englishPattern(const QString& key) {
    for (const Pattern& p : kPatterns)
        if (key == QLatin1String(p.key)) return QString::fromUtf8(p.english);
    return key;
}

QStringList refusalKeys() {
    QStringList keys;
    for (const Pattern& p : kPatterns) keys << QString::fromLatin1(p.key);
    return keys;
}

// Goes through the pattern once, so a "{}" inside a value, such as in a file's name, is copied as
// it is and takes no further value. With the values "a.wav" and "30", "{}: longer than {} minutes"
// starts as "a.wav: longer than 30 minutes". A placeholder without a value becomes empty, and
// values left over are ignored.
QString Refusal::fill(const QString& pattern) const {
    QString out;
    int next = 0;
    for (int i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += next < args.size() ? args[next] : QString();
            ++next;
            // Steps over the closing brace; the loop's own increment passes the opening one.
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

QString Refusal::english() const { return fill(englishPattern(key)); }

}  // namespace songfile

namespace {

SongResult refused(const QString& key, const QStringList& args) {
    SongResult r;
    r.status = SongResult::Status::Refused;
    r.refusal = {key, args};
    return r;
}

QString secondsText(double s) { return QString::number(s, 'f', 1); }

// The mask keeps the container and drops the sample encoding. The query is about the library and
// not an open file, hence the null handle; an unknown container gives an empty name.
QString formatName(const SndfileApi& sf, int format) {
    SF_FORMAT_INFO info{};
    info.format = format & SF_FORMAT_TYPEMASK;
    if (sf.command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name)
        return QString::fromUtf8(info.name);
    return QString();
}

// The seconds of sound the header promises when the file holds less: libsndfile then shortens
// the length to what is there and only says so in its log ("data : 882000 (should be 199956)").
// 0 when the header and the file agree.
double promisedSeconds(const SndfileApi& sf, SNDFILE* file, const SF_INFO& info) {
    char log[8192] = {0};
    sf.command(file, SFC_GET_LOG_INFO, log, sizeof log);
    long long dataBytes = 0;
    long long blockAlign = 0;
    bool shortened = false;
    for (const QByteArray& line : QByteArray(log).split('\n')) {
        const QByteArray t = line.trimmed();
        const int colon = t.indexOf(':');
        if (colon < 0) continue;
        const QByteArray name = t.left(colon).trimmed().toLower();
        const QList<QByteArray> words = t.mid(colon + 1).simplified().split(' ');
        // "data" is the sound chunk of a WAV file and "ssnd" that of an AIFF one; the names were
        // lowered above, so case does not matter.
        if ((name == "data" || name == "ssnd") && t.contains("(should be")) {
            shortened = true;
            dataBytes = words.value(0).toLongLong();
        } else if (name == "block align") {
            blockAlign = words.value(0).toLongLong();
        }
    }
    if (!shortened) return 0;
    // Without a block size in the log, two bytes a sample are assumed.
    if (blockAlign <= 0) blockAlign = 2LL * info.channels;
    // 882000 bytes in blocks of 4 at 44100 Hz are 220500 frames, or 5 s. That is returned only if
    // it exceeds what the file holds, so a header that promises less does not count as truncated.
    const double seconds = static_cast<double>(dataBytes) / blockAlign / info.samplerate;
    return seconds > static_cast<double>(info.frames) / info.samplerate ? seconds : 0;
}

// Mixes frames to mono and brings them to the analysis rate by averaging the source samples of
// each output sample (or repeating one, for a rate below it).
class MonoReducer {
public:
    // The target rate is added for each source frame and the source rate taken off for each output
    // sample, so uneven ratios do not drift. From 48000 to 11025, five frames reach 55125 and give
    // one sample; the 7125 left over lets the next one come after four.
    MonoReducer(int sourceRate, int targetRate) : source_(sourceRate), target_(targetRate) {}
    template <typename Out>
    void push(const float* frames, long long count, int channels, Out&& out) {
        // The sum and position live on between calls, so where a block ends makes no difference to
        // the output. Frames at the very end that do not fill an output sample give none.
        for (long long f = 0; f < count; ++f) {
            float s = 0.0f;
            for (int c = 0; c < channels; ++c) s += frames[f * channels + c];
            sum_ += s / channels;
            ++n_;
            pos_ += target_;
            while (pos_ >= source_) {
                out(static_cast<float>(sum_ / n_));
                pos_ -= source_;
                // Cleared only once no further output is due from this frame. From 8000 to 11025
                // the third frame gives two samples, and clearing after the first would make the
                // second divide by zero.
                if (pos_ < source_) {
                    sum_ = 0;
                    n_ = 0;
                }
            }
        }
    }

private:
    long long source_;
    long long target_;
    long long pos_ = 0;
    double sum_ = 0;
    long long n_ = 0;
};

}  // namespace

SongResult analyseSong(const QString& path, const SongAnalysisControl& control) {
    const QFileInfo fi(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!fi.exists()) return refused(QStringLiteral("song_missing"), {shown});
    if (!fi.isFile()) return refused(QStringLiteral("song_not_regular"), {shown});

    const char* missing = nullptr;
    const SndfileApi* api = soundlibs::sndfile(&missing);
    if (!api) return refused(QStringLiteral("song_no_library"), {shown, QString::fromUtf8(missing)});
    // Asked before decoding, so a missing beat library is told at once and not after the whole
    // file was read.
    if (control.findBeats && !soundlibs::aubio(&missing))
        return refused(QStringLiteral("song_no_library"), {shown, QString::fromUtf8(missing)});
    const SndfileApi& sf = *api;
    SF_INFO info{};
    SNDFILE* file = sf.open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return refused(QStringLiteral("song_unreadable"), {shown, QString::fromUtf8(sf.strerror(nullptr))});
    // Closes the file on each way out from here, the refusals and the cancel included.
    struct Closer {
        const SndfileApi& sf;
        SNDFILE* f;
        ~Closer() { sf.close(f); }
    } closer{sf, file};
    // Both are divisors further down, and the channels also size the block.
    if (info.samplerate <= 0 || info.channels <= 0)
        return refused(QStringLiteral("song_unreadable"), {shown, QStringLiteral("no rate or channels")});
    // 30 minutes at 44100 Hz are 79380000 frames. SF_COUNT_MAX stands for an unknown length, which
    // passes here and is held to the limit by the count in the read loop.
    const long long maxFrames = static_cast<long long>(control.maxMinutes) * 60 * info.samplerate;
    if (info.frames > maxFrames && info.frames != SF_COUNT_MAX)
        return refused(QStringLiteral("song_too_long"), {shown, QString::number(control.maxMinutes)});
    // Must be asked of the log: info.frames is already shortened to what is there, so the
    // comparison after the loop would find nothing lacking.
    const double promised = promisedSeconds(sf, file, info);
    if (promised > 0)
        return refused(
            QStringLiteral("song_truncated"),
            {shown, secondsText(static_cast<double>(info.frames) / info.samplerate), secondsText(promised)});

    auto song = std::make_shared<Song>();
    song->path = path;
    song->format = formatName(sf, info.format);
    song->sourceRate = info.samplerate;
    song->channels = info.channels;
    song->waveform = WaveformPyramid(songfile::kAnalysisRate);
    std::unique_ptr<BeatTracker> tracker;
    if (control.findBeats) tracker = std::make_unique<BeatTracker>(songfile::kAnalysisRate);

    // Normalised floats: every format comes in at -1 to 1.
    sf.command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    constexpr long long kBlockFrames = 8192;
    std::vector<float> block(static_cast<std::size_t>(kBlockFrames * info.channels));
    std::vector<float> mono;
    // Enough for files at or above the analysis rate; for a lower one the vector grows, as samples
    // are repeated.
    mono.reserve(static_cast<std::size_t>(kBlockFrames));
    MonoReducer reducer(info.samplerate, songfile::kAnalysisRate);
    long long read = 0;
    // Below any real value, so that the first block is reported even at 0.
    int lastPermille = -1;
    for (;;) {
        if (control.cancel && control.cancel->load()) {
            SongResult r;
            r.status = SongResult::Status::Cancelled;
            return r;
        }
        const sf_count_t got = sf.readf_float(file, block.data(), kBlockFrames);
        // Both the end of the file and a failure stop the loop; sf.error tells them apart
        // afterwards.
        if (got <= 0) break;
        read += got;
        if (read > maxFrames)
            return refused(QStringLiteral("song_too_long"), {shown, QString::number(control.maxMinutes)});
        mono.clear();
        reducer.push(block.data(), got, info.channels, [&mono](float s) { mono.push_back(s); });
        song->waveform.append(mono.data(), mono.size());
        if (tracker) tracker->feed(mono.data(), mono.size());
        if (control.progress && info.frames > 0 && info.frames != SF_COUNT_MAX) {
            // 24576 of 882000 frames give 27. An unchanged value is not reported again, and the
            // cap holds if more frames come than the header told.
            const int permille = static_cast<int>(std::min<long long>(1000, read * 1000 / info.frames));
            if (permille != lastPermille) control.progress(permille);
            lastPermille = permille;
        }
    }
    // Asked before the length, because a failed read also leaves the count short and would pass
    // for a truncated file.
    const int error = sf.error(file);
    if (error != SF_ERR_NO_ERROR)
        return refused(QStringLiteral("song_read_failed"),
                       {shown, secondsText(static_cast<double>(read) / info.samplerate),
                        QString::fromUtf8(sf.strerror(file))});
    if (info.frames != SF_COUNT_MAX && read < info.frames)
        return refused(QStringLiteral("song_truncated"),
                       {shown, secondsText(static_cast<double>(read) / info.samplerate),
                        secondsText(static_cast<double>(info.frames) / info.samplerate)});
    if (read == 0) return refused(QStringLiteral("song_empty"), {shown});

    song->waveform.finish();
    // From the frames really read, so it is right for files of unknown length too.
    song->seconds = static_cast<double>(read) / info.samplerate;
    if (tracker) {
        // Valid only now that the tracker has had the whole song.
        song->beats = tracker->beats();
        song->bpm = beatgrid::tempo(song->beats);
    }
    qCDebug(lcAudio) << "song" << path << song->format << song->seconds << "s" << song->beats.size()
                     << "beats" << song->bpm << "bpm";
    if (control.progress) control.progress(1000);
    SongResult r;
    r.status = SongResult::Status::Ok;
    r.song = std::move(song);
    return r;
}
