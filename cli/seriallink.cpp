#include "cli/seriallink.h"

#include <QElapsedTimer>

#include "link/protocol.h"
#include "link/serialport.h"

namespace cli {

bool SerialLink::send(const QString& cmd) { return port_->write(protocol::frame(cmd)); }

QByteArray SerialLink::receive(int timeoutMs, bool* lost) {
    *lost = false;
    QElapsedTimer timer;
    timer.start();
    do {
        // Each poll blocks for at most its 10 ms read time-out while the line is silent.
        bool ok = true;
        const QByteArray chunk = port_->poll(&ok);
        if (!chunk.isEmpty()) return chunk;
        if (!ok) {
            *lost = true;
            return chunk;
        }
    } while (timer.elapsed() < timeoutMs);
    return QByteArray();
}

}  // namespace cli
