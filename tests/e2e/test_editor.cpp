// The action editor against the virtual robot, inside the real main window: downloads, erases,
// reads, the online run and the robot's faults, checked on the wire and in what the window shows.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <algorithm>

#include "app/mainwindow.h"
#include "editor/actiondocument.h"
#include "editor/actioneditdlg.h"
#include "editor/actionlistpanel.h"
#include "editor/editorpreview.h"
#include "editor/onlinerun.h"
#include "editor/servopanel.h"
#include "editorwindow.h"
#include "kinematics/bodypose.h"
#include "link/protocol.h"
#include "link/serialport.h"
#include "preview/posepanel.h"
#include "preview/robotpreviewwindow.h"
#include "queuedrecord.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"
#include "virtualrobot.h"
#include "widgets/numberedit.h"
#include "widgets/padlockbutton.h"
#include "widgets/servowidget.h"

namespace {

using editorwire::startingWith;

// Builds a position answer with ids counting from 1, each followed by base plus the id:
// positionsAnswer(2, 1600) gives "M|1|1601|2|1602&". Every servo gets a different value, so a card
// filled from the wrong pair shows up. A count below 18 makes an answer that is too short.
QByteArray positionsAnswer(int count, int base) {
    QByteArray a = "M";
    for (int id = 1; id <= count; ++id)
        a += "|" + QByteArray::number(id) + "|" + QByteArray::number(base + id);
    return a + "&";
}

}  // namespace

// Each test drives the dialog as a user would and then compares two things: the messages ed
// recorded from the wire, and the toast, boxes, buttons and cards. Robot operations finish after
// the click returns, so results are awaited with QTRY or waitSent. The usual order is to prepare,
// call ed->forget() to drop the messages of the preparation, act, and then check.
class EditorEndToEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorWindow> ed;
    // These three point into what ed owns. They are set in init() and must not be used once
    // cleanup() has destroyed ed.
    VirtualRobot* sim = nullptr;
    MainWindow* window = nullptr;
    ActionEditDlg* dlg = nullptr;

    // Three actions of 100 ms, servo 1 at 1001, 1002 and 1003.
    void composeThree() {
        dlg->lineEdit_time->setText("100");
        for (int i = 1; i <= 3; ++i) {
            dlg->parts().cards->cards()[0]->setAngleValue(1000 + i);
            dlg->addAction();
        }
    }
    // Three rows of which the second eases in and out over 600 ms: servo 1 from 1001 to 2000 and
    // servo 18 from 1500 to 1000, twelve pieces at the default step of 50 ms.
    void composeEased() {
        // The rows go straight into the document, because the cards are not needed to set a curve.
        // Servos not named here are expected at 1500, which is what easedMessages() starts from.
        QVector<ActionInfo> list(3);
        list[0].duration = 100;
        list[0].servoPos[0] = 1001;
        list[1].duration = 600;
        list[1].servoPos[0] = 2000;
        list[1].servoPos[17] = 1000;
        list[1].curve = Curve::named(Curve::Kind::EaseInOut);
        list[2].duration = 100;
        list[2].servoPos[0] = 1003;
        dlg->parts().document->reset(list);
    }

    // The messages composeEased() becomes, worked out by hand from CSS's ease-in-out.
    static QList<QByteArray> easedMessages(const QString& slot) {
        // Entry j is the position after (j + 1) * 50 ms of 600. The curve is symmetric, so the
        // sixth piece is exactly halfway: 1001 + 999 / 2 = 1500.5, rounded to 1501, and 1500 - 500
        // / 2 = 1250 for servo 18.
        const int first[] = {1015, 1057, 1130, 1233, 1359, 1501, 1642, 1768, 1871, 1944, 1986, 2000};
        const int last[] = {1493, 1472, 1435, 1384, 1321, 1250, 1179, 1116, 1065, 1028, 1007, 1000};
        QVector<int> pose(18, 1500);
        pose[0] = 1001;
        // The total of 14 is one message for the first row, twelve for the eased row and one for
        // the last. Messages count from 1, so the pieces take numbers 2 to 13, hence j + 2 below.
        QList<QByteArray> expected{protocol::downloadActionCmd(slot, 14, 1, 100, pose).toUtf8()};
        for (int j = 0; j < 12; ++j) {
            pose[0] = first[j];
            pose[17] = last[j];
            expected << protocol::downloadActionCmd(slot, 14, j + 2, 50, pose).toUtf8();
        }
        // The third row names only servo 1, so servo 18 must be put back to 1500 here; otherwise
        // the pose would still hold the 1000 at which the eased row ended.
        pose[0] = 1003;
        pose[17] = 1500;
        expected << protocol::downloadActionCmd(slot, 14, 14, 100, pose).toUtf8();
        return expected;
    }

