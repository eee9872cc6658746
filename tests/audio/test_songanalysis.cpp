// Songs decoded and analysed from files the test writes: click tracks and drum grooves at known
// tempos, every format, silence, and the files that must be refused with the file and the reason
// named.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "audio/beatgrid.h"
#include "audio/songanalysis.h"
#include "generatedsong.h"

using generatedsong::Format;
using generatedsong::Groove;

Q_DECLARE_METATYPE(Format)
Q_DECLARE_METATYPE(Groove)

class TestSongAnalysis : public QObject {
    Q_OBJECT

private slots:
    void beatsAndTempo_data();
    void beatsAndTempo();
    void formats_data();
    void formats();
    void silenceHasNoBeats();
    void refusals_data();
    void refusals();
    void truncatedCompressed_data();
    void truncatedCompressed();
    void tooLongRefusedWithoutReadingIt();
    void cancelStops();
    void waveformRanges();

private:
    QTemporaryDir dir;
};

namespace {

// The share of `clicks` with a found beat within `toleranceS`.
double shareFound(const std::vector<double>& clicks, const std::vector<double>& beats, double toleranceS) {
    int found = 0;
    for (double c : clicks) {
        const auto it = std::lower_bound(beats.begin(), beats.end(), c - toleranceS);
        if (it != beats.end() && std::abs(*it - c) <= toleranceS) ++found;
    }
    return clicks.empty() ? 0.0 : static_cast<double>(found) / clicks.size();
}

}  // namespace

void TestSongAnalysis::beatsAndTempo_data() {
    QTest::addColumn<bool>("clicks");  // a click track; false: the groove
    QTest::addColumn<Groove>("groove");
    const auto clickTrack = [](const char* name, double bpm) {
        Groove g;
        g.bpm = bpm;
        QTest::newRow(name) << true << g;
    };
    clickTrack("clicks 90", 90);
    clickTrack("clicks 120", 120);
    clickTrack("clicks 150", 150);
    // A kick on every beat with a hi-hat between: the kick's long tail hides where one beat ends,
    // and a tracker following the loudness alone locks to every third beat.
    Groove kick;
    QTest::newRow("kick 120") << false << kick;
    Groove slowSwing;
    slowSwing.bpm = 95;
    slowSwing.swing = 0.6;
    QTest::newRow("kick 95 swung") << false << slowSwing;
    Groove rock;
    rock.bpm = 128;
    rock.fourOnTheFloor = false;
    rock.snare = true;
    rock.bass = true;
    QTest::newRow("kick and snare 128 with bass") << false << rock;
}

void TestSongAnalysis::beatsAndTempo() {
    QFETCH(bool, clicks);
    QFETCH(Groove, groove);
    const double seconds = 30;
    const QString path =
        dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".wav");
    QVERIFY(clicks ? generatedsong::writeClicks(path, groove.bpm, seconds)
                   : generatedsong::writeGroove(path, groove, seconds));
    const SongResult r = analyseSong(path);
    QVERIFY2(r.ok(), qPrintable(r.refusal.english()));
    QCOMPARE(r.song->channels, 2);
    QCOMPARE(r.song->sourceRate, 44100);
    QVERIFY(std::abs(r.song->seconds - seconds) < 0.01);
    // The tracker needs a few beats to lock on; the beats after the first two seconds count.
    std::vector<double> beats;
    for (double t : generatedsong::clickTimes(groove.bpm, seconds - 1, groove.firstBeat))
        if (t >= 2) beats.push_back(t);
    const double share = shareFound(beats, r.song->beats, 0.015);
    QVERIFY2(share >= 0.95, qPrintable(QStringLiteral("%1 of the beats found").arg(share)));
    QVERIFY2(std::abs(r.song->bpm - groove.bpm) <= groove.bpm * 0.01,
             qPrintable(QString::number(r.song->bpm)));
}

void TestSongAnalysis::formats_data() {
    QTest::addColumn<Format>("format");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("flac") << Format::Flac << "flac";
    QTest::newRow("ogg vorbis") << Format::Ogg << "ogg";
    QTest::newRow("mp3") << Format::Mp3 << "mp3";
}

void TestSongAnalysis::formats() {
    QFETCH(Format, format);
    QFETCH(QString, suffix);
    const QString path = dir.filePath(QStringLiteral("clicks.") + suffix);
    if (!generatedsong::writeClicks(path, 120, 12, format))
        QSKIP("this libsndfile cannot write the format, so no file to read");
    const SongResult r = analyseSong(path);
    QVERIFY2(r.ok(), qPrintable(r.refusal.english()));
    QVERIFY(!r.song->format.isEmpty());
    // Lossy coders add a few milliseconds of padding; the length and tempo stay.
    QVERIFY2(std::abs(r.song->seconds - 12) < 0.1, qPrintable(QString::number(r.song->seconds)));
    QVERIFY2(std::abs(r.song->bpm - 120) <= 1.2, qPrintable(QString::number(r.song->bpm)));
}

void TestSongAnalysis::silenceHasNoBeats() {
    const QString path = dir.filePath(QStringLiteral("silence.wav"));
    QVERIFY(generatedsong::writeSilence(path, 10));
    const SongResult r = analyseSong(path);
    QVERIFY2(r.ok(), qPrintable(r.refusal.english()));
    QVERIFY(r.song->beats.empty());
    QCOMPARE(r.song->bpm, 0.0);
    const WaveformPyramid::Range range = r.song->waveform.range(0, 10);
    QVERIFY(!range.empty);
    QCOMPARE(range.max, 0.0f);
}

