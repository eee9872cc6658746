// The one writer of whole files, against every kind of target: a regular file is replaced whole
// and keeps its mode, a link is followed and stays a link, and a folder, a named pipe, a socket, a
// device, the file being read and a folder that cannot be written are refused with nothing left
// behind, the node itself untouched.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstring>

#include "model/wholefilewriter.h"

namespace {

using Status = WholeFileWriter::Result::Status;

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

mode_t lmode(const QString& path) {
    struct stat info {};
    return ::lstat(encoded(path).constData(), &info) == 0 ? info.st_mode : 0;
}

bool writeFile(const QString& path, const QByteArray& bytes, mode_t mode) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
    file.close();
    return ::chmod(encoded(path).constData(), mode) == 0;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestWholeFileWriter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ::umask(022); }
    void targetKinds_data();
    void targetKinds();
    void standardOutput();
    void dashIsAFileUnlessAllowed();

private:
    const QByteArray kNew = "the new bytes\n";
};

void TestWholeFileWriter::targetKinds_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");  // what the refusal says, in part
    QTest::newRow("regular file, mode 0640 kept") << "regular" << int(Status::Ok) << "";
    QTest::newRow("missing, made with the umask's mode") << "missing" << int(Status::Ok) << "";
    QTest::newRow("link to a regular file of mode 0600") << "link to regular" << int(Status::Ok) << "";
    QTest::newRow("link to a folder") << "link to folder" << int(Status::NotRegular) << "it is a folder";
    QTest::newRow("link to nothing") << "dangling link" << int(Status::NotRegular) << "leads nowhere";
    QTest::newRow("folder") << "folder" << int(Status::NotRegular) << "it is a folder, not a regular file";
    QTest::newRow("named pipe") << "fifo" << int(Status::NotRegular) << "it is a named pipe";
    QTest::newRow("device node") << "device" << int(Status::NotRegular) << "it is a character device";
    QTest::newRow("socket") << "socket" << int(Status::NotRegular) << "it is a socket";
    QTest::newRow("the input itself") << "input" << int(Status::SameAsInput) << "the file being read";
    QTest::newRow("a link to the input")
        << "link to input" << int(Status::SameAsInput) << "the file being read";
    QTest::newRow("unwritable folder") << "unwritable folder" << int(Status::SystemError) << "";
    QTest::newRow("below a file") << "below a file" << int(Status::SystemError) << "Not a directory";
}

