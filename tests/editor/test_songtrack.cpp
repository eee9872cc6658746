// The list's song in the editor: opened from the table's menu and loaded in the background, saved
// relative to the list and found again when the list opens (a missing song opens the list with a
// message), snapped to in one undo step, its beats shifted, halved and doubled, and played with the
// preview, whose time then follows the song's clock.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "audio/songplayer.h"
#include "editor/editoractions.h"
#include "editor/editorparts.h"
#include "editor/editorpreview.h"
#include "editor/songlane.h"
#include "editor/songtrack.h"
#include "editorfixture.h"
#include "generatedsong.h"
#include "model/actionfile.h"
#include "preview/robotpreviewwindow.h"
#include "ui/toasttip.h"

class TestSongTrack : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void openedSongIsSavedRelativeAndFoundAgain();
    void missingSongOpensTheListWithAMessage();
    void snapIsOneUndoStep();
    void offsetHalveAndDouble();
    void previewFollowsTheSong();

private:
    // A list of `rows` rows of 700 ms in `file`, naming `music` if given.
    void writeList(const QString& file, int rows, const SongReference& music = {});
    QTemporaryDir dir;
    QString song;
};

void TestSongTrack::initTestCase() {
    qputenv("SDL_AUDIODRIVER", "dummy");
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("songs")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("lists")));
    song = dir.filePath(QStringLiteral("songs/clicks.wav"));
    QVERIFY(generatedsong::writeClicks(song, 120, 20));
}

void TestSongTrack::writeList(const QString& file, int rows, const SongReference& music) {
    QVector<ActionInfo> actions(rows);
    for (ActionInfo& a : actions) a.duration = 700;
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(writeActionFile(actions, music));
}

void TestSongTrack::openedSongIsSavedRelativeAndFoundAgain() {
    const QString list = dir.filePath(QStringLiteral("lists/a.rob"));
    writeList(list, 4);
    TestEditor editor(QStringLiteral("en"));
    const EditorParts& p = editor.parts();
    QVERIFY(!p.document->open(list).refused());
    QVERIFY(!p.document->isModified());
    editor.songPath = song;
    p.actions->openSong->trigger();
    QVERIFY(p.document->song().isSet());
    QVERIFY(p.document->isModified());
    QTRY_VERIFY_WITH_TIMEOUT(p.song->song() != nullptr, 20000);
    QVERIFY(!p.song->isLoading());
    QVERIFY2(p.songLane->tempoText().startsWith(QStringLiteral("120.0 BPM")),
             qPrintable(p.songLane->tempoText()));

    QVERIFY(!p.document->save(list).refused());
    QVERIFY(!p.document->isModified());
    QFile f(list);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const ActionFileResult written = parseActionFile(f.readAll());
    QCOMPARE(written.song.file, QStringLiteral("../songs/clicks.wav"));

    TestEditor again(QStringLiteral("en"));
    QVERIFY(!again.parts().document->open(list).refused());
    QCOMPARE(again.parts().document->song().file, QDir::cleanPath(song));
    QTRY_VERIFY_WITH_TIMEOUT(!again.parts().song->beatsMs().empty(), 20000);
}

