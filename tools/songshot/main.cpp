// Draws the picture of a list over its song for the documentation: a generated dance beat, its
// waveform and beats as the editor's song lane draws them, and above it the list's rows on the
// same time axis after "one row per beat" snapped them.
//   vantorik-songshot OUT.png
#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <cmath>
#include <random>

#include "editor/actiondocument.h"
#include "editor/editorprompts.h"
#include "editor/onlinerun.h"
#include "editor/songlane.h"
#include "editor/songtrack.h"
#include "ui/toasttip.h"

namespace {

struct NoPrompts : EditorPrompts {
    QString chooseOpenPath(const QString&) override { return {}; }
    QString chooseSavePath(const QString&) override { return {}; }
    QString chooseCsvPath(bool, const QString&) override { return {}; }
    void showInformation(const QString&, const QString&) override {}
    UnsavedAnswer askUnsaved() override { return UnsavedAnswer::Cancel; }
    bool askRestore(const QString&, const QString&) override { return false; }
};

// A 16-bit mono WAV of a dance beat at 116 beats a minute: a kick on every beat, a snare on two
// and four, hi-hats between, and a bass note under each bar.
bool writeBeat(const QString& path, double seconds) {
    const int rate = 22050;
    const double beat = 60.0 / 116;
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-1, 1);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double inBeat = std::fmod(t, beat);
        const int beatNo = static_cast<int>(t / beat);
        double v =
            0.6 * std::exp(-inBeat * 18) * std::sin(2 * M_PI * (50 + 80 * std::exp(-inBeat * 30)) * inBeat);
        if (beatNo % 2 == 1) v += 0.35 * std::exp(-inBeat * 25) * noise(random);
        const double half = std::fmod(t + beat / 2, beat);
        v += 0.12 * std::exp(-half * 60) * noise(random);
        const double notes[] = {55.0, 55.0, 65.4, 49.0};
        v += 0.15 * std::sin(2 * M_PI * notes[(beatNo / 4) % 4] * t) * (0.6 + 0.4 * std::exp(-inBeat * 4));
        s[i] = static_cast<float>(std::clamp(v, -1.0, 1.0));
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QDataStream out(&f);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 bytes = static_cast<quint32>(s.size() * 2);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    for (float v : s) out << qint16(std::lround(v * 32000));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString song = dir.filePath(QStringLiteral("dance-beat.wav"));
    if (!writeBeat(song, 16)) return 1;

    ActionDocument document;
    QVector<ActionInfo> rows(12);
    for (int i = 0; i < rows.size(); ++i) rows[i].duration = 300 + 45 * (i % 5);
    document.reset(rows);
    OnlineRun online;
    QTableView table;
    ToastTip toast;
    NoPrompts prompts;
    SongTrack track(&document, &table, &online, &prompts, &toast);
    QSignalSpy changed(&track, &SongTrack::changed);
    track.openSong(song);
    while (track.beatsMs().empty()) changed.wait(30000);
    // The rows from the second on, each lasting two beats.
    document.setMarkedRow(1);
    track.setSnapEvery(2);
    track.snap(beatsnap::Mode::OnePerBeat);

    const int width = 1200;
    const int rowsHeight = 56;
    SongLane lane(&track);
    lane.resize(width, 110);
    TimeAxis axis;
    axis.startMs = 0;
    axis.msPerPixel = 9000.0 / width;
    lane.setAxis(axis);
    lane.setPlayhead(5200);

    QImage image(width, rowsHeight + lane.height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x2a, 0x30, 0x3a));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    qint64 start = 0;
    for (int i = 0; i < document.size(); ++i) {
        const int d = document.actions()[i].duration;
        const QRectF block(axis.x(start) + 1, 8, d / axis.msPerPixel - 2, rowsHeight - 16);
        p.setPen(QColor(0x8e, 0x9c, 0xc8));
        p.setBrush(i == 0 ? QColor(0x5a, 0x62, 0x78) : QColor(0x6e, 0x7c, 0xb0));
        p.drawRoundedRect(block, 4, 4);
        p.setPen(Qt::white);
        const QString label =
            block.width() > 90 ? QStringLiteral("%1 · %2 ms").arg(i + 1).arg(d) : QString::number(i + 1);
        p.drawText(block, Qt::AlignCenter, label);
        start += d;
    }
    p.end();
    QPainter onto(&image);
    lane.render(&onto, QPoint(0, rowsHeight));
    onto.end();
    return image.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
