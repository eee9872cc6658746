// The virtual robot's answers and memory, message by message.
#include <QtTest>

#include "model/actionfile.h"
#include "sim/robotmodel.h"

// The virtual robot keeps its own copy of the protocol's numbers, on purpose; this one the
// editor's list shares, so that nothing the editor holds is beyond what the robot takes.
static_assert(RobotModel::kMaxGroupActions == actionfile::kMaxActions, "one limit on a group's actions");

namespace {

// The link for tests that do not care which one a message came by. Those that do care pass other
// numbers themselves.
constexpr int kLink = 0;

// The robot's whole answer to "M": id and position for servos 1 to 18, as in "M|1|1500|2|1500" and
// so on. The closing "&" belongs to an answer, whereas the text of a received message is kept
// without it.
QByteArray allPositions(int value) {
    QByteArray text = "M";
    for (int id = 1; id <= 18; ++id) {
        text += '|' + QByteArray::number(id) + '|' + QByteArray::number(value);
    }
    return text + '&';
}

// Unlike positions, offsets travel without ids: the place in the list tells the servo, with servo
// 1 first.
QByteArray offsetsAnswer(const QVector<int>& offsets) {
    QByteArray text = "G|3";
    for (const int o : offsets) {
        text += '|' + QByteArray::number(o);
    }
    return text + '&';
}

// One download message as the editor builds it: every servo at `position`.
QByteArray downloadMessage(int slot, int count, int index, int duration, int position) {
    // The fields are slot, count, index from 1, number of servos and duration. The duration goes
    // as two bytes, low first, so 1000 becomes 232|3, since 3 * 256 + 232 = 1000. Nothing is
    // checked here, which lets ignoresMalformed_data build messages with an index of 0 or too
    // large a count.
    QByteArray text = "K|3|" + QByteArray::number(slot) + '|' + QByteArray::number(count) + '|' +
                      QByteArray::number(index) + "|18|" + QByteArray::number(duration % 256) + '|' +
                      QByteArray::number(duration / 256);
    // Each servo adds its id and its position in two bytes: 1500 becomes 220|5, since 5 * 256 +
    // 220 = 1500. The terminator is left to the caller.
    for (int id = 1; id <= 18; ++id) {
        text += '|' + QByteArray::number(id) + '|' + QByteArray::number(position % 256) + '|' +
                QByteArray::number(position / 256);
    }
    return text;
}

// "L|n|dlo|dhi" and then id|plo|phi for every (id, position) pair.
QByteArray moveMessage(const QVector<QPair<int, int>>& moves) {
    // The count comes from the list itself, so this helper cannot build a mismatch; rows that need
    // one write the message out. The duration is always sent as zero.
    QByteArray text = "L|" + QByteArray::number(moves.size()) + "|0|0";
    for (const auto& m : moves) {
        text += '|' + QByteArray::number(m.first) + '|' + QByteArray::number(m.second % 256) + '|' +
                QByteArray::number(m.second / 256);
    }
    return text;
}

// Sends one message at time 0 and hands back its answer. Should anything but one message come out,
// the text returned matches no real answer, so the caller's comparison fails. A refused message
// and an accepted one without an answer both give an empty string, so tests that must tell them
// apart call receive themselves.
QByteArray answerTo(RobotModel& model, const QByteArray& message) {
    const QList<RobotModel::Message> got = model.receive(kLink, message + '&', 0);
    return got.size() == 1 ? got.first().answer : QByteArray("<no single message>");
}

}  // namespace

class TestRobotModel : public QObject {
    Q_OBJECT
private slots:
    void answersEachMessage_data();
    void answersEachMessage();
    void keepsWhatItIsTold();
    void framesAnyChunking_data();
    void framesAnyChunking();
    void keepsLinksApart();
    void runsDownloadedGroupOnSchedule();
    void stopsAndRestartsRuns();
    void downloadReplacesAndEraseClears();
    void ignoresMalformed_data();
    void ignoresMalformed();
    void skipsOverlongNoise();
};

