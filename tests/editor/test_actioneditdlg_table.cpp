// Editing the action list: add, update, insert, delete, the moves, reset, loading a row, and the
// live servo and offset messages, checked on the list, the table and the wire.
#include <QLabel>
#include <QTableView>
#include <QtTest>

#include "editor/servopanel.h"
#include "editorfixture.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"
#include "widgets/numberedit.h"
#include "widgets/servowidget.h"

namespace {

// The whole-body move that a reset must send. Each number travels as low byte then high byte, so
// 220|5 is 220 + 5 * 256 = 1500. It stands once after the servo count as the duration and once
// after each servo id as the position.
QList<QByteArray> resetMessage() {
    QByteArray m = "L|18|220|5";
    for (int id = 1; id <= 18; ++id) m += "|" + QByteArray::number(id) + "|220|5";
    return {m};
}

}  // namespace

// Every test drives a fresh editor through its cards, duration field and action methods, then
// reads the outcome from the document, the table view, the toast and the far end of the port. The
// tests share no state, since init() and cleanup() rebuild both members around each data row.
class TestActionEditTable : public QObject {
    Q_OBJECT

    std::unique_ptr<WireEnd> wire;
    // Declared after the wire because it holds a pointer to the wire's port; members are destroyed
    // in reverse order, so the port outlives the editor here too.
    std::unique_ptr<TestEditor> dlg;

    // Adds one action per duration, with servo 1 at 1000 + the row and the rest where they are.
    void addRows(const QList<int>& durations) {
        for (int d : durations) {
            // The list size before the add is the new row's index, so rows get 1000, 1001, 1002
            // and so on, and a row that ends up in the wrong place shows in its first servo as
            // well as in its duration.
            dlg->parts().cards->cards()[0]->setAngleValue(1000 + dlg->parts().document->actions().size());
            dlg->lineEdit_time->setText(QString::number(d));
            dlg->addAction();
        }
        // Moving the cards sends live messages. They are dropped here so that a test's later look
        // at the wire sees only what its own steps sent.
        wire->take();
    }
    QList<int> durations() const {
        QList<int> out;
        for (const ActionInfo& a : dlg->parts().document->actions()) out << a.duration;
        return out;
    }
    // The list and the table agree, and the rows are numbered 1 to n.
    void checkTableMirrorsList() {
        // Compared first because a failed QCOMPARE returns from this helper, which keeps the loop
        // from asking for rows the table lacks. It does not end the calling test, which runs on
        // but is already marked as failed.
        QCOMPARE(dlg->tableWidget->model()->rowCount(), dlg->parts().document->actions().size());
        for (int r = 0; r < dlg->parts().document->actions().size(); ++r) {
            QCOMPARE(cellText(*dlg, r, 1), QString::number(r + 1));
            QCOMPARE(cellText(*dlg, r, 2).toInt(), dlg->parts().document->actions()[r].duration);
            // Servo positions start at column 3, so the servo at index i is in column i + 3.
            QCOMPARE(cellText(*dlg, r, 3).toInt(), dlg->parts().document->actions()[r].servoPos[0]);
        }
        QCOMPARE(dlg->label_TotalTime->text(), totalDurationText(dlg->parts().document->actions()));
    }

private slots:
    void init() {
        // The wire must exist before the editor, which is given the address of its port.
        wire = std::make_unique<WireEnd>();
        QVERIFY(wire->ok());
        dlg = std::make_unique<TestEditor>(QStringLiteral("en"), &wire->port);
        // Drops whatever building the editor put on the wire.
        wire->take();
    }
    void cleanup() {
        // The reverse of init(): the editor goes while the port it points to is still alive.
        dlg.reset();
        wire.reset();
    }

