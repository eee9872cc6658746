#pragma once
// RobotLink over the program's TCP client, and the robot operations' RobotChannel over it, so that
// every command the robot serves over TCP runs as over the cable. The client's receive thread
// hands each chunk over directly (there is no event loop in the tool), and the tool's thread waits
// for it here.
#include <QByteArray>
#include <QQueue>
#include <condition_variable>
#include <mutex>

#include "cli/robotlink.h"
#include "link/clientsocket.h"
#include "link/robotchannel.h"

namespace cli {

class WifiLink : public RobotLink, public RobotChannel {
public:
    WifiLink();
    ~WifiLink() override;
    // "HOST" or "HOST:PORT" (the robot's port 9023 when none is given); false when the robot could
    // not be reached.
    bool connectTo(const QString& hostAndPort);
    bool send(const QString& cmd) override;
    QByteArray receive(int timeoutMs, bool* lost) override;

    bool isOpen() const override;
    bool write(const QByteArray& bytes) override;
    QByteArray readSome(int timeoutMs, bool* ok = nullptr) override;
    QByteArray poll(bool* ok = nullptr) override;
    void discardInput() override;
    bool drain() override { return isOpen(); }

private:
    ClientSocket socket_;
    mutable std::mutex mutex_;  // guards chunks_ and closed_, written by the receive thread
    std::condition_variable arrived_;
    QQueue<QByteArray> chunks_;
    bool closed_ = false;
};

}  // namespace cli