// An empty answer in a row means that the robot accepts the message and stays silent.
void TestRobotModel::answersEachMessage_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("walk") << QByteArray("C|0|25|0") << QByteArray();
    QTest::newRow("walk negative") << QByteArray("C|-12|12|2") << QByteArray();
    QTest::newRow("attitude") << QByteArray("F|-20|50|-50|0|0|30") << QByteArray();
    QTest::newRow("move all") << moveMessage({{1, 1500},
                                              {2, 1500},
                                              {3, 1500},
                                              {4, 1500},
                                              {5, 1500},
                                              {6, 1500},
                                              {7, 1500},
                                              {8, 1500},
                                              {9, 1500},
                                              {10, 1500},
                                              {11, 1500},
                                              {12, 1500},
                                              {13, 1500},
                                              {14, 1500},
                                              {15, 1500},
                                              {16, 1500},
                                              {17, 1500},
                                              {18, 1500}})
                              << QByteArray();
    // The position is 9 * 256 + 196 = 2500.
    QTest::newRow("move one") << QByteArray("L|1|0|0|7|196|9") << QByteArray();
    QTest::newRow("set offset") << QByteArray("G|1|4|-100") << QByteArray();
    QTest::newRow("store offsets") << QByteArray("G|2") << QByteArray("G|2|1&");
    // A new model starts with every offset at 0 and, as the next row shows, every servo at 1500.
    QTest::newRow("read offsets") << QByteArray("G|3") << offsetsAnswer(QVector<int>(18, 0));
    QTest::newRow("read positions") << QByteArray("M") << allPositions(1500);
    // Nothing has been downloaded to slot 6 in this row's model, yet the message is valid: an
    // empty slot is not a malformed request.
    QTest::newRow("run") << QByteArray("K|1|6") << QByteArray();
    QTest::newRow("stop") << QByteArray("K|2") << QByteArray();
    QTest::newRow("download") << downloadMessage(6, 2, 1, 1000, 1500) << QByteArray("K|3&");
    QTest::newRow("erase one") << QByteArray("K|4|254") << QByteArray("K&");
    QTest::newRow("erase all") << QByteArray("K|5") << QByteArray("K&");
}

void TestRobotModel::answersEachMessage() {
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, answer);
    // A new model for each row, so no row depends on what an earlier one stored, moved or erased.
    RobotModel model;
    const QList<RobotModel::Message> got = model.receive(kLink, message + '&', 0);
    QCOMPARE(got.size(), 1);
    // Checked before the answer, because a refused message has an empty answer as well and would
    // look like a silent success.
    QVERIFY2(got.first().accepted, qPrintable(got.first().problem));
    QCOMPARE(got.first().text, message);
    QCOMPARE(got.first().answer, answer);
    QCOMPARE(model.history().size(), 1);
}

void TestRobotModel::keepsWhatItIsTold() {
    RobotModel model;
    answerTo(model, "C|-12|12|1");
    QCOMPARE(model.walking().x, -12);
    QCOMPARE(model.walking().y, 12);
    QCOMPARE(model.walking().turn, 1);
    answerTo(model, "F|1|2|3|4|5|6");
    // Only the first and the last of the six fields are looked at, which would show up a shift in
    // their order.
    QCOMPARE(model.attitude().yaw, 1);
    QCOMPARE(model.attitude().z, 6);

    // Positions travel as two bytes, low first; the answer lists them in id order.
    answerTo(model, moveMessage({{18, 2500}, {1, 500}}));
    // Moves one servo to 0. The others must keep their places, so the moves before it still count.
    answerTo(model, "L|1|0|0|2|0|0");
    QByteArray expected = allPositions(1500);
    // replace changes every match, so the patterns hold on to the opening "M" and the closing "&",
    // each of which occurs once.
    expected.replace("M|1|1500|2|1500|", "M|1|500|2|0|");
    expected.replace("|18|1500&", "|18|2500&");
    QCOMPARE(answerTo(model, "M"), expected);

    answerTo(model, "G|1|1|-5");
    answerTo(model, "G|1|18|100");
    // Servo ids start at 1 and the vector at 0, so servo 18 is found at index 17.
    QVector<int> offsets(18, 0);
    offsets[0] = -5;
    offsets[17] = 100;
    QCOMPARE(answerTo(model, "G|3"), offsetsAnswer(offsets));

    // Storing keeps the offsets; a failing store answers 0 and keeps the old ones.
    QCOMPARE(answerTo(model, "G|2"), QByteArray("G|2|1&"));
    QCOMPARE(model.storedOffsets()[0], -5);
    // From here the offset in use and the stored one differ. After the failed store the robot
    // still works with 7, while -5 remains in its memory.
    answerTo(model, "G|1|1|7");
    model.setStoreFails(true);
    QCOMPARE(answerTo(model, "G|2"), QByteArray("G|2|0&"));
    QCOMPARE(model.storedOffsets()[0], -5);
    QCOMPARE(model.offsets()[0], 7);
}

