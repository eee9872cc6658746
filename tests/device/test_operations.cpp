// The robot operations against a scripted robot on a pseudo-terminal: the exact messages, how
// each ends for every kind of answer (prompt, split, late, none, garbage), and the playback loop.
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

#include "device/operations.h"
#include "fakerobot.h"
#include "link/protocol.h"
#include "link/serialport.h"

using device::Control;
using device::DownloadResult;
using device::EraseResult;
using device::ReadResult;
using device::StoreResult;

// Runs each robot operation over a real port object whose other end is a FakeRobot. For each test,
// init() opens a fresh pair, the test scripts the answers with setAnswer and calls the operation,
// then compares its result and the messages the robot collected. The operation blocks on the
// test's thread while the answer function runs on the robot's, so whatever both use must be atomic
// or owned by the answer function. Most tests shorten the waits through quickControl(). The status
// enums are declared as metatypes to serve as table columns.
Q_DECLARE_METATYPE(EraseResult::Status)
Q_DECLARE_METATYPE(StoreResult::Status)

namespace {

// The durations differ, and one servo of the second action stands apart from the default, so that
// messages with swapped actions or servos would not match.
QVector<ActionInfo> threeActions() {
    QVector<ActionInfo> actions(3);
    actions[0].duration = 1000;
    actions[1].duration = 500;
    actions[1].servoPos[4] = 2500;
    actions[2].duration = 800;
    return actions;
}

// Shorter waits than the robot's, so that the silent cases finish quickly.
Control quickControl() {
    // The progress and cancelled callbacks stay as Control sets them; a test that needs one
    // assigns it to its own copy.
    Control control;
    control.timing.ackWait = std::chrono::milliseconds(150);
    control.timing.answerWait = std::chrono::milliseconds(150);
    control.timing.endPause = std::chrono::milliseconds(20);
    return control;
}

// Each servo gets its own position, 1401 for id 1 up to 1418 for id 18, so a shifted or lost pair
// shows in the fields.
QString positionsAnswer() {
    QStringList fields;
    for (int id = 1; id <= 18; ++id) fields << QString::number(id) << QString::number(1400 + id);
    return "M|" + fields.join('|') + "&";
}

}  // namespace

class TestOperations : public QObject {
    Q_OBJECT

    FakeRobot* robot = nullptr;
    // Opened on the slave path of the robot's pseudo-terminal, so it depends on `robot` being
    // there first.
    SerialPort* port = nullptr;

private slots:
    // QtTest calls this before each test function and each table row, so no messages or answers
    // carry over from one case to the next.
    void init() {
        robot = new FakeRobot;
        QVERIFY(robot->isOpen());
        port = new SerialPort;
        port->setPortName(robot->path());
        QString error;
        QVERIFY2(port->open(&error), qPrintable(error));
    }
    // Failed checks return from the test early, so the release is done here and not at the end of
    // each test. The port goes first, while the terminal it has open still exists.
    void cleanup() {
        delete port;
        delete robot;
    }

