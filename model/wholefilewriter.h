#pragma once
// Writing a file whole or not at all, the one way every program here writes a file: the bytes go to
// a new file beside the target, which is then renamed over it, so that a failed write leaves the
// old file as it was. Only a regular file is ever replaced: a target that exists and is a device, a
// named pipe, a socket or a folder is refused (renaming over it would put a file where the node
// was), and so is the file the caller is reading from. A symbolic link is followed: the file it
// leads to is replaced, keeps its mode, and the link stays a link. "-" can stand for standard output.
#include <QByteArray>
#include <QString>

#include "model/actionfile.h"

// A file by its device and inode, which name it whatever path (a link, a second hard link, "./")
// leads to it.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool known = false;

    // The file `path` leads to, links followed; not known when there is none.
    static FileIdentity of(const QString& path);
    bool operator==(const FileIdentity& other) const {
        return known && other.known && device == other.device && inode == other.inode;
    }
};

class WholeFileWriter {
public:
    struct Result {
        enum class Status {
            Ok,
            NotRegular,   // the target exists and is no regular file; `what` says what it is
            SameAsInput,  // the target is the file being read
            SystemError,  // the system refused (a folder that cannot be written, a full disk)
        };
        Status status = Status::Ok;
        QString what;         // for NotRegular: "a folder", "a named pipe", "a socket", "a device", ...
        int systemError = 0;  // errno, for SystemError

        bool ok() const { return status == Status::Ok; }
        // Why nothing was written, in English, without the path: "it is a named pipe, not a
        // regular file", "it is the file being read", or the system's reason. Empty when ok.
        QString reason() const;
    };

    explicit WholeFileWriter(const QString& path);

    // The file the caller reads from: writing over it is refused (render same.rob --out same.rob).
    void setInput(const FileIdentity& input) { input_ = input; }
    // Lets "-" stand for standard output, where a command offers that; otherwise "-" is a file.
    void allowStandardOutput(bool allow = true) { standardOutput_ = allow; }
    // Whether the target is standard output.
    bool writesStandardOutput() const;

    // Writes `bytes` as the whole target, or nothing at all.
    Result write(const QByteArray& bytes) const;

private:
    QString path_;
    FileIdentity input_;
    bool standardOutput_ = false;
};

// A failed write as a language key: a full disk by name ("save_disk_full"), else the system's
// reason ("save_failed_reason").
actionfile::Refusal writeRefusal(int systemError, const QString& reason);