void TestRobotModel::framesAnyChunking_data() {
    QTest::addColumn<int>("chunk");
    // A chunk of 1 cuts at every possible place, and 10000 is longer than the stream and delivers
    // it in one piece.
    for (const int size : {1, 2, 3, 7, 64, 10000}) {
        QTest::addRow("%d bytes", size) << size;
    }
}

void TestRobotModel::framesAnyChunking() {
    QFETCH(int, chunk);
    // Six messages, of which the last lacks its "&". The erase comes after the download, so both
    // are answered within one stream.
    const QByteArray stream = "M&C|0|25|0&" + downloadMessage(6, 1, 1, 500, 2500) + "&G|3&K|5&G|2";
    RobotModel model;
    QList<RobotModel::Message> got;
    // mid returns what is left when a chunk reaches past the end, so the last piece may be
    // shorter.
    for (int at = 0; at < stream.size(); at += chunk) {
        got += model.receive(kLink, stream.mid(at, chunk), 0);
    }
    // The last message has no terminator yet, so it is not a message yet.
    QCOMPARE(got.size(), 5);
    const QList<QByteArray> texts = {"M", "C|0|25|0", downloadMessage(6, 1, 1, 500, 2500), "G|3", "K|5"};
    const QList<QByteArray> answers = {allPositions(1500), "", "K|3&", offsetsAnswer(QVector<int>(18, 0)),
                                       "K&"};
    for (int i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].text, texts[i]);
        QCOMPARE(got[i].answer, answers[i]);
        QVERIFY(got[i].accepted);
    }
    // The lone terminator completes the "G|2" that the model has kept since the loop above.
    got = model.receive(kLink, "&", 0);
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().answer, QByteArray("G|2|1&"));
}

void TestRobotModel::keepsLinksApart() {
    RobotModel model;
    // Half a message gives nothing back yet; it waits under link 1 while link 2 sends a whole one.
    QVERIFY(model.receive(1, "G|", 0).isEmpty());
    const QList<RobotModel::Message> serial = model.receive(2, "M&", 0);
    QCOMPARE(serial.size(), 1);
    QCOMPARE(serial.first().link, 2);
    QCOMPARE(serial.first().answer, allPositions(1500));
    // Joined to the waiting half, this reads "G|3". If the links shared one buffer, the "M" of
    // link 2 would have ended up in between.
    const QList<RobotModel::Message> tcp = model.receive(1, "3&", 0);
    QCOMPARE(tcp.size(), 1);
    QCOMPARE(tcp.first().link, 1);
    QCOMPARE(tcp.first().text, QByteArray("G|3"));

    // A link that went away takes its half message with it.
    model.receive(1, "G|", 0);
    model.dropLink(1);
    // Had the half message survived the drop, this would have come out as "G|M".
    const QList<RobotModel::Message> fresh = model.receive(1, "M&", 0);
    QCOMPARE(fresh.size(), 1);
    QCOMPARE(fresh.first().text, QByteArray("M"));
}

void TestRobotModel::runsDownloadedGroupOnSchedule() {
    RobotModel model;
    // The zero in the middle makes two markers fall due at the same moment.
    const QList<int> durations = {100, 0, 250};
    const QList<int> poses = {600, 1600, 2400};
    for (int i = 0; i < 3; ++i) {
        // The index in a message counts from 1, while the stored slot read below counts from 0.
        QCOMPARE(answerTo(model, downloadMessage(0, 3, i + 1, durations[i], poses[i])), QByteArray("K|3&"));
    }
    QCOMPARE(model.slotCount(0), 3);
    QCOMPARE(model.slot(0).size(), 3);
    QCOMPARE(model.slot(0)[2].duration, 250);
    QCOMPARE(model.slot(0)[2].positions[17], 2400);

    QVERIFY(!model.isRunning());
    // The run starts at the time passed with the message, here 1000, and the model remembers which
    // link asked for it.
    model.receive(5, "K|1|0&", 1000);
    QVERIFY(model.isRunning());
    QCOMPARE(model.runLink(), 5);

    // Each marker follows the previous action's duration; the end follows the last one.
    using Step = QPair<qint64, QList<QByteArray>>;
    // With a start at 1000, marker 1 is due at once, marker 2 at 1000 + 100, marker 3 at 1100 + 0
    // and the end at 1100 + 250 = 1350. The steps at 999, 1099 and 1349 show that nothing comes
    // early, and the one at 5000 that nothing is repeated.
    const QList<Step> timetable = {
        {999, {}},  {1000, {"$$>1<$$"}},   {1099, {}}, {1100, {"$$>2<$$", "$$>3<$$"}},
        {1349, {}}, {1350, {"$$>end<$$"}}, {5000, {}},
    };
    for (const Step& step : timetable) {
        // advance moves the run forward and hands out each marker once, so the steps must go
        // through in rising order of time.
        QCOMPARE(model.advance(step.first), step.second);
        if (step.first == 1000) {
            // The pose of an action is in place as soon as its marker is out; its duration is the
            // wait until the next marker.
            QCOMPARE(model.positions()[0], 600);
            QCOMPARE(model.nextMarkerDue(), std::optional<qint64>(1100));
        }
    }
    QVERIFY(!model.isRunning());
    QCOMPARE(model.nextMarkerDue(), std::nullopt);
    // The servos stay in the pose of the last action.
    QCOMPARE(answerTo(model, "M"), allPositions(2400));
}

