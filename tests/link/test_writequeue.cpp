// The write queue with a line the test holds: a sink that takes nothing until the test lets it, and
// fails the messages the test chooses. The serial port's use of it on a real line (a full
// pseudo-terminal) is in test_serialport.
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "link/protocol.h"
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
        writers_.append(std::this_thread::get_id());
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
    // The thread that wrote each message of written().
    QList<std::thread::id> writers() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return writers_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int entered_ = 0;
    QList<QByteArray> written_;
    QList<std::thread::id> writers_;
};

QByteArray move(int i) { return "L|1|0|0|1|" + QByteArray::number(i) + "|0&"; }

// A live move's text: one servo, or all of them.
QByteArray servo(int id, int position) { return protocol::frame(protocol::moveServoCmd(id, position)); }
QByteArray pose(int position) {
    return protocol::frame(protocol::moveServosCmd(0, QVector<int>(protocol::kServoCount, position)));
}
QByteArray attitude(int yaw) { return protocol::frame(protocol::attitudeCmd(yaw, 0, 0, 0, 0, 0)); }

// A message as handed over: its bytes and whether the caller called it live.
struct Handed {
    QByteArray bytes;
    bool live;
};
Handed live(const QByteArray& bytes) { return {bytes, true}; }
Handed each(const QByteArray& bytes) { return {bytes, false}; }

}  // namespace

Q_DECLARE_METATYPE(QList<Handed>)

class TestWriteQueue : public QObject {
    Q_OBJECT

private slots:
    void postReturnsWhileTheLineIsHeldAndKeepsOrder();
    void writeWaitsForItsTurnBehindWhatWasPosted();
    void failedWriteDropsWhatFollowsIt_data();
    void failedWriteDropsWhatFollowsIt();
    void stopDropsWhatWaitsAndRefusesLaterMessages();
    void writeWithNothingAheadGoesOutOnItsCallersThread();
    void liveMovesReplaceTheStaleOnesWaiting_data();
    void liveMovesReplaceTheStaleOnesWaiting();
    void liveMoveWaitsWhileTheLineIsBusy();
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

void TestWriteQueue::writeWithNothingAheadGoesOutOnItsCallersThread() {
    HeldLine line;
    auto queue = std::make_unique<WriteQueue>([&](const QByteArray& b) { return line.sink(b); });
    // A request with nothing ahead of it needs no hand-over to the queue's thread and back.
    std::thread::id taskId;
    std::atomic<int> outcome{-1};
    std::thread task([&] {
        taskId = std::this_thread::get_id();
        outcome = queue->write("K|3|1|0|&") ? 1 : 0;
    });
    QVERIFY(line.waitEntered(1));
    // What comes while it is on the line follows it, and waits for it: a flush, and a stop, which
    // must not take the sink away from under it.
    QVERIFY(queue->post(move(1)));
    QVERIFY(queue->post(move(2)));
    QCOMPARE(queue->pending(), 3);
    std::atomic<int> flushed{-1};
    std::thread flusher([&] { flushed = queue->flush() ? 1 : 0; });
    // Nothing to wait for here but the flush not ending: a flush that ends early fails at once.
    QVERIFY(!QTest::qWaitFor([&] { return flushed.load() != -1; }, 20));
    line.setOpen(true);
    flusher.join();
    task.join();
    QCOMPARE(outcome.load(), 1);
    QCOMPARE(flushed.load(), 1);
    QCOMPARE(line.written(), (QList<QByteArray>{"K|3|1|0|&", move(1), move(2)}));
    QCOMPARE(line.writers().constFirst(), taskId);
    QVERIFY(line.writers().at(1) != taskId);

    line.setOpen(false);
    std::thread again([&] { outcome = queue->write("K|3|1|1|&") ? 1 : 0; });
    QVERIFY(line.waitEntered(4));
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        queue.reset();
        stopped = true;
    });
    QVERIFY(!QTest::qWaitFor([&] { return stopped.load(); }, 20));
    line.setOpen(true);
    stopper.join();
    again.join();
    QCOMPARE(outcome.load(), 1);
    QCOMPARE(line.written().constLast(), QByteArray("K|3|1|1|&"));
}

