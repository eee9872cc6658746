// The write queue with a line the test holds: a sink that takes nothing until the test lets it, and
// fails the messages the test chooses. The serial port's use of it on a real line (a full
// pseudo-terminal) is in test_serialport.
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "link/writequeue.h"
#include "testtime.h"

namespace {

// A line the test opens and closes: while closed the sink blocks, as a write on a full line does.
// Records every message it was given, whole, and fails those that start with "fail".
class HeldLine {
public:
    bool sink(const QByteArray& bytes) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++entered_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        if (bytes.startsWith("fail")) return false;
        written_.append(bytes);
        changed_.notify_all();
        return true;
    }
    void setOpen(bool open) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = open;
        }
        changed_.notify_all();
    }
    // Waits until the sink has been called `count` times in all.
    bool waitEntered(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(testtime::scaled(5000)),
                                 [&] { return entered_ >= count; });
    }
    QList<QByteArray> written() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return written_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int entered_ = 0;
    QList<QByteArray> written_;
};

QByteArray move(int i) { return "L|1|0|0|1|" + QByteArray::number(i) + "|0&"; }

}  // namespace

class TestWriteQueue : public QObject {
    Q_OBJECT

private slots:
    void postReturnsWhileTheLineIsHeldAndKeepsOrder();
    void writeWaitsForItsTurnBehindWhatWasPosted();
    void failedWriteDropsWhatFollowsIt_data();
    void failedWriteDropsWhatFollowsIt();
    void stopDropsWhatWaitsAndRefusesLaterMessages();
};

void TestWriteQueue::postReturnsWhileTheLineIsHeldAndKeepsOrder() {
    HeldLine line;
    WriteQueue queue([&](const QByteArray& b) { return line.sink(b); });
    // The line takes nothing: every post must still return, and nothing is merged or lost.
    constexpr int kCount = 500;
    for (int i = 0; i < kCount; ++i) QVERIFY(queue.post(move(i)));
    QVERIFY(line.waitEntered(1));
    QCOMPARE(queue.pending(), kCount);
    QVERIFY(line.written().isEmpty());

    line.setOpen(true);
    QVERIFY(queue.flush());
    QCOMPARE(queue.pending(), 0);
    const QList<QByteArray> written = line.written();
    QCOMPARE(written.size(), kCount);
    for (int i = 0; i < kCount; ++i) QCOMPARE(written.at(i), move(i));
}

void TestWriteQueue::writeWaitsForItsTurnBehindWhatWasPosted() {
    HeldLine line;
    WriteQueue queue([&](const QByteArray& b) { return line.sink(b); });
    QVERIFY(queue.post(move(1)));
    QVERIFY(queue.post(move(2)));
    // The editor's task thread: its request goes after the live moves handed over before it, and
    // the call returns only once it is written.
    std::atomic<int> outcome{-1};
    std::thread task([&] { outcome = queue.write("K|3|1|0|&") ? 1 : 0; });
    QTRY_COMPARE_WITH_TIMEOUT(queue.pending(), 3, testtime::scaled(5000));
    QCOMPARE(outcome.load(), -1);
    QVERIFY(queue.post(move(3)));  // a live move made while the request waits
    line.setOpen(true);
    task.join();
    QCOMPARE(outcome.load(), 1);
    QVERIFY(queue.flush());
    QCOMPARE(line.written(), (QList<QByteArray>{move(1), move(2), "K|3|1|0|&", move(3)}));
}

void TestWriteQueue::failedWriteDropsWhatFollowsIt_data() {
    QTest::addColumn<QList<QByteArray>>("handed");
    QTest::addColumn<QList<QByteArray>>("written");
    QTest::addColumn<bool>("taskWritten");
    // A failed message may have left part of itself on the line: what waited behind it would be
    // read as its continuation, so it is dropped. The queue serves what comes afterwards.
    QTest::newRow("first fails") << QList<QByteArray>{"fail", "a&", "b&"} << QList<QByteArray>{} << false;
    QTest::newRow("middle fails") << QList<QByteArray>{"a&", "fail", "b&"} << QList<QByteArray>{"a&"}
                                  << false;
    QTest::newRow("last fails") << QList<QByteArray>{"a&", "b&", "fail"} << QList<QByteArray>{"a&", "b&"}
                                << false;
    QTest::newRow("none fails") << QList<QByteArray>{"a&", "b&"} << QList<QByteArray>{"a&", "b&"} << true;
}

void TestWriteQueue::failedWriteDropsWhatFollowsIt() {
    QFETCH(QList<QByteArray>, handed);
    QFETCH(QList<QByteArray>, written);
    QFETCH(bool, taskWritten);
    HeldLine line;
    WriteQueue queue([&](const QByteArray& b) { return line.sink(b); });
    for (const QByteArray& message : handed) QVERIFY(queue.post(message));
    // Hold the line until all are queued, so that the failure meets them waiting.
    std::atomic<int> waiter{-1};
    std::thread task([&] { waiter = queue.write("task&") ? 1 : 0; });
    QTRY_COMPARE_WITH_TIMEOUT(queue.pending(), handed.size() + 1, testtime::scaled(5000));
    line.setOpen(true);
    task.join();
    QCOMPARE(waiter.load(), taskWritten ? 1 : 0);
    QCOMPARE(queue.flush(), true);  // nothing failed since
    QCOMPARE(line.written(), taskWritten ? written + QList<QByteArray>{"task&"} : written);

    QVERIFY(queue.write("after&"));
    QCOMPARE(line.written().constLast(), QByteArray("after&"));
}

void TestWriteQueue::stopDropsWhatWaitsAndRefusesLaterMessages() {
    HeldLine line;
    WriteQueue queue([&](const QByteArray& b) { return line.sink(b); });
    QVERIFY(queue.post("a&"));
    QVERIFY(queue.post("b&"));
    QVERIFY(line.waitEntered(1));  // "a&" is being written
    std::atomic<int> waiter{-1};
    std::thread task([&] { waiter = queue.write("task&") ? 1 : 0; });
    QTRY_COMPARE_WITH_TIMEOUT(queue.pending(), 3, testtime::scaled(5000));

    std::thread stopper([&] { queue.stop(); });
    // The waiter learns at once that its message will not go out, before the write in progress ends.
    QTRY_COMPARE_WITH_TIMEOUT(waiter.load(), 0, testtime::scaled(5000));
    line.setOpen(true);  // the owner makes the sink return
    stopper.join();
    task.join();
    QCOMPARE(line.written(), QList<QByteArray>{"a&"});
    QVERIFY(!queue.post("c&"));
    QVERIFY(!queue.write("c&"));
    QVERIFY(!queue.flush());
}

QTEST_GUILESS_MAIN(TestWriteQueue)
#include "test_writequeue.moc"