void TestRobotModel::stopsAndRestartsRuns() {
    RobotModel model;
    answerTo(model, downloadMessage(9, 2, 1, 200, 1500));
    answerTo(model, downloadMessage(9, 2, 2, 200, 1500));

    model.receive(kLink, "K|1|9&", 0);
    QCOMPARE(model.advance(0), QList<QByteArray>{"$$>1<$$"});
    // The second marker would have been due at 200. After the stop, even a look at 10000 finds
    // nothing left to send.
    model.receive(kLink, "K|2&", 50);
    QVERIFY(!model.isRunning());
    QCOMPARE(model.advance(10000), QList<QByteArray>());

    // Running again starts from the first action; a second run message restarts the timetable.
    model.receive(kLink, "K|1|9&", 20000);
    // Arrives before the first run's second marker, due at 20200. The single marker below shows
    // that nothing of the replaced run is sent, and the next one counts from here: 20150 + 200 =
    // 20350.
    model.receive(kLink, "K|1|9&", 20150);
    QCOMPARE(model.advance(20150), QList<QByteArray>{"$$>1<$$"});
    QCOMPARE(model.nextMarkerDue(), std::optional<qint64>(20350));

    // An empty slot has nothing to play.
    model.receive(kLink, "K|1|10&", 30000);
    QVERIFY(!model.isRunning());
    QCOMPARE(model.advance(40000), QList<QByteArray>());
}

void TestRobotModel::downloadReplacesAndEraseClears() {
    RobotModel model;
    for (int i = 1; i <= 3; ++i) {
        answerTo(model, downloadMessage(6, 3, i, 100, 1500));
    }
    // A second slot, to show that replacing or erasing slot 6 leaves its neighbour alone.
    answerTo(model, downloadMessage(7, 1, 1, 100, 1500));
    // A shorter list over a longer one leaves none of the old actions behind.
    answerTo(model, downloadMessage(6, 1, 1, 40, 900));
    QCOMPARE(model.slot(6).size(), 1);
    QCOMPARE(model.slot(6).first().duration, 40);
    QCOMPARE(model.usedSlots(), (QList<int>{6, 7}));

    QCOMPARE(answerTo(model, "K|4|6"), QByteArray("K&"));
    QCOMPARE(model.usedSlots(), QList<int>{7});
    QCOMPARE(answerTo(model, "K|4|200"), QByteArray("K&"));  // erasing an unused slot is no fault

    model.receive(kLink, "K|1|7&", 0);
    QVERIFY(model.isRunning());
    // Slot 7 is being played at this point, so erasing everything must also end the run.
    QCOMPARE(answerTo(model, "K|5"), QByteArray("K&"));
    QVERIFY(model.usedSlots().isEmpty());
    QVERIFY(!model.isRunning());
}

