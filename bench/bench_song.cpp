// A 4-minute song opened off the user-interface thread: its decoding with the waveform alone, then
// with the beats found as well, each with the user-interface thread's longest stall measured
// meanwhile by a 1 ms timer (the goal: under 16 ms, one frame); then the song's lane drawn over
// the whole song and zoomed in, which reads only the waveform's kept levels.
//   bench_song [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "audio/songloader.h"
#include "benchstats.h"
#include "editor/actiondocument.h"
#include "editor/editorprompts.h"
#include "editor/onlinerun.h"
#include "editor/songlane.h"
#include "editor/songtrack.h"
#include "generatedsong.h"
#include "ui/toasttip.h"

Q_DECLARE_METATYPE(std::shared_ptr<const Song>)

namespace {

struct NoPrompts : EditorPrompts {
    QString chooseOpenPath(const QString&) override { return {}; }
    QString chooseSavePath(const QString&) override { return {}; }
    QString chooseCsvPath(bool, const QString&) override { return {}; }
    void showInformation(const QString&, const QString&) override {}
    UnsavedAnswer askUnsaved() override { return UnsavedAnswer::Cancel; }
    bool askRestore(const QString&, const QString&) override { return false; }
};

// Loads the song and returns the time it took; `stall` gets the longest gap between two ticks of
// a 1 ms timer on this thread meanwhile.
double load(const QString& path, bool beats, double* stall, std::size_t* beatCount) {
    SongLoader loader;
    QSignalSpy loaded(&loader, &SongLoader::loaded);
    QElapsedTimer gap;
    double longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.nsecsElapsed() / 1e6);
        gap.restart();
    });
    QElapsedTimer took;
    took.start();
    gap.start();
    tick.start();
    loader.load(path, beats);
    loaded.wait(120000);
    const double ms = took.nsecsElapsed() / 1e6;
    tick.stop();
    *stall = longest;
    if (!loaded.isEmpty())
        *beatCount = loaded.first().first().value<std::shared_ptr<const Song>>()->beats.size();
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qRegisterMetaType<std::shared_ptr<const Song>>();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.wav"));
    if (!generatedsong::writeClicks(path, 124, 240)) return 1;
    std::printf("song: 4 minutes, 44.1 kHz stereo WAV, %.1f MB\n", QFileInfo(path).size() / 1e6);

    for (const bool beats : {false, true}) {
        std::vector<double> took;
        std::vector<double> stalls;
        std::size_t found = 0;
        for (int i = 0; i < runs; ++i) {
            double stall = 0;
            took.push_back(load(path, beats, &stall, &found));
            stalls.push_back(stall);
        }
        bench::report(beats ? "decode + waveform + beats" : "decode + waveform", took);
        bench::report(beats ? "  longest UI stall meanwhile" : "  longest UI stall meanwhile", stalls);
        if (beats) std::printf("  beats found: %zu\n", found);
    }

    ActionDocument document;
    OnlineRun online;
    QTableView table;
    ToastTip toast;
    NoPrompts prompts;
    SongTrack track(&document, &table, &online, &prompts, &toast);
    SongLane lane(&track);
    lane.resize(1600, SongLane::kHeight);
    QSignalSpy changed(&track, &SongTrack::changed);
    track.openSong(path);
    while (!track.song()) changed.wait(60000);
    QImage image(lane.size(), QImage::Format_ARGB32_Premultiplied);
    for (const double msPerPixel : {150.0, 20.0, 1.0}) {
        TimeAxis axis;
        axis.msPerPixel = msPerPixel;
        axis.startMs = 60000;
        lane.setAxis(axis);
        std::vector<double> paints;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer t;
            t.start();
            lane.render(&image);
            paints.push_back(t.nsecsElapsed() / 1e6);
        }
        const QByteArray what = QByteArray("lane 1600 px at ") + QByteArray::number(msPerPixel) + " ms/px";
        bench::report(what.constData(), paints);
    }
    return 0;
}
