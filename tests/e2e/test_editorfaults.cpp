// The editor's robot operations against a robot that misbehaves, inside the real main window: one
// row per operation, fault and the moment the fault strikes. Every row checks that the operation
// ends, that the window tells the truth about it, that memory stays bounded, and that the task
// thread then serves the next request (after a vanish: on a new robot, once the window shows the
// port closed).
//
// Points: "before" = the fault is in force (or its bytes are waiting on the line) when the
// operation starts; "mid" = after the operation's first message is on the wire. For the downloads
// "mid" means after the first acknowledgement: the robot is held silent, the test acknowledges
// the first message itself and the fault then meets the second. "after" = the answer comes once
// the operation has given up on it, and the same request is made again to the silent robot.
//
// Combinations left out, and why:
// - slow/silent/garbage at "mid" for the one-message operations (erases, reads, offset store): the
//   robot decides its answer when the request arrives, so setting the fault afterwards is the same
//   row as "before"; a late answer there is covered by the "before" slow rows.
// - split, invalid UTF-8 at "before": there is no answer yet to split or to spoil; stale bytes of
//   any kind are dropped before a request, which the flood and megabyte "before" rows show.
// - megabyte and flood at "before" for every operation: the bytes waiting on the line are read the
//   same way by every wait; kept for the download (several waits) and the offset read only.
// - vanish "before" for the erase-all and the offset store: the same refusal on a closed port as
//   the erase of one slot and the download.
// - garbage where an invalid-UTF-8 row of the same operation exists (positions, erase all, offset
//   store): garbled answers are not UTF-8 either, and take the same path.
// - the online run's download: only the faults that end it (vanish, silent) and one that must not
//   (slow within the wait); the other faults meet the same download code as the plain download
//   rows.
// - "after" only for the operations whose stale answer could pass for a new one (download, erases,
//   offset read); a stale position answer takes the same path as the stale offset answer.
// - playback at "before": the run would stop in its download, which the rows above cover.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "app/mainwindow.h"
#include "editor/actiondocument.h"
#include "editor/actioneditdlg.h"
#include "editor/actionlistpanel.h"
#include "editor/onlinerun.h"
#include "editor/servopanel.h"
#include "editorwindow.h"
#include "link/serialport.h"
#include "queuedrecord.h"
#include "residentmemory.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"
#include "virtualrobot.h"
#include "widgets/servowidget.h"

namespace {

using editorwire::startingWith;

QByteArray positionsAnswer(int base) {
    QByteArray a = "M";
    for (int id = 1; id <= 18; ++id) a += "|" + QByteArray::number(id) + "|" + QByteArray::number(base + id);
    return a + "&";
}

// What a megabyte or a flood may add to the resident set.
const long kMemoryBoundKb = residentmemory::growthBoundKb(64 * 1024);
constexpr int kMegabyte = 1024 * 1024;
constexpr int kFloodCount = 5000;
// Slower than every wait (the longest, an acknowledgement or an offset answer, is 1 s), but not
// forever.
constexpr int kLateMs = 1500;
// Slower than a robot writing its flash, within the shortest wait (an erase or a position read:
// 500 ms).
constexpr int kSlowOkMs = 150;
constexpr int kEndBound = 10000;  // every operation ends well within this

}  // namespace

