/*
 * Opens a pseudo-terminal pair, optionally raw, and drains its master without blocking. A failed
 * open leaves both descriptors at -1, which isOpen() reports.
 */
#include "pseudoterminal.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::PseudoTerminal(Mode mode) {
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        master_ = slave_ = -1;
        return;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    if (mode == Raw) {
        termios tio{};
        ::tcgetattr(slave_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave_, TCSANOW, &tio);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
}

PseudoTerminal::~PseudoTerminal() {
    closeMaster();
    if (slave_ >= 0) ::close(slave_);
}

QByteArray PseudoTerminal::readAvailable() const {
    QByteArray out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        // An empty non-blocking master gives -1, which ends the loop; end of file and errors end
        // it the same way.
        if (n <= 0) break;
        out.append(buffer, static_cast<int>(n));
    }
    return out;
}

void PseudoTerminal::closeMaster() {
    if (master_ >= 0) ::close(master_);
    // Makes a second call, such as the destructor's, do nothing instead of closing a reused
    // descriptor number.
    master_ = -1;
}
