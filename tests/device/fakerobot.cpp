/*
 * Plays a scripted robot on the master side of a pseudo-terminal. The constructor starts a thread
 * that reads bytes, cuts them at "&", wakes waitForMessages and then writes the current answer to
 * each message. The mutex guards the messages, the unfinished rest and the answer; say() takes no
 * lock. The destructor raises stop and joins the thread, which looks at stop between polls of at
 * most 20 ms.
 */
#include "fakerobot.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>

FakeRobot::FakeRobot() : pty(PseudoTerminal::Raw) {
    if (pty.isOpen()) thread = std::thread(&FakeRobot::run, this);
}

FakeRobot::~FakeRobot() {
    stop = true;
    if (thread.joinable()) thread.join();
}

void FakeRobot::setAnswer(Answer a) {
    std::lock_guard<std::mutex> lock(mutex);
    answer = std::move(a);
}

void FakeRobot::say(const QByteArray& bytes) {
    if (pty.isOpen()) [[maybe_unused]]
        ssize_t n = ::write(pty.master(), bytes.constData(), bytes.size());
}

QList<QByteArray> FakeRobot::messages() const {
    std::lock_guard<std::mutex> lock(mutex);
    return received;
}

bool FakeRobot::waitForMessages(int count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex);
    return arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return received.size() >= count; });
}

void FakeRobot::run() {
    char buf[4096];
    while (!stop) {
        pollfd pfd{pty.master(), POLLIN, 0};
        if (::poll(&pfd, 1, 20) <= 0) continue;
        const ssize_t n = ::read(pty.master(), buf, sizeof buf);
        if (n <= 0) continue;
        QList<QByteArray> complete;
        Answer a;
        {
            std::lock_guard<std::mutex> lock(mutex);
            partial.append(buf, static_cast<int>(n));
            int end;
            while ((end = partial.indexOf('&')) >= 0) {
                complete.append(partial.left(end));
                partial.remove(0, end + 1);
            }
            received += complete;
            // Copied so that it runs unlocked: an answer may call messages() or setAnswer()
            // without deadlock.
            a = answer;
        }
        arrived.notify_all();
        for (const QByteArray& message : complete) {
            if (a) say(a(message));
        }
    }
}
