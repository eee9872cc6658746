/*
 * Paints a strip of the list's time from the state the SongTrack holds, keeping no copy of the
 * song. The track's signals drive it: a change or loading progress asks for a repaint, a moved
 * playhead goes to TimelineLane, and the lane hides while the document names no song. Times become
 * pixels through the base class's axis, and a Ctrl+wheel zoom is only requested by a signal, not
 * applied here.
 */
#include "editor/songlane.h"

#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "editor/actiondocument.h"
#include "editor/songtrack.h"
#include "ui/languagetool.h"

SongLane::SongLane(SongTrack* track, QWidget* parent) : TimelineLane(parent), track_(track) {
    setObjectName(QStringLiteral("songLane"));
    setMinimumHeight(kHeight);
    connect(track_, &SongTrack::changed, this, qOverload<>(&QWidget::update));
    // Shown under the timeline's blocks only while the list has a song, so that a list without
    // one keeps the table's rows.
    setVisible(track_->hasSong());
    connect(track_, &SongTrack::changed, this, [this] { setVisible(track_->hasSong()); });
    connect(track_, &SongTrack::progressChanged, this, qOverload<>(&QWidget::update));
    connect(track_, &SongTrack::playheadMoved, this, &TimelineLane::setPlayhead);
}

void SongLane::setLanguage(const QString& lan) {
    lan_ = lan;
    update();
}

QSize SongLane::sizeHint() const { return QSize(600, kHeight); }

QString SongLane::tempoText() const {
    if (track_->beatsMs().empty()) return QString();
    return LanguageTool::getTranslateStr(lan_, QStringLiteral("song_tempo"))
        .arg(QString::number(track_->bpm(), 'f', 1))
        .arg(track_->document()->song().offsetMs);
}

void SongLane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x1e, 0x24, 0x2c));
    const TimeAxis& a = axis();
    const int mid = height() / 2;
    // Four pixels stay free at each edge: at a height of 72, mid is 36 and half is 32, so full
    // peaks run from y 4 to y 68.
    const double half = height() / 2.0 - 4;
    p.setPen(QColor(0x44, 0x4c, 0x58));
    p.drawLine(0, mid, width(), mid);

    const auto song = track_->song();
    if (song) {
        // One column a pixel: the lowest and highest sample in its span, from the kept levels.
        p.setPen(QColor(0x4f, 0xb3, 0xd9));
        for (int x = 0; x < width(); ++x) {
            // The axis counts milliseconds, the waveform seconds: with the view starting at 0 and
            // 10 ms a pixel, x 100 asks for 1.00 to 1.01.
            const double from = a.ms(x) / 1000.0;
            const double to = a.ms(x + 1) / 1000.0;
            const WaveformPyramid::Range r = song->waveform.range(from, to);
            if (r.empty) continue;
            const int top = mid - static_cast<int>(std::lround(std::clamp(r.max, -1.0f, 1.0f) * half));
            const int bottom = mid - static_cast<int>(std::lround(std::clamp(r.min, -1.0f, 1.0f) * half));
            p.drawLine(x, top, x, std::max(top, bottom));
        }
        // The beats the list keeps to: the ones a snap counts across the lane, the others as marks at its
        // edges.
        const std::vector<double>& beats = track_->beatsMs();
        const auto first = std::lower_bound(beats.begin(), beats.end(), a.startMs);
        const double end = a.endMs(width());
        // An interval of zero would make the remainder below divide by zero.
        const int every = std::max(1, track_->snapEvery());
        for (auto it = first; it != beats.end() && *it <= end; ++it) {
            const int x = static_cast<int>(std::lround(a.x(*it)));
            // Counted from the list's first beat, not the first visible one, so scrolling does not
            // change which beats are strong: with every 4, indexes 0, 4 and 8 are.
            const bool strong = (it - beats.begin()) % every == 0;
            if (strong) {
                p.setPen(QPen(QColor(0xf2, 0xb1, 0x34), 2));
                p.drawLine(x, 0, x, height());
            } else {
                // Clear of the waveform, whose peaks lie on the beats.
                p.setPen(QPen(QColor(0xf2, 0xb1, 0x34), 2));
                p.drawLine(x, height() - 12, x, height());
                p.drawLine(x, 0, x, 6);
            }
        }
    }

    p.setPen(QColor(0xdd, 0xe3, 0xea));
    QString label;
    // The first case that holds wins. A refused song is still named but has no beats, so it
    // reaches the last branch and gets an empty label.
    if (track_->isLoading())
        label = LanguageTool::getTranslateStr(lan_, QStringLiteral("song_loading"))
                    .arg(track_->loadProgress() / 10);
    else if (!track_->hasSong())
        label = LanguageTool::getTranslateStr(lan_, QStringLiteral("song_none"));
    else if (song && track_->beatsMs().empty())
        label = LanguageTool::getTranslateStr(lan_, QStringLiteral("song_no_beats"));
    else
        label = tempoText();
    p.drawText(rect().adjusted(6, 2, -6, -2), Qt::AlignLeft | Qt::AlignTop, label);

    // A negative playhead means none; the track sends -1 when it is stopped.
    if (playhead() >= 0) {
        const int x = static_cast<int>(std::lround(a.x(static_cast<double>(playhead()))));
        p.setPen(QPen(QColor(0xff, 0x55, 0x55), 2));
        p.drawLine(x, 0, x, height());
    }
}

void SongLane::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) return TimelineLane::wheelEvent(event);
    // A wheel notch is 120 units, so one notch up turns 10 ms a pixel into 8, and smaller deltas
    // zoom by part of a step.
    const double steps = event->angleDelta().y() / 120.0;
    emit axisChangeRequested(axis().zoomedAbout(event->position().x(), std::pow(1.25, steps)));
    event->accept();
}
