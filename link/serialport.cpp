#include "link/serialport.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QDebug>
#include <QFile>
#include <algorithm>
#include <chrono>

#include "link/logging.h"

namespace {

// One poll stops after this much, even while bytes keep coming, so that a device that streams
// cannot hold the lock (and with it every writer, the user-interface thread included) for long.
// At 115200 baud the time limit is reached first, after some 2.9 KB.
constexpr int kMaxPollBytes = 64 * 1024;
constexpr auto kMaxPollDuration = std::chrono::milliseconds(250);

// A write that makes no progress at all for this long gives up instead of holding the queue (and
// with it every later writer) for ever: without flow control a healthy line never stalls, so only a
// device that stopped reading (a pseudo-terminal whose other end sleeps) gets here.
constexpr int kWriteStallMs = 2000;
// A close gives a message already begun this long to end whole: at 115200 baud some 1100 bytes,
// more than any message of the protocol.
constexpr auto kCloseGrace = std::chrono::milliseconds(100);

using Clock = std::chrono::steady_clock;

constexpr qint64 kBaudRate = 115200;

QString errorText(const QString& path, int err) {
    return QStringLiteral("%1: %2").arg(path, qt_error_string(err));
}

void setError(QString* errorText_, const QString& text) {
    if (errorText_) *errorText_ = text;
}

void setCode(int* errorCode, int err) {
    if (errorCode) *errorCode = err;
}

// A device without modem lines (a pseudo-terminal, some adapters) refuses these requests; that
// leaves nothing to make inactive, so it is no failure.
bool isNoModemLines(int err) { return err == ENOTTY || err == EINVAL || err == ENOTSUP || err == EOPNOTSUPP; }

bool applyLine(int fd, int line, bool active, int* err) {
    int bits = line;
    if (::ioctl(fd, active ? TIOCMBIS : TIOCMBIC, &bits) == 0) return true;
    if (isNoModemLines(errno)) return true;
    *err = errno;
    return false;
}

bool configureRaw(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return false;
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // Reads never block: ::poll supplies the time-outs.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, B115200) != 0 || ::cfsetospeed(&tio, B115200) != 0) return false;
    static_assert(kBaudRate == 115200, "the line's speed and the write queue's pacing agree");
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

// Without a wake-up descriptor (the system refused one) receive() falls back to waking this often
// to look at its state, and a write waiting for room to look for a close; it then still works,
// only not for free.
constexpr int kNoWakeFdPollMs = 50;
constexpr int kNoWriteWakeFdPollMs = 20;

// Ends the first part of a cut message on the robot's side before anything else is written.
constexpr char kTerminator = '&';

int makeEventFd() { return ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

void signalEventFd(int fd) {
    if (fd < 0) return;
    const quint64 one = 1;
    // A full counter (never in practice) still leaves the descriptor readable: nothing is lost.
    while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void clearEventFd(int fd) {
    if (fd < 0) return;
    quint64 count = 0;
    while (::read(fd, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

}  // namespace

// Announces the caller to receive() before taking the read lock: receive() leaves poll(2) on the
// wake-up, hands the lock over, and waits until the announced callers have had it. A caller also
// lines up behind one already announced: the mutex is not fair, and a thread polling in a loop
// would otherwise take it back at once, every time, and keep a close waiting for ever.
class SerialPort::ReadLock {
public:
    explicit ReadLock(SerialPort& port) : port_(port) {
        {
            std::unique_lock<std::mutex> state(port_.stateMutex_);
            port_.stateChanged_.wait(state, [this] { return port_.lockWanted_ == 0; });
            ++port_.lockWanted_;
        }
        port_.signalWake();
        lock_ = std::unique_lock<std::mutex>(port_.readMutex_);
        {
            std::lock_guard<std::mutex> state(port_.stateMutex_);
            --port_.lockWanted_;
        }
        port_.stateChanged_.notify_all();
    }

private:
    SerialPort& port_;
    std::unique_lock<std::mutex> lock_;
};

// Only the device's own descriptor at first: the wake-up descriptors are made by their first use,
// so that a port that is only written and polled (the tool's, hundreds at once) costs one.
SerialPort::SerialPort()
    : writeStallMs_(kWriteStallMs),
      writes_([this](const QByteArray& bytes) { return writeQueued(bytes); },
              [this] { return lineBacklog(); }) {}

SerialPort::~SerialPort() {
    close();
    writes_.stop();
    if (wakeFd_ >= 0) ::close(wakeFd_);
    if (writeWakeFd_ >= 0) ::close(writeWakeFd_);
}

void SerialPort::signalWake() { signalEventFd(wakeFd_.load()); }

void SerialPort::clearWake() { clearEventFd(wakeFd_.load()); }

void SerialPort::setFailureListener(std::function<void()> listener) {
    failureListener_ = std::move(listener);
}

void SerialPort::markFailed() {
    {
        std::lock_guard<std::mutex> state(stateMutex_);
        if (fd_ < 0 || deviceFailed_) return;
        deviceFailed_ = true;
    }
    qCDebug(lcLink) << "the device failed:" << portName();
    stateChanged_.notify_all();
    if (failureListener_) failureListener_();
}

bool SerialPort::lookForHangUp() {
    if (deviceFailed()) return true;
    // Either lock keeps the descriptor; the write lock is the one no receive() holds while it waits.
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || fd_ < 0) return false;
    // No events asked for: a hang-up and an error are reported anyway, and nothing is read.
    pollfd pfd{fd_, 0, 0};
    if (::poll(&pfd, 1, 0) <= 0 || !(pfd.revents & (POLLHUP | POLLERR | POLLNVAL))) return false;
    markFailed();
    return true;
}

bool SerialPort::owesTerminator() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cut_;
}

void SerialPort::setPortName(const QString& path) {
    std::lock_guard<std::mutex> lock(nameMutex_);
    name_ = path;
}

QString SerialPort::portName() const {
    std::lock_guard<std::mutex> lock(nameMutex_);
    return name_;
}

bool SerialPort::setDtr(bool active) {
    std::lock_guard<std::mutex> lock(mutex_);
    dtr_ = active;
    if (fd_ < 0) return true;
    int err = 0;
    return applyLine(fd_, TIOCM_DTR, active, &err);
}

bool SerialPort::setRts(bool active) {
    std::lock_guard<std::mutex> lock(mutex_);
    rts_ = active;
    if (fd_ < 0) return true;
    int err = 0;
    return applyLine(fd_, TIOCM_RTS, active, &err);
}

bool SerialPort::open(QString* errorText_, int* errorCode) {
    ReadLock read(*this);
    std::lock_guard<std::mutex> lock(mutex_);
    const QString path = portName();
    setCode(errorCode, 0);
    if (fd_ >= 0) {
        setError(errorText_, errorText(path, EBUSY));
        setCode(errorCode, EBUSY);
        return false;
    }
    if (path.isEmpty()) {
        setError(errorText_, QStringLiteral("No port name set"));
        setCode(errorCode, ENOENT);
        return false;
    }

    // Non-blocking, so that a modem port waiting for carrier cannot hang the open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        setError(errorText_, errorText(path, err));
        setCode(errorCode, err);
        return false;
    }
    auto fail = [&](int err) {
        ::close(fd);
        setError(errorText_, errorText(path, err));
        setCode(errorCode, err);
        return false;
    };

    // Other serial programs take a flock on the device; honour theirs and take ours. TIOCEXCL
    // additionally keeps later opens out of the tty (for anyone but root, who is let in: so it is
    // asked whether another holds it so).
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(errno == EWOULDBLOCK ? EBUSY : errno);
#ifdef TIOCGEXCL
    int exclusive = 0;
    if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) return fail(EBUSY);
#endif
    if (::ioctl(fd, TIOCEXCL) != 0) return fail(errno);
    // Given back on close, so that a port that was only asked is left as it was found.
    termios previous{};
    const bool hadSettings = ::tcgetattr(fd, &previous) == 0;
    if (!configureRaw(fd)) {
        const int err = errno;
        // A refused change may still have been carried out in part.
        if (hadSettings) ::tcsetattr(fd, TCSANOW, &previous);
        ::ioctl(fd, TIOCNXCL);
        return fail(err);
    }

    int err = 0;
    if (!applyLine(fd, TIOCM_DTR, dtr_, &err) || !applyLine(fd, TIOCM_RTS, rts_, &err)) {
        if (hadSettings) ::tcsetattr(fd, TCSANOW, &previous);
        ::ioctl(fd, TIOCNXCL);
        return fail(err);
    }

    // A fragment left on another device's line is no business of this one.
    if (cut_ && cutName_ != path) cut_ = false;
    fd_ = fd;
    open_ = true;
    previousSettings_ = previous;
    restoreSettings_ = hadSettings;
    {
        std::lock_guard<std::mutex> state(stateMutex_);
        deviceFailed_ = false;
    }
    stateChanged_.notify_all();
    return true;
}

void SerialPort::finishWrites() {
    // What the line takes at once still goes out (a last message before a disconnect); a write
    // waiting for room gives up, and the rest is dropped behind it.
    ++closing_;
    signalEventFd(writeWakeFd_.load());
    writes_.flush();
    // A wake-up left behind costs the next write that waits one look at the line.
    --closing_;
}

void SerialPort::close() {
    finishWrites();
    // Waits for a poll in progress, so that a read never runs on a closed descriptor.
    ReadLock read(*this);
    std::lock_guard<std::mutex> lock(mutex_);
    closeLocked();
    {
        std::lock_guard<std::mutex> state(stateMutex_);
        deviceFailed_ = false;
    }
    stateChanged_.notify_all();
}

void SerialPort::closeLocked() {
    if (fd_ < 0) return;
    if (restoreSettings_) ::tcsetattr(fd_, TCSANOW, &previousSettings_);
    // The exclusive flag outlives our descriptor while another one keeps the tty open (the
    // virtual robot may hold its own end), which would refuse our next open with EBUSY.
    ::ioctl(fd_, TIOCNXCL);
    ::flock(fd_, LOCK_UN);
    ::close(fd_);  // not retried on EINTR: the descriptor is gone either way on Linux
    fd_ = -1;
    open_ = false;
}

bool SerialPort::isOpen() const { return open_.load(); }

bool SerialPort::write(const QByteArray& bytes) {
    if (!open_.load()) return false;
    return writes_.write(bytes);
}

bool SerialPort::post(const QByteArray& bytes, Delivery delivery) {
    if (!open_.load()) return false;
    return writes_.post(bytes, delivery);
}

int SerialPort::queuedWrites() const { return writes_.pending(); }

std::chrono::nanoseconds SerialPort::lineBacklog() const {
    const qint64 now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    return std::chrono::nanoseconds(std::max<qint64>(0, lineFreeAtNs_.load() - now));
}

void SerialPort::noteLineBytes(qsizetype bytes) {
    // 8N1: ten bits a byte. Bytes given to an idle line start now, others after those before.
    const qint64 now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    const qint64 start = std::max(now, lineFreeAtNs_.load());
    lineFreeAtNs_ = start + bytes * 10 * qint64(1000000000) / kBaudRate;
}

void SerialPort::setWriteStallLimit(int ms) { writeStallMs_ = std::max(1, ms); }

int SerialPort::writeWakeFd() {
    if (writeWakeFd_ < 0 && !writeWakeFailed_) {
        writeWakeFd_ = makeEventFd();
        writeWakeFailed_ = writeWakeFd_ < 0;
    }
    return writeWakeFd_;
}

bool SerialPort::writeQueued(const QByteArray& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ < 0) return false;
    // The robot holds the first part of a message cut short: the terminator ends it as a malformed
    // message of its own, instead of letting it swallow the start of this one.
    const QByteArray bytes = cut_ ? kTerminator + message : message;
    const qsizetype prefix = cut_ ? 1 : 0;
    qsizetype written = 0;
    // Every way out says what reached the line: a message that went out in part leaves the line
    // owing a terminator, one that went out whole (or a terminator alone) settles it.
    auto finish = [&](bool ok) {
        if (written > prefix && written < bytes.size()) {
            if (!cut_) qCDebug(lcLink) << "a message was cut after" << written - prefix << "bytes";
            cut_ = true;
            cutName_ = portName();
        } else if (written >= prefix && prefix > 0) {
            cut_ = false;
        }
        if (written > 0) noteLineBytes(written);
        return ok && written == bytes.size();
    };
    bool graceStarted = false;
    Clock::time_point graceEnd;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(fd_, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            // EIO, ENXIO: the device is gone, whatever its path says.
            markFailed();
            return finish(false);
        }
        // The line is full. A close in progress does not wait for it to drain: a message not begun
        // is given up at once, one begun gets a short grace to end whole (the robot would read its
        // first half and the next session's first message as one).
        const int wakeFd = writeWakeFd();
        int waitMs = writeStallMs_.load();
        if (closing_.load() > 0) {
            if (written <= prefix) return finish(false);
            if (!graceStarted) {
                graceStarted = true;
                graceEnd = Clock::now() + kCloseGrace;
            }
            const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(graceEnd - Clock::now());
            if (rest.count() <= 0) return finish(false);
            waitMs = std::min<int>(waitMs, static_cast<int>(rest.count()));
        }
        // Without a wake-up descriptor the wait looks for a close every so often, and the stall
        // limit is counted from the time it began.
        const bool sliced = wakeFd < 0 && closing_.load() == 0;
        const auto stallEnd = Clock::now() + std::chrono::milliseconds(waitMs);
        pollfd fds[2] = {{fd_, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
        int r = 0;
        for (;;) {
            const int slice = sliced ? std::min(waitMs, kNoWriteWakeFdPollMs) : waitMs;
            r = ::poll(fds, wakeFd >= 0 ? 2 : 1, slice);
            if (r != 0 || !sliced || closing_.load() > 0) break;
            waitMs = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(stallEnd - Clock::now()).count());
            if (waitMs <= 0) break;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r == 0 && closing_.load() > 0) continue;  // the grace is over: the loop gives up
        if (r <= 0) {
            qCDebug(lcLink) << "write gave up: the device took nothing for" << writeStallMs_.load() << "ms";
            return finish(false);
        }
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            markFailed();
            return finish(false);
        }
        // A wake-up (a close) sends the loop back to the write, which takes what fits or gives up;
        // taken back before closing_ is looked at again, so that none is missed.
        if (wakeFd >= 0 && (fds[1].revents & POLLIN)) clearEventFd(wakeFd);
    }
    return finish(true);
}

