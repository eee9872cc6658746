/*
 * Reads framed live moves back into what they set, and compares two such readings to tell whether
 * the newer covers the older. Text that fails a check becomes Target::Nothing, which neither
 * replaces nor is replaced, so a doubtful message is never the reason to drop another.
 */
#include "link/livemove.h"

#include <QList>

#include "link/protocol.h"

namespace livemove {

namespace {

// A field of decimal digits only, within 0 to 65535; -1 for anything else.
int fieldNumber(const QByteArray& field) {
    // Five digits reach 99999 at most, so toInt cannot overflow before the range check.
    if (field.isEmpty() || field.size() > 5) return -1;
    for (char c : field)
        if (c < '0' || c > '9') return -1;
    const int value = field.toInt();
    return value <= 65535 ? value : -1;
}

}  // namespace

Target target(const QByteArray& framed) {
    if (!framed.endsWith(protocol::kTerminator)) return {};
    const QList<QByteArray> fields = framed.left(framed.size() - 1).split('|');
    if (fields.at(0) == "F") {
        // The attitude's values may be negative.
        if (fields.size() != 7) return {};
        for (const QByteArray& field : fields.mid(1))
            if (!protocol::parseWholeNumber(QString::fromLatin1(field))) return {};
        return {Target::Attitude, 0};
    }
    if (fields.at(0) != "L" || fields.size() < 2) return {};
    for (const QByteArray& field : fields.mid(1))
        if (fieldNumber(field) < 0) return {};
    const int count = fieldNumber(fields.at(1));
    // Four fields lead (L, the count, two for the duration) and three follow per servo: 7 for one
    // servo, 58 for 18.
    if (count < 1 || fields.size() != 4 + 3 * count) return {};
    if (count == 1) {
        const int id = fields.at(4).toInt();
        if (id < 1 || id > protocol::kServoCount) return {};
        return {Target::Servo, id};
    }
    if (count != protocol::kServoCount) return {};
    for (int i = 0; i < count; ++i)
        if (fields.at(4 + 3 * i).toInt() != i + 1) return {};
    return {Target::AllServos, 0};
}

bool replaces(const QByteArray& newer, const QByteArray& older) {
    const Target n = target(newer);
    const Target o = target(older);
    switch (n.kind) {
        case Target::Servo:
            // An older move of all servos stays, since dropping it would lose the other seventeen
            // positions.
            return o.kind == Target::Servo && o.servo == n.servo;
        case Target::AllServos:
            return o.kind == Target::Servo || o.kind == Target::AllServos;
        case Target::Attitude:
            return o.kind == Target::Attitude;
        case Target::Nothing:
            break;
    }
    return false;
}

}  // namespace livemove
