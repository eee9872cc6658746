/*
 * Keeps a loaded song in step with the one the document names and plays it. Edits to the song are
 * written to the document, whose songChanged signal leads back to follow(); that loads another
 * file or only works out the beats again, then emits changed(). While the player runs, a timer
 * polls its position for the playhead. In an online run the robot's first row report starts the
 * song, and from then on the song's position decides which row is marked.
 */
#include "editor/songtrack.h"

#include <QAction>
#include <QFileInfo>
#include <QTableView>
#include <algorithm>
#include <cmath>

#include "audio/beatgrid.h"
#include "audio/songloader.h"
#include "audio/songplayer.h"
#include "editor/actiondocument.h"
#include "editor/actiontablemodel.h"
#include "editor/editoractions.h"
#include "editor/editorprompts.h"
#include "editor/onlinerun.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

namespace {

// Sums the durations before the row: with 500 and 300, row 1 starts at 500 and row 2, past the
// end, gives the total of 800.
qint64 rowStartMs(const QVector<ActionInfo>& actions, int row) {
    qint64 at = 0;
    for (int i = 0; i < row && i < actions.size(); ++i) at += actions[i].duration;
    return at;
}

}  // namespace

SongTrack::SongTrack(ActionDocument* document, QTableView* table, OnlineRun* online, EditorPrompts* prompts,
                     ToastTip* toast, QObject* parent)
    : QObject(parent),
      document_(document),
      table_(table),
      online_(online),
      prompts_(prompts),
      toast_(toast),
      loader_(std::make_unique<SongLoader>()),
      player_(std::make_unique<SongPlayer>()) {
    // clockMs() reads this timer even before anything has played, and an unstarted QElapsedTimer
    // has no defined elapsed time.
    sinceStop_.start();
    frame_.setInterval(16);
    connect(&frame_, &QTimer::timeout, this, [this] {
        const qint64 at = positionMs();
        emit playheadMoved(at);
        if (!playsRun()) return;
        // The list's time is the song's less the latency it was started ahead by.
        const QVector<ActionInfo>& actions = document_->actions();
        // Walks to the row whose end lies beyond the list's time. With durations 500 and 300,
        // latency 100 and the song at 650, the list stands at 550, which is row 1. A time exactly
        // on an end belongs to the next row.
        qint64 end = 0;
        int row = 0;
        while (row < actions.size() && (end += actions[row].duration) <= at - latency_) ++row;
        // Past the last row nothing is marked, and a row is signalled once, not on each frame.
        if (row < actions.size() && row != markedRunRow_) {
            markedRunRow_ = row;
            emit runRowAtSong(row);
        }
    });
    connect(document_, &ActionDocument::songChanged, this, &SongTrack::follow);
    connect(loader_.get(), &SongLoader::progress, this, [this](int permille) {
        progress_ = permille;
        emit progressChanged(permille);
    });
    connect(loader_.get(), &SongLoader::loaded, this, &SongTrack::loaded);
    connect(loader_.get(), &SongLoader::refused, this, [this](const QString& key, const QStringList& args) {
        // The list stays as it is, with its song named: the file may come back.
        const songfile::Refusal refusal{key, args};
        toast_->showText(QStringLiteral("error"),
                         refusal.fill(LanguageTool::getTranslateStr(lan_, key, refusal.english())));
        emit changed();
    });
    // The song ran out by itself: its end position and a restarted timer let clockMs() carry on
    // from there for the rest of the list.
    connect(player_.get(), &SongPlayer::ended, this, [this] {
        stoppedAtMs_ = static_cast<qint64>(player_->positionSeconds() * 1000);
        sinceStop_.restart();
        frame_.stop();
    });
    connect(online_, &OnlineRun::stateChanged, this, &SongTrack::runStateChanged);
    connect(online_, &OnlineRun::rowChanged, this, &SongTrack::runRowChanged);
}

// Defined here because the header only forward-declares SongLoader and SongPlayer, and unique_ptr
// needs the complete types to delete them.
SongTrack::~SongTrack() = default;

