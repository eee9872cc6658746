// The table's edits over time: the chosen rows' durations scaled by the factor the box gives, their
// order reversed, and their curve set, each one undo step that keeps the rows chosen; the box that
// shows the new total; and the menu entries that offer them.
#include <QAction>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QtTest>
#include <functional>
#include <memory>

#include "editor/editoractions.h"
#include "editor/rowtools.h"
#include "editor/scaledurationsdialog.h"
#include "editorfixture.h"
#include "ui/languagetool.h"

namespace {

using List = QVector<ActionInfo>;
using Op = std::function<void(TestEditor&)>;

// Servo i stands at first + 11 * i, so no two servos of a pose are equal and a mixed-up position
// shows in a comparison.
ActionInfo pose(int duration, int first) {
    ActionInfo action;
    action.duration = duration;
    for (int i = 0; i < ActionInfo::kServoCount; ++i) action.servoPos[i] = first + 11 * i;
    return action;
}

// Takes its action by value, so kA to kD stay as they are and serve as the base of several
// expected lists.
ActionInfo lasting(ActionInfo action, int duration) {
    action.duration = duration;
    return action;
}

ActionInfo eased(ActionInfo action) {
    action.curve = Curve::named(Curve::Kind::EaseInOut);
    return action;
}

// Chooses through the selection model, without mouse clicks. The list must not be empty, as its
// first row becomes the current one. NoUpdate moves the current cell without choosing anything.
void chooseRows(ActionEditDlg& dlg, const QList<int>& rows) {
    dlg.tableWidget->clearSelection();
    setCurrentCell(dlg, rows.first(), 1, QItemSelectionModel::NoUpdate);
    // Select without Clear adds each row to those before it, and Rows widens the one index to the
    // whole row.
    for (int r : rows)
        dlg.tableWidget->selectionModel()->select(dlg.tableWidget->model()->index(r, 1),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QList<int> chosen(const TestEditor& dlg) {
    return dlg.parts().table->chosenRows(dlg.tableWidget->selectionModel());
}

// The table menu's entry with this text, searched in its submenus as well.
QAction* menuEntry(QMenu* menu, const QString& text) {
    // Goes depth first, and an entry's own text is tried before its submenu. The text must match
    // exactly; null means that no entry has it.
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
        if (action->menu())
            if (QAction* inner = menuEntry(action->menu(), text)) return inner;
    }
    return nullptr;
}

const ActionInfo kA = pose(1000, 600);
// 501 is not a multiple of four, so scaling by 0.25 has to round.
const ActionInfo kB = pose(501, 700);
const ActionInfo kC = pose(800, 800);
const ActionInfo kD = pose(300, 900);
// Must stay below kA to kD: constants in one source are built from top to bottom, and this list
// copies them.
const List kStart{kA, kB, kC, kD};

}  // namespace

Q_DECLARE_METATYPE(Op)

class TestTimeEdits : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEditor> dlg;

private slots:
    // QtTest runs this before each test and each data row, so every case starts from a new editor
    // with the same four rows.
    void init() {
        dlg = std::make_unique<TestEditor>(QStringLiteral("en"));
        // Each row is added as an edit of its own, which leaves four undo steps behind. Tests
        // count from there.
        for (const ActionInfo& action : kStart) QVERIFY(dlg->parts().document->add(action).changed());
        dlg->parts().list->updateTotalDuration();
    }
    void cleanup() { dlg.reset(); }

    void edits_data();
    void edits();
    void cancelledOrDuringARunChangesNothing();
    void theBoxShowsTheNewTotal();
    void theTableMenuOffersThem();
};

// Each edit from the table's menu over the chosen rows: the list after it, then undo once.
void TestTimeEdits::edits_data() {
    QTest::addColumn<QList<int>>("rows");
    // In thousandths: 1500 means 1.5 times. 0 marks the cases in which no box is asked.
    QTest::addColumn<int>("factor");  // the box's answer
    QTest::addColumn<Op>("op");
    QTest::addColumn<List>("after");

    const Op scale = [](TestEditor& d) { d.parts().actions->scaleDurations->trigger(); };
    const Op reverse = [](TestEditor& d) { d.parts().actions->reverseRows->trigger(); };
    // 1000 * 1.5 = 1500 and 800 * 1.5 = 1200; the rows between and after them keep their
    // durations.
    QTest::newRow("scale scattered rows")
        << QList<int>{0, 2} << 1500 << scale << List{lasting(kA, 1500), kB, lasting(kC, 1200), kD};
    // 501 * 0.25 = 125.25, kept as 125 whole milliseconds.
    QTest::newRow("scale by 0.25, rounded")
        << QList<int>{1} << 250 << scale << List{kA, lasting(kB, 125), kC, kD};
    QTest::newRow("reverse a block") << QList<int>{1, 2, 3} << 0 << reverse << List{kA, kD, kC, kB};
    // Places 0, 1 and 3 hold A, B and D and take D, B and A. C at place 2 is not chosen and stays.
    QTest::newRow("reverse scattered rows among their places")
        << QList<int>{0, 1, 3} << 0 << reverse << List{kD, kB, kC, kA};
    QTest::newRow("curve of several rows") << QList<int>{0, 3} << 0 << Op([](TestEditor& d) {
        std::unique_ptr<QMenu> menu(d.parts().actions->createTableMenu(&d));
        QAction* entry = menuEntry(menu.get(), LanguageTool::getTranslateStr("en", "curve_ease_in_out"));
        // A failed check here leaves just the lambda. The test itself goes on and then fails on
        // the unchanged list.
        QVERIFY(entry);
        entry->trigger();
    }) << List{eased(kA), kB, kC, eased(kD)};
}