QByteArray SerialPort::poll(bool* ok) {
    // Only the read lock: a writer never waits behind the 10 ms read time-out.
    ReadLock read(*this);
    bool good = true;
    QByteArray bytes = pollLocked(&good);
    if (!good) markFailed();
    if (ok) *ok = good;
    return bytes;
}

QByteArray SerialPort::pollLocked(bool* ok) {
    if (ok) *ok = true;
    auto failed = [ok]() {
        if (ok) *ok = false;
    };
    QByteArray out;
    if (fd_ < 0) {
        failed();
        return out;
    }
    const auto deadline = Clock::now() + kMaxPollDuration;
    char buf[4096];
    while (out.size() < kMaxPollBytes && Clock::now() < deadline) {
        pollfd pfd{fd_, POLLIN, 0};
        const int r = ::poll(&pfd, 1, kReadTimeoutMs);
        if (r < 0) {
            if (errno == EINTR) continue;
            failed();
            break;
        }
        if (r == 0) break;  // the line has been silent for the read time-out: the chunk is complete
        if (pfd.revents & POLLNVAL) {
            failed();
            break;
        }
        if (pfd.revents & POLLIN) {
            const int room = std::min<int>(sizeof buf, kMaxPollBytes - out.size());
            const ssize_t n = ::read(fd_, buf, static_cast<size_t>(room));
            if (n > 0) {
                out.append(buf, static_cast<int>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // On a tty a read of 0 bytes after POLLIN means hang-up: the device is gone.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || (pfd.revents & (POLLHUP | POLLERR))) {
                failed();
                break;
            }
            continue;  // spurious wake-up; the deadline bounds how often this can happen
        }
        // POLLHUP or POLLERR with nothing left to read.
        failed();
        break;
    }
    return out;
}

QByteArray SerialPort::receive(ReceiveEnd* end) {
    *end = ReceiveEnd::Woken;
    for (;;) {
        {
            std::unique_lock<std::mutex> state(stateMutex_);
            // Made before the state is looked at under this lock: whoever changes the state after
            // that look finds the descriptor and wakes the poll below. Tried again while refused.
            if (wakeFd_ < 0) wakeFd_ = makeEventFd();
            stateChanged_.wait(state, [this] {
                return wakeRequested_ ||
                       (lockWanted_ == 0 && readerClaims_ == 0 && open_.load() && !deviceFailed_);
            });
            if (wakeRequested_) {
                wakeRequested_ = false;
                return {};
            }
        }
        std::unique_lock<std::mutex> read(readMutex_);
        {
            // Again under the read lock: a claim, a close or another reader may have come first.
            std::lock_guard<std::mutex> state(stateMutex_);
            if (wakeRequested_ || lockWanted_ > 0 || readerClaims_ > 0 || deviceFailed_ || fd_ < 0) continue;
        }
        const int wakeFd = wakeFd_.load();
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int r = ::poll(fds, wakeFd >= 0 ? 2 : 1, wakeFd >= 0 ? -1 : kNoWakeFdPollMs);
        if (r < 0 && errno != EINTR) {
            // The descriptor itself is refused: the device is as good as gone.
            markFailed();
            *end = ReceiveEnd::Failed;
            return {};
        }
        if (r <= 0) continue;
        // The wake-up only brings this loop back to the state above, which says what to do.
        if (fds[1].revents & POLLIN) clearWake();
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
        bool ok = true;
        QByteArray bytes = pollLocked(&ok);
        if (!ok) {
            // Failing again at once on every call would spin; wait for the watchdog's close.
            markFailed();
            *end = ReceiveEnd::Failed;
            return bytes;
        }
        if (bytes.isEmpty()) continue;
        *end = ReceiveEnd::Data;
        return bytes;
    }
}

bool SerialPort::deviceFailed() const {
    std::lock_guard<std::mutex> state(stateMutex_);
    return deviceFailed_;
}

void SerialPort::wakeReceiver() {
    {
        std::lock_guard<std::mutex> state(stateMutex_);
        wakeRequested_ = true;
    }
    stateChanged_.notify_all();
    signalWake();
}

bool SerialPort::drain() {
    if (!writes_.flush()) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ < 0) return false;
    while (::tcdrain(fd_) != 0) {
        if (errno == EINTR) continue;
        markFailed();
        return false;
    }
    return true;
}

