// Whether another program uses a port, before it is touched: lock files of the UUCP convention and
// controlling terminals, read from a lock folder and a copy of /proc of the test's own.
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "link/portinuse.h"
#include "pseudoterminal.h"

using portinuse::Holder;

// Lets QTest store the enum in a data column and QFETCH read it back. It has to stand at global
// scope, ahead of the first addColumn that uses the type.
Q_DECLARE_METATYPE(Holder::Kind)

namespace {

// Counts a short write as a failure. The file is closed when f goes out of scope, so the bytes are
// on disk before the caller lets holderOf read them.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A process number that no process has: a child that has ended and been reaped.
int endedPid() {
    // The child leaves through _exit, which skips the exit handlers and the output buffers it
    // inherited from the test; a plain exit could print the test's pending output twice.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Until waitpid has collected it, an ended child remains as a zombie and its number still
    // counts as a process. Only after that is the number free.
    return child;
}

// The text form of a UUCP lock: the number right-aligned in ten columns and a newline, so 4321
// becomes six blanks, "4321" and a line end, eleven bytes.
QByteArray tenDigits(int pid) { return QByteArray::number(pid).rightJustified(10, ' ') + '\n'; }

// The older form of a lock: the bytes of the int as they lie in memory. On a little-endian machine
// 4321 (0x10E1) gives e1 10 00 00.
QByteArray binaryPid(int pid) { return QByteArray(reinterpret_cast<const char*>(&pid), sizeof pid); }

}  // namespace

class TestPortInUse : public QObject {
    Q_OBJECT

private slots:
    void lockFileNames_data();
    void lockFileNames();
    void lockFilePids_data();
    void lockFilePids();
    void holders_data();
    void holders();
};

// Below /dev the rest of the path is kept with its slashes turned into underscores, since a file
// name cannot hold a slash. Elsewhere only the last part of the path counts.
void TestPortInUse::lockFileNames_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("name");
    QTest::newRow("USB adapter") << "/dev/ttyUSB0"
                                 << "LCK..ttyUSB0";
    QTest::newRow("pseudo-terminal") << "/dev/pts/3"
                                     << "LCK..pts_3";
    QTest::newRow("outside /dev") << "/tmp/x/robot"
                                  << "LCK..robot";
}

void TestPortInUse::lockFileNames() {
    QFETCH(QString, device);
    QFETCH(QString, name);
    QCOMPARE(portinuse::lockFileName(device), name);
}

// A result of 0 stands for "names no process", whether the content is empty, is not a number or is
// negative.
void TestPortInUse::lockFilePids_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("pid");
    QTest::newRow("ten digits") << tenDigits(4321) << 4321;
    QTest::newRow("digits alone") << QByteArray("77") << 77;
    QTest::newRow("binary") << binaryPid(4321) << 4321;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("words") << QByteArray("locked by me\n") << 0;
    QTest::newRow("negative") << QByteArray("-5\n") << 0;
}

void TestPortInUse::lockFilePids() {
    QFETCH(QByteArray, content);
    QFETCH(int, pid);
    QCOMPARE(portinuse::lockFilePid(content), pid);
}

void TestPortInUse::holders_data() {
    QTest::addColumn<QString>("lock");  // the lock file's content: "" none, "running", "own", "ended", "junk"
    QTest::addColumn<bool>("shell");    // a shell has the terminal as its own
    QTest::addColumn<bool>("unreadableProc");
    QTest::addColumn<bool>("plainFile");  // the path leads to a file, not a terminal
    QTest::addColumn<Holder::Kind>("kind");
    QTest::newRow("nobody") << "" << false << false << false << Holder::None;
    QTest::newRow("locked by a running program") << "running" << false << false << false << Holder::LockFile;
    // A lock naming this very process, or one that ended, is left from a program that is gone.
    QTest::newRow("lock naming this process") << "own" << false << false << false << Holder::None;
    QTest::newRow("lock of a program that ended") << "ended" << false << false << false << Holder::None;
    QTest::newRow("lock that names nobody") << "junk" << false << false << false << Holder::None;
    QTest::newRow("a shell's terminal") << "" << true << false << false << Holder::Terminal;
    QTest::newRow("lock first, then the shell") << "running" << true << false << false << Holder::LockFile;
    QTest::newRow("/proc not readable whole") << "" << false << true << false << Holder::Unknown;
    QTest::newRow("no terminal, even when locked") << "running" << true << false << true << Holder::None;
}

