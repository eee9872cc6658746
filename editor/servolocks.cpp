/*
 * Holds the locked servos as bits and emits changed only when the mask really differs, so a
 * listener that sets the same lock again starts no loop.
 */
#include "editor/servolocks.h"

void ServoLocks::setLocked(int servo, bool locked) {
    if (servo < 0 || servo >= kServos || mask_.test(servo) == locked) return;
    mask_.set(servo, locked);
    emit changed(mask_);
}

void ServoLocks::setMask(Mask mask) {
    if (mask == mask_) return;
    mask_ = mask;
    emit changed(mask_);
}

QVector<int> ServoLocks::keepLocked(Mask mask, const QVector<int>& current, const QVector<int>& proposed) {
    QVector<int> out = proposed;
    // Short lists are allowed: a place missing from either one is left as proposed.
    for (int i = 0; i < kServos && i < out.size() && i < current.size(); ++i)
        if (mask.test(i)) out[i] = current[i];
    return out;
}
