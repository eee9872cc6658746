/*
 * Computes the next Motion from the present one and a snapshot of the inputs, keeping no motion
 * between calls. The callers' order joins the functions: afterKeyRelease() clears axes and undoes
 * a diagonal's halving, fromHeldKeys() sets speeds afresh from the keys, and withControllerHold()
 * fills in only what is still zero. Off the walking tab the last two return the motion untouched.
 */
#include "app/walking.h"

#include <QHash>

namespace walking {

bool isWalkingKey(const QString& key) { return key == "W" || key == "S" || key == "A" || key == "D"; }

QString oppositeKey(const QString& key) {
    static const QHash<QString, QString> opposite = {{"W", "S"}, {"S", "W"}, {"A", "D"},
                                                     {"D", "A"}, {"Q", "E"}, {"E", "Q"}};
    return opposite.value(key);
}

bool isExcluded(const QString& key, const QSet<QString>& trackedKeys) {
    const QString opposite = oppositeKey(key);
    return !opposite.isEmpty() && trackedKeys.contains(opposite);
}

Motion afterKeyRelease(Motion m, const QStringList& released, const Controls& c) {
    bool walkingKeyReleased = false;
    for (const QString& key : released) {
        if (key == "A" || key == "D") {
            m.x = 0;
            walkingKeyReleased = true;
        } else if (key == "W" || key == "S") {
            m.y = 0;
            walkingKeyReleased = true;
        } else if (key == "Q" || key == "E") {
            m.rotate = 0;
        }
    }
    bool keyStillWalks = false;
    for (const QString& key : c.heldKeys) keyStillWalks = keyStillWalks || isWalkingKey(key);
    if (c.onWalkingTab && (walkingKeyReleased || keyStillWalks)) {
        // Exactly one axis must still move: from x = -12.5, y = 12.5, losing W leaves x = -25,
        // while losing both W and A leaves zeros and nothing to double.
        if (m.x == 0 && m.y != 0)
            m.y *= 2;
        else if (m.x != 0 && m.y == 0)
            m.x *= 2;
    }
    return m;
}

Motion fromHeldKeys(Motion m, const Controls& c) {
    if (!c.onWalkingTab) return m;
    const double full = c.fullSpeed;
    const double half = c.fullSpeed / 2;
    const auto held = [&c](const char* key) { return c.heldKeys.contains(QLatin1String(key)); };
    const bool w = held("W"), s = held("S"), a = held("A"), d = held("D");
    if (w || s) {
        const double sign = w ? 1 : -1;
        if (a || d) {
            m.y = sign * half;
            m.x = a ? -half : half;
        } else if (c.padIndex == 3 || c.padIndex == 4) {
            // W with pad button 3 gives x = -12.5, y = 12.5 at full speed 25; a pad button on W's
            // own axis falls through to the key at full speed.
            m.y = sign * half;
            m.x = c.padIndex == 3 ? -half : half;
        } else {
            m.y = sign * full;
            m.x = 0;
        }
    } else if (a || d) {
        const double sign = a ? -1 : 1;
        if (c.padIndex == 1 || c.padIndex == 2) {
            m.x = sign * half;
            m.y = c.padIndex == 1 ? half : -half;
        } else {
            m.x = sign * full;
            m.y = 0;
        }
    }
    // A turn key beats the rest; with none, a held turn button keeps its code, and otherwise the
    // shoulders' code is taken even when it is 0, which ends a turn.
    if (held("Q"))
        m.rotate = 1;
    else if (held("E"))
        m.rotate = 2;
    else if (!c.turnButtonHeld)
        m.rotate = c.controller.turn;
    return m;
}

namespace {

bool keyWalks(const Controls& c) {
    for (const QString& key : c.heldKeys)
        if (isWalkingKey(key)) return true;
    return false;
}

}  // namespace

Motion withControllerHold(Motion m, const Controls& c) {
    if (!c.onWalkingTab) return m;
    if (c.controller.stick && !keyWalks(c) && m.x == 0 && m.y == 0) {
        m.x = c.controller.x;
        m.y = c.controller.y;
    }
    const bool turnKey = c.heldKeys.contains(QStringLiteral("Q")) || c.heldKeys.contains(QStringLiteral("E"));
    if (m.rotate == 0 && !turnKey && !c.turnButtonHeld) m.rotate = c.controller.turn;
    return m;
}

Motion joystickMoved(Motion m, int h, int v, const Controls& c) {
    m.x = h;
    m.y = v;
    // The keys start from zero speeds here; off the walking tab fromHeldKeys() hands those zeros
    // back, so the walk ends.
    if (h == 0 && v == 0 && keyWalks(c)) return fromHeldKeys(m, c);
    return m;
}

Motion padPressed(Motion m, int index, double fullSpeed) {
    switch (index) {
        case 1:
            m.y = fullSpeed;
            break;
        case 2:
            m.y = -fullSpeed;
            break;
        case 3:
            m.x = -fullSpeed;
            break;
        case 4:
            m.x = fullSpeed;
            break;
        // An index outside 1 to 4 changes nothing.
        default:
            break;
    }
    return m;
}

Motion padReleased(Motion m) {
    m.x = m.y = 0;
    return m;
}

}  // namespace walking
