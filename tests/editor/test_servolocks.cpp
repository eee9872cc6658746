// Locked servos in the editor: each operation that makes a pose (Reset, a mirror, a paste, a card
// moved) keeps a locked servo where its card holds it, on the cards, in the list and on the wire;
// loading a row still shows the row as it is. The padlocks and the session's locks agree.
#include <QAbstractButton>
#include <QAction>
#include <QSlider>
#include <QtTest>
#include <functional>

#include "editor/editoractions.h"
#include "editor/rowtools.h"
#include "editor/servolocks.h"
#include "editor/servopanel.h"
#include "editorfixture.h"
#include "link/protocol.h"
#include "model/posemirror.h"
#include "widgets/numberedit.h"
#include "widgets/padlockbutton.h"
#include "widgets/servowidget.h"

namespace {

using List = QVector<ActionInfo>;
using Pose = QVector<int>;
using Op = std::function<void(TestEditor&)>;

constexpr int kLocked = 4;  // servo 5

Pose ramp(int first, int step) {
    Pose pose;
    for (int i = 0; i < ActionInfo::kServoCount; ++i) pose << first + step * i;
    return pose;
}

ActionInfo row(int duration, const Pose& pose) {
    ActionInfo action;
    action.duration = duration;
    action.servoPos = pose;
    return action;
}

Pose mirrored(const Pose& pose) {
    Pose out;
    posemirror::mirrorPositions(pose, &out);
    return out;
}

Pose with(Pose pose, int servo, int position) {
    pose[servo] = position;
    return pose;
}

QByteArray message(const QString& cmd) { return cmd.toLatin1(); }

void chooseRows(ActionEditDlg& dlg, const QList<int>& rows) {
    dlg.tableWidget->clearSelection();
    setCurrentCell(dlg, rows.first(), 1, QItemSelectionModel::NoUpdate);
    for (int r : rows)
        dlg.tableWidget->selectionModel()->select(dlg.tableWidget->model()->index(r, 1),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

const Pose kCards = ramp(1100, 20);  // servo 5 at 1180
const List kList{row(700, ramp(600, 50)), row(900, ramp(2400, -50))};

}  // namespace

Q_DECLARE_METATYPE(Op)

class TestServoLocks : public QObject {
    Q_OBJECT

    std::unique_ptr<WireEnd> wire;
    std::unique_ptr<TestEditor> dlg;

    ServoWidget* card(int servo) const { return dlg->parts().cards->cards()[servo]; }

private slots:
    void init() {
        wire = std::make_unique<WireEnd>();
        QVERIFY(wire->ok());
        dlg = std::make_unique<TestEditor>(QStringLiteral("en"), &wire->port);
        for (const ActionInfo& action : kList) QVERIFY(dlg->parts().document->add(action).changed());
        dlg->parts().cards->setPose(kCards);
        dlg->lineEdit_time->setText(QStringLiteral("1000"));
        // The user shuts servo 5's padlock.
        card(kLocked)->lockButton()->click();
        wire->take();
    }
    void cleanup() {
        dlg.reset();
        wire.reset();
    }

    void operations_data();
    void operations();
    void padlocksAndLocksAgree();
};

// Each operation: the cards, the list and the messages sent after it.
void TestServoLocks::operations_data() {
    QTest::addColumn<Op>("op");
    QTest::addColumn<Pose>("cards");
    QTest::addColumn<List>("list");
    QTest::addColumn<QList<QByteArray>>("sent");

    const Pose reset = with(Pose(18, 1500), kLocked, kCards[kLocked]);
    QTest::newRow("Reset sends the locked servo where it is")
        << Op([](TestEditor& d) { d.Button_ReSetServos->click(); }) << reset << kList
        << QList<QByteArray>{message(protocol::moveServosCmd(1500, reset))};

    const Pose mirror = with(mirrored(kCards), kLocked, kCards[kLocked]);
    QTest::newRow("mirroring the cards leaves it")
        << Op([](TestEditor& d) { d.parts().actions->mirrorPose->trigger(); }) << mirror << kList
        << QList<QByteArray>{message(protocol::moveServosCmd(1000, mirror))};

    QTest::newRow("a move of another card does not touch it")
        << Op([](TestEditor& d) { d.parts().cards->cards()[0]->setAngleValue(1300); })
        << with(kCards, 0, 1300) << kList << QList<QByteArray>{message(protocol::moveServoCmd(1, 1300))};

    List pasted = kList;
    pasted.insert(1, row(700, with(kList[0].servoPos, kLocked, kCards[kLocked])));
    QTest::newRow("pasted rows take its card's position") << Op([](TestEditor& d) {
        chooseRows(d, {0});
        d.parts().tools->copy();
        chooseRows(d, {1});
        d.parts().tools->paste();
    }) << kCards << pasted << QList<QByteArray>{};

    List rowsMirrored = kList;
    for (ActionInfo& action : rowsMirrored)
        action.servoPos = with(mirrored(action.servoPos), kLocked, action.servoPos[kLocked]);
    QTest::newRow("mirrored rows keep each row's own position") << Op([](TestEditor& d) {
        chooseRows(d, {0, 1});
        d.parts().tools->mirror();
    }) << kCards << rowsMirrored << QList<QByteArray>{};

    QTest::newRow("loading a row shows the row as it is")
        << Op([](TestEditor& d) { d.parts().list->updateSlidersByValue(1); }) << kList[1].servoPos << kList
        << QList<QByteArray>{message(protocol::moveServosCmd(900, kList[1].servoPos))};
}

void TestServoLocks::operations() {
    QFETCH(Op, op);
    QFETCH(Pose, cards);
    QFETCH(List, list);
    QFETCH(QList<QByteArray>, sent);

    op(*dlg);
    QCOMPARE(dlg->parts().cards->pose(), cards);
    QCOMPARE(dlg->parts().document->actions(), list);
    QList<QByteArray> got = wire->take();
    // A card reports each change twice; the port's queue keeps the latest of a live move.
    got.erase(std::unique(got.begin(), got.end()), got.end());
    QCOMPARE(got, sent);
    // The lock outlives every operation, and its card still shows it.
    QVERIFY(dlg->parts().locks->isLocked(kLocked));
    QVERIFY(card(kLocked)->isLocked());
    QVERIFY(!card(kLocked)->findChild<QSlider*>(QStringLiteral("angleSlider"))->isEnabled());
}

void TestServoLocks::padlocksAndLocksAgree() {
    ServoLocks* locks = dlg->parts().locks;
    QCOMPARE(locks->mask(), ServoLocks::Mask().set(kLocked));
    // Set from elsewhere (a pose tool), the cards show it.
    locks->setMask(ServoLocks::Mask().set(0).set(17));
    QVERIFY(card(0)->isLocked() && card(17)->isLocked());
    QVERIFY(!card(kLocked)->isLocked());
    QVERIFY(card(kLocked)->findChild<QSlider*>(QStringLiteral("angleSlider"))->isEnabled());
    // A second click opens the padlock again.
    card(17)->lockButton()->click();
    QCOMPARE(locks->mask(), ServoLocks::Mask().set(0));
    // The lock is the session's: a list opened in its place keeps it.
    dlg->parts().document->reset({});
    QCOMPARE(locks->mask(), ServoLocks::Mask().set(0));
    QVERIFY(!card(0)->lockButton()->toolTip().isEmpty());
    QVERIFY(wire->take().isEmpty());
}

QTEST_MAIN(TestServoLocks)
#include "test_servolocks.moc"
