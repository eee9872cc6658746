// The editor's robot commands without a window: the messages on the wire, the one guard with its
// refusal, and the notice of each device operation's outcome in the user's language.
#include <QSignalSpy>
#include <QtTest>

#include "device/operations.h"
#include "editor/robotcommands.h"
#include "editorfixture.h"
#include "ui/languagetool.h"

using TaskKind = RobotSession::TaskKind;
// Makes the enum usable as a column type in the table of taskNotices.
Q_DECLARE_METATYPE(TaskKind)

class TestRobotCommands : public QObject {
    Q_OBJECT

private slots:
    void messagesOnTheWire();
    void guardRefusesWithoutRobot();
    void taskNotices_data();
    void taskNotices();
};

// Sends one of each command and compares the exact bytes in order. Positions and times go out as
// two numbers, low byte first: 1500 is 5 * 256 + 220, so "220|5", and 800 is 3 * 256 + 32, so
// "32|3". The offset goes as plain signed text.
void TestRobotCommands::messagesOnTheWire() {
    WireEnd wire;
    QVERIFY(wire.ok());
    RobotCommands commands(&wire.port, QStringLiteral("en"));
    QSignalSpy notices(&commands, &RobotCommands::notice);
    QVERIFY(commands.guard());
    commands.sendPosChangeCmd(5, 1500);
    commands.sendOffsetChangeCmd(7, -12);
    commands.sendPose(800, QVector<int>(18, 1500));
    commands.runGroup(QStringLiteral("6"));
    commands.stopGroup();
    QByteArray pose = "L|18|32|3";
    // Servo ids on the wire count from 1, while the vector of positions counts from 0.
    for (int id = 1; id <= 18; ++id) pose += "|" + QByteArray::number(id) + "|220|5";
    QCOMPARE(wire.waitFor(5), (QList<QByteArray>{"L|1|0|0|5|220|5", "G|1|7|-12", pose, "K|1|6", "K|2"}));
    // With an open port the guard passes silently, and sending gives no notice either.
    QCOMPARE(notices.count(), 0);
}

// No port and a closed port must both be refused. The guard is what tells the user, once for each
// call; isConnected and the move commands stay quiet.
void TestRobotCommands::guardRefusesWithoutRobot() {
    for (const QString lan : {QStringLiteral("en"), QStringLiteral("cn")}) {
        RobotCommands commands(nullptr, lan);
        QSignalSpy notices(&commands, &RobotCommands::notice);
        QVERIFY(!commands.isConnected());
        QVERIFY(!commands.guard());
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("info"));
        QCOMPARE(notices.at(0).at(1).toString(),
                 LanguageTool::getTranslateStr(lan, QStringLiteral("connect_first")));
        // Nothing to send to: the moves do nothing.
        commands.sendPosChangeCmd(1, 1500);
        QCOMPARE(notices.count(), 1);
    }
    // A port that is not open is no robot either.
    SerialPort closed;
    // Never opened, so this covers the case where the pointer is valid but the port isn't usable.
    RobotCommands commands(&closed, QStringLiteral("en"));
    QVERIFY(!commands.guard());
}

// Lists which outcomes are told and which stay silent. Cancelled operations give no notice, nor
// does an offset read that worked. Erasing one file and erasing all have separate success texts
// but share the failure text.
void TestRobotCommands::taskNotices_data() {
    QTest::addColumn<TaskKind>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("toast");  // empty: no notice
    QTest::addColumn<QString>("key");
    using E = device::EraseResult::Status;
    using R = device::ReadResult::Status;
    using S = device::StoreResult::Status;
    // Takes the status as int because the three operations have different enums and share one
    // column. An empty toast marks an outcome without a notice.
    const auto row = [](const char* name, TaskKind kind, int status, const char* toast, const char* key) {
        QTest::newRow(name) << kind << status << QString::fromLatin1(toast) << QString::fromLatin1(key);
    };
    row("erase one: erased", TaskKind::ERASE_SINGLE, int(E::Erased), "success", "delete_file_success");
    row("erase all: erased", TaskKind::ERASE_ALL, int(E::Erased), "success", "delete_all_file_success");
    row("erase: no answer", TaskKind::ERASE_SINGLE, int(E::NoAnswer), "error", "delete_file_fail");
    row("erase: port closed", TaskKind::ERASE_ALL, int(E::PortClosed), "error", "delete_file_fail");
    row("erase: other answer", TaskKind::ERASE_SINGLE, int(E::OtherAnswer), "", "");
    row("erase: cancelled", TaskKind::ERASE_ALL, int(E::Cancelled), "", "");
    row("offset read: ok", TaskKind::READ_DEV, int(R::Ok), "", "");
    row("offset read: no answer", TaskKind::READ_DEV, int(R::NoAnswer), "error", "read_offset_fail");
    row("offset read: cancelled", TaskKind::READ_DEV, int(R::Cancelled), "", "");
    row("offset store: stored", TaskKind::DOWNLOAD_DEV, int(S::Stored), "success", "download_offset_success");
    row("offset store: refused", TaskKind::DOWNLOAD_DEV, int(S::Refused), "error", "download_offset_fail");
    row("offset store: no answer", TaskKind::DOWNLOAD_DEV, int(S::NoAnswer), "", "");
    row("download: not told here", TaskKind::DOWNLOAD_ACTION, 0, "", "");
}

void TestRobotCommands::taskNotices() {
    QFETCH(TaskKind, kind);
    QFETCH(int, status);
    QFETCH(QString, toast);
    QFETCH(QString, key);
    for (const QString lan : {QStringLiteral("en"), QStringLiteral("cn")}) {
        // A null port will do here, since showing a result must not depend on a connection.
        RobotCommands commands(nullptr, lan);
        QSignalSpy notices(&commands, &RobotCommands::notice);
        commands.showTaskResult(kind, status);
        if (toast.isEmpty()) {
            QCOMPARE(notices.count(), 0);
            // Goes on to the next language instead of leaving the test, so silence is checked in
            // both.
            continue;
        }
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), toast);
        QCOMPARE(notices.at(0).at(1).toString(), LanguageTool::getTranslateStr(lan, key));
        // If a key had an empty translation, the comparison above would still pass with two empty
        // texts.
        QVERIFY(!notices.at(0).at(1).toString().isEmpty());
    }
}

QTEST_MAIN(TestRobotCommands)
#include "test_robotcommands.moc"