void SongTrack::attach(EditorActions* a) {
    connect(a->openSong, &QAction::triggered, this, &SongTrack::chooseSong);
    connect(a->removeSong, &QAction::triggered, this, &SongTrack::removeSong);
    connect(a->snapToBeats, &QAction::triggered, this, [this] { snap(beatsnap::Mode::Nearest); });
    connect(a->onePerBeat, &QAction::triggered, this, [this] { snap(beatsnap::Mode::OnePerBeat); });
    connect(a->beatOffset, &QAction::triggered, this, &SongTrack::askOffset);
    connect(a->halveTempo, &QAction::triggered, this, &SongTrack::halveTempo);
    connect(a->doubleTempo, &QAction::triggered, this, &SongTrack::doubleTempo);
    connect(a->songLatency, &QAction::triggered, this, &SongTrack::askLatency);
    connect(a, &EditorActions::snapEveryRequested, this, [this](int every) {
        every_ = every;
        emit changed();
    });
}

bool SongTrack::hasSong() const { return document_->song().isSet(); }
bool SongTrack::isLoading() const { return loader_->isLoading(); }

double SongTrack::bpm() const { return song_ ? song_->bpm * document_->song().tempoFactor : 0.0; }

QString SongTrack::text(const char* key) const {
    return LanguageTool::getTranslateStr(lan_, QLatin1String(key));
}

// Only a different path loads a file. A new offset or tempo factor leaves the song and its
// playback alone and just renews the beats.
void SongTrack::follow() {
    const SongReference& ref = document_->song();
    if (ref.file != loadedPath_) {
        stop();
        song_.reset();
        beats_.clear();
        // Set before the load begins, so an offset edited while the song is still loading does not
        // start the load again.
        loadedPath_ = ref.file;
        progress_ = 0;
        if (ref.isSet())
            loader_->load(ref.file);
        else
            loader_->cancel();
    }
    applyBeats();
}

void SongTrack::loaded(std::shared_ptr<const Song> song) {
    song_ = std::move(song);
    applyBeats();
}

// Starts from the song's own beats each time, so repeated edits of offset and tempo do not add up.
// It reads the document's present values, which may have changed during the load.
void SongTrack::applyBeats() {
    const SongReference& ref = document_->song();
    beats_ = song_ ? beatgrid::applied(song_->beats, ref.tempoFactor, ref.offsetMs) : std::vector<double>();
    emit changed();
}

void SongTrack::chooseSong() {
    const QString path = prompts_->chooseSongPath(text("song_open_title"));
    if (!path.isEmpty()) openSong(path);
}

void SongTrack::openSong(const QString& path) {
    // A newly opened song starts with no offset and factor 1.0, not with the corrections made for
    // the one before.
    document_->setSong(SongReference{QFileInfo(path).absoluteFilePath(), 0, 1.0});
}

void SongTrack::removeSong() { document_->setSong(SongReference{}); }

void SongTrack::setOffsetMs(int ms) {
    if (!hasSong()) return;
    SongReference ref = document_->song();
    ref.offsetMs = std::clamp(ms, -SongReference::kMaxOffsetMs, SongReference::kMaxOffsetMs);
    document_->setSong(ref);
}

void SongTrack::askOffset() {
    if (!hasSong()) return;
    int ms = document_->song().offsetMs;
    if (prompts_->askNumber(text("song_offset_title"), text("song_offset_label"),
                            -SongReference::kMaxOffsetMs, SongReference::kMaxOffsetMs, &ms))
        setOffsetMs(ms);
}

void SongTrack::halveTempo() {
    if (!hasSong()) return;
    SongReference ref = document_->song();
    ref.tempoFactor = beatgrid::halvedFactor(ref.tempoFactor);
    document_->setSong(ref);
}

void SongTrack::doubleTempo() {
    if (!hasSong()) return;
    SongReference ref = document_->song();
    ref.tempoFactor = beatgrid::doubledFactor(ref.tempoFactor);
    document_->setSong(ref);
}

