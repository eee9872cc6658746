#include "model/actionfilereader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace {

actionfile::Refusal unreadable(int error) {
    return actionfile::Refusal{QStringLiteral("file_unreadable"),
                               {QString::fromLocal8Bit(std::strerror(error))}};
}

}  // namespace

actionfile::Refusal readActionFileBytes(const QString& path, QByteArray* bytes, qint64 maxBytes) {
    bytes->clear();
    const actionfile::Refusal tooLarge{QStringLiteral("file_too_large"),
                                       {QString::number(maxBytes / (1024 * 1024))}};
    // Opened without blocking, and judged by what was opened rather than by the name, so that a
    // pipe or a device put under the name in the meantime is refused too: opening a named pipe
    // for reading waits for a writer, possibly for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return unreadable(errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return unreadable(error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return actionfile::Refusal{QStringLiteral("file_not_regular"), {}};
    }
    if (info.st_size > maxBytes) {
        ::close(fd);
        return tooLarge;
    }
    // The size is read again as the bytes come: a file that grows while read stops at the limit.
    QByteArray data;
    data.reserve(static_cast<int>(info.st_size));
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return unreadable(error);
        }
        if (n == 0) break;
        if (data.size() + n > maxBytes) {
            ::close(fd);
            return tooLarge;
        }
        data.append(chunk, static_cast<int>(n));
    }
    ::close(fd);
    *bytes = std::move(data);
    return actionfile::Refusal{};
}
