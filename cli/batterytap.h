#pragma once
// A link that remembers the robot's last battery report among everything read through it, also
// among the input a request drops: a program that keeps a robot open can tell its battery at any
// moment without waiting for the next report.
#include <atomic>
#include <optional>

#include "link/robotchannel.h"

namespace cli {

class BatteryTap : public RobotChannel {
public:
    explicit BatteryTap(RobotChannel& link) : link_(link) {}

    // The millivolts of the last report seen, after a look at what waits now; empty before any.
    std::optional<int> lastReport();

    bool isOpen() const override { return link_.isOpen(); }
    bool write(const QByteArray& bytes) override { return link_.write(bytes); }
    bool post(const QByteArray& bytes, Delivery delivery = Delivery::Each) override {
        return link_.post(bytes, delivery);
    }
    QByteArray readSome(int timeoutMs, bool* ok = nullptr) override;
    QByteArray poll(bool* ok = nullptr) override;
    // What waits is read and looked at before it is dropped.
    void discardInput() override;
    bool drain() override { return link_.drain(); }

private:
    QByteArray seen(const QByteArray& bytes);

    RobotChannel& link_;
    // A report cut between two reads is joined: the bytes after the last "&" seen, when they may
    // begin one.
    QByteArray tail_;
    // Any thread may ask for the battery while another waits for an answer.
    std::atomic<int> millivolts_{-1};
};

}  // namespace cli