void SongTrack::snap(beatsnap::Mode mode) {
    // During a run the song's place is worked out from the rows' durations, so they must not
    // change under it.
    if (online_->isOn()) return;
    if (beats_.empty()) {
        toast_->showText(QStringLiteral("error"), text("song_no_beats"));
        return;
    }
    const auto* model = qobject_cast<const ActionTableModel*>(table_->model());
    QList<int> rows = model ? model->chosenRows(table_->selectionModel()) : QList<int>();
    std::sort(rows.begin(), rows.end());
    int first = document_->markedRow();
    int count = document_->size();
    // Several chosen rows stand for the whole span between them: rows 2 and 5 give first 2 and
    // count 4, with the unchosen 3 and 4 included.
    if (rows.size() > 1) {
        first = rows.first();
        count = rows.last() - rows.first() + 1;
    } else {
        // The marked row goes before a single chosen one; with neither, the range starts at the
        // top. It runs to the end of the list.
        if (first < 0) first = rows.isEmpty() ? 0 : rows.first();
        count = document_->size() - first;
    }
    // All durations are passed, not just the range's, because a row's start is the sum of those
    // before it.
    QVector<int> durations;
    for (const ActionInfo& a : document_->actions()) durations << a.duration;
    const beatsnap::Plan plan = beatsnap::snap(durations, first, count, beats_, every_, mode);
    if (plan.empty()) {
        toast_->showText(QStringLiteral("error"), text("song_no_beats"));
        return;
    }
    document_->setDurations(plan.first, plan.durations);
}

void SongTrack::playFrom(qint64 ms) {
    const SongReference& ref = document_->song();
    if (!ref.isSet() || !song_) return;
    if (playerPath_ != ref.file) {
        QString error;
        // Cleared before opening, so that after a failure the next call tries to open the file
        // again.
        playerPath_.clear();
        if (!player_->open(ref.file, &error)) {
            toast_->showText(
                QStringLiteral("error"),
                LanguageTool::getTranslateStr(lan_, QStringLiteral("song_no_output")).arg(error));
            return;
        }
        playerPath_ = ref.file;
    }
    player_->play(std::max<qint64>(0, ms) / 1000.0);
    frame_.start();
    emit playheadMoved(positionMs());
}

// Does nothing when the song is not playing, so no playhead signal is sent then. Otherwise it
// leaves the same position and timer for clockMs() as a song that ended by itself.
void SongTrack::stop() {
    if (!player_->isPlaying()) return;
    player_->stop();
    frame_.stop();
    stoppedAtMs_ = static_cast<qint64>(player_->positionSeconds() * 1000);
    sinceStop_.restart();
    emit playheadMoved(-1);
}

bool SongTrack::isPlaying() const { return player_->isPlaying(); }

bool SongTrack::playsRun() const {
    return runStarted_ && player_->isPlaying() && online_->state() == OnlineRun::State::Playing;
}

qint64 SongTrack::positionMs() const {
    return static_cast<qint64>(std::llround(player_->positionSeconds() * 1000));
}

qint64 SongTrack::clockMs() const {
    if (player_->isPlaying()) return positionMs();
    // Stopped at 90000 and asked 1500 ms later, this gives 91500.
    return stoppedAtMs_ + sinceStop_.elapsed();
}

// The timer handler reads the latency on each frame, so a change during a run shifts the marked
// row at once, while the song itself is not moved.
void SongTrack::setLatencyMs(int ms) { latency_ = std::clamp(ms, -kMaxLatencyMs, kMaxLatencyMs); }

void SongTrack::askLatency() {
    int ms = latency_;
    if (prompts_->askNumber(text("song_latency_title"), text("song_latency_label"), -kMaxLatencyMs,
                            kMaxLatencyMs, &ms))
        setLatencyMs(ms);
}

void SongTrack::runStateChanged() {
    if (online_->state() == OnlineRun::State::Playing) return;
    // A new download or the end: the song waits for the robot's first report again.
    runStarted_ = false;
    // stop() below ends the song even if it was started outside a run.
    lastRunRow_ = -1;
    stop();
}

void SongTrack::runRowChanged(int row) {
    if (online_->state() != OnlineRun::State::Playing || !song_) return;
    // The first report starts the song; a report of an earlier row (a loop) starts it again there.
    const bool again = runStarted_ && row < lastRunRow_;
    lastRunRow_ = row;
    if (runStarted_ && !again) return;
    runStarted_ = true;
    const qint64 at = rowStartMs(document_->actions(), row);
    // Taken as marked already, so the timer handler signals only when the song reaches another
    // row.
    markedRunRow_ = row;
    // The robot is already that far into the row when its report arrives: for a row starting at
    // 800 and latency 150, the song starts at 950. With latency -200 it waits 200 ms and starts at
    // 800.
    if (latency_ >= 0) {
        playFrom(at + latency_);
    } else {
        QTimer::singleShot(-latency_, this, [this, at] {
            // The run may have ended during the wait, and then the song must stay silent.
            if (runStarted_) playFrom(at);
        });
    }
}