void TestRobotModel::ignoresMalformed_data() {
    QTest::addColumn<QByteArray>("message");
    QByteArray shortDownload = downloadMessage(6, 1, 1, 100, 1500);
    shortDownload.chop(6);  // the last servo's three fields
    QByteArray twiceServo = downloadMessage(6, 1, 1, 100, 1500);
    // Servo 2's fields now name servo 1. There are still 18 groups of the right form, so only a
    // check for repeated ids can refuse the message.
    twiceServo.replace("|2|220|5|", "|1|220|5|");
    // Several rows go one step past a limit: 51 for a walk, 101 for an offset, 19 for a servo, 256
    // for a byte. The walk rows with a sign, zero or space show that a number has a single
    // accepted spelling, so "+1", "05" and "-0" are refused although their value would be in
    // range.
    const QList<QPair<const char*, QByteArray>> rows = {
        {"empty", ""},
        {"unknown code", "X|1"},
        {"lower case", "m"},
        {"line end", "M\n"},
        {"not ascii", "M\xC3\xA9"},
        {"walk too few", "C|0|25"},
        {"walk too many", "C|0|25|0|0"},
        {"walk not a number", "C|a|25|0"},
        {"walk plus sign", "C|+1|25|0"},
        {"walk leading zero", "C|05|25|0"},
        {"walk minus zero", "C|-0|25|0"},
        {"walk space", "C| 1|25|0"},
        {"walk fraction", "C|12.5|0|0"},
        {"walk out of range", "C|51|0|0"},
        {"walk bad turn", "C|0|0|3"},
        {"attitude yaw", "F|21|0|0|0|0|0"},
        {"attitude height", "F|0|0|0|0|0|-1"},
        {"attitude short", "F|0|0|0|0|0"},
        {"move zero servos", "L|0|0|0"},
        {"move count mismatch", "L|2|0|0|1|220|5"},
        {"move servo 19", "L|1|0|0|19|220|5"},
        {"move byte 256", "L|1|0|0|1|256|5"},
        {"offset too big", "G|1|1|101"},
        {"offset servo 0", "G|1|0|5"},
        {"offset short", "G|1|1"},
        {"offset kind", "G|4"},
        {"read offsets extra", "G|3|1"},
        {"positions extra", "M|1"},
        {"group bare", "K"},
        {"group kind", "K|9"},
        {"run no slot", "K|1"},
        {"run slot 256", "K|1|256"},
        {"stop extra", "K|2|1"},
        {"download short", shortDownload},
        {"download servo twice", twiceServo},
        {"download index 0", downloadMessage(6, 2, 0, 100, 1500)},
        {"download index past count", downloadMessage(6, 2, 3, 100, 1500)},
        {"download count past the limit", downloadMessage(6, 65536, 1, 100, 1500)},
        {"download 17 servos",
         QByteArray(downloadMessage(6, 1, 1, 100, 1500)).replace("|1|1|18|", "|1|1|17|")},
        {"erase huge", "K|4|99999999999"},
    };
    for (const auto& row : rows) {
        QTest::newRow(row.first) << row.second;
    }
}

void TestRobotModel::ignoresMalformed() {
    QFETCH(QByteArray, message);
    RobotModel model;
    // Positions and offsets, taken as one string before the bad message. The same two questions in
    // the same order must give the same string afterwards.
    const QByteArray before = answerTo(model, "M") + answerTo(model, "G|3");
    // The "M" that follows shows that one bad message does not spoil the next. In the row with an
    // empty message the stream starts with "&", which still counts as a message and is refused.
    const QList<RobotModel::Message> got = model.receive(kLink, message + "&M&", 0);
    QCOMPARE(got.size(), 2);
    QVERIFY(!got[0].accepted);
    QVERIFY(!got[0].problem.isEmpty());
    QVERIFY(got[0].answer.isEmpty());
    QCOMPARE(got[0].text, message);
    // Nothing changed, and the robot still listens.
    QVERIFY(got[1].accepted);
    QCOMPARE(got[1].answer + answerTo(model, "G|3"), before);
    // Slots, walking and attitude do not appear in those answers, so they are looked at directly.
    QVERIFY(model.usedSlots().isEmpty());
    QCOMPARE(model.walking().x, 0);
    QCOMPARE(model.attitude().yaw, 0);
}

void TestRobotModel::skipsOverlongNoise() {
    RobotModel model;
    // 500 bytes more than a message may hold, and no terminator anywhere.
    const QByteArray noise(RobotModel::kMaxMessageBytes + 500, 'z');
    QList<RobotModel::Message> got;
    // Pieces of 300 bytes make the limit fall in the middle of a longer exchange, so the model
    // must count across calls.
    for (int at = 0; at < noise.size(); at += 300) {
        got += model.receive(kLink, noise.mid(at, 300), 0);
    }
    // The refusal comes once, as soon as the limit is passed, without waiting for a terminator;
    // the pieces after it report nothing.
    QCOMPARE(got.size(), 1);
    QVERIFY(!got.first().accepted);
    QCOMPARE(got.first().text.size(), RobotModel::kMaxMessageBytes);
    // The rest of the noise up to its terminator is dropped, and the next message is read whole.
    got = model.receive(kLink, "zzzz&M&", 0);
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().answer, allPositions(1500));
}

// No application object and no event loop: the model is told the time with each call, so these
// runs take no real waiting.
QTEST_APPLESS_MAIN(TestRobotModel)
#include "test_robotmodel.moc"
