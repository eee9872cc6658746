// Which waiting live move a newer one replaces, from the two framed texts.
#include <QtTest>

#include "link/livemove.h"
#include "link/protocol.h"

namespace {

// With the default duration of 0, servo(3, 1500) frames to "L|1|0|0|3|220|5&": one servo, two
// duration bytes, the id, then the position as low and high byte (5 * 256 + 220 = 1500).
QByteArray servo(int id, int position, int duration = 0) {
    return protocol::frame(protocol::moveServoCmd(id, position, duration));
}
// Puts every servo at one position. A count below kServoCount builds a pose that leaves servos
// out, which the seventeen-servo row needs.
QByteArray pose(int position, int duration = 0, int count = protocol::kServoCount) {
    return protocol::frame(protocol::moveServosCmd(duration, QVector<int>(count, position)));
}
// Only the yaw varies. The other five values are nonzero, so this frame differs from the all-zero
// one that attentionCmd() builds.
QByteArray attitude(int yaw) { return protocol::frame(protocol::attitudeCmd(yaw, 1, 2, 3, 4, 5)); }

}  // namespace

class TestLiveMove : public QObject {
    Q_OBJECT

private slots:
    // The relation has a direction: the newer move must set everything the older one set, or
    // dropping the older one would lose part of it. Several rows therefore test a pair both ways
    // round.
    void replaces_data() {
        QTest::addColumn<QByteArray>("newer");
        QTest::addColumn<QByteArray>("older");
        QTest::addColumn<bool>("replaces");
        QTest::newRow("same servo") << servo(3, 1600) << servo(3, 1500) << true;
        QTest::newRow("same servo, same position") << servo(3, 1600) << servo(3, 1600) << true;
        QTest::newRow("same servo, with a duration") << servo(3, 1600, 200) << servo(3, 1500) << true;
        QTest::newRow("another servo") << servo(4, 1600) << servo(3, 1500) << false;
        QTest::newRow("all servos over one") << pose(1500) << servo(18, 900) << true;
        QTest::newRow("all servos over all") << pose(1500, 300) << pose(900, 100) << true;
        // Dropping the pose here would leave seventeen servos where they were.
        QTest::newRow("one servo over all") << servo(1, 1500) << pose(900) << false;
        QTest::newRow("seventeen servos are not all") << pose(1500, 0, 17) << servo(1, 900) << false;
        QByteArray shuffled = pose(1500);
        // Both triples carry the same position bytes, so only the order of the ids changes. If the
        // pattern did not match, the pose would stay in order and the row would fail.
        shuffled.replace("|1|220|5|2|220|5|", "|2|220|5|1|220|5|");
        QTest::newRow("all servos out of order") << shuffled << servo(1, 900) << false;
        QTest::newRow("attitude over attitude") << attitude(7) << attitude(-6) << true;
        QTest::newRow("attention over attitude")
            << protocol::frame(protocol::attentionCmd()) << attitude(6) << true;
        QTest::newRow("attitude over a servo") << attitude(7) << servo(1, 900) << false;
        QTest::newRow("all servos over attitude") << pose(1500) << attitude(6) << false;
        // A download message carries a duration and positions of all servos too: never a move.
        const QByteArray download = protocol::frame(
            protocol::downloadActionCmd(QStringLiteral("1"), 2, 0, 500, QVector<int>(18, 1500)));
        QTest::newRow("all servos over a download") << pose(1500) << download << false;
        QTest::newRow("download over all servos") << download << pose(1500) << false;
        QTest::newRow("servo over its offset")
            << servo(3, 1500) << protocol::frame(protocol::setOffsetCmd(3, 5)) << false;
        QTest::newRow("attitude over walking")
            << attitude(7) << protocol::frame(protocol::walkCmd(0, 0, 0)) << false;
        // Both sides name the same id, so only the range check on 1 to 18 can make the result
        // false.
        QTest::newRow("servo 19 is no servo") << servo(19, 1600) << servo(19, 1500) << false;
        QTest::newRow("servo 0 is no servo") << servo(0, 1600) << servo(0, 1500) << false;
        QTest::newRow("unframed") << QByteArray("L|1|0|0|3|64|6") << QByteArray("L|1|0|0|3|64|6") << false;
        QTest::newRow("a field short") << QByteArray("L|1|0|0|3|64&") << servo(3, 1500) << false;
        QTest::newRow("a field not a number") << QByteArray("L|1|0|0|3|64|x&") << servo(3, 1500) << false;
        QTest::newRow("attitude a field short") << QByteArray("F|1|2|3|4|5&") << attitude(6) << false;
    }
    void replaces() {
        QFETCH(QByteArray, newer);
        QFETCH(QByteArray, older);
        QFETCH(bool, replaces);
        QCOMPARE(livemove::replaces(newer, older), replaces);
    }
};

QTEST_GUILESS_MAIN(TestLiveMove)
#include "test_livemove.moc"
