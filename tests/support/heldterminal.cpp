/*
 * Forks a child that opens the terminal, sets it up and holds it, then reports success as one byte
 * through a pipe. The constructor blocks on that byte, so ok() is settled once it returns. The
 * destructor kills and reaps the child, which closes its descriptors and ends the hold.
 */
#include "heldterminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

namespace {

// In the child, before it waits: only calls that are safe after fork in a threaded process.
bool hold(const char* path, HeldTerminal::Hold how) {
    // Only a session leader without a controlling terminal can take one with TIOCSCTTY, so the new
    // session comes first.
    if (how == HeldTerminal::Controlling && ::setsid() < 0) return false;
    const int fd = ::open(path, O_RDWR | O_NOCTTY);
    if (fd < 0) return false;
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return false;
    tio.c_lflag |= ICANON | ECHO | ISIG;
    tio.c_cflag = (tio.c_cflag & ~CSIZE) | CS7 | CREAD;
    if (::cfsetispeed(&tio, B9600) != 0 || ::cfsetospeed(&tio, B9600) != 0) return false;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) return false;
    // On success the descriptor stays open for the child's life, since closing it would drop the
    // flock.
    switch (how) {
        case HeldTerminal::Open:
            return true;
        case HeldTerminal::Exclusive:
            return ::ioctl(fd, TIOCEXCL) == 0;
        case HeldTerminal::Flock:
            return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        case HeldTerminal::Controlling:
            return ::ioctl(fd, TIOCSCTTY, 0) == 0;
    }
    return false;
}

}  // namespace

HeldTerminal::HeldTerminal(const QString& path, Hold how) {
    // Encoded before the fork because the child must not allocate memory.
    const QByteArray name = QFile::encodeName(path);
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        const char ok = hold(name.constData(), how) ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    // A child that dies early closes the last write end, so the read returns 0 instead of
    // blocking.
    ready_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == '1';
    ::close(ready[0]);
}

HeldTerminal::~HeldTerminal() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

LineSettings lineSettings(int fd) {
    termios tio{};
    LineSettings s;
    if (::tcgetattr(fd, &tio) != 0) return s;
    s.in = ::cfgetispeed(&tio);
    s.out = ::cfgetospeed(&tio);
    s.cflag = tio.c_cflag;
    s.lflag = tio.c_lflag;
    s.iflag = tio.c_iflag;
    return s;
}
