#include "model/wholefilewriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Result = WholeFileWriter::Result;

Result systemError(int error) {
    Result r;
    r.status = Result::Status::SystemError;
    r.systemError = error != 0 ? error : EIO;
    return r;
}

Result notRegular(const QString& what) {
    Result r;
    r.status = Result::Status::NotRegular;
    r.what = what;
    return r;
}

QString kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("a folder");
    if (S_ISFIFO(mode)) return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    if (S_ISCHR(mode)) return QStringLiteral("a character device");
    if (S_ISBLK(mode)) return QStringLiteral("a block device");
    return QStringLiteral("not a regular file");
}

// Writes all of `bytes` to `fd`; 0, or the errno of the write that failed (a full disk for a write
// that took nothing).
int writeAll(int fd, const QByteArray& bytes) {
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        written += n;
    }
    return 0;
}

// What stands at `target` now: 0 and its mode in `mode`, or the errno of lstat.
int modeAt(const QByteArray& target, mode_t* mode) {
    struct stat info {};
    if (::lstat(target.constData(), &info) != 0) return errno;
    *mode = info.st_mode;
    return 0;
}

}  // namespace

FileIdentity FileIdentity::of(const QString& path) {
    FileIdentity id;
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) return id;
    id.device = static_cast<quint64>(info.st_dev);
    id.inode = static_cast<quint64>(info.st_ino);
    id.known = true;
    return id;
}

QString WholeFileWriter::Result::reason() const {
    switch (status) {
        case Status::Ok:
            return QString();
        case Status::NotRegular:
            return QStringLiteral("it is %1, not a regular file").arg(what);
        case Status::SameAsInput:
            return QStringLiteral("it is the file being read");
        case Status::SystemError:
            break;
    }
    return QString::fromLocal8Bit(std::strerror(systemError));
}

WholeFileWriter::WholeFileWriter(const QString& path) : path_(path) {}

bool WholeFileWriter::writesStandardOutput() const { return standardOutput_ && path_ == QLatin1String("-"); }

WholeFileWriter::Result WholeFileWriter::write(const QByteArray& bytes) const {
    if (writesStandardOutput()) {
        // Whatever the program printed through stdio goes first.
        std::fflush(stdout);
        const int error = writeAll(STDOUT_FILENO, bytes);
        return error ? systemError(error) : Result{};
    }
    if (path_.isEmpty()) return systemError(ENOENT);
    const QByteArray named = QFile::encodeName(path_);

    // The file to replace: the target itself, or the regular file its link leads to.
    QByteArray target = named;
    bool exists = true;
    struct stat info {};
    if (::lstat(named.constData(), &info) != 0) {
        if (errno != ENOENT) return systemError(errno);
        exists = false;
    } else if (S_ISLNK(info.st_mode)) {
        if (::stat(named.constData(), &info) != 0) {
            if (errno == ENOENT) return notRegular(QStringLiteral("a symbolic link that leads nowhere"));
            return systemError(errno);
        }
        if (!S_ISREG(info.st_mode)) return notRegular(kindOf(info.st_mode));
        char resolved[PATH_MAX];
        if (!::realpath(named.constData(), resolved)) return systemError(errno);
        target = QByteArray(resolved);
    } else if (!S_ISREG(info.st_mode)) {
        return notRegular(kindOf(info.st_mode));
    }
    if (exists && input_.known && static_cast<quint64>(info.st_dev) == input_.device &&
        static_cast<quint64>(info.st_ino) == input_.inode) {
        Result r;
        r.status = Result::Status::SameAsInput;
        return r;
    }

    // A new file beside the target, so that the rename stays within one file system. A new target
    // gets the mode the user's umask gives any new file; a replaced one keeps its own.
    const int slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray base = slash < 0 ? target : target.mid(slash + 1);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder + "/." + base + "." +
                    QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) return systemError(errno);
    }
    if (fd < 0) return systemError(EEXIST);

    int error = writeAll(fd, bytes);
    if (!error && exists) {
        // The owner is kept where the system lets us (root writing a user's file); the mode always.
        const int chowned = ::fchown(fd, info.st_uid, info.st_gid);
        (void)chowned;
        if (::fchmod(fd, info.st_mode & 07777) != 0) error = errno;
    }
    // Some file systems report a full disk only when the data goes out.
    if (!error && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
    if (::close(fd) != 0 && !error && errno != EINTR) error = errno;
    // What stands at the target may have changed while the bytes went out: still only a regular
    // file, or nothing, is replaced.
    mode_t now = 0;
    const int lookError = error ? 0 : modeAt(target, &now);
    Result result;
    if (error) {
        result = systemError(error);
    } else if (lookError == 0 && !S_ISREG(now)) {
        result = notRegular(kindOf(now));
    } else if (lookError != 0 && lookError != ENOENT) {
        result = systemError(lookError);
    } else if (::rename(temporary.constData(), target.constData()) != 0) {
        result = systemError(errno);
    }
    if (!result.ok()) {
        ::unlink(temporary.constData());
        return result;
    }
    // The new name is on disk only once its folder is.
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return result;
}

actionfile::Refusal writeRefusal(int systemError, const QString& reason) {
    if (systemError == ENOSPC || systemError == EDQUOT)
        return actionfile::Refusal{QStringLiteral("save_disk_full"), {}};
    return actionfile::Refusal{QStringLiteral("save_failed_reason"), {reason}};
}
