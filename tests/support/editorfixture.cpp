/*
 * Plays the robot's end of a serial line: the port writes to the slave while the test polls the
 * master. Bytes gather in partial, whole messages move to a list, and take() or waitFor() hands
 * that list over and leaves it empty.
 */
#include "editorfixture.h"

#include <poll.h>
#include <unistd.h>

#include <QElapsedTimer>

WireEnd::WireEnd() {
    if (!pty.isOpen()) return;
    port.setPortName(pty.slavePath());
    port.open();
}

WireEnd::~WireEnd() { port.close(); }

void WireEnd::readAvailable(int timeoutMs) {
    pollfd pfd{pty.master(), POLLIN, 0};
    if (::poll(&pfd, 1, timeoutMs) <= 0) return;
    partial += pty.readAvailable();
    int end;
    // A message cut short by the read waits in partial: "M&G|" yields "M" and keeps "G|".
    while ((end = partial.indexOf('&')) >= 0) {
        messages.append(partial.left(end));
        partial.remove(0, end + 1);
    }
}

QList<QByteArray> WireEnd::take() {
    // The window's messages go through the port's write queue: let it reach the line first.
    port.drain();
    readAvailable(0);
    QList<QByteArray> out;
    out.swap(messages);
    return out;
}

QList<QByteArray> WireEnd::waitFor(int count, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (messages.size() < count && clock.elapsed() < timeoutMs) readAvailable(20);
    // After a time-out this holds fewer than count messages; one read may also bring more.
    QList<QByteArray> out;
    out.swap(messages);
    return out;
}

void WireEnd::say(const QByteArray& bytes) {
    [[maybe_unused]] const ssize_t n = ::write(pty.master(), bytes.constData(), bytes.size());
}
