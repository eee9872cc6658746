// "Generate gait…": the dialog's values as the generator's parameters, its refusals beside the
// value to change (Insert disabled then), the gait played in a loop, and the rows inserted at the
// marked row as one undo step, with the last parameters remembered.
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "editor/editoractions.h"
#include "editor/gaitcommand.h"
#include "editor/gaitdialog.h"
#include "editorfixture.h"
#include "preview/robotpreviewview.h"
#include "ui/languagetool.h"

using namespace kinematics;

// Lets a test table carry the struct as a column: addColumn and QFETCH go through Qt's meta types.
// The macro has to stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(kinematics::GaitParameters)

using FieldValues = QList<QPair<QString, double>>;

namespace {

// Types a value as the user would, through the spin box found under the parameter's name. An
// unknown name fails the test and leaves the helper before the casts. A field that is no
// QDoubleSpinBox has to be a QSpinBox, and its value loses any fraction: 2.9 would be set as 2.
void setField(GaitDialog& dialog, const QString& name, double value) {
    QWidget* field = dialog.field(name);
    QVERIFY2(field, qPrintable(name));
    if (auto* d = qobject_cast<QDoubleSpinBox*>(field))
        d->setValue(value);
    else
        qobject_cast<QSpinBox*>(field)->setValue(int(value));
}

// Compares the doubles exactly, which works because fractions such as 22.5 and -30.5 have an exact
// binary form. A member added to GaitParameters has to be added here and in parametersText, or a
// difference in it goes unnoticed.
bool sameParameters(const GaitParameters& a, const GaitParameters& b) {
    return a.kind == b.kind && a.stride == b.stride && a.lift == b.lift && a.direction == b.direction &&
           a.turn == b.turn && a.cycles == b.cycles && a.period == b.period && a.height == b.height &&
           a.phasePoses == b.phasePoses;
}

// Spells out a parameter set for the message of a failed comparison. Each arg() fills the lowest
// numbered marker left, so the calls must keep the order of the text.
QString parametersText(const GaitParameters& p) {
    return QStringLiteral(
               "kind %1 stride %2 lift %3 direction %4 turn %5 cycles %6 period %7 height %8 poses %9")
        .arg(int(p.kind))
        .arg(p.stride)
        .arg(p.lift)
        .arg(p.direction)
        .arg(p.turn)
        .arg(p.cycles)
        .arg(p.period)
        .arg(p.height)
        .arg(p.phasePoses);
}

// A short gait that every robot model here takes.
GaitParameters shortGait() {
    // Lift, direction, turn and height are left at the struct's own defaults. The tables build on
    // this, naming just the values in which a case differs.
    GaitParameters p;
    p.kind = GaitKind::Ripple;
    p.stride = 30;
    p.cycles = 1;
    p.period = 900;
    p.phasePoses = 2;
    return p;
}

// Gives every servo its own position, counted up from first: row(100, 600) holds 600, 601, 602 and
// so on. Rows or servos that change places therefore show up in a comparison.
ActionInfo row(int duration, int first) {
    ActionInfo a;
    a.duration = duration;
    for (int s = 0; s < ActionInfo::kServoCount; ++s) a.servoPos[s] = first + s;
    return a;
}

}  // namespace

