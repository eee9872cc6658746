#include "keydetect.h"

KeyDetect::KeyDetect(const QString& text, QObject* parent) : QObject(parent), keyText(text) {}

bool KeyDetect::isPressed(qint64 nowMs) const {
    if (!keyPressedTime) return false;
    if (!keyReleaseTime) return true;
    if (*keyPressedTime >= *keyReleaseTime) return true;
    if (nowMs - *keyReleaseTime > kReleaseGraceMs) return false;
    return true;
}