void TestTimeEdits::edits() {
    QFETCH(QList<int>, rows);
    QFETCH(int, factor);
    QFETCH(Op, op);
    QFETCH(List, after);

    chooseRows(*dlg, rows);
    // Set before the edit runs, because the box is answered while the action is being triggered.
    dlg->scaleAnswer = factor;
    const int steps = dlg->parts().document->list().undoCount();
    op(*dlg);
    QCOMPARE(dlg->parts().document->actions(), after);
    QCOMPARE(dlg->label_TotalTime->text(), totalDurationText(after));
    // One step however many rows were changed, so that a single undo takes the whole edit back.
    QCOMPARE(dlg->parts().document->list().undoCount(), steps + 1);
    // The rows stay chosen for the next tool.
    QCOMPARE(chosen(*dlg), rows);
    // The box was asked once, and about exactly the chosen rows.
    if (factor) QCOMPARE(dlg->scaleQuestions, QList<QList<int>>{rows});

    dlg->parts().tools->undo();
    QCOMPARE(dlg->parts().document->actions(), kStart);
    QCOMPARE(dlg->label_TotalTime->text(), totalDurationText(kStart));
}

void TestTimeEdits::cancelledOrDuringARunChangesNothing() {
    chooseRows(*dlg, {0, 1});
    // An answer of 0 stands for a cancelled box: the question is counted, but the list stays.
    dlg->scaleAnswer = 0;
    dlg->parts().actions->scaleDurations->trigger();
    QCOMPARE(dlg->scaleQuestions.size(), 1);
    QCOMPARE(dlg->parts().document->actions(), kStart);

    // An online run plays the list as it stood: nothing is asked, nothing changes.
    dlg->scaleAnswer = 2000;
    // The answer is now 2000, so a scale that got through would double the two durations and show
    // up below.
    dlg->parts().online->begin();
    dlg->parts().actions->scaleDurations->trigger();
    dlg->parts().actions->reverseRows->trigger();
    dlg->parts().online->end();
    QCOMPARE(dlg->scaleQuestions.size(), 1);
    QCOMPARE(dlg->parts().document->actions(), kStart);
    // The four rows added are the only undo steps.
    QCOMPARE(dlg->parts().document->list().undoCount(), kStart.size());
}

void TestTimeEdits::theBoxShowsTheNewTotal() {
    // Rows 2 and 4 of 1.000 + 0.501 + 0.800 + 0.300 s.
    ScaleDurationsDialog box(QStringLiteral("en"), kStart, {1, 3});
    // The box opens at 1000 thousandths, a factor of 1, so both totals start out equal.
    QCOMPARE(box.factor(), 1000);
    QCOMPARE(box.totalText(), QStringLiteral("Total 2.601s now, 2.601s after"));
    auto* factor = box.findChild<QDoubleSpinBox*>(QStringLiteral("scaleFactorBox"));
    QVERIFY(factor);
    // Doubling adds the two chosen rows once more: 2.601 + 0.501 + 0.300 = 3.402 s.
    factor->setValue(2.0);
    QCOMPARE(box.factor(), 2000);
    QCOMPARE(box.totalText(), QStringLiteral("Total 2.601s now, 3.402s after"));
    // The box takes no factor outside 0.25x to 4x.
    factor->setValue(9.0);
    QCOMPARE(box.factor(), 4000);
    factor->setValue(0.1);
    QCOMPARE(box.factor(), 250);
    // Each row is rounded by itself: 501 becomes 125 and 300 becomes 75, so 1000 + 125 + 800 + 75
    // = 2000 ms.
    QCOMPARE(box.totalText(), QStringLiteral("Total 2.601s now, 2.000s after"));
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("scaleTotalLabel"))->text(), box.totalText());
}

void TestTimeEdits::theTableMenuOffersThem() {
    const QString scale = LanguageTool::getTranslateStr("en", "scale_durations");
    const QString reverse = LanguageTool::getTranslateStr("en", "reverse_rows");
    chooseRows(*dlg, {1, 2});
    {
        // A new menu is built for each state, after the state is set, and is deleted at the end of
        // its block.
        std::unique_ptr<QMenu> menu(dlg->parts().actions->createTableMenu(dlg.get()));
        QVERIFY(menuEntry(menu.get(), scale) && menuEntry(menu.get(), scale)->isEnabled());
        QVERIFY(menuEntry(menu.get(), reverse) && menuEntry(menu.get(), reverse)->isEnabled());
    }
    // Nothing chosen, or a run on: shown, not offered.
    dlg->tableWidget->clearSelection();
    // Clearing the selection leaves the current cell where it was, so that is taken away
    // separately.
    dlg->tableWidget->setCurrentIndex(QModelIndex());
    {
        std::unique_ptr<QMenu> menu(dlg->parts().actions->createTableMenu(dlg.get()));
        QVERIFY(!menuEntry(menu.get(), scale)->isEnabled());
        QVERIFY(!menuEntry(menu.get(), reverse)->isEnabled());
    }
    // The rows are chosen again, so that the run alone can be what disables the entries.
    chooseRows(*dlg, {1, 2});
    dlg->parts().online->begin();
    {
        std::unique_ptr<QMenu> menu(dlg->parts().actions->createTableMenu(dlg.get()));
        QVERIFY(!menuEntry(menu.get(), scale)->isEnabled());
        QVERIFY(!menuEntry(menu.get(), reverse)->isEnabled());
    }
    // Ends the run before cleanup destroys the editor.
    dlg->parts().online->end();
}

QTEST_MAIN(TestTimeEdits)
#include "test_timeedits.moc"