void TestSongTrack::missingSongOpensTheListWithAMessage() {
    const QString list = dir.filePath(QStringLiteral("lists/missing.rob"));
    writeList(list, 3, SongReference{QStringLiteral("gone.ogg"), 40, 1.0});
    TestEditor editor(QStringLiteral("en"));
    const EditorParts& p = editor.parts();
    QVERIFY(!p.document->open(list).refused());
    QCOMPARE(p.document->size(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(p.toast->text().contains(QStringLiteral("does not exist")), 10000);
    QVERIFY2(p.toast->text().contains(QStringLiteral("gone.ogg")), qPrintable(p.toast->text()));
    // The song stays named: saving keeps it for when the file comes back.
    QVERIFY(!p.document->isModified());
    QCOMPARE(p.document->song().offsetMs, 40);
}

void TestSongTrack::snapIsOneUndoStep() {
    const QString list = dir.filePath(QStringLiteral("lists/snap.rob"));
    writeList(list, 6);
    TestEditor editor(QStringLiteral("en"));
    const EditorParts& p = editor.parts();
    QVERIFY(!p.document->open(list).refused());
    p.song->openSong(song);
    QTRY_VERIFY_WITH_TIMEOUT(!p.song->beatsMs().empty(), 20000);
    const QVector<ActionInfo> before = p.document->actions();
    const int undoSteps = p.document->list().undoCount();
    p.document->setMarkedRow(1);
    p.actions->onePerBeat->trigger();
    QCOMPARE(p.document->list().undoCount(), undoSteps + 1);
    QCOMPARE(p.document->actions().first().duration, 700);
    // From row 2 (starting at 700 ms) every row ends on the next beat of the song.
    const std::vector<double>& beats = p.song->beatsMs();
    auto beat = std::upper_bound(beats.begin(), beats.end(), 700.5);
    long long end = 700;
    for (int row = 1; row < p.document->size(); ++row, ++beat) {
        end += p.document->actions()[row].duration;
        QVERIFY(beat != beats.end());
        QVERIFY2(std::abs(end - *beat) <= 1.0,
                 qPrintable(QStringLiteral("row %1: %2 / %3").arg(row).arg(end).arg(*beat)));
    }
    p.document->undo();
    QCOMPARE(p.document->actions(), before);
}

void TestSongTrack::offsetHalveAndDouble() {
    TestEditor editor(QStringLiteral("en"));
    const EditorParts& p = editor.parts();
    p.song->openSong(song);
    QTRY_VERIFY_WITH_TIMEOUT(!p.song->beatsMs().empty(), 20000);
    const std::vector<double> found = p.song->beatsMs();
    const double bpm = p.song->bpm();

    editor.numbers = {25};
    p.actions->beatOffset->trigger();
    QCOMPARE(p.document->song().offsetMs, 25);
    QCOMPARE(p.song->beatsMs().front(), found.front() + 25);

    p.actions->halveTempo->trigger();
    QCOMPARE(p.document->song().tempoFactor, 0.5);
    QCOMPARE(p.song->beatsMs().size(), (found.size() + 1) / 2);
    QVERIFY(std::abs(p.song->bpm() - bpm / 2) < 0.01);
    p.actions->doubleTempo->trigger();
    p.actions->doubleTempo->trigger();
    QCOMPARE(p.document->song().tempoFactor, 2.0);
    QCOMPARE(p.song->beatsMs().size(), found.size() * 2 - 1);
    QCOMPARE(p.song->beatsMs()[1], (found[0] + found[1]) / 2 + 25);
    // A cancelled question changes nothing.
    p.actions->beatOffset->trigger();
    QCOMPARE(p.document->song().offsetMs, 25);
}

void TestSongTrack::previewFollowsTheSong() {
    const QString list = dir.filePath(QStringLiteral("lists/play.rob"));
    writeList(list, 8);
    TestEditor editor(QStringLiteral("en"));
    const EditorParts& p = editor.parts();
    QVERIFY(!p.document->open(list).refused());
    p.song->openSong(song);
    QTRY_VERIFY_WITH_TIMEOUT(p.song->song() != nullptr, 20000);
    p.preview->open(QStringLiteral("en"), p.document->actions());
    RobotPreviewWindow* window = p.preview->window();
    window->showRow(2);
    window->play();
    QVERIFY(p.song->isPlaying());
    // The song starts where the list plays from: row 3 starts at 1400 ms.
    QVERIFY(p.song->positionMs() >= 1400);
    QTRY_VERIFY(p.song->positionMs() > 1800);
    // Read right after one of its frames, the preview's time is the song's within a frame.
    QSignalSpy shown(window, &RobotPreviewWindow::rowShown);
    QTRY_VERIFY(window->currentMs() > 2200);
    const qint64 gap = p.song->positionMs() - window->currentMs();
    QVERIFY2(gap >= 0 && gap <= 3 * RobotPreviewWindow::kFrameMs, qPrintable(QString::number(gap)));
    // The lane takes the time at its next frame, which a loaded machine may hold back.
    QTRY_VERIFY(p.songLane->playhead() >= 2200);
    window->pause();
    QVERIFY(!p.song->isPlaying());
}

QTEST_MAIN(TestSongTrack)
#include "test_songtrack.moc"