void TestWriteQueue::liveMovesReplaceTheStaleOnesWaiting_data() {
    QTest::addColumn<QList<Handed>>("handed");
    QTest::addColumn<QList<QByteArray>>("written");
    const QByteArray offset = protocol::frame(protocol::setOffsetCmd(1, 5));
    const QByteArray attention = protocol::frame(protocol::attentionCmd());
    QTest::newRow("a servo's last position goes out")
        << QList<Handed>{live(servo(1, 1)), live(servo(1, 2)), live(servo(1, 3))}
        << QList<QByteArray>{servo(1, 3)};
    // The newer move waits where it was handed over: the other servos' moves keep their order
    // relative to it.
    QTest::newRow("other servos keep their order")
        << QList<Handed>{live(servo(1, 1)), live(servo(2, 1)), live(servo(1, 2)), live(servo(3, 1)),
                         live(servo(2, 2))}
        << QList<QByteArray>{servo(1, 2), servo(3, 1), servo(2, 2)};
    QTest::newRow("all servos replace the servo and pose moves before them")
        << QList<Handed>{live(servo(1, 1)), live(pose(1)), live(servo(2, 1)), live(pose(2))}
        << QList<QByteArray>{pose(2)};
    QTest::newRow("a servo's move leaves the pose before it")
        << QList<Handed>{live(pose(1)), live(servo(1, 2))} << QList<QByteArray>{pose(1), servo(1, 2)};
    QTest::newRow("a message not live is neither replaced nor crossed")
        << QList<Handed>{live(servo(1, 1)), each(offset), live(servo(1, 2)), live(servo(1, 3))}
        << QList<QByteArray>{servo(1, 1), offset, servo(1, 3)};
    QTest::newRow("a move not called live is kept, and replaces nothing")
        << QList<Handed>{each(servo(1, 1)), live(servo(1, 2)), each(servo(1, 3))}
        << QList<QByteArray>{servo(1, 1), servo(1, 2), servo(1, 3)};
    QTest::newRow("attitudes, with the attention between them kept")
        << QList<Handed>{live(attitude(1)), live(attitude(2)), each(attention), live(attitude(3)),
                         live(attitude(4))}
        << QList<QByteArray>{attitude(2), attention, attitude(4)};
    QTest::newRow("an attitude leaves the servo moves")
        << QList<Handed>{live(servo(1, 1)), live(attitude(1)), live(servo(1, 2))}
        << QList<QByteArray>{attitude(1), servo(1, 2)};
}

void TestWriteQueue::liveMovesReplaceTheStaleOnesWaiting() {
    QFETCH(QList<Handed>, handed);
    QFETCH(QList<QByteArray>, written);
    HeldLine line;
    WriteQueue queue([&](const QByteArray& b) { return line.sink(b); });
    // The message on the line is not waiting any more: a later live move never takes it back.
    QVERIFY(queue.post(servo(1, 0), Delivery::Latest));
    QVERIFY(line.waitEntered(1));
    for (const Handed& message : handed)
        QVERIFY(queue.post(message.bytes, message.live ? Delivery::Latest : Delivery::Each));
    QCOMPARE(queue.pending(), 1 + written.size());
    line.setOpen(true);
    QVERIFY(queue.flush());
    QCOMPARE(line.written(), QList<QByteArray>{servo(1, 0)} + written);
}

void TestWriteQueue::liveMoveWaitsWhileTheLineIsBusy() {
    HeldLine line;
    line.setOpen(true);
    std::atomic<long long> busyNs{std::chrono::nanoseconds(std::chrono::hours(1)).count()};
    WriteQueue queue([&](const QByteArray& b) { return line.sink(b); },
                     [&] { return std::chrono::nanoseconds(busyNs.load()); }, std::chrono::hours(1));
    // Only a live move waits for the line to empty; anything else goes to the device at once.
    QVERIFY(queue.post("x&"));
    QTRY_COMPARE_WITH_TIMEOUT(line.written(), QList<QByteArray>{"x&"}, testtime::scaled(5000));
    // While the line is busy the live moves stay in the queue, where each replaces the one before.
    for (int i = 1; i <= 3; ++i) QVERIFY(queue.post(servo(1, i), Delivery::Latest));
    QCOMPARE(queue.pending(), 1);
    busyNs = std::chrono::nanoseconds(WriteQueue::kLiveAhead).count();  // nearly through: goes out
    QVERIFY(queue.post("end&"));
    QVERIFY(queue.flush());
    QCOMPARE(line.written(), (QList<QByteArray>{"x&", servo(1, 3), "end&"}));

    // A line whose estimate never ends (a device faster than its line's speed) holds a live move
    // no longer than the queue's limit.
    WriteQueue stuck([&](const QByteArray& b) { return line.sink(b); },
                     [] { return std::chrono::nanoseconds(std::chrono::hours(1)); });
    QVERIFY(stuck.post(servo(2, 1), Delivery::Latest));
    QTRY_COMPARE_WITH_TIMEOUT(line.written().constLast(), servo(2, 1), testtime::scaled(5000));
}

QTEST_GUILESS_MAIN(TestWriteQueue)
#include "test_writequeue.moc"
