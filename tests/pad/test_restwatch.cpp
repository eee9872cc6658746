// The watch over a resting controller: it reports what the device queues (an event, a hang-up),
// once per arm, lets go of the device when disarmed, and without a device checks on its own thread
// until the check sees a move.
#include <fcntl.h>
#include <unistd.h>

#include <QtTest>
#include <atomic>
#include <csignal>

#include "pad/restwatch.h"

namespace {

// The watch's signal carries nothing: recorded on this thread through a queued connection.
class Reports {
public:
    explicit Reports(RestWatch* watch) {
        QObject::connect(
            watch, &RestWatch::reported, &context_, [this] { ++count_; }, Qt::QueuedConnection);
    }
    int count() const { return count_; }

private:
    QObject context_;
    int count_ = 0;
};

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

}  // namespace

class TestRestWatch : public QObject {
    Q_OBJECT

private slots:
    void deviceReports_data();
    void deviceReports();
    void disarmWhileWaitingLetsGoOfTheDevice();
    void checksUntilMoved();
    void rearmAfterAReport();
};

void TestRestWatch::deviceReports_data() {
    QTest::addColumn<bool>("hangUp");
    QTest::newRow("an event") << false;
    QTest::newRow("the device vanishes") << true;
}

void TestRestWatch::deviceReports() {
    QFETCH(bool, hangUp);
    int fds[2];
    QVERIFY(::pipe2(fds, O_CLOEXEC) == 0);
    RestWatch watch;
    Reports reports(&watch);
    std::atomic<int> checks{0};
    watch.arm(fds[0], [&] { return ++checks > 0; });
    QVERIFY(watch.isArmed());
    if (hangUp) {
        ::close(fds[1]);
    } else {
        QCOMPARE(::write(fds[1], "e", 1), ssize_t(1));
    }
    QTRY_COMPARE(reports.count(), 1);
    // With a device the check is never needed.
    QCOMPARE(checks.load(), 0);
    QCOMPARE(watch.checks(), 0);
    // Armed until the reader takes the controller back.
    QVERIFY(watch.isArmed());
    watch.disarm();
    QVERIFY(!watch.isArmed());
    QVERIFY(!isOpen(fds[0]));
    if (!hangUp) ::close(fds[1]);
}

void TestRestWatch::disarmWhileWaitingLetsGoOfTheDevice() {
    int fds[2];
    QVERIFY(::pipe2(fds, O_CLOEXEC) == 0);
    RestWatch watch;
    Reports reports(&watch);
    watch.arm(fds[0], nullptr);
    // Returns although nothing came: the thread leaves its wait.
    watch.disarm();
    QVERIFY(!isOpen(fds[0]));
    QCOMPARE(::write(fds[1], "e", 1), ssize_t(-1));  // no reader left: EPIPE (SIGPIPE is ignored below)
    QCoreApplication::processEvents();
    QCOMPARE(reports.count(), 0);
    ::close(fds[1]);
}

void TestRestWatch::checksUntilMoved() {
    RestWatch watch;
    Reports reports(&watch);
    std::atomic<int> calls{0};
    watch.arm(-1, [&] { return ++calls == 5; });
    QTRY_COMPARE(reports.count(), 1);
    // Reported on the fifth check, and no check after it until armed again.
    QCOMPARE(watch.checks(), 5);
    QCOMPARE(calls.load(), 5);
    watch.disarm();
    QCOMPARE(watch.checks(), 5);
}

void TestRestWatch::rearmAfterAReport() {
    int fds[2];
    QVERIFY(::pipe2(fds, O_CLOEXEC) == 0);
    RestWatch watch;
    Reports reports(&watch);
    watch.arm(-1, [] { return true; });
    QTRY_COMPARE(reports.count(), 1);
    // Armed again (disarming on the way) with a device: its event is the next report.
    watch.arm(fds[0], nullptr);
    QCOMPARE(::write(fds[1], "e", 1), ssize_t(1));
    QTRY_COMPARE(reports.count(), 2);
    watch.disarm();
    ::close(fds[1]);
}

int main(int argc, char* argv[]) {
    ::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    TestRestWatch test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_restwatch.moc"