class EditorFaults : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorWindow> ed;
    VirtualRobot* sim = nullptr;
    MainWindow* window = nullptr;
    ActionEditDlg* dlg = nullptr;

    void say(const QByteArray& text) { sim->command("say " + QString::fromLatin1(text)); }

    // The first message of each operation, and the robot's true answer to it.
    static QByteArray firstHead(const QString& op) {
        if (op == "download") return "K|3|6|3|1|";
        if (op == "eraseOne") return "K|4|9";
        if (op == "eraseAll") return "K|5";
        if (op == "positions") return "M";
        if (op == "readOffsets") return "G|3";
        if (op == "storeOffsets") return "G|2";
        if (op == "onlineDownload") return "K|3|0|3|1|";
        return "K|1|0";
    }
    static QByteArray answerOf(const QString& op) {
        if (op == "download" || op == "onlineDownload") return "K|3&";
        if (op == "eraseOne" || op == "eraseAll") return "K&";
        if (op == "positions") return positionsAnswer(1600);
        if (op == "readOffsets") return "G|3|7|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0&";
        return "G|2|1&";
    }
    static bool isDownload(const QString& op) { return op == "download" || op == "onlineDownload"; }

    void startOp(const QString& op) {
        if (op == "download") {
            dlg->downloadClick();
        } else if (op == "eraseOne") {
            dlg->comboBox_action->setCurrentText("9");
            dlg->eraseSingle();
        } else if (op == "eraseAll") {
            dlg->eraseAll();
        } else if (op == "positions") {
            dlg->showDialog();
        } else if (op == "readOffsets") {
            dlg->readOffsetClick();
        } else if (op == "storeOffsets") {
            dlg->downloadOffsetClick();
        } else {
            dlg->runOnlineClick();
        }
    }

    // The bytes of a fault that is something the robot says, in place of (or in front of) an answer.
    void sayFault(const QString& fault, const QByteArray& answer) {
        if (fault == "split") {
            // The sync between the halves lets the first one leave before the second is said.
            say(answer.left(answer.size() / 2));
            sim->sync();
            say(answer.mid(answer.size() / 2));
        } else if (fault == "invalid") {
            // The answer with a byte that UTF-8 never has, before its "&".
            say(answer.left(answer.size() - 1) + "\\xFF&");
        } else if (fault == "megabyte") {
            sim->command(QString("repeat %1 x").arg(kMegabyte));
        } else if (fault == "flood") {
            sim->command(QString("repeat %1 A|7400&").arg(kFloodCount));
            if (!answer.isEmpty()) say(answer);
        }
    }

    bool vanish() {
        const QString path = sim->ptyPath();
        sim->command("vanish");
        return QTest::qWaitFor([&] { return !QFile::exists(path); }, 5000);
    }

    // The state a fault leaves on the robot, as a command.
    static QString stateCommand(const QString& fault) {
        if (fault == "silent") return "silent on";
        if (fault == "garbage") return "garble on";
        if (fault == "late") return QString("slow %1").arg(kLateMs);
        if (fault == "slowOk") return QString("slow %1").arg(kSlowOkMs);
        return {};
    }