    void addOnEmptyTable() {
        dlg->parts().cards->cards()[4]->setAngleValue(2100);
        wire->take();
        dlg->lineEdit_time->setText("800");
        dlg->addAction();
        QCOMPARE(dlg->parts().document->actions().size(), 1);
        QCOMPARE(dlg->parts().document->actions()[0].duration, 800);
        QCOMPARE(dlg->parts().document->actions()[0].servoPos[4], 2100);
        // Index 4 plus the three leading columns gives column 7.
        QCOMPARE(cellText(*dlg, 0, 7), QString("2100"));
        QCOMPARE(dlg->parts().document->markedRow(), 0);
        QCOMPARE(dlg->label_TotalTime->text(), QString("0.800s"));
        checkTableMirrorsList();
        // The message from moving the card was taken before the add, so an empty wire shows that
        // adding a row sends nothing by itself.
        QVERIFY(wire->take().isEmpty());
    }

    void refusedEntries_data() {
        QTest::addColumn<QString>("entry");
        QTest::newRow("empty") << "";
        // One more than 65535, the largest duration that a low and a high byte can carry.
        QTest::newRow("beyond two bytes") << "65536";
        QTest::newRow("not a number") << "12a";
    }
    void refusedEntries() {
        QFETCH(QString, entry);
        addRows({500, 600});
        // Update and insert get a valid current row, so that the entry is the only reason left for
        // them to refuse.
        setCurrentCell(*dlg, 1, 2);
        const QVector<ActionInfo> before = dlg->parts().document->actions();
        dlg->lineEdit_time->setText(entry);
        for (auto op :
             {&ActionEditDlg::addAction, &ActionEditDlg::updateAction, &ActionEditDlg::insertAction}) {
            // Overwrites the error of the previous round; otherwise an operation that refused
            // silently would pass on the toast left by the one before it.
            dlg->parts().toast->showText("info", "-");
            (dlg.get()->*op)();
            QCOMPARE(dlg->parts().document->actions(), before);
            QCOMPARE(dlg->parts().toast->kind(), QString("error"));
            QCOMPARE(dlg->parts().toast->text(), LanguageTool::getTranslateStr("en", "duration_invalid"));
        }
        checkTableMirrorsList();
    }

