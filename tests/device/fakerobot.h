#pragma once
// A scripted robot on the far end of a pseudo-terminal, on a thread of its own: it collects the
// messages that arrive (split at "&") and writes back whatever the test's answer function gives
// for each. Small enough to make any answer, split, silence or garbage the test needs.
#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "pseudoterminal.h"

class FakeRobot {
public:
    using Answer = std::function<QByteArray(const QByteArray& message)>;

    FakeRobot();
    ~FakeRobot();
    FakeRobot(const FakeRobot&) = delete;
    FakeRobot& operator=(const FakeRobot&) = delete;

    bool isOpen() const { return pty.isOpen(); }
    QString path() const { return pty.slavePath(); }

    // How the robot answers each message (without its "&"); empty answer: silence.
    void setAnswer(Answer answer);
    // Bytes sent on the robot's own account.
    void say(const QByteArray& bytes);

    QList<QByteArray> messages() const;
    // Waits (with a deadline) until at least `count` messages have arrived.
    bool waitForMessages(int count, int timeoutMs = 5000) const;

private:
    void run();

    PseudoTerminal pty;  // its slave held, so that the far end never sees a hang-up between opens
    std::atomic<bool> stop{false};
    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    Answer answer;
    QByteArray partial;
    QList<QByteArray> received;
    std::thread thread;
};
