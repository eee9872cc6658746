#pragma once
// Whether another program uses a port, told before the port is touched: a lock file of the UUCP
// convention (/var/lock/LCK..ttyUSB0, which serial terminals and modem tools make), or the port is
// a process's controlling terminal (a shell's, an editor's). The exclusive flag and flock of a
// port held open are told by the port's own open (link/serialport.h).
#include <QByteArray>
#include <QString>

namespace portinuse {

// The lock file's name for the device at `devicePath` (links resolved by the caller): its path
// below /dev with "/" as "_" ("/dev/ttyUSB0" -> "LCK..ttyUSB0", "/dev/pts/3" -> "LCK..pts_3").
QString lockFileName(const QString& devicePath);

// The process named in a lock file: ten digits in text (the usual form) or a binary int (the old
// form); 0 when it names none.
int lockFilePid(const QByteArray& content);

struct Holder {
    enum Kind {
        None,      // nobody that we can tell
        LockFile,  // a lock file names a running process
        Terminal,  // a process has it as its controlling terminal
        Unknown,   // /proc could not be read whole, so a terminal's use is not known
    };
    Kind kind = None;
    int pid = 0;
    QString detail;  // the lock file's path, or the process's name
    int error = 0;   // for Unknown: the errno of the failed read
    bool held() const { return kind != None; }
};

// Where the lock files and /proc are; other roots are for the tests.
struct Places {
    QString lockDir = QStringLiteral("/var/lock");
    QString procDir = QStringLiteral("/proc");
};

// Who holds the port at `path` (a link is followed), by its lock file and by the controlling
// terminals of /proc; None for a path that leads to no terminal. A lock file that names this very
// process or one that no longer runs is stale and ignored.
Holder holderOf(const QString& path, const Places& places = Places());

// One line for a refusal: "PATH: locked by process 123 (/var/lock/LCK..ttyUSB0)".
QString describe(const QString& path, const Holder& holder);

}  // namespace portinuse