void TestWholeFileWriter::targetKinds() {
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path();
    QString target = dir.filePath(QStringLiteral("target"));
    const QString real = dir.filePath(QStringLiteral("real"));
    const QByteArray old = "the old bytes\n";
    FileIdentity input;
    int socketFd = -1;
    bool madeByTest = true;  // the node at the target is the test's own, and must stay as it was

    if (kind == QLatin1String("regular")) {
        QVERIFY(writeFile(target, old, 0640));
    } else if (kind == QLatin1String("missing")) {
        madeByTest = false;
    } else if (kind == QLatin1String("link to regular")) {
        QVERIFY(writeFile(real, old, 0600));
        QVERIFY(QFile::link(real, target));
    } else if (kind == QLatin1String("link to folder")) {
        QVERIFY(QDir(folder).mkdir(QStringLiteral("real")));
        QVERIFY(QFile::link(real, target));
    } else if (kind == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(real, target));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(folder).mkdir(QStringLiteral("target")));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(encoded(target).constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        // As root a node of the test's own (the null device's numbers), so that a writer gone wrong
        // cannot replace the system's; otherwise /dev/null itself, which only root could replace.
        if (::geteuid() == 0)
            QCOMPARE(::mknod(encoded(target).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
        else
            target = QStringLiteral("/dev/null");
    } else if (kind == QLatin1String("socket")) {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socketFd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = encoded(target);
        QVERIFY(size_t(name.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    } else if (kind == QLatin1String("input")) {
        QVERIFY(writeFile(target, old, 0644));
        input = FileIdentity::of(target);
    } else if (kind == QLatin1String("link to input")) {
        QVERIFY(writeFile(real, old, 0644));
        QVERIFY(QFile::link(real, target));
        input = FileIdentity::of(real);
    } else if (kind == QLatin1String("unwritable folder")) {
        // Root writes into any folder of its own: a folder the system itself keeps closed serves.
        madeByTest = false;
        if (::geteuid() == 0) {
            target = QStringLiteral("/sys/vantorik-unwritable");
        } else {
            QVERIFY(QDir(folder).mkdir(QStringLiteral("closed")));
            target = dir.filePath(QStringLiteral("closed/target"));
            QCOMPARE(::chmod(encoded(dir.filePath(QStringLiteral("closed"))).constData(), 0555), 0);
        }
    } else if (kind == QLatin1String("below a file")) {
        madeByTest = false;
        QVERIFY(writeFile(real, old, 0644));
        target = dir.filePath(QStringLiteral("real/target"));
    }
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    const mode_t nodeBefore = lmode(target);

    WholeFileWriter writer(target);
    writer.setInput(input);
    const WholeFileWriter::Result result = writer.write(kNew);
    if (socketFd >= 0) ::close(socketFd);

    QCOMPARE(int(result.status), status);
    QVERIFY2(result.reason().contains(reason), qPrintable(result.reason()));
    // Nothing but the target's own name in the folder: no file left half-written beside it.
    QStringList after = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    if (kind == QLatin1String("missing")) after.removeOne(QStringLiteral("target"));
    QCOMPARE(after, before);
    if (kind == QLatin1String("unwritable folder") && ::geteuid() != 0)
        ::chmod(encoded(dir.filePath(QStringLiteral("closed"))).constData(), 0755);

    if (result.ok()) {
        QCOMPARE(contents(target), kNew);
        const mode_t mode = lmode(kind == QLatin1String("link to regular") ? real : target);
        QVERIFY(S_ISREG(mode));
        const mode_t expected = kind == QLatin1String("regular")   ? 0640
                                : kind == QLatin1String("missing") ? 0644
                                                                   : 0600;
        QCOMPARE(mode & 07777, expected);
        if (kind == QLatin1String("link to regular")) QVERIFY(S_ISLNK(lmode(target)));
        return;
    }
    QVERIFY(!result.reason().isEmpty());
    // A refused target is exactly what it was: the same kind of node, the old bytes in the input.
    if (madeByTest) QCOMPARE(lmode(target), nodeBefore);
    if (kind == QLatin1String("input")) QCOMPARE(contents(target), old);
    if (kind == QLatin1String("link to input")) QCOMPARE(contents(real), old);
    if (kind == QLatin1String("unwritable folder")) QVERIFY(!QFile::exists(target));
}

void TestWholeFileWriter::standardOutput() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString captured = dir.filePath(QStringLiteral("stdout"));
    // Standard output goes to a file for the write, and back after it.
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int into = ::open(encoded(captured).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(saved >= 0 && into >= 0);
    ::dup2(into, STDOUT_FILENO);
    ::close(into);
    WholeFileWriter writer(QStringLiteral("-"));
    writer.allowStandardOutput();
    QVERIFY(writer.writesStandardOutput());
    const WholeFileWriter::Result result = writer.write(kNew);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    QVERIFY2(result.ok(), qPrintable(result.reason()));
    QCOMPARE(contents(captured), kNew);
}

void TestWholeFileWriter::dashIsAFileUnlessAllowed() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const WholeFileWriter writer(QStringLiteral("-"));
    QVERIFY(!writer.writesStandardOutput());
    const WholeFileWriter::Result result = writer.write(kNew);
    QDir::setCurrent(cwd);
    QVERIFY2(result.ok(), qPrintable(result.reason()));
    QCOMPARE(contents(dir.filePath(QStringLiteral("-"))), kNew);
}

QTEST_GUILESS_MAIN(TestWholeFileWriter)
#include "test_wholefilewriter.moc"
