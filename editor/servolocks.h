#pragma once
// The servos the user has locked in this editor: a locked servo keeps its position through card
// moves of other servos, Reset, paste, mirror and the pose tools. Part of the editor's session, not
// of the file.
#include <QObject>
#include <QVector>
#include <bitset>

class ServoLocks : public QObject {
    Q_OBJECT

public:
    static constexpr int kServos = 18;
    using Mask = std::bitset<kServos>;

    using QObject::QObject;

    // `servo` counts from 0 (servo id 1).
    bool isLocked(int servo) const { return servo >= 0 && servo < kServos && mask_.test(servo); }
    void setLocked(int servo, bool locked);
    Mask mask() const { return mask_; }
    void setMask(Mask mask);
    bool any() const { return mask_.any(); }

    // `proposed` with every locked servo put back to its position in `current`; both hold 18 values.
    QVector<int> keepLocked(const QVector<int>& current, const QVector<int>& proposed) const {
        return keepLocked(mask_, current, proposed);
    }
    static QVector<int> keepLocked(Mask mask, const QVector<int>& current, const QVector<int>& proposed);

signals:
    void changed(ServoLocks::Mask mask);

private:
    Mask mask_;
};