QByteArray SerialPort::readSome(int timeoutMs, bool* ok) {
    if (ok) *ok = true;
    // Nothing is marked on a closed port: markFailed() looks at the descriptor.
    auto failed = [this, ok]() {
        if (ok) *ok = false;
        markFailed();
    };
    ReadLock read(*this);
    QByteArray out;
    if (fd_ < 0) {
        failed();
        return out;
    }
    char buf[4096];
    int wait = std::max(0, timeoutMs);
    // The first round waits; later rounds only take what has already arrived.
    while (out.size() < kMaxPollBytes) {
        pollfd pfd{fd_, POLLIN, 0};
        const int r = ::poll(&pfd, 1, wait);
        if (r < 0) {
            if (errno == EINTR) continue;
            failed();
            break;
        }
        if (r == 0) break;
        if (pfd.revents & POLLNVAL) {
            failed();
            break;
        }
        if (!(pfd.revents & POLLIN)) {
            failed();  // POLLHUP or POLLERR with nothing left to read
            break;
        }
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<int>(n));
            wait = 0;
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            wait = 0;
            continue;
        }
        // On a tty a read of 0 bytes after POLLIN means hang-up: the device is gone.
        failed();
        break;
    }
    return out;
}

void SerialPort::discardInput() {
    ReadLock read(*this);
    if (fd_ >= 0) ::tcflush(fd_, TCIFLUSH);
}

void SerialPort::claimReader() {
    // Taking the read lock waits for a receive in progress to hand it back; the claim is counted
    // before the lock is let go, so receive() sees it at its next look.
    ReadLock read(*this);
    std::lock_guard<std::mutex> state(stateMutex_);
    ++readerClaims_;
}

void SerialPort::releaseReader() {
    {
        // An unbalanced release must not make the count negative and so hide a later claim.
        std::lock_guard<std::mutex> state(stateMutex_);
        if (readerClaims_ > 0) --readerClaims_;
    }
    stateChanged_.notify_all();
}

bool SerialPort::readerClaimed() const {
    std::lock_guard<std::mutex> state(stateMutex_);
    return readerClaims_ > 0;
}
