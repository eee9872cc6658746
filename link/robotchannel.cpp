/*
 * Traces a command text, then frames it and hands the bytes to an open link, by write() or post().
 */
#include "link/robotchannel.h"

#include <QDebug>

#include "link/protocol.h"

bool sendCommand(RobotChannel& channel, const QString& cmd, const QLoggingCategory& trace) {
    qCDebug(trace).noquote() << "cmd:" << cmd;
    if (!channel.isOpen()) return false;
    // frame() appends the terminator, so "G|2" is written as "G|2&".
    return channel.write(protocol::frame(cmd));
}

bool postCommand(RobotChannel& channel, const QString& cmd, const QLoggingCategory& trace,
                 Delivery delivery) {
    qCDebug(trace).noquote() << "cmd:" << cmd;
    // A command refused here is not kept for a later open.
    if (!channel.isOpen()) return false;
    return channel.post(protocol::frame(cmd), delivery);
}