private slots:
    void init() {
        ed = std::make_unique<EditorWindow>();
        QVERIFY2(ed->start(), qPrintable(ed->error()));
        sim = &ed->robot();
        window = &ed->window();
        dlg = ed->dialog();
    }

    void cleanup() { ed.reset(); }

    void matrix_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("point");
        // ok: the operation succeeds; fail: the failure is shown; none: no toast (another answer);
        // either: success or failure, each shown truly;
        // refused: the port was closed before the click; over/stopped: how an online run ends.
        QTest::addColumn<QString>("expect");
        QTest::addColumn<int>("messages");  // download messages sent, -1 unchecked

        auto row = [](const char* op, const char* fault, const char* point, const char* expect,
                      int messages = -1) {
            QTest::addRow("%s %s %s", op, fault, point) << op << fault << point << expect << messages;
        };
        row("download", "vanish", "before", "refused", 0);
        row("download", "vanish", "mid", "fail");
        row("download", "silent", "before", "fail", 1);
        row("download", "silent", "mid", "fail", 2);
        row("download", "late", "before", "fail", 1);
        row("download", "late", "mid", "fail", 2);
        row("download", "late", "after", "fail", 1);
        row("download", "slowOk", "before", "ok", 3);
        row("download", "slowOk", "mid", "ok", 3);
        row("download", "garbage", "before", "fail", 1);
        row("download", "garbage", "mid", "fail", 2);
        row("download", "invalid", "mid", "fail", 2);
        row("download", "split", "mid", "ok", 3);
        // A megabyte ahead of the answer: whether the answer is reached within the wait depends on
        // how fast the line is read; either outcome must be told truly.
        row("download", "megabyte", "before", "either");
        row("download", "megabyte", "mid", "fail", 2);
        row("download", "flood", "before", "ok", 3);
        row("download", "flood", "mid", "ok", 3);

        row("eraseOne", "vanish", "before", "refused");
        row("eraseOne", "vanish", "mid", "fail");
        row("eraseOne", "late", "before", "fail");
        row("eraseOne", "late", "after", "fail");
        row("eraseOne", "slowOk", "before", "ok");
        row("eraseOne", "garbage", "before", "fail");
        row("eraseOne", "invalid", "mid", "fail");
        row("eraseOne", "split", "mid", "ok");
        row("eraseOne", "megabyte", "mid", "none");
        row("eraseOne", "flood", "mid", "ok");

        row("eraseAll", "vanish", "mid", "fail");
        row("eraseAll", "silent", "before", "fail");
        row("eraseAll", "late", "after", "fail");
        row("eraseAll", "split", "mid", "ok");
        row("eraseAll", "megabyte", "mid", "none");

        row("positions", "vanish", "before", "refused");
        row("positions", "vanish", "mid", "fail");
        row("positions", "silent", "before", "fail");
        row("positions", "late", "before", "fail");
        row("positions", "slowOk", "before", "ok");
        row("positions", "invalid", "mid", "fail");
        row("positions", "split", "mid", "ok");
        row("positions", "megabyte", "mid", "fail");
        row("positions", "flood", "mid", "ok");

        row("readOffsets", "vanish", "mid", "fail");
        row("readOffsets", "late", "before", "fail");
        row("readOffsets", "late", "after", "fail");
        row("readOffsets", "slowOk", "before", "ok");
        row("readOffsets", "garbage", "before", "fail");
        row("readOffsets", "invalid", "mid", "fail");
        row("readOffsets", "split", "mid", "ok");
        row("readOffsets", "megabyte", "before", "either");
        row("readOffsets", "megabyte", "mid", "fail");
        row("readOffsets", "flood", "before", "ok");
        row("readOffsets", "flood", "mid", "ok");

        // A store without an answer shows nothing: the servos only go back to the pose read.
        row("storeOffsets", "vanish", "mid", "none");
        row("storeOffsets", "silent", "before", "none");
        row("storeOffsets", "invalid", "mid", "none");
        row("storeOffsets", "split", "mid", "ok");

        row("onlineDownload", "vanish", "mid", "fail");
        row("onlineDownload", "silent", "mid", "fail", 2);
        row("onlineDownload", "slowOk", "mid", "over", 3);

        row("playback", "vanish", "mid", "over");
        row("playback", "silent", "mid", "stopped");
        row("playback", "garbage", "mid", "stopped");
        row("playback", "late", "mid", "over");
        row("playback", "split", "mid", "over");
        row("playback", "invalid", "mid", "over");
        row("playback", "megabyte", "mid", "over");
        row("playback", "flood", "mid", "over");
    }

    void matrix() {
        QFETCH(QString, op);
        QFETCH(QString, fault);
        QFETCH(QString, point);
        QFETCH(QString, expect);
        QFETCH(int, messages);
        const bool mid = point == "mid";
        const bool after = point == "after";

        // The list: three actions; the playback's are long enough for a fault between reports.
        if (isDownload(op) || op == "playback") {
            dlg->lineEdit_time->setText(op == "playback" ? "300" : "100");
            for (int i = 1; i <= 3; ++i) {
                dlg->parts().cards->cards()[0]->setAngleValue(1000 + i);
                dlg->addAction();
            }
        }
        // A card that differs from the robot: a position read that is taken shows it.
        const int robotPosition = dlg->parts().cards->cards()[0]->getAngleValue();
        if (op == "positions") {
            dlg->parts().cards->holdLiveMoves(true);
            dlg->parts().cards->cards()[0]->setAngleValue(1234);
            dlg->parts().cards->holdLiveMoves(false);
        }
        QVERIFY(sim->sync());
        dlg->parts().toast->showText("none", "");
        ed->forget();
        const long memoryBefore = residentmemory::residentKb();
        QueuedRecord<ActionEditDlg::TaskKind> done(dlg->parts().session, &RobotSession::taskDoneSignal);
        QueuedRecord<int> rows(dlg->parts().session, &RobotSession::runonlineSetIndexSignal);

        const bool sayType =
            fault == "split" || fault == "invalid" || fault == "megabyte" || fault == "flood";
        if (after) {
            // The answer comes once the operation has given up on it; the same request to the
            // robot, still silent, must not take that stale answer for its own.
            sim->command("silent on");
            QVERIFY(sim->sync());
            startOp(op);
            QVERIFY(ed->waitSent(firstHead(op), 1));
            QTRY_VERIFY_WITH_TIMEOUT(done.count() > 0, kEndBound);
            QTRY_VERIFY(dlg->Button_Download->isEnabled());
            say(answerOf(op));
            QVERIFY(sim->sync());
            QCoreApplication::processEvents();
            dlg->parts().toast->showText("none", "");
            done.clear();
            ed->forget();
            startOp(op);
        } else if (!mid) {
            if (fault == "vanish") {
                QVERIFY(vanish());
                QTRY_VERIFY_WITH_TIMEOUT(!window->serialPort()->isOpen(), 5000);
            } else if (sayType) {
                sayFault(fault, {});  // stale bytes on the line; the robot answers as ever
            } else {
                sim->command(stateCommand(fault));
            }
            if (fault != "vanish") QVERIFY(sim->sync());
            startOp(op);
        } else if (op == "playback") {
            startOp(op);
            QVERIFY(ed->waitSent("K|1|0", 1));
            QTRY_VERIFY_WITH_TIMEOUT(rows.count() > 0, 5000);
            if (fault == "vanish") {
                QVERIFY(vanish());
            } else if (fault == "split") {
                // The robot's own reports held back: only the end report, in two reads, can end
                // the run, and its halves are joined.
                sim->command("silent on");
                sayFault("split", "$$>end<$$");
                QVERIFY(sim->sync());
            } else if (fault == "invalid") {
                say("\\xC0\\xFF\\xFE");
            } else if (sayType) {
                sayFault(fault, {});
            } else {
                sim->command(stateCommand(fault));
            }
        } else {
            // Here the test answers in the robot's place, through the robot's standard input: a
            // round trip that a slow or sanitized run can stretch. The acknowledgement's own 1 s
            // holds it (and is still shorter than a late answer); the 500 ms of the erases and the
            // position read are widened to 2 s.
            device::Timing widened;
            widened.answerWait = std::chrono::milliseconds(2000);
            dlg->parts().session->setTiming(widened);
            sim->command("silent on");
            QVERIFY(sim->sync());
            startOp(op);
            QVERIFY(ed->waitSent(firstHead(op), 1));
            QByteArray answer = answerOf(op);
            if (isDownload(op)) {
                // The first message acknowledged by hand; the fault meets the second.
                if (!sayType && fault != "vanish" && fault != "silent") {
                    sim->command(stateCommand(fault));
                    sim->command("silent off");
                    QVERIFY(sim->sync());
                }
                say("K|3&");
                QVERIFY(ed->waitSent(firstHead(op).replace("|1|", "|2|"), 1));
                // The third message is the robot's to answer.
                if (fault == "split" || fault == "flood") sim->command("silent off");
            }
            if (fault == "vanish")
                QVERIFY(vanish());
            else if (sayType)
                sayFault(fault, fault == "megabyte" ? QByteArray() : answer);
        }

        // The operation ends, and the window tells the truth.
        const auto doneWith = [&](ActionEditDlg::TaskKind kind) { return done.values().contains(kind); };
        if (op == "download") {
            QTRY_VERIFY_WITH_TIMEOUT(dlg->Button_Download->isEnabled(), kEndBound);
            if (expect == "refused") {
                QCOMPARE(dlg->parts().toast->text(), ed->t("connect_first"));
            } else if (expect == "ok" || (expect == "either" && dlg->parts().toast->kind() == "success")) {
                // Success only once every message was acknowledged, so all three went out.
                QCOMPARE(startingWith(ed->sent(), "K|3|6|").size(), 3);
                QCOMPARE(dlg->parts().toast->kind(), QString("success"));
                QCOMPARE(dlg->parts().toast->text(), ed->t("download_success"));
            } else {
                QCOMPARE(dlg->parts().toast->kind(), QString("error"));
                QVERIFY(dlg->parts().toast->text().startsWith(ed->t("download_fail")));
            }
        } else if (op == "eraseOne" || op == "eraseAll") {
            if (expect == "refused") {
                QCOMPARE(dlg->parts().toast->text(), ed->t("connect_first"));
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(doneWith(op == "eraseOne" ? ActionEditDlg::TaskKind::ERASE_SINGLE
                                                                   : ActionEditDlg::TaskKind::ERASE_ALL),
                                         kEndBound);
                QCoreApplication::processEvents();
                if (expect == "ok") {
                    QCOMPARE(dlg->parts().toast->kind(), QString("success"));
                    QCOMPARE(dlg->parts().toast->text(),
                             ed->t(op == "eraseOne" ? "delete_file_success" : "delete_all_file_success"));
                } else if (expect == "fail") {
                    QCOMPARE(dlg->parts().toast->kind(), QString("error"));
                    QCOMPARE(dlg->parts().toast->text(), ed->t("delete_file_fail"));
                } else {
                    QCOMPARE(dlg->parts().toast->kind(), QString("none"));
                }
            }
        } else if (op == "positions") {
            QTRY_VERIFY_WITH_TIMEOUT(doneWith(ActionEditDlg::TaskKind::READ_ANGLE), kEndBound);
            QCoreApplication::processEvents();
            if (expect == "ok")
                QCOMPARE(dlg->parts().cards->cards()[0]->getAngleValue(), sayType ? 1601 : robotPosition);
            else
                QCOMPARE(dlg->parts().cards->cards()[0]->getAngleValue(), 1234);
        } else if (op == "readOffsets") {
            QTRY_VERIFY_WITH_TIMEOUT(doneWith(ActionEditDlg::TaskKind::READ_DEV), kEndBound);
            QCoreApplication::processEvents();
            if (expect == "ok" || (expect == "either" && dlg->parts().toast->kind() == "success")) {
                QCOMPARE(dlg->parts().toast->text(), ed->t("read_offset_success"));
                if (sayType && mid) QCOMPARE(dlg->parts().cards->cards()[0]->getOffsetValue(), 7);
            } else {
                QCOMPARE(dlg->parts().toast->kind(), QString("error"));
                QCOMPARE(dlg->parts().toast->text(), ed->t("read_offset_fail"));
            }
        } else if (op == "storeOffsets") {
            QTRY_VERIFY_WITH_TIMEOUT(doneWith(ActionEditDlg::TaskKind::DOWNLOAD_DEV), kEndBound);
            QCoreApplication::processEvents();
            if (expect == "ok")
                QCOMPARE(dlg->parts().toast->text(), ed->t("download_offset_success"));
            else
                QCOMPARE(dlg->parts().toast->kind(), QString("none"));
        } else if (op == "onlineDownload") {
            if (expect == "fail") {
                QTRY_VERIFY_WITH_TIMEOUT(doneWith(ActionEditDlg::TaskKind::RUN_ONLINE), kEndBound);
                QTRY_VERIFY(ed->idleLook());
                QVERIFY(!dlg->parts().online->isOn());
                QVERIFY(dlg->parts().toast->text().startsWith(ed->t("download_fail")));
                QVERIFY(ed->boxes.isEmpty());
                QVERIFY(startingWith(ed->sent(), "K|1|0").isEmpty());
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(!ed->boxes.isEmpty(), kEndBound);
                QCOMPARE(ed->boxes, QStringList{ed->t("runonline_over") + " / " + ed->t("runonline_over")});
                QTRY_VERIFY(ed->idleLook());
                QCOMPARE(dlg->parts().toast->text(), ed->t("download_success"));
            }
        } else {  // playback
            if (expect == "stopped") {
                // The robot's reports are gone: the run stays on until the user stops it.
                QVERIFY(ed->runningLook());
                dlg->runOnlineClick();
                QVERIFY(ed->idleLook());
                QTRY_COMPARE(ed->sent().last(), QByteArray("K|2"));
                QVERIFY(ed->boxes.isEmpty());
            } else if (fault == "vanish") {
                QTRY_VERIFY_WITH_TIMEOUT(!ed->boxes.isEmpty(), kEndBound);
                QCOMPARE(ed->boxes,
                         QStringList{ed->t("runonline_stop") + " / " + ed->t("disconnect_to_stop")});
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(!ed->boxes.isEmpty(), kEndBound);
                QCOMPARE(ed->boxes, QStringList{ed->t("runonline_over") + " / " + ed->t("runonline_over")});
            }
            QTRY_VERIFY(ed->idleLook());
            QVERIFY(!dlg->parts().online->isOn());
            QTRY_VERIFY_WITH_TIMEOUT(doneWith(ActionEditDlg::TaskKind::RUN_ONLINE_START), kEndBound);
        }
        if (messages >= 0 && fault != "vanish")
            QCOMPARE(startingWith(ed->sent(), firstHead(op).left(6)).size(), messages);

        if (fault == "megabyte" || fault == "flood") {
            const long grown = residentmemory::residentKb() - memoryBefore;
            QVERIFY2(grown < kMemoryBoundKb, qPrintable(QString("resident set grew by %1 KB").arg(grown)));
        }

        // Later operations work.
        if (fault == "vanish") {
            QTRY_VERIFY_WITH_TIMEOUT(!window->serialPort()->isOpen(), 5000);
            QCOMPARE(window->comConnectBtn->text(), ed->t("connect"));
            QVERIFY2(ed->replaceRobot(), qPrintable(ed->error()));
            sim = &ed->robot();
        } else {
            sim->command("silent off");
            sim->command("garble off");
            sim->command("slow 0");
            QVERIFY(sim->sync());
        }
        // A late robot keeps its answers in order: the next answer waits behind the late one, so
        // the requests made before the late answer is out may still go unanswered in time. So do
        // those made while the rest of a megabyte or a flood is still on its way (under a
        // sanitizer's slower reading it outlasts the failed operation).
        const bool trailing = fault == "megabyte" || fault == "flood";
        QDeadlineTimer lateOut(fault == "late" ? kLateMs + 2000 : trailing ? 10000 : 0);
        for (;;) {
            dlg->parts().toast->showText("none", "");
            done.clear();
            dlg->readOffsetClick();
            QTRY_VERIFY_WITH_TIMEOUT(doneWith(ActionEditDlg::TaskKind::READ_DEV), kEndBound);
            QCoreApplication::processEvents();
            if (dlg->parts().toast->text() == ed->t("read_offset_success") || lateOut.hasExpired()) break;
            QCOMPARE(dlg->parts().toast->text(), ed->t("read_offset_fail"));
        }
        QCOMPARE(dlg->parts().toast->text(), ed->t("read_offset_success"));
    }
};

QTEST_MAIN(EditorFaults)
#include "test_editorfaults.moc"