private slots:
    // Qt Test runs this before every test function and before every data row, so no test sees the
    // list, the robot state or the recorded messages of another.
    void init() {
        ed = std::make_unique<EditorWindow>();
        // A failed check returns from init() here, before the pointers are set, and Qt Test then
        // skips the test function, so nothing runs on null pointers.
        QVERIFY2(ed->start(), qPrintable(ed->error()));
        sim = &ed->robot();
        window = &ed->window();
        dlg = ed->dialog();
    }

    void cleanup() { ed.reset(); }

    void downloadThreeActionsToSlot6() {
        composeThree();
        // Changing a card sends a live move, so composing has already put messages on the wire.
        // They are dropped here to leave only those of the download.
        ed->forget();
        const QString idleText = dlg->Button_Download->text();
        // What the button shows after each report of progress (queued after the window's own
        // handler, so it sees what the window made of it).
        QStringList shown;
        // Declared after the list the lambda writes to, so it is destroyed first. That cuts the
        // connection before the list goes, and a late report cannot write into a dead local.
        QObject context;
        connect(
            dlg->parts().session, &RobotSession::downloadProgressSignal, &context,
            [&] { shown << dlg->Button_Download->text(); }, Qt::QueuedConnection);
        const auto progress = [&](int done) {
            return ed->t("download_progress").replace("{0}", QString::number(done)).replace("{1}", "3");
        };
        dlg->downloadClick();
        // These two checks run before the event loop turns again, so the click itself must disable
        // the button and show the count of 0.
        QVERIFY(!dlg->Button_Download->isEnabled());
        QCOMPARE(dlg->Button_Download->text(), progress(0));
        QTRY_VERIFY_WITH_TIMEOUT(dlg->Button_Download->isEnabled(), 5000);
        QCOMPARE(dlg->parts().toast->kind(), QString("success"));
        QCOMPARE(dlg->parts().toast->text(), ed->t("download_success"));
        QCOMPARE(dlg->Button_Download->text(), idleText);
        // Only the different texts in the order they first appeared matter, so a count that is
        // reported twice does not fail the test.
        shown.removeDuplicates();
        QCOMPARE(shown, (QStringList{progress(0), progress(1), progress(2), progress(3)}));
        const QList<QByteArray> downloads = startingWith(ed->sent(), "K|3|");
        QCOMPARE(downloads.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // Numbers above a byte travel as two fields, low byte first. For the first action 100
            // ms is "100|0" and 1001 is "233|3", since 3 * 256 + 233 = 1001, so the message begins
            // "K|3|6|3|1|18|100|0|1|233|3|".
            QVERIFY2(downloads[i].startsWith("K|3|6|3|" + QByteArray::number(i + 1) + "|18|100|0|1|" +
                                             QByteArray::number((1001 + i) % 256) + "|3|"),
                     downloads[i].constData());
        }
    }

    void downloadSendsACurveAsItsPieces() {
        composeEased();
        ed->forget();
        QList<int> totals;
        QObject context;
        connect(
            dlg->parts().session, &RobotSession::downloadProgressSignal, &context,
            [&](const QString&, int, int total) { totals << total; }, Qt::QueuedConnection);
        dlg->downloadClick();
        QTRY_VERIFY_WITH_TIMEOUT(dlg->Button_Download->isEnabled(), 10000);
        QCOMPARE(dlg->parts().toast->text(), ed->t("download_success"));
        // Whole messages are compared, so one piece that is a single unit off, or has the wrong
        // number or duration, fails the test.
        QCOMPARE(startingWith(ed->sent(), "K|3|"), easedMessages("6"));
        // The button counts the messages, not the rows.
        QTRY_COMPARE(totals.size(), 16);  // none done, each of the 14, and the end
        for (int total : totals) QCOMPARE(total, 14);
    }

    void onlineRunOfACurveMarksTheUsersRows() {
        composeEased();
        ed->forget();
        // Two records of the same signal: this one keeps the row each report names, while the
        // lambda below keeps the row that is current in the table when the report is handled. They
        // must agree entry by entry.
        QueuedRecord<int> rows(dlg->parts().session, &RobotSession::runonlineSetIndexSignal);
        QList<int> marked;
        QObject context;
        connect(
            dlg->parts().session, &RobotSession::runonlineSetIndexSignal, &context,
            [&] { marked << dlg->parts().list->currentRow(); }, Qt::QueuedConnection);
        dlg->runOnlineClick();
        QTRY_VERIFY_WITH_TIMEOUT(!ed->boxes.isEmpty(), 10000);
        QCOMPARE(ed->boxes, QStringList{ed->t("runonline_over") + " / " + ed->t("runonline_over")});
        QCOMPARE(startingWith(ed->sent(), "K|3|0|"), easedMessages("0"));
        // Every report names a row of the table, in order, however many pieces the row became.
        QList<int> seen = rows.values();
        QVERIFY2(seen.size() >= 3, qPrintable(QString::number(seen.size())));
        // std::unique removes only neighbouring repeats, so the order is checked first. Reports
        // such as 0, 1, 1, 1, 2 then shrink to 0, 1, 2.
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        QCOMPARE(seen, QList<int>({0, 1, 2}));
        QTRY_COMPARE(marked.size(), rows.values().size());
        QCOMPARE(marked, rows.values());
    }

    void downloadFaults_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("messages");  // download messages that went out
        // A message goes out only after the one before it was acknowledged, so a robot that never
        // acknowledges properly sees the first and no more.
        QTest::newRow("silent") << "silent on" << 1;
        QTest::newRow("garbage") << "garble on" << 1;
        QTest::newRow("vanished") << "vanish" << 0;
    }
    void downloadFaults() {
        QFETCH(QString, fault);
        QFETCH(int, messages);
        composeThree();
        sim->command(fault);
        // The sync makes sure the fault is in force before the click. A vanished robot cannot be
        // synced with, so there the removal of its port file is awaited instead.
        if (fault != "vanish") QVERIFY(sim->sync());
        if (fault == "vanish") QTRY_VERIFY(!QFile::exists(sim->ptyPath()));
        ed->forget();
        dlg->downloadClick();
        if (fault == "vanish" && !window->serialPort()->isOpen()) {
            // The watchdog was faster than the click: the editor refuses at once.
            QCOMPARE(dlg->parts().toast->text(), ed->t("connect_first"));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(dlg->Button_Download->isEnabled(), 5000);
        QCOMPARE(dlg->parts().toast->kind(), QString("error"));
        // It says what the slot now holds, and, since nothing on the port answered, that no robot
        // may be there.
        const QString held = ed->t("download_fail_held")
                                 .replace("{0}", ed->t("download_fail"))
                                 .replace("{1}", "0")
                                 .replace("{2}", "3")
                                 .replace("{3}", "6");
        const QString hint = ed->t("serial_no_robot").replace("{}", sim->ptyPath());
        // With the port gone only the opening of the text is fixed; the hint about a missing robot
        // is required just for the port that is still there and silent.
        if (fault == "vanish")
            QVERIFY(dlg->parts().toast->text().startsWith(held));
        else
            QCOMPARE(dlg->parts().toast->text(), held + "\n" + hint);
        if (fault != "vanish") QCOMPARE(startingWith(ed->sent(), "K|3|").size(), messages);
        // The task thread serves the next request.
        QueuedRecord<ActionEditDlg::TaskKind> done(dlg->parts().session, &RobotSession::taskDoneSignal);
        // Only the end of this read is awaited, not its success, because the fault is still in
        // force. What counts is that the failed download did not leave the task thread stuck.
        dlg->readOffsetClick();
        QTRY_VERIFY_WITH_TIMEOUT(done.count() > 0, 5000);
    }

    // Three cases: the proper answer, no answer at all, and an answer that is neither. The last
    // shows neither success nor failure, so its toast must stay as the test set it.
    void eraseAnswers_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QByteArray>("say");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("toast");
        QTest::newRow("K&") << "" << QByteArray() << "success"
                            << "delete_file_success";
        QTest::newRow("nothing") << "silent on" << QByteArray() << "error"
                                 << "delete_file_fail";
        QTest::newRow("other text") << "silent on" << QByteArray("A|7400&") << "none"
                                    << "";
    }
    void eraseAnswers() {
        QFETCH(QString, setup);
        QFETCH(QByteArray, say);
        QFETCH(QString, kind);
        QFETCH(QString, toast);
        if (!setup.isEmpty()) sim->command(setup);
        QVERIFY(sim->sync());
        // A known starting value, so that "none" afterwards proves that the erase showed no toast.
        dlg->parts().toast->showText("none", "");
        QueuedRecord<ActionEditDlg::TaskKind> done(dlg->parts().session, &RobotSession::taskDoneSignal);
        dlg->comboBox_action->setCurrentText("9");
        dlg->eraseSingle();
        // The robot may speak only once the request is on the wire, since bytes that arrive
        // earlier are dropped before a request and would not count as its answer.
        QVERIFY(ed->waitSent("K|4|9", 1));
        if (!say.isEmpty()) sim->command("say " + QString::fromLatin1(say));
        QTRY_VERIFY_WITH_TIMEOUT(done.count() > 0, 5000);
        // The record may see the end of the task before the window has handled it. Running the
        // pending events lets the toast settle before it is read.
        QCoreApplication::processEvents();
        QCOMPARE(dlg->parts().toast->kind(), kind);
        if (!toast.isEmpty()) QCOMPARE(dlg->parts().toast->text(), ed->t(toast.toLatin1().constData()));
    }

    void eraseAll() {
        dlg->eraseAll();
        QTRY_COMPARE_WITH_TIMEOUT(dlg->parts().toast->text(), ed->t("delete_all_file_success"), 5000);
        QCOMPARE(startingWith(ed->sent(), "K|5").size(), 1);
        QCOMPARE(ed->eraseQuestions, QStringList{ed->t("delete_all") + " / " + ed->t("erase_all_question")});
    }

    // An answer holds an id and a position for each servo, so 18 servos make 36 fields. One pair
    // fewer must be refused as a whole.
    void positionAnswers_data() {
        QTest::addColumn<int>("pairs");
        QTest::addColumn<bool>("taken");
        QTest::newRow("36 fields") << 18 << true;
        QTest::newRow("34 fields") << 17 << false;
    }
    void positionAnswers() {
        QFETCH(int, pairs);
        QFETCH(bool, taken);
        sim->command("silent on");
        QVERIFY(sim->sync());
        QueuedRecord<ActionEditDlg::TaskKind> done(dlg->parts().session, &RobotSession::taskDoneSignal);
        // Showing the dialog is what starts the position read; the robot is silent, so the answer
        // said below is the only one.
        dlg->showDialog();
        QVERIFY(ed->waitSent("M", 1));
        sim->command("say " + QString::fromLatin1(positionsAnswer(pairs, 1600)));
        QTRY_VERIFY_WITH_TIMEOUT(done.count() > 0, 5000);
        QCoreApplication::processEvents();
        QCOMPARE(dlg->parts().cards->cards()[0]->getAngleValue(), taken ? 1601 : 1500);
        // Card 16 is servo 17, which even the short answer names. It must stay at 1500 there,
        // which shows that a short answer is not applied in part.
        QCOMPARE(dlg->parts().cards->cards()[16]->getAngleValue(), taken ? 1617 : 1500);
        QCOMPARE(dlg->parts().cards->returnPose().size(), taken ? 18 : 0);
        // Setting the cards from the answer sends no position message.
        QVERIFY(startingWith(ed->sent(), "L|").isEmpty());
        // The offset download returns the servos to the positions read, or moves nothing.
        sim->command("silent off");
        QVERIFY(sim->sync());
        ed->forget();
        dlg->downloadOffsetClick();
        // The record still holds the end of the position read, so the offset download is over when
        // the count reaches two.
        QTRY_VERIFY_WITH_TIMEOUT(done.count() > 1, 5000);
        QCoreApplication::processEvents();
        // When no move is expected this passes at once, so it proves something only because the
        // task has ended and its events have run.
        QTRY_COMPARE(startingWith(ed->sent(), "L|18|220|5|1|").size(), taken ? 1 : 0);
        if (taken)
            QVERIFY(startingWith(ed->sent(), "L|18|220|5|1|")[0].startsWith("L|18|220|5|1|65|6|2|66|6|"));
        QCOMPARE(dlg->parts().toast->text(), ed->t("download_offset_success"));
    }

    void offsetAnswer() {
        // Cards count from 0 and servos from 1, so this is servo 2. Its -5 equals the second value
        // of the answer below, which makes it the one non-zero offset that does not change.
        dlg->parts().cards->cards()[1]->setOffsetValue(-5);
        // Writes are queued: the set-offset message reaches the wire before the record is cleared.
        QVERIFY(ed->waitSent("G|1|2|-5", 1));
        sim->command("silent on");
        QVERIFY(sim->sync());
        QueuedRecord<ActionEditDlg::TaskKind> done(dlg->parts().session, &RobotSession::taskDoneSignal);
        ed->forget();
        dlg->readOffsetClick();
        QVERIFY(ed->waitSent("G|3", 1));
        // The offsets carry no ids: the 18 values belong to servos 1 to 18 by their order, so the
        // closing -100 is servo 18's.
        sim->command("say G|3|1|-5|3|0|0|0|0|0|0|0|0|0|0|0|0|0|0|-100&");
        QTRY_VERIFY_WITH_TIMEOUT(done.count() > 0, 5000);
        QTRY_COMPARE(dlg->parts().toast->text(), ed->t("read_offset_success"));
        QCOMPARE(dlg->parts().cards->cards()[0]->getOffsetValue(), 1);
        QCOMPARE(dlg->parts().cards->cards()[17]->getOffsetValue(), -100);
        // One set-offset message per changed value (servo 2 kept its -5).
        QTRY_COMPARE(startingWith(ed->sent(), "G|1|"),
                     QList<QByteArray>({"G|1|1|1", "G|1|3|3", "G|1|18|-100"}));
    }

    void readOffsetsFromASilentRobot() {
        sim->command("silent on");
        QVERIFY(sim->sync());
        dlg->readOffsetClick();
        QTRY_COMPARE_WITH_TIMEOUT(dlg->parts().toast->text(), ed->t("read_offset_fail"), 5000);
    }

    // The pose panel's pose goes out as the cards hold it, in one live move of all servos.
    void posePanelPoseReachesTheRobot() {
        // The preview has to be opened before its window is asked for the pose panel.
        dlg->parts().preview->open(QStringLiteral("cn"), dlg->parts().document->actions());
        PosePanel* panel = dlg->parts().preview->window()->posePanel();
        ed->forget();
        const QByteArray before = sim->wire();
        panel->findChild<QDoubleSpinBox*>(QStringLiteral("poseRollSpin"))->setValue(6);
        panel->findChild<QDoubleSpinBox*>(QStringLiteral("poseZSpin"))->setValue(-12);
        // The third and fourth numbers repeat the z of -12 and the roll of 6 set above. The result
        // is rounded to whole positions because that is how the cards hold them.
        const QVector<int> expected = kinematics::wholePositions(
            kinematics::poseBody(panel->edit().model(), {0, 0, -12, 6, 0, 0}).positions);
        QCOMPARE(dlg->parts().cards->pose(), expected);
        const QByteArray framed = (protocol::moveServosCmd(0, expected) + QLatin1Char('&')).toUtf8();
        // The pose must be the last thing on the wire: the move for the roll alone may come before
        // it but never after, or the robot would stay in a half-set pose.
        QTRY_VERIFY(sim->wire().endsWith(framed));
        // The first value's move went out before it or was replaced by the second one unsent.
        const QList<QByteArray> moves = editorwire::messagesOf(sim->wire().mid(before.size()));
        QVERIFY(moves.size() == 1 || moves.size() == 2);
        for (const QByteArray& move : moves) QVERIFY(move.startsWith("L|18|0|0|1|"));
    }

    void resetSendsOneMove() {
        dlg->resetServos();
        QTRY_COMPARE(ed->sent().size(), 1);
        // Both the head and each servo carry "220|5", which is 5 * 256 + 220 = 1500, the centre
        // position.
        QVERIFY(ed->sent()[0].startsWith("L|18|220|5|1|220|5|2|220|5|"));
    }

    // Servo 5 locked at 1980 (two bytes 188 and 7): Reset centres the other seventeen and sends
    // servo 5 where it stands, in the one all-servo message.
    void resetKeepsALockedServo() {
        dlg->parts().cards->cards()[4]->setAngleValue(1980);
        dlg->parts().cards->cards()[4]->lockButton()->click();
        // The move caused by changing the card has to be on the wire before the record is cleared,
        // or it would land among the messages of the reset.
        QTRY_VERIFY(!ed->sent().isEmpty());
        ed->forget();
        dlg->Button_ReSetServos->click();
        QByteArray expected = "L|18|220|5";
        for (int id = 1; id <= 18; ++id)
            expected += "|" + QByteArray::number(id) + (id == 5 ? "|188|7" : "|220|5");
        QTRY_COMPARE(ed->sent(), QList<QByteArray>{expected});
        // The main window's own messages (a walking stop) may follow it on the line.
        QTRY_VERIFY(sim->wire().contains(expected + "&"));
        QCOMPARE(dlg->parts().cards->cards()[4]->getAngleValue(), 1980);
        QCOMPARE(dlg->parts().cards->cards()[0]->getAngleValue(), 1500);
    }

    void onlineRunOnce() {
        composeThree();
        ed->forget();
        QueuedRecord<int> rows(dlg->parts().session, &RobotSession::runonlineSetIndexSignal);
        dlg->runOnlineClick();
        QVERIFY(ed->runningLook());
        QTRY_VERIFY_WITH_TIMEOUT(!ed->boxes.isEmpty(), 10000);
        QCOMPARE(ed->boxes, QStringList{ed->t("runonline_over") + " / " + ed->t("runonline_over")});
        QTRY_VERIFY(ed->idleLook());
        QVERIFY(!dlg->parts().online->isOn());
        QTRY_COMPARE(rows.values(), QList<int>({0, 1, 2}));
        const QList<QByteArray> all = ed->sent();
        QCOMPARE(startingWith(all, "K|3|0|3|").size(), 3);
        QCOMPARE(startingWith(all, "K|1|0"), QList<QByteArray>{"K|1|0"});
        // The start is the last message: a run that ends by itself sends no "K|2", which is kept
        // for a stop by the user.
        QCOMPARE(all.last(), QByteArray("K|1|0"));
        QCOMPARE(dlg->parts().toast->text(), ed->t("download_success"));
    }

    void onlineRunLoopsAndStops() {
        composeThree();
        dlg->checkBox->setChecked(true);
        ed->forget();
        dlg->runOnlineClick();
        // A second pass starts by itself.
        QVERIFY(ed->waitSent("K|1|0", 2, 10000));
        QVERIFY(ed->runningLook());
        QueuedRecord<ActionEditDlg::TaskKind> done(dlg->parts().session, &RobotSession::taskDoneSignal);
        dlg->runOnlineClick();
        QVERIFY(ed->idleLook());
        QTRY_COMPARE(ed->sent().last(), QByteArray("K|2"));
        // Counted only once the stop is the last message, so that a pass begun just before the
        // click is included and any later one shows as a difference.
        const int passes = startingWith(ed->sent(), "K|1|0").size();
        // Neither a box nor another pass follows the stop.
        QTRY_VERIFY_WITH_TIMEOUT(done.count() > 0, 5000);
        QCOMPARE(startingWith(ed->sent(), "K|1|0").size(), passes);
        QVERIFY(ed->boxes.isEmpty());
    }

    // Actions of 0 ms: the robot's reports for every row and the end arrive in one read, and the
    // end must still end each pass.
    void loopedRunOfInstantActionsEnds() {
        dlg->lineEdit_time->setText("0");
        for (int i = 1; i <= 3; ++i) {
            dlg->parts().cards->cards()[0]->setAngleValue(1000 + i);
            dlg->addAction();
        }
        dlg->checkBox->setChecked(true);
        ed->forget();
        dlg->runOnlineClick();
        // The fourth start means that three passes have ended. If an end report were lost among
        // the row reports of the same read, the loop would hang before this.
        QVERIFY(ed->waitSent("K|1|0", 4, 10000));
        QVERIFY(ed->runningLook());
        QVERIFY(ed->boxes.isEmpty());
        // Unticking the box during the run does not stop it: the pass under way becomes the last
        // one and ends with the usual box, without a "K|2".
        dlg->checkBox->setChecked(false);
        QTRY_VERIFY_WITH_TIMEOUT(!ed->boxes.isEmpty(), 10000);
        QCOMPARE(ed->boxes, QStringList{ed->t("runonline_over") + " / " + ed->t("runonline_over")});
        QTRY_VERIFY(ed->idleLook());
        QVERIFY(!dlg->parts().online->isOn());
        QVERIFY(startingWith(ed->sent(), "K|2").isEmpty());
    }

    void stopDuringTheDownloadHoldsBackTheRun() {
        composeThree();
        // Delayed answers stretch the download, so that the second click falls between its first
        // message and its last.
        sim->command("slow 50");
        QVERIFY(sim->sync());
        ed->forget();
        QueuedRecord<ActionEditDlg::TaskKind> done(dlg->parts().session, &RobotSession::taskDoneSignal);
        dlg->runOnlineClick();
        QVERIFY(ed->waitSent("K|3|0|3|1|", 1));
        dlg->runOnlineClick();
        QVERIFY(ed->idleLook());
        // The stop does not cut the download short: all three messages still go out, and what is
        // held back is the "K|1|0" that would start the run.
        QTRY_VERIFY_WITH_TIMEOUT(startingWith(ed->sent(), "K|3|0|3|").size() == 3, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(done.count() > 0, 5000);
        QVERIFY(startingWith(ed->sent(), "K|1|0").isEmpty());
        QVERIFY(startingWith(ed->sent(), "K|2") == QList<QByteArray>{"K|2"});
    }

    void onlineRunEndsWhenTheRobotVanishes() {
        // Two actions of 2 s keep the run going long enough for the robot to vanish in the middle
        // of it.
        dlg->lineEdit_time->setText("2000");
        dlg->addAction();
        dlg->addAction();
        dlg->runOnlineClick();
        QVERIFY(ed->waitSent("K|1|0", 1));
        sim->command("vanish");
        QTRY_VERIFY_WITH_TIMEOUT(!ed->boxes.isEmpty(), 10000);
        QCOMPARE(ed->boxes, QStringList{ed->t("runonline_stop") + " / " + ed->t("disconnect_to_stop")});
        QTRY_VERIFY(ed->idleLook());
        QVERIFY(!dlg->parts().online->isOn());
    }

    void onlineRunRefusals() {
        // The list is empty in a fresh window, so the run is refused with a box before anything is
        // sent.
        dlg->runOnlineClick();
        QCOMPARE(ed->boxes, QStringList{ed->t("runonline") + " / " + ed->t("add_action_first")});
        QVERIFY(ed->idleLook());
        QVERIFY(ed->sent().isEmpty());
    }

    void closingTheEditorStopsTheRun() {
        dlg->lineEdit_time->setText("2000");
        dlg->addAction();
        dlg->addAction();
        dlg->runOnlineClick();
        QVERIFY(ed->waitSent("K|1|0", 1));
        // Hidden by another way than closing (a minimise): the run and the claim stay.
        dlg->hide();
        QVERIFY(window->serialPort()->readerClaimed());
        QVERIFY(dlg->parts().online->isOn());
        dlg->show();
        dlg->closeWindow();
        // The run is off as soon as the window closes, while the stop message and the release of
        // the port's reader follow later and are therefore awaited.
        QVERIFY(!dlg->parts().online->isOn());
        QVERIFY(ed->idleLook());
        QTRY_COMPARE(ed->sent().last(), QByteArray("K|2"));
        QTRY_VERIFY(!window->serialPort()->readerClaimed());
    }
};

QTEST_MAIN(EditorEndToEnd)
#include "test_editor.moc"
