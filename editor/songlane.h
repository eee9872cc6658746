#pragma once
// The song under the list's time: its waveform drawn from the song's kept zoom levels (never from
// the samples), the beats the list keeps to as ticks, the tempo, the loading progress and the
// playhead. Draws what the song track holds; Ctrl+wheel asks for a zoom about the pointer.
#include "editor/timelinelane.h"

class SongTrack;

class SongLane : public TimelineLane {
    Q_OBJECT

public:
    static constexpr int kHeight = 72;

    explicit SongLane(SongTrack* track, QWidget* parent = nullptr);
    void setLanguage(const QString& lan);

    // The tempo line the lane shows ("120.0 BPM · offset 0 ms"), empty without beats.
    QString tempoText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    SongTrack* track_;
    QString lan_ = QStringLiteral("en");
};
