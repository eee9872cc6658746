#pragma once
// The bytes a download puts on the line, both ways: each message as it goes out and the robot's
// acknowledgement of it. The download benches divide their times by the wire time of these.
#include <QString>
#include <QVector>

#include "device/answers.h"
#include "link/protocol.h"
#include "model/actioninfo.h"

namespace bench {

inline qint64 downloadWireBytes(const QString& slot, const QVector<ActionInfo>& sent) {
    qint64 bytes = 0;
    for (int i = 0; i < sent.size(); ++i) {
        bytes += protocol::frame(protocol::downloadActionCmd(slot, sent.size(), i + 1, sent[i].duration,
                                                             sent[i].servoPos))
                     .size();
        bytes += static_cast<qint64>(qstrlen(device::kDownloadAck));
    }
    return bytes;
}

}  // namespace bench