    void downloadSendsEachMessageAfterTheAcknowledgement() {
        robot->setAnswer(
            [](const QByteArray& m) { return m.startsWith("K|3|") ? QByteArray("K|3&") : QByteArray(); });
        QList<int> progress;
        Control control = quickControl();
        // The callback runs during the download. A failed QCOMPARE in here leaves only the lambda,
        // but the test is still marked as failed.
        control.progress = [&](int done, int total) {
            QCOMPARE(total, 3);
            progress << done;
        };
        const auto actions = threeActions();
        const DownloadResult result = device::downloadActions(*port, "6", actions, control);
        QCOMPARE(result.status, DownloadResult::Status::Ok);
        QCOMPARE(result.acknowledged, 3);
        QCOMPARE(progress, QList<int>({1, 2, 3}));
        const QList<QByteArray> messages = robot->messages();
        QCOMPARE(messages.size(), 3);
        // Messages number the actions from 1, hence i + 1. Rebuilding each one with
        // downloadActionCmd checks the order and the values sent.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(QString::fromUtf8(messages[i]),
                     protocol::downloadActionCmd("6", 3, i + 1, actions[i].duration, actions[i].servoPos));
        }
        // Written out by hand, so that an error in downloadActionCmd itself would show. Slot 6, 3
        // actions, action 1 and 18 servos are followed by the duration, low byte first: 232 + 3 *
        // 256 = 1000. Each servo then has its id and two bytes: 220 + 5 * 256 = 1500.
        QVERIFY(messages[0].startsWith("K|3|6|3|1|18|232|3|1|220|5|2|220|5|"));
        // Servo 5 of the second action: 196 + 9 * 256 = 2500.
        QVERIFY(messages[1].contains("|5|196|9|"));
    }

    void downloadFindsAnAcknowledgementInPieces() {
        // The answer arrives in two writes, behind a battery report.
        robot->setAnswer([this](const QByteArray&) {
            // This runs on the robot's thread, inside its own answer, so these bytes leave before
            // the returned "3&". The acknowledgement is complete only once both pieces are joined.
            robot->say("A|7400&K|");
            return QByteArray("3&");
        });
        const DownloadResult result = device::downloadActions(*port, "6", threeActions(), quickControl());
        QCOMPARE(result.status, DownloadResult::Status::Ok);
    }

    // The expected message count is one more than the acknowledged ones: the message left
    // unanswered is the last to go out, and it is not repeated.
    void downloadFailures_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("ackedBeforeSilence");
        QTest::addColumn<int>("messages");
        QTest::newRow("silent") << QByteArray() << 0 << 1;
        QTest::newRow("silent after two") << QByteArray("K|3&") << 2 << 3;
        QTest::newRow("garbage") << QByteArray("\xC0\xFFk\\\x13\x06&") << 0 << 1;
        // "K&" confirms an erase. Taking it for "K|3&" would count an action as stored that the
        // robot never confirmed.
        QTest::newRow("erase answer") << QByteArray("K&") << 0 << 1;
    }
    void downloadFailures() {
        QFETCH(QByteArray, answer);
        QFETCH(int, ackedBeforeSilence);
        QFETCH(int, messages);
        // The robot's thread may still answer a last poll after the download has returned, so
        // its answer owns what it uses.
        auto answered = std::make_shared<std::atomic<int>>(0);
        robot->setAnswer([answer, ackedBeforeSilence, answered](const QByteArray&) {
            // With a limit of 2, the first two calls see 0 and 1 and acknowledge, and the third
            // sees 2 and stays silent. For other answers the left side is false, so the counter is
            // not touched.
            if (answer == "K|3&" && (*answered)++ >= ackedBeforeSilence) return QByteArray();
            return answer;
        });
        const DownloadResult result = device::downloadActions(*port, "6", threeActions(), quickControl());
        QCOMPARE(result.status, DownloadResult::Status::NotAcknowledged);
        QCOMPARE(result.acknowledged, ackedBeforeSilence);
        QCOMPARE(robot->messages().size(), messages);
    }

    // A robot writing its flash, or a serial bridge, answers well after 100 ms; the robot's own
    // waits take it, and one that answers later than the wait is not taken.
    void slowRobot_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("waitMs");  // 0: the robot's own waits
        QTest::addColumn<bool>("ok");
        QTest::newRow("download, 150 ms") << "download" << 150 << 0 << true;
        QTest::newRow("offset read, 150 ms") << "readOffsets" << 150 << 0 << true;
        QTest::newRow("offset store, 150 ms") << "storeOffsets" << 150 << 0 << true;
        QTest::newRow("download, after the wait") << "download" << 300 << 150 << false;
        QTest::newRow("offset read, after the wait") << "readOffsets" << 300 << 150 << false;
        QTest::newRow("offset store, after the wait") << "storeOffsets" << 300 << 150 << false;
    }
    void slowRobot() {
        QFETCH(QString, op);
        QFETCH(int, delayMs);
        QFETCH(int, waitMs);
        QFETCH(bool, ok);
        // The robot itself is slow: it answers each message after delayMs.
        robot->setAnswer([delayMs](const QByteArray& m) {
            // Sleeping here holds up the robot's thread before each answer, so the delay applies
            // to each message and not just to the first.
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            if (m.startsWith("K|3|")) return QByteArray("K|3&");
            if (m == "G|3") return QByteArray("G|3|0|-5|12|0|0|0|0|0|0|0|0|0|0|0|0|0|0|3&");
            if (m == "G|2") return QByteArray("G|2|1&");
            return QByteArray();
        });
        // Not quickControl(): its 150 ms waits would race with the 150 ms delay of the rows that
        // must succeed.
        Control control;
        if (waitMs > 0) control.timing.ackWait = std::chrono::milliseconds(waitMs);
        if (op == "download") {
            // Five messages at 150 ms each take 750 ms in all, and every one must be acknowledged.
            // If the wait is too short, the first message already fails, so the count is 0.
            QVector<ActionInfo> actions(5);
            const DownloadResult result = device::downloadActions(*port, "6", actions, control);
            QCOMPARE(result.ok(), ok);
            QCOMPARE(result.acknowledged, ok ? 5 : 0);
        } else if (op == "readOffsets") {
            QCOMPARE(device::readOffsets(*port, control).ok(), ok);
        } else {
            // An answer that comes after the wait is reported just like silence, although the
            // robot did send "G|2|1&".
            QCOMPARE(device::storeOffsets(*port, control).status,
                     ok ? StoreResult::Status::Stored : StoreResult::Status::NoAnswer);
        }
    }

    // 65536 is the first duration that no longer fits two bytes. The positions 2501 and 499 would
    // fit, but lie just outside the 500 to 2500 that is accepted.
    void downloadRefusesWhatTwoBytesCannotCarry_data() {
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("position");
        QTest::newRow("duration 65536") << 65536 << 1500;
        QTest::newRow("negative duration") << -1 << 1500;
        QTest::newRow("position 70000") << 1000 << 70000;
        QTest::newRow("position beyond the cards") << 1000 << 2501;
        QTest::newRow("position below the cards") << 1000 << 499;
    }
    void downloadRefusesWhatTwoBytesCannotCarry() {
        QFETCH(int, duration);
        QFETCH(int, position);
        auto actions = threeActions();
        // The bad value sits in the last action, and in its last servo. A check made only while
        // sending would have let the first two actions out already.
        actions[2].duration = duration;
        actions[2].servoPos[17] = position;
        const DownloadResult result = device::downloadActions(*port, "6", actions, quickControl());
        QCOMPARE(result.status, DownloadResult::Status::BadValues);
        // Index 2 is action 3 when counted from 1, and the text has to mention it.
        QVERIFY(result.error.contains("3"));
        // Nothing at all went out: a marker message proves the line is otherwise working.
        QVERIFY(device::send(*port, "K|2"));
        // Bytes arrive in the order they were sent, so once the marker is there, anything sent
        // before it would be in the list as well.
        QVERIFY(robot->waitForMessages(1));
        QCOMPARE(robot->messages(), QList<QByteArray>{"K|2"});
    }

    void downloadSendsCurvesAsTheirPieces() {
        robot->setAnswer(
            [](const QByteArray& m) { return m.startsWith("K|3|") ? QByteArray("K|3&") : QByteArray(); });
        auto actions = threeActions();
        actions[1].curve = Curve::named(Curve::Kind::EaseInOut);  // 500 ms at 100: five pieces
        QList<int> progress;
        Control control = quickControl();
        control.progress = [&](int done, int total) {
            // The total counts messages, not actions: one plain action, five pieces and another
            // plain action make 7.
            QCOMPARE(total, 7);
            progress << done;
        };
        const DownloadResult result = device::downloadActions(*port, "6", actions, control, 100);
        QCOMPARE(result.status, DownloadResult::Status::Ok);
        QCOMPARE(result.acknowledged, 7);
        QCOMPARE(progress, QList<int>({1, 2, 3, 4, 5, 6, 7}));
        // Expanding with the same 100 ms as the download gives the expected messages. Each carries
        // the duration and positions of its piece, not those of the action it came from.
        const QVector<ActionInfo> sent = pieces::expand(actions, 100).pieces;
        const QList<QByteArray> messages = robot->messages();
        QCOMPARE(messages.size(), 7);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(QString::fromUtf8(messages[i]),
                     protocol::downloadActionCmd("6", 7, i + 1, sent[i].duration, sent[i].servoPos));
        }
    }

    void downloadRefusesTooManyPiecesSendingNothing() {
        // 65535 plain actions fit; one of them eased at 20 ms makes 65536 messages.
        QVector<ActionInfo> actions(actionfile::kMaxValue);
        // At 20 ms a 40 ms action splits into two pieces if it is eased, while the plain ones stay
        // whole: 65534 + 2 = 65536, one above the limit.
        for (ActionInfo& a : actions) a.duration = 40;
        actions[70].curve = Curve::named(Curve::Kind::EaseIn);
        const DownloadResult result = device::downloadActions(*port, "6", actions, quickControl(), 20);
        QCOMPARE(result.status, DownloadResult::Status::BadValues);
        // The refusal is checked by key and argument, so its wording can change without breaking
        // the test. The first argument is the limit, not the number of pieces.
        QCOMPARE(result.refusal.key, QStringLiteral("send_too_many_pieces"));
        QCOMPARE(result.refusal.args.first(), QStringLiteral("65535"));
        QVERIFY(device::send(*port, "K|2"));
        QVERIFY(robot->waitForMessages(1));
        QCOMPARE(robot->messages(), QList<QByteArray>{"K|2"});
    }

    void closedPortSendsNothing() {
        // Only the port is closed; the robot goes on listening and would record any message that
        // still got through.
        port->close();
        QCOMPARE(device::downloadActions(*port, "6", threeActions(), quickControl()).status,
                 DownloadResult::Status::PortClosed);
        QCOMPARE(device::eraseSlot(*port, "6", quickControl()).status, EraseResult::Status::PortClosed);
        QCOMPARE(device::readPositions(*port, quickControl()).status, ReadResult::Status::PortClosed);
        QVERIFY(!device::runSlot(*port, "6"));
        QCOMPARE(robot->messages().size(), 0);
    }

    // Erasing one slot and erasing all go through the same cases, since both wait for the same
    // "K&".
    void erase_data() {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<EraseResult::Status>("status");
        QTest::newRow("one: K&") << false << QByteArray("K&") << EraseResult::Status::Erased;
        QTest::newRow("one: nothing") << false << QByteArray() << EraseResult::Status::NoAnswer;
        QTest::newRow("one: other") << false << QByteArray("A|7400&") << EraseResult::Status::OtherAnswer;
        // Unreadable bytes count as no answer, even with a "&" behind them, unlike the readable
        // battery report in the row above.
        QTest::newRow("one: garbage") << false << QByteArray("\xC0\xFF&") << EraseResult::Status::NoAnswer;
        QTest::newRow("all: K&") << true << QByteArray("K&") << EraseResult::Status::Erased;
        QTest::newRow("all: nothing") << true << QByteArray() << EraseResult::Status::NoAnswer;
    }
    void erase() {
        QFETCH(bool, all);
        QFETCH(QByteArray, answer);
        QFETCH(EraseResult::Status, status);
        robot->setAnswer([answer](const QByteArray&) { return answer; });
        const EraseResult result = all ? device::eraseAllSlots(*port, quickControl())
                                       : device::eraseSlot(*port, "7", quickControl());
        QCOMPARE(result.status, status);
        // Exactly one message is expected whatever the answer was, so a silent robot must not be
        // asked a second time.
        QCOMPARE(robot->messages(), QList<QByteArray>{all ? "K|5" : "K|4|7"});
    }

    void readPositionsAndOffsets() {
        // Each request is answered by its own text, so a read that sent the wrong message would
        // get silence or the wrong fields. The fields come back without the head and the "&".
        robot->setAnswer([](const QByteArray& m) {
            if (m == "M") return positionsAnswer().toUtf8();
            if (m == "G|3") return QByteArray("G|3|0|-5|12|0|0|0|0|0|0|0|0|0|0|0|0|0|0|3&");
            return QByteArray();
        });
        const ReadResult positions = device::readPositions(*port, quickControl());
        QCOMPARE(positions.status, ReadResult::Status::Ok);
        QVERIFY(positions.fields.startsWith("1|1401|2|1402|"));
        QVERIFY(positions.fields.endsWith("|18|1418"));
        const ReadResult offsets = device::readOffsets(*port, quickControl());
        QCOMPARE(offsets.status, ReadResult::Status::Ok);
        QCOMPARE(offsets.fields, QString("0|-5|12|0|0|0|0|0|0|0|0|0|0|0|0|0|0|3"));
    }

    void readFromASilentRobot() {
        // The clock covers the first read only. Its lower bound is 140 ms, a little under the 150
        // ms wait, to leave room for timer rounding.
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(device::readOffsets(*port, quickControl()).status, ReadResult::Status::NoAnswer);
        // The whole wait: neither much shorter nor a hang.
        QVERIFY(clock.elapsed() >= 140);
        QCOMPARE(device::readPositions(*port, quickControl()).status, ReadResult::Status::NoAnswer);
    }

    void storeOffsets_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<StoreResult::Status>("status");
        QTest::newRow("stored") << QByteArray("G|2|1&") << StoreResult::Status::Stored;
        QTest::newRow("refused") << QByteArray("G|2|0&") << StoreResult::Status::Refused;
        // The answer is complete and has the right head, but its field is neither 1 nor 0, so it
        // must be neither Stored nor Refused.
        QTest::newRow("other") << QByteArray("G|2|x&") << StoreResult::Status::OtherAnswer;
        QTest::newRow("silent") << QByteArray() << StoreResult::Status::NoAnswer;
    }
    void storeOffsets() {
        QFETCH(QByteArray, answer);
        QFETCH(StoreResult::Status, status);
        robot->setAnswer([answer](const QByteArray&) { return answer; });
        QCOMPARE(device::storeOffsets(*port, quickControl()).status, status);
        QCOMPARE(robot->messages(), QList<QByteArray>{"G|2"});
    }

    void playbackFollowsTheReports() {
        std::atomic<bool> running{true};
        QList<int> rows;
        int ends = 0;
        // Each report as its own chunk, as the robot sends them an action's duration apart; the
        // next one only once the loop has taken the one before.
        robot->say("$$>1<$$");
        // Each callback triggers the next report: 1 arrives as row 0 and sends 2, which arrives as
        // row 1 and sends the end. This fixes the order without any sleeping.
        auto onRow = [&](int row) {
            rows << row;
            if (row == 0) robot->say("$$>2<$$");
            if (row == 1) robot->say("$$>end<$$");
        };
        auto onEnd = [&] {
            ++ends;
            // An end closes one pass, not the playback. The loop stops because its condition turns
            // false, which is why the result is Stopped.
            running = false;
        };
        QElapsedTimer clock;
        clock.start();
        // The 5 s limit keeps a lost report from hanging the test. The result would be Stopped in
        // that case too, so `rows` and `ends` are what reveal the loss.
        const auto end = device::playback(
            *port, [&] { return running.load() && clock.elapsed() < 5000; }, onRow, onEnd, quickControl());
        QCOMPARE(end, device::PlaybackEnd::Stopped);
        QCOMPARE(rows, QList<int>({0, 1}));
        QCOMPARE(ends, 1);
    }

    void playbackEndsWhenThePortCloses() {
        int polls = 0;
        Control control = quickControl();
        const auto end = device::playback(
            *port,
            [&] {
                // Closes the port from inside the loop's own condition, at its third call. The
                // condition stays true throughout, so only the closed port can end the loop.
                if (++polls == 3) port->close();
                return true;
            },
            [](int) {}, [] {}, control);
        QCOMPARE(end, device::PlaybackEnd::PortClosed);
    }

    void cancellingEndsAWaitEarly() {
        // Shared by the control and the robot's answer, which may still run on the robot's thread
        // after the operation has returned.
        auto cancel = std::make_shared<std::atomic<bool>>(false);
        Control control = quickControl();
        // Far longer than the 5 s checked at the end, so only the cancellation can explain an
        // early return.
        control.timing.answerWait = std::chrono::milliseconds(60000);
        control.cancelled = [cancel] { return cancel->load(); };
        // The flag is set once the message has reached the robot, so the cancellation falls into
        // the wait for the answer and not before the send.
        robot->setAnswer([cancel](const QByteArray&) {
            *cancel = true;
            return QByteArray();
        });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(device::eraseSlot(*port, "6", control).status, EraseResult::Status::Cancelled);
        QVERIFY(clock.elapsed() < 5000);
    }
};

// The tests need an event-free core application only, since the port calls block and the robot has
// its own thread.
QTEST_GUILESS_MAIN(TestOperations)
#include "test_operations.moc"
