/*
 * Plays the robot's side of a pseudo-terminal: bytes the editor sends through port gather in
 * partial, are cut at each '&' into messages, and leave through take or waitFor.
 */
#include "editorharness.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>

WireEnd::WireEnd() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    // Returning early leaves port unopened, so ok() is false.
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    port.setPortName(QString::fromLocal8Bit(::ptsname(master)));
    port.open();
}

WireEnd::~WireEnd() {
    port.close();
    if (master >= 0) ::close(master);
}

void WireEnd::readAvailable(int timeoutMs) {
    pollfd pfd{master, POLLIN, 0};
    if (::poll(&pfd, 1, timeoutMs) <= 0) return;
    char buffer[4096];
    // The master is non-blocking, so the loop ends once nothing is left to read.
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        partial.append(buffer, static_cast<int>(n));
    }
    int end;
    // An unfinished tail waits for the next read: "K|4|6&K" yields "K|4|6" and keeps "K".
    while ((end = partial.indexOf('&')) >= 0) {
        messages.append(partial.left(end));
        partial.remove(0, end + 1);
    }
}

QList<QByteArray> WireEnd::take() {
    readAvailable(0);
    QList<QByteArray> out;
    out.swap(messages);
    return out;
}

// On timeout this returns the fewer messages it has; a burst can give more than count.
QList<QByteArray> WireEnd::waitFor(int count, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (messages.size() < count && clock.elapsed() < timeoutMs) readAvailable(20);
    QList<QByteArray> out;
    out.swap(messages);
    return out;
}

void WireEnd::say(const QByteArray& bytes) {
    [[maybe_unused]] const ssize_t n = ::write(master, bytes.constData(), bytes.size());
}
