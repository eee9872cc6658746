#pragma once
// Action lists that tests and benchmarks share, and the bytes their download puts on the wire.
#include <QByteArray>
#include <QString>
#include <QVector>

#include "link/protocol.h"
#include "model/actioninfo.h"

namespace actionsamples {

// `count` actions whose durations and positions all differ (positions 900 to 2099).
inline QVector<ActionInfo> varied(int count) {
    QVector<ActionInfo> actions;
    actions.reserve(count);
    for (int i = 0; i < count; ++i) {
        ActionInfo a;
        a.duration = 300 + 7 * i;
        for (int s = 0; s < ActionInfo::kServoCount; ++s) a.servoPos[s] = 900 + (i * 37 + s * 53) % 1200;
        actions.append(a);
    }
    return actions;
}

// The messages a download of `actions` into `slot` writes, framed, in order.
inline QByteArray downloadBytes(int slot, const QVector<ActionInfo>& actions) {
    QByteArray bytes;
    for (int i = 0; i < actions.size(); ++i) {
        bytes += protocol::frame(protocol::downloadActionCmd(QString::number(slot), actions.size(), i + 1,
                                                             actions[i].duration, actions[i].servoPos));
    }
    return bytes;
}

}  // namespace actionsamples