class TestGaitDialog : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // Sends the settings to a temporary folder, so the remembered parameters of the user running
    // the tests are neither read nor overwritten. setPath has no effect on QSettings objects that
    // already exist, so it has to come before the first of them.
    void initTestCase() {
        QVERIFY(dir.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           dir.filePath(QStringLiteral("settings")));
    }
    // Qt Test calls this before each test function and each table row. Without it the parameters
    // taken in the insert test would still be remembered when parametersAreRememberedBetweenRuns
    // expects the defaults. A file that isn't there yet is no error, as the result is ignored.
    void init() { QFile::remove(dir.filePath(QStringLiteral("settings/vantorik/vantorik.ini"))); }

    void valuesBecomeTheGeneratorsParameters_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<FieldValues>("values");
        QTest::addColumn<GaitParameters>("expected");
        // Sets each of the nine members that sameParameters compares, so a field wired to the
        // wrong parameter can't hide behind a default.
        GaitParameters all;
        all.kind = GaitKind::Wave;
        all.stride = 22.5;
        all.lift = 18;
        all.direction = -45;
        all.turn = 12.5;
        all.cycles = 3;
        all.period = 2400;
        all.height = 70;
        all.phasePoses = 3;
        QTest::newRow("every value typed")
            << "wave"
            << FieldValues{{"stride", 22.5}, {"lift", 18},     {"direction", -45}, {"turn", 12.5},
                           {"cycles", 3},    {"period", 2400}, {"height", 70},     {"phase-poses", 3}}
            << all;
        // Opened with a whole set (the remembered one): it comes back as it went in.
        QTest::newRow("every value given") << "wave" << FieldValues{} << all;
        // The height's lowest value reads "as it stands": the generator keeps the standing height.
        GaitParameters standing = shortGait();
        QTest::newRow("standing height") << "ripple" << FieldValues{{"height", 0}} << standing;
        GaitParameters tripod = shortGait();
        tripod.kind = GaitKind::Tripod;
        tripod.direction = 90;
        QTest::newRow("tripod to the left") << "tripod" << FieldValues{{"direction", 90}} << tripod;
    }
    // Runs each row through one of two ways in: values typed into the fields, or a whole set
    // handed to the constructor. Both must end in the same parameters and in the rows the
    // generator makes from them.
    void valuesBecomeTheGeneratorsParameters() {
        QFETCH(QString, kind);
        QFETCH(FieldValues, values);
        QFETCH(GaitParameters, expected);
        const RobotModel model = RobotModel::defaults();
        // An empty list of values means the set itself is given. Otherwise the dialog starts from
        // the short gait, and what isn't typed must stay as that gait has it.
        GaitDialog dialog(QStringLiteral("en"), model, values.isEmpty() ? expected : shortGait());
        GaitKind k;
        QVERIFY(gaitKindByName(kind, &k));
        // Picks the kind by the data stored with the entry, so neither the order nor the language
        // of the box matters.
        dialog.kindBox()->setCurrentIndex(dialog.kindBox()->findData(int(k)));
        for (const auto& v : values) setField(dialog, v.first, v.second);
        QVERIFY2(sameParameters(dialog.parameters(), expected),
                 qPrintable(parametersText(dialog.parameters())));
        // What the dialog shows and would insert is the generator's answer to those parameters.
        const GaitResult generated = generateGait(model, expected);
        // Without this, two refused gaits with equally empty row lists would pass the comparison
        // below.
        QVERIFY(generated.ok());
        QVERIFY(dialog.verdict().ok());
        QCOMPARE(dialog.verdict().result.actions, generated.actions);
        QVERIFY(dialog.insertButton()->isEnabled());
        QCOMPARE(dialog.timeline().rowCount(), generated.actions.size());
    }

    // Each row spoils the short gait, which is valid by itself. Its ripple has 3 phases of 2
    // poses, 6 rows a cycle, so a period of 5 ms leaves less than 1 ms for each. The last row sets
    // a long period on purpose: 60,000 ms over 300 rows is 200 ms a row, so the count is refused
    // and not the time.
    void refusalNamesTheValueAndDisablesInsert_data() {
        QTest::addColumn<FieldValues>("values");
        QTest::addColumn<QString>("named");  // the refusal shows beside it
        QTest::addColumn<QString>("key");
        QTest::newRow("cycle time under a millisecond a row") << FieldValues{{"period", 5}} << "period"
                                                              << "gait_period_too_short";
        QTest::newRow("stride out of reach") << FieldValues{{"stride", 200}} << "stride"
                                             << "gait_leg_out_of_reach";
        QTest::newRow("lift beyond a servo's travel") << FieldValues{{"lift", 150}} << "lift"
                                                      << "gait_leg_at_limit";
        QTest::newRow("body too high to stand") << FieldValues{{"height", 200}} << "height"
                                                << "gait_leg_out_of_reach";
        QTest::newRow("turn knocks legs together") << FieldValues{{"turn", 80}} << "turn"
                                                   << "gait_collides";
        // 3 phases of 100 rows for 1,000 cycles: 300,001 rows, more than a list holds.
        QTest::newRow("more rows than a list holds")
            << FieldValues{{"phase-poses", 100}, {"cycles", 1000}, {"period", 60000}} << "cycles"
            << "gait_too_many_rows";
    }
    void refusalNamesTheValueAndDisablesInsert() {
        QFETCH(FieldValues, values);
        QFETCH(QString, named);
        QFETCH(QString, key);
        GaitDialog dialog(QStringLiteral("en"), RobotModel::defaults(), shortGait());
        // Shows that the dialog starts out valid, so the refusal below comes from the typed
        // values.
        QVERIFY(dialog.insertButton()->isEnabled());
        for (const auto& v : values) setField(dialog, v.first, v.second);
        QVERIFY(!dialog.verdict().ok());
        QVERIFY(!dialog.insertButton()->isEnabled());
        QCOMPARE(dialog.verdict().parameter, named);
        QCOMPARE(dialog.verdict().key, key);
        // The text beside the value is the key's, with its row, leg or count filled in.
        const QString shown = dialog.refusalLabel(named)->text();
        // Builds the text independently of the dialog: the translation has markers {0}, {1} and so
        // on, and each is replaced by the verdict's argument of that index.
        QString expected = LanguageTool::getTranslateStr(QStringLiteral("en"), key);
        for (int i = 0; i < dialog.verdict().args.size(); ++i)
            expected.replace(QStringLiteral("{%1}").arg(i), dialog.verdict().args.at(i));
        QCOMPARE(shown, expected);
        // A marker without an argument would stay in both texts, and the comparison above would
        // not notice it.
        QVERIFY(!shown.contains(QLatin1Char('{')));
        // The refusal must stand in one place only. The empty name added to the list has the label
        // that goes with no named parameter checked as well.
        for (const QString& other : gaitParameterNames() + QStringList{QString()})
            if (other != named) QVERIFY2(dialog.refusalLabel(other)->text().isEmpty(), qPrintable(other));
        // The value put back, the refusal goes and Insert works again.
        dialog.setParameters(shortGait());
        QVERIFY(dialog.insertButton()->isEnabled());
        QVERIFY(dialog.refusalLabel(named)->text().isEmpty());
    }

    void previewPlaysTheGaitInALoop() {
        // Starts at 1000 instead of 0, so the pose has to follow from the time gone by and not
        // from the bare clock value.
        qint64 now = 1000;
        GaitDialog dialog(QStringLiteral("en"), RobotModel::defaults(), shortGait());
        // The clock reads the variable by reference, so changing now is enough to move time. It is
        // declared before the dialog and so outlives it.
        dialog.setClock([&now] { return now; });
        const Timeline& line = dialog.timeline();
        QVERIFY(line.total() > 0);
        // Compares the view with the timeline's own pose for that moment, servo by servo, with a
        // tiny margin because the positions are floating point.
        const auto shows = [&](qint64 at) {
            const Positions p = line.poseAt(at);
            for (size_t i = 0; i < p.size(); ++i)
                if (qAbs(dialog.view()->positions()[i] - p[i]) > 1e-9) return false;
            return true;
        };
        // Tries the start, a point on the way and the last millisecond before the loop wraps. The
        // clock also jumps back between rounds, from 1000 + total to 1000 + total / 3, so the pose
        // may not depend on earlier ticks.
        for (const qint64 step : {qint64(0), line.total() / 3, line.total() - 1}) {
            now = 1000 + step;
            dialog.tick();
            QVERIFY2(shows(step), qPrintable(QString::number(step)));
            // A whole loop later the same pose.
            now += line.total();
            dialog.tick();
            QVERIFY2(shows(step), qPrintable(QString::number(step)));
        }
        // The real clock moves the robot by itself while the dialog is shown.
        GaitDialog live(QStringLiteral("en"), RobotModel::defaults(), shortGait());
        live.show();
        const Positions first = live.view()->positions();
        // Polls until the pose differs from the first one and fails only after 5 seconds, so a
        // slow machine does no harm.
        QTRY_VERIFY_WITH_TIMEOUT(live.view()->positions() != first, 5000);
    }

    // The fixture stands in for the dialog: gaitOffers collects the parameters it was opened with,
    // and gaitAnswer is what it returns. Until an answer is set, the command counts as cancelled.
    void insertIsOneUndoStepAtTheMarkedRow() {
        TestEditor dlg(QStringLiteral("en"));
        ActionDocument* document = dlg.parts().document;
        const QVector<ActionInfo> three{row(100, 600), row(200, 700), row(300, 800)};
        document->reset(three);
        document->setMarkedRow(1);
        const GaitParameters p = shortGait();
        const QVector<ActionInfo> gait = generateGait(RobotModel::defaults(), p).actions;
        QVERIFY(!gait.isEmpty());

        // Cancelled: nothing changes.
        dlg.parts().actions->generateGait->trigger();
        QCOMPARE(dlg.gaitOffers.size(), 1);
        QCOMPARE(document->actions(), three);

        dlg.gaitAnswer = p;
        dlg.parts().actions->generateGait->trigger();
        QVector<ActionInfo> expected = three;
        // Counting the index up keeps the gait in order. The result is the 100 ms row, the whole
        // gait, then the 200 and 300 ms rows.
        for (int i = 0; i < gait.size(); ++i) expected.insert(1 + i, gait[i]);
        QCOMPARE(document->actions(), expected);
        // The mark keeps its index, so it now stands on the first inserted row.
        QCOMPARE(document->markedRow(), 1);
        QVERIFY(document->isModified());
        // One undo takes all of it away, one redo puts it back.
        QVERIFY(document->undo().changed());
        QCOMPARE(document->actions(), three);
        QVERIFY(document->redo().changed());
        QCOMPARE(document->actions(), expected);

        // No row marked: after the last row. The dialog opens with the last parameters taken.
        document->reset(three);
        document->setMarkedRow(-1);
        // The answer set earlier still holds, so this run is accepted too.
        dlg.parts().actions->generateGait->trigger();
        QVERIFY(sameParameters(dlg.gaitOffers.last(), p));
        QCOMPARE(document->actions().mid(0, 3), three);
        QCOMPARE(document->actions().mid(3), gait);
    }

    void parametersAreRememberedBetweenRuns() {
        QVERIFY(sameParameters(GaitCommand::rememberedParameters(), GaitParameters{}));
        GaitParameters p = shortGait();
        p.kind = GaitKind::Wave;
        p.direction = -30.5;
        p.height = 72;
        GaitCommand::rememberParameters(p);
        QVERIFY(sameParameters(GaitCommand::rememberedParameters(), p));
        // A value mangled in the file falls back to its default, the others stay.
        {
            // Opens the same file the command uses. The inner block ends the object's life, and
            // with it pending changes are written, before the parameters are read again.
            QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vantorik"),
                               QStringLiteral("vantorik"));
            settings.setValue(QStringLiteral("gait/stride"), QStringLiteral("far"));
            settings.setValue(QStringLiteral("gait/kind"), QStringLiteral("gallop"));
        }
        // Stride and kind fall back separately, while direction, height and the rest must survive
        // beside them.
        GaitParameters expected = p;
        expected.stride = GaitParameters{}.stride;
        expected.kind = GaitParameters{}.kind;
        QVERIFY(sameParameters(GaitCommand::rememberedParameters(), expected));
    }

    void reachableFromTheTableAndFileMenus() {
        TestEditor dlg(QStringLiteral("cn"));
        QAction* generate = dlg.parts().actions->generateGait;
        QCOMPARE(generate->text(),
                 LanguageTool::getTranslateStr(QStringLiteral("cn"), QStringLiteral("gait_generate")));
        // The menus are destroyed before the editor because they are declared after it. Each then
        // leaves its parent first and isn't deleted twice.
        std::unique_ptr<QMenu> table(dlg.parts().actions->createTableMenu(&dlg));
        std::unique_ptr<QMenu> file(dlg.parts().actions->createFileMenu(&dlg));
        // Looks for the very same QAction in both menus, so its text and enabled state can't drift
        // apart.
        QVERIFY(table->actions().contains(generate));
        QVERIFY(file->actions().contains(generate));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included because
// the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestGaitDialog)
#include "test_gaitdialog.moc"