// Each row builds its own lock folder and process folder, so what runs on the machine does not
// matter. The terminal is a real one, because its device number has to match the one written into
// the stat file.
void TestPortInUse::holders() {
    QFETCH(QString, lock);
    QFETCH(bool, shell);
    QFETCH(bool, unreadableProc);
    QFETCH(bool, plainFile);
    QFETCH(Holder::Kind, kind);

    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    struct stat st {};
    QCOMPARE(::stat(pty.slavePath().toLocal8Bit().constData(), &st), 0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir root(dir.path());
    QVERIFY(root.mkpath("lock") && root.mkpath("proc/1"));
    portinuse::Places places;
    places.lockDir = root.filePath("lock");
    places.procDir = root.filePath("proc");
    // The seventh field is the controlling terminal; 0 means none. A process without a terminal
    // must not be taken for a holder.
    QVERIFY(writeFile(root.filePath("proc/1/stat"), "1 (init) S 0 1 1 0 -1 4194560\n"));
    // A folder in place of the stat file cannot be read as a file even by root, whom permission
    // bits would not stop.
    if (unreadableProc) QVERIFY(root.mkpath("proc/5/stat"));
    if (shell) {
        const quint32 minor = ::minor(st.st_rdev);
        // Packs the device number as /proc/<pid>/stat shows it: low eight bits of the minor, then
        // the major from bit 8, then the rest of the minor from bit 20. Major 136 and minor 3 give
        // 136 * 256 + 3 = 34819; minor 259 adds 1048576 to that.
        const quint32 nr = (minor & 0xff) | (::major(st.st_rdev) << 8) | ((minor & ~0xffu) << 12);
        QVERIFY(root.mkpath("proc/812"));
        QVERIFY(writeFile(root.filePath("proc/812/stat"),
                          "812 (bash) S 800 812 812 " + QByteArray::number(nr) + " 812 4194560\n"));
    }
    const QString device = plainFile ? root.filePath("ttyFILE") : pty.slavePath();
    if (plainFile) QVERIFY(writeFile(device, {}));
    // Reached through a link of its own, as --extra-port names it.
    const QString path = root.filePath("robot");
    QVERIFY(QFile::link(device, path));
    // The lock is named after the device, not after the link: "LCK..pts_3" for /dev/pts/3, though
    // the path asked about ends in "robot". holderOf finds it only by following the link.
    const QString lockPath = places.lockDir + '/' + portinuse::lockFileName(device);
    int lockPid = 0;
    // The parent that started the test is a running process other than this one, which is what
    // this row needs.
    if (lock == "running") lockPid = ::getppid();
    if (lock == "own") lockPid = ::getpid();
    if (lock == "ended") lockPid = endedPid();
    // A lockPid of 0 writes no lock here; the "junk" row gets its file from the next line.
    if (lockPid != 0) QVERIFY(writeFile(lockPath, tenDigits(lockPid)));
    if (lock == "junk") QVERIFY(writeFile(lockPath, "?"));

    const Holder holder = portinuse::holderOf(path, places);
    QCOMPARE(holder.kind, kind);
    // The message names the path as the caller gave it, while the lock file in it is the one of
    // the resolved device.
    const QString said = portinuse::describe(path, holder);
    switch (kind) {
        case Holder::None:
            QVERIFY(said.isEmpty());
            break;
        case Holder::LockFile:
            QCOMPARE(holder.pid, lockPid);
            QCOMPARE(said,
                     QStringLiteral("%1: locked by process %2 (%3)").arg(path).arg(lockPid).arg(lockPath));
            break;
        case Holder::Terminal:
            QCOMPARE(holder.pid, 812);
            QCOMPARE(said, QStringLiteral("%1: the terminal of process 812 (bash)").arg(path));
            break;
        case Holder::Unknown:
            QVERIFY(holder.error != 0);
            // Only the beginning is compared, as the cause that follows depends on the error.
            QVERIFY2(said.startsWith(path + ": cannot tell"), qPrintable(said));
            break;
    }
}

QTEST_MAIN(TestPortInUse)
#include "test_portinuse.moc"