    void insert_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("current");  // -1: no current cell
        QTest::addColumn<int>("place");
        QTest::newRow("no current row: at the top") << 3 << -1 << 0;
        QTest::newRow("before row 3 of 5") << 5 << 2 << 2;
        QTest::newRow("empty table") << 0 << -1 << 0;
    }
    void insert() {
        QFETCH(int, rows);
        QFETCH(int, current);
        QFETCH(int, place);
        QList<int> ds;
        for (int r = 0; r < rows; ++r) ds << 100 * (r + 1);
        addRows(ds);
        // A current of -1 gives an invalid cell, which leaves the table without a current row.
        setCurrentCell(*dlg, current, current < 0 ? -1 : 4);
        const QVector<ActionInfo> before = dlg->parts().document->actions();
        // Outside the 1000 to 1004 that addRows() gives servo 1, so the new row cannot be mistaken
        // for an old one.
        dlg->parts().cards->cards()[0]->setAngleValue(2222);
        dlg->lineEdit_time->setText("777");
        dlg->insertAction();
        QCOMPARE(dlg->parts().document->actions().size(), rows + 1);
        QCOMPARE(dlg->parts().document->actions()[place].duration, 777);
        QCOMPARE(dlg->parts().document->actions()[place].servoPos[0], 2222);
        QVector<ActionInfo> others = dlg->parts().document->actions();
        // With the new row taken out again the list must equal the old one, which shows that no
        // other row was changed, lost or reordered.
        others.removeAt(place);
        QCOMPARE(others, before);
        QCOMPARE(dlg->parts().document->markedRow(), place);
        checkTableMirrorsList();
    }

    void update() {
        addRows({100, 200, 300});
        setCurrentCell(*dlg, 1, 5);
        dlg->parts().cards->cards()[0]->setAngleValue(2000);
        dlg->lineEdit_time->setText("250");
        dlg->updateAction();
        QCOMPARE(durations(), QList<int>({100, 250, 300}));
        QCOMPARE(dlg->parts().document->actions()[1].servoPos[0], 2000);
        checkTableMirrorsList();
    }

    // The marker stays at the deleted index, where the following row moves up: deleting index 1 of
    // 3 leaves 1. If the last row goes, it falls back to the new last row, from 2 to 1, and to -1
    // once the list is empty.
    void deleteRows_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("marked");
        QTest::addColumn<QList<int>>("left");
        QTest::newRow("middle row") << 3 << 1 << 1 << QList<int>({100, 300});
        QTest::newRow("last of several") << 3 << 2 << 1 << QList<int>({100, 200});
        QTest::newRow("only row") << 1 << 0 << -1 << QList<int>();
        QTest::newRow("no current row") << 2 << -1 << -1 << QList<int>({100, 200});
    }
    void deleteRows() {
        QFETCH(int, rows);
        QFETCH(int, current);
        QFETCH(int, marked);
        QFETCH(QList<int>, left);
        addRows(QList<int>({100, 200, 300}).mid(0, rows));
        setCurrentCell(*dlg, current, current < 0 ? -1 : 2);
        // Adding a row leaves the marker on it, so clearing the table's current cell is not enough
        // for this case; the marker has to be taken away too.
        if (current < 0) dlg->parts().list->setSelectCurrentRow(-1);
        dlg->deleteAction();
        QCOMPARE(durations(), left);
        QCOMPARE(dlg->parts().document->markedRow(), marked);
        checkTableMirrorsList();
        if (left.isEmpty()) QCOMPARE(dlg->label_TotalTime->text(), QString("0.000s"));
    }

    // The marker travels with the moved row, so a repeated move carries the same action further.
    // At either end the list and the marker stay as they are.
    void moves_data() {
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<int>("marked");
        QTest::newRow("up from the middle") << true << 1 << QList<int>({200, 100, 300}) << 0;
        QTest::newRow("down from the middle") << false << 1 << QList<int>({100, 300, 200}) << 2;
        QTest::newRow("up on the first") << true << 0 << QList<int>({100, 200, 300}) << 0;
        QTest::newRow("down on the last") << false << 2 << QList<int>({100, 200, 300}) << 2;
    }
    void moves() {
        QFETCH(bool, up);
        QFETCH(int, current);
        QFETCH(QList<int>, after);
        QFETCH(int, marked);
        addRows({100, 200, 300});
        dlg->parts().list->setSelectCurrentRow(current);
        up ? dlg->moveUpAction() : dlg->moveDownAction();
        QCOMPARE(durations(), after);
        QCOMPARE(dlg->parts().document->markedRow(), marked);
        checkTableMirrorsList();
    }

    void onlineRunRefusesEditsButAdd() {
        addRows({100, 200, 300});
        dlg->parts().list->setSelectCurrentRow(1);
        dlg->parts().online->begin();
        const QVector<ActionInfo> before = dlg->parts().document->actions();
        // A valid duration, so that a refusal can only come from the online run.
        dlg->lineEdit_time->setText("999");
        dlg->updateAction();
        dlg->insertAction();
        dlg->deleteAction();
        dlg->moveUpAction();
        dlg->moveDownAction();
        QCOMPARE(dlg->parts().document->actions(), before);
        // Adding is still allowed during the run and takes the list from three rows to four.
        dlg->addAction();
        QCOMPARE(dlg->parts().document->actions().size(), 4);
        dlg->parts().online->end();
    }

    void resetSendsOneAllServoMove() {
        addRows({100});
        // Puts one card away from the centre, so that the reset has a real change to make on the
        // cards.
        dlg->parts().cards->cards()[2]->setAngleValue(900);
        wire->take();
        const QVector<ActionInfo> before = dlg->parts().document->actions();
        dlg->resetServos();
        // Exactly one message for all 18 servos: the card that jumps from 900 to 1500 must not add
        // a live message of its own.
        QCOMPARE(wire->take(), resetMessage());
        for (ServoWidget* servo : dlg->parts().cards->cards()) QCOMPARE(servo->getAngleValue(), 1500);
        QCOMPARE(dlg->parts().document->actions(), before);
    }

    void clickingColumnZeroLoadsThePose() {
        addRows({100, 800});
        QVector<ActionInfo> edited = dlg->parts().document->actions();
        edited[1].servoPos[5] = 2400;
        dlg->parts().list->setActions(edited);
        // Brings every card to 1500, so that a loaded pose shows as 2400 on the sixth card and an
        // unloaded one as 1500.
        dlg->resetServos();
        wire->take();
        // Column 5 only marks.
        setCurrentCell(*dlg, 1, 5);
        // The test calls both handlers itself, one for the click and one for the changed current
        // cell, and their combined effect is what counts.
        dlg->actionSelect(dlg->tableWidget->model()->index(1, 5));
        dlg->tableCellChanged(1, 5);
        QCOMPARE(dlg->parts().document->markedRow(), 1);
        QVERIFY(wire->take().isEmpty());
        QCOMPARE(dlg->parts().cards->cards()[5]->getAngleValue(), 1500);
        // Column 0 loads the pose and sends it with the row's duration.
        dlg->parts().list->setSelectCurrentRow(0);
        setCurrentCell(*dlg, 1, 0);
        dlg->actionSelect(dlg->tableWidget->model()->index(1, 0));
        dlg->tableCellChanged(1, 0);
        QCOMPARE(dlg->parts().document->markedRow(), 1);
        QCOMPARE(dlg->parts().cards->cards()[5]->getAngleValue(), 2400);
        const QList<QByteArray> sent = wire->take();
        // Two handlers ran and a card changed, yet the pose goes out once.
        QCOMPARE(sent.size(), 1);
        // All 18 servos with the duration 32 + 3 * 256 = 800, starting at servo 1.
        QVERIFY(sent[0].startsWith("L|18|32|3|1|"));
        // Servo 6 at 96 + 9 * 256 = 2400.
        QVERIFY(sent[0].contains("|6|96|9|"));
    }

    void rowWithALongDurationMovesOnlyTheCards() {
        addRows({100});
        QVector<ActionInfo> edited = dlg->parts().document->actions();
        edited[0].duration = 70000;  // as an edit in the table may leave it
        edited[0].servoPos[0] = 600;
        dlg->parts().list->setActions(edited);
        dlg->parts().list->updateSlidersByValue(0);
        QCOMPARE(dlg->parts().cards->cards()[0]->getAngleValue(), 600);
        // 70000 does not fit the two duration bytes, so the move is left unsent and an error shown
        // instead of a shortened number going out.
        QVERIFY(wire->take().isEmpty());
        QCOMPARE(dlg->parts().toast->kind(), QString("error"));
    }

    void liveMessages() {
        dlg->parts().cards->cards()[2]->setAngleValue(1501);
        wire->take();
        dlg->parts().cards->cards()[2]->setAngleValue(1502);
        // The card reports the change twice; the second copy may replace the first unsent.
        const QList<QByteArray> moves = wire->take();
        // One servo, duration 0, servo 3 at 222 + 5 * 256 = 1502.
        QVERIFY(moves == QList<QByteArray>({"L|1|0|0|3|222|5"}) ||
                moves == QList<QByteArray>({"L|1|0|0|3|222|5", "L|1|0|0|3|222|5"}));
        dlg->parts().cards->cards()[6]->setOffsetValue(-12);
        // Offsets go out at once as signed decimal text, not split into two bytes like positions.
        QCOMPARE(wire->take(), QList<QByteArray>({"G|1|7|-12"}));
    }

    void closedPortSendsNothing() {
        addRows({100});
        // Closed only after the row exists, then each way of sending is tried: a live move, an
        // offset, a reset and the loading of a row.
        wire->port.close();
        dlg->parts().cards->cards()[2]->setAngleValue(1900);
        dlg->parts().cards->cards()[6]->setOffsetValue(5);
        dlg->resetServos();
        dlg->parts().list->setSelectCurrentRow(0);
        dlg->parts().list->updateSlidersByValue(0);
        QVERIFY(wire->take().isEmpty());
    }
};

QTEST_MAIN(TestActionEditTable)
#include "test_actioneditdlg_table.moc"
