// The servo cards as a panel, without the editor window: the cards in id order, a pose in as one
// batch that sends nothing, the user's moves and offsets on the wire, the positions and offsets
// the robot reports, the pose kept to return to, and mirroring.
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>
#include <algorithm>

#include "editor/robotcommands.h"
#include "editor/servopanel.h"
#include "editorfixture.h"
#include "widgets/servowidget.h"

namespace {

// "1|p1|2|p2|...": the fields of a position answer for ids `ids`.
QString positionFields(const QList<int>& ids, int base) {
    QStringList fields;
    for (int id : ids) fields << QString::number(id) << QString::number(base + id);
    return fields.join(QLatin1Char('|'));
}

QList<int> allIds() {
    QList<int> ids;
    for (int id = 1; id <= 18; ++id) ids << id;
    return ids;
}

}  // namespace

class TestServoPanel : public QObject {
    Q_OBJECT

    std::unique_ptr<WireEnd> wire;
    std::unique_ptr<QWidget> form;
    std::unique_ptr<RobotCommands> commands;
    std::unique_ptr<ServoPanel> panel;

private slots:
    void init() {
        wire = std::make_unique<WireEnd>();
        QVERIFY(wire->ok());
        form = std::make_unique<QWidget>();
        // Made out of order, and with a widget that is not a card of the robot.
        QList<int> ids = allIds();
        std::reverse(ids.begin(), ids.end());
        for (int id : ids) (new ServoWidget(form.get()))->setObjectName(QStringLiteral("servo_%1").arg(id));
        (new ServoWidget(form.get()))->setObjectName(QStringLiteral("spare"));
        commands = std::make_unique<RobotCommands>(&wire->port, QStringLiteral("en"));
        panel = std::make_unique<ServoPanel>(form.get(), commands.get());
        QVERIFY(wire->take().isEmpty());
    }
    void cleanup() {
        panel.reset();
        commands.reset();
        form.reset();
        wire.reset();
    }

    void cardsInIdOrder() {
        QCOMPARE(panel->cards().size(), 18);
        for (int i = 0; i < 18; ++i) QCOMPARE(panel->cards()[i]->getId(), i + 1);
        QCOMPARE(panel->pose(), QVector<int>(18, 1500));
    }

    void poseInIsOneBatchAndSendsNothing() {
        QSignalSpy changed(panel.get(), &ServoPanel::poseChanged);
        QVector<int> pose;
        for (int i = 0; i < 18; ++i) pose << 600 + 100 * i;
        panel->setPose(pose);
        QCOMPARE(panel->pose(), pose);
        QCOMPARE(changed.count(), 1);
        panel->setPose(QVector<int>(18, 1500), false);
        QCOMPARE(changed.count(), 1);
        QVERIFY(wire->take().isEmpty());
    }

    void userMovesAndOffsetsGoOut() {
        QSignalSpy changed(panel.get(), &ServoPanel::poseChanged);
        panel->cards()[4]->setAngleValue(1600);
        panel->cards()[6]->setOffsetValue(-12);
        QList<QByteArray> sent;
        for (QDeadlineTimer deadline(5000); !sent.contains("G|1|7|-12") && !deadline.hasExpired();)
            sent += wire->waitFor(1);
        // The card reports a position change twice: the second copy may replace the first while it
        // waits for the line, but the position goes out, and before the offset that followed it.
        QVERIFY2(sent.size() == 2 || sent.size() == 3, sent.join(' ').constData());
        QCOMPARE(sent.constLast(), QByteArray("G|1|7|-12"));
        for (int i = 0; i + 1 < sent.size(); ++i) QCOMPARE(sent.at(i), QByteArray("L|1|0|0|5|64|6"));
        QCOMPARE(changed.count(), 2);
        // Held: the cards' moves send nothing; offsets still do.
        panel->holdLiveMoves(true);
        panel->cards()[4]->setAngleValue(1700);
        panel->holdLiveMoves(false);
        QVERIFY(wire->take().isEmpty());
    }

    void positionsRead_data() {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("kept");  // a whole pose to return to
        QTest::newRow("whole") << positionFields(allIds(), 1000) << true << true;
        QList<int> twice = allIds();
        twice[17] = 1;
        QTest::newRow("an id twice") << positionFields(twice, 1000) << true << false;
        QTest::newRow("too few fields") << positionFields({1, 2, 3}, 1000) << false << false;
        QTest::newRow("not an answer") << QStringLiteral("x") << false << false;
    }
    void positionsRead() {
        QFETCH(QString, fields);
        QFETCH(bool, taken);
        QFETCH(bool, kept);
        panel->setPose(QVector<int>(18, 900));
        QSignalSpy changed(panel.get(), &ServoPanel::poseChanged);
        QCOMPARE(panel->takePositions(fields), taken);
        QCOMPARE(changed.count(), taken ? 1 : 0);
        QCOMPARE(panel->cards()[1]->getAngleValue(), taken ? 1002 : 900);
        QCOMPARE(panel->returnPose().size(), kept ? 18 : 0);
        if (kept) QCOMPARE(panel->returnPose().value(17), 1018);
        QVERIFY(wire->take().isEmpty());
    }

    void offsetsReadGoBackToTheRobot() {
        QStringList fields;
        for (int id = 1; id <= 18; ++id) fields << (id == 3 ? QStringLiteral("x") : QString::number(id - 10));
        QVERIFY(panel->takeOffsets(fields.join(QLatin1Char('|'))));
        QCOMPARE(panel->cards()[0]->getOffsetValue(), -9);
        QCOMPARE(panel->cards()[2]->getOffsetValue(), 0);
        // Each card that changed tells the robot (servo 10's offset 0 is no change).
        QCOMPARE(wire->waitFor(16).size(), 16);
        QVERIFY(!panel->takeOffsets(QStringLiteral("1|2")));
    }

    void mirror() {
        QVector<int> pose(18, 1500);
        pose[0] = 700;
        pose[16] = 2100;
        panel->setPose(pose);
        QVERIFY(panel->mirror());
        QCOMPARE(panel->cards()[15]->getAngleValue(), 2300);
        QCOMPARE(panel->cards()[0]->getAngleValue(), 1500);
        QCOMPARE(panel->cards()[9]->getAngleValue(), 1500);
        QVERIFY(wire->take().isEmpty());
    }
};

QTEST_MAIN(TestServoPanel)
#include "test_servopanel.moc"