void TestSongAnalysis::refusals_data() {
    QTest::addColumn<QByteArray>("bytes");  // empty: a folder of that name
    QTest::addColumn<int>("keep");          // of a written click track, the bytes kept; 0: bytes as given
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("reason");

    QTest::newRow("text renamed .wav")
        << QByteArray("Dear class,\nbring your robots on Monday.\n") << 0 << "song_unreadable"
        << "not a sound file";
    QTest::newRow("empty file") << QByteArray() << -1 << "song_unreadable"
                                << "not a sound file";
    QTest::newRow("truncated in the sound") << QByteArray() << 200000 << "song_truncated"
                                            << "truncated";
    QTest::newRow("truncated in the header") << QByteArray() << 30 << "song_unreadable"
                                             << "not a sound file";
    QTest::newRow("folder") << QByteArray() << -2 << "song_not_regular"
                            << "not a regular file";
    QTest::newRow("missing") << QByteArray() << -3 << "song_missing"
                             << "does not exist";
}

void TestSongAnalysis::refusals() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, keep);
    QFETCH(QString, key);
    QFETCH(QString, reason);
    const QString path =
        dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".wav");
    if (keep == -2) {
        QVERIFY(QDir().mkpath(path));
    } else if (keep > 0) {
        QVERIFY(generatedsong::writeClicks(path, 120, 5));
        QFile f(path);
        QVERIFY(f.resize(keep));
    } else if (keep != -3) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const SongResult r = analyseSong(path);
    QCOMPARE(r.status, SongResult::Status::Refused);
    QCOMPARE(r.refusal.key, key);
    QVERIFY(!r.song);
    const QString text = r.refusal.english();
    QVERIFY2(text.startsWith(QDir::toNativeSeparators(path) + ':'), qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    // A 5-second track cut after 200000 bytes: the seconds there and the seconds promised.
    if (key == QLatin1String("song_truncated")) QCOMPARE(r.refusal.args.mid(1), (QStringList{"1.1", "5.0"}));
}

void TestSongAnalysis::truncatedCompressed_data() {
    QTest::addColumn<Format>("format");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("key");
    // FLAC's decoder loses its sync at the cut; MP3's header gives the length the cut falls short
    // of. (Ogg Vorbis carries no length ahead: a cut file is a shorter song.)
    QTest::newRow("flac") << Format::Flac << "flac"
                          << "song_read_failed";
    QTest::newRow("mp3") << Format::Mp3 << "mp3"
                         << "song_truncated";
}

void TestSongAnalysis::truncatedCompressed() {
    QFETCH(Format, format);
    QFETCH(QString, suffix);
    QFETCH(QString, key);
    const QString path = dir.filePath(QStringLiteral("cut.") + suffix);
    if (!generatedsong::writeClicks(path, 120, 5, format)) QSKIP("this libsndfile cannot write the format");
    QFile f(path);
    QVERIFY(f.resize(f.size() / 2));
    const SongResult r = analyseSong(path);
    QCOMPARE(r.refusal.key, key);
    QVERIFY2(r.refusal.english().startsWith(QDir::toNativeSeparators(path) + ':'),
             qPrintable(r.refusal.english()));
}

void TestSongAnalysis::tooLongRefusedWithoutReadingIt() {
    // A limit of one minute stands in for the thirty: the header's length refuses the file at once.
    const QString path = dir.filePath(QStringLiteral("long.wav"));
    QVERIFY(generatedsong::writeSilence(path, 61));
    SongAnalysisControl control;
    control.maxMinutes = 1;
    int progressCalls = 0;
    control.progress = [&progressCalls](int) { ++progressCalls; };
    const SongResult r = analyseSong(path, control);
    QCOMPARE(r.refusal.key, QStringLiteral("song_too_long"));
    QCOMPARE(progressCalls, 0);
}

void TestSongAnalysis::cancelStops() {
    const QString path = dir.filePath(QStringLiteral("cancel.wav"));
    QVERIFY(generatedsong::writeClicks(path, 120, 20));
    std::atomic<bool> cancel{false};
    SongAnalysisControl control;
    control.cancel = &cancel;
    QVector<int> seen;
    control.progress = [&](int permille) {
        seen << permille;
        if (permille > 100) cancel = true;
    };
    const SongResult r = analyseSong(path, control);
    QCOMPARE(r.status, SongResult::Status::Cancelled);
    QVERIFY(!seen.isEmpty());
    QVERIFY(seen.last() < 500);
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
}

void TestSongAnalysis::waveformRanges() {
    // One click at 1.0 s in a quiet track: every zoom finds its peak in the column over it and
    // none in a column a second away.
    const QString path = dir.filePath(QStringLiteral("oneclick.wav"));
    QVERIFY(generatedsong::writeClicks(path, 20, 3, Format::Wav, 1.0));
    const SongResult r = analyseSong(path, {nullptr, {}, false});
    QVERIFY(r.ok());
    const WaveformPyramid& w = r.song->waveform;
    QCOMPARE(w.levelCount(), WaveformPyramid::kLevels);
    for (double span : {0.001, 0.01, 0.1, 0.5}) {
        const WaveformPyramid::Range at = w.range(1.0, 1.0 + span);
        const WaveformPyramid::Range away = w.range(2.0, 2.0 + span);
        QVERIFY2(at.max > 0.3, qPrintable(QString::number(span)));
        QVERIFY2(away.max < 0.05, qPrintable(QString::number(span)));
    }
    QVERIFY(w.range(5, 6).empty);
    QVERIFY(w.range(-2, -1).empty);
}

QTEST_GUILESS_MAIN(TestSongAnalysis)
#include "test_songanalysis.moc"
