/*
 * Keeps just the latest press and release times and works out from them, at the caller's clock,
 * whether the key is held.
 */
#include "app/keydetect.h"

KeyDetect::KeyDetect(const QString& text, QObject* parent) : QObject(parent), keyText(text) {}

void KeyDetect::pressAt(qint64 nowMs) {
    keyPressedTime = nowMs;
    releasedLast = false;
}

void KeyDetect::releaseAt(qint64 nowMs) {
    keyReleaseTime = nowMs;
    releasedLast = true;
}

bool KeyDetect::isPressed(qint64 nowMs) const {
    // A release without any recorded press gets no grace.
    if (!keyPressedTime) return false;
    if (!keyReleaseTime) return true;
    if (*keyPressedTime > *keyReleaseTime) return true;
    if (*keyPressedTime == *keyReleaseTime && !releasedLast) return true;
    // Released at 1000, the key still counts as held at 1100 but not at 1101.
    if (nowMs - *keyReleaseTime > kReleaseGraceMs) return false;
    return true;
}
