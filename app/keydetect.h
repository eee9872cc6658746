#pragma once
// One keyboard key that the main window tracks: the times of its last press and release, from
// which the key scan decides whether it is still held.
#include <QObject>
#include <QString>
#include <optional>

class KeyDetect : public QObject {
public:
    explicit KeyDetect(const QString& keyText, QObject* parent = nullptr);

    // Record a press or a release event taken at `nowMs`.
    void pressAt(qint64 nowMs);
    void releaseAt(qint64 nowMs);

    // Held unless released more than 100 ms ago without a press since; the grace bridges the
    // release and press pairs of keyboard auto-repeat.
    bool isPressed(qint64 nowMs) const;

    static constexpr qint64 kReleaseGraceMs = 100;

    QString keyText;
    std::optional<qint64> keyPressedTime;
    std::optional<qint64> keyReleaseTime;
    // Which of the two came last when both carry the same millisecond: a tap whose press and
    // release wait together behind a busy event loop is a release, not a key held for ever.
    bool releasedLast = false;
};
