#pragma once
// The list's song in the editor: it loads the song the document names (off this thread), keeps
// its waveform and beats and the beats as the list keeps to them (the offset, the tempo factor),
// snaps rows to them, and plays the song with the preview and with the online run. Owns the
// loader's thread and the player; everything here runs on the user-interface thread.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

#include "audio/songanalysis.h"
#include "model/beatsnap.h"

class ActionDocument;
class EditorActions;
class EditorPrompts;
class OnlineRun;
class QTableView;
class SongLoader;
class SongPlayer;
class ToastTip;

class SongTrack : public QObject {
    Q_OBJECT

public:
    // The latencies the online run takes: how long the robot's report of its first row reaches
    // the editor after the robot started it (the line's and the robot's delay). The song then
    // starts this far in; a negative latency holds the song back instead.
    static constexpr int kMaxLatencyMs = 2000;

    SongTrack(ActionDocument* document, QTableView* table, OnlineRun* online, EditorPrompts* prompts,
              ToastTip* toast, QObject* parent = nullptr);
    ~SongTrack() override;
    void setLanguage(const QString& lan) { lan_ = lan; }
    // Does the song menu's actions.
    void attach(EditorActions* actions);

    // The document names a song; the song itself, once loaded (null before, and when refused).
    bool hasSong() const;
    std::shared_ptr<const Song> song() const { return song_; }
    bool isLoading() const;
    int loadProgress() const { return progress_; }
    // The beats the list keeps to, in milliseconds from its start, and their tempo.
    const std::vector<double>& beatsMs() const { return beats_; }
    double bpm() const;

    // The menu's operations.
    void chooseSong();
    void openSong(const QString& path);
    void removeSong();
    void setOffsetMs(int ms);
    void askOffset();
    void halveTempo();
    void doubleTempo();
    // The chosen rows (all from the marked one when one row or none is chosen) snapped to every
    // snapEvery()th beat.
    void snap(beatsnap::Mode mode);
    int snapEvery() const { return every_; }
    void setSnapEvery(int every) { every_ = every; }

    // Playing: the song from `ms` into the list (the list's start is the song's).
    void playFrom(qint64 ms);
    void stop();
    bool isPlaying() const;
    // Where the song plays, in milliseconds; standing still while stopped.
    qint64 positionMs() const;
    // A clock for the preview: the song's position while it plays, and after it ended (or with
    // no song) the time going on from there, so that the list plays on to its end.
    qint64 clockMs() const;
    int latencyMs() const { return latency_; }
    void setLatencyMs(int ms);
    void askLatency();
    SongPlayer* player() const { return player_.get(); }
    // The song plays with the online run now on (and marks its rows).
    bool playsRun() const;
    const ActionDocument* document() const { return document_; }

signals:
    // A song loaded or removed, or its beats moved.
    void changed();
    void progressChanged(int permille);
    // Each frame while the song plays.
    void playheadMoved(qint64 ms);
    // The row the song stands at while it plays with an online run: the table's marker keeps to
    // the song rather than to the robot's reports, which drift from it by the line's delays.
    void runRowAtSong(int row);

private:
    void follow();
    void loaded(std::shared_ptr<const Song> song);
    void applyBeats();
    void runStateChanged();
    void runRowChanged(int row);
    QString text(const char* key) const;

    ActionDocument* document_;
    QTableView* table_;
    OnlineRun* online_;
    EditorPrompts* prompts_;
    ToastTip* toast_;
    std::unique_ptr<SongLoader> loader_;
    std::unique_ptr<SongPlayer> player_;
    std::shared_ptr<const Song> song_;
    QString loadedPath_;  // the song loaded or loading
    QString playerPath_;  // the song the player holds open
    std::vector<double> beats_;
    int progress_ = 0;
    int every_ = 1;
    int latency_ = 0;
    bool runStarted_ = false;  // the song was started for the online run now on
    int lastRunRow_ = -1;      // the row the robot reported last
    int markedRunRow_ = -1;    // the row last marked from the song
    QTimer frame_;
    qint64 stoppedAtMs_ = 0;
    QElapsedTimer sinceStop_;
    QString lan_ = QStringLiteral("en");
};
