// The example dances that come with the program: each one opens as an action file would, can be
// downloaded as it is, and stands on its feet in every row by the preview's own checks.
#include <QDir>
#include <QFile>
#include <QtTest>

#include "kinematics/posecheck.h"
#include "model/actionfile.h"
#include "testpaths.h"

using namespace kinematics;

class ExampleDances : public QObject {
    Q_OBJECT

private slots:
    void theFiveDancesAreThere();
    void everyRowStandsAndNoLegsMeet_data();
    void everyRowStandsAndNoLegsMeet();
};

namespace {

QDir examplesDir() { return QDir(testpaths::sourceDir() + QStringLiteral("/examples")); }

QString describe(const RowProblem& problem) {
    QStringList parts;
    if (problem.tips) parts << QStringLiteral("tips over");
    for (const Collision& c : problem.collisions)
        parts << QStringLiteral("legs %1 and %2 meet (%3 mm)")
                     .arg(c.legA)
                     .arg(c.legB)
                     .arg(c.distance, 0, 'f', 1);
    return QStringLiteral("row %1: %2").arg(problem.row + 1).arg(parts.join(QStringLiteral(", ")));
}

}  // namespace

void ExampleDances::theFiveDancesAreThere() {
    const QStringList names = examplesDir().entryList({QStringLiteral("*.rob")}, QDir::Files, QDir::Name);
    QCOMPARE(names, QStringList({"body-roll.rob", "bow.rob", "dance-to-count.rob", "walk.rob", "wave.rob"}));
}

void ExampleDances::everyRowStandsAndNoLegsMeet_data() {
    QTest::addColumn<QString>("path");
    for (const QFileInfo& file : examplesDir().entryInfoList({QStringLiteral("*.rob")}, QDir::Files))
        QTest::newRow(qPrintable(file.fileName())) << file.filePath();
}

void ExampleDances::everyRowStandsAndNoLegsMeet() {
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const ActionFileResult parsed = parseActionFile(file.readAll());
    QVERIFY2(parsed.ok(), qPrintable(parsed.refusal.key));
    QVERIFY(parsed.actions.size() >= 8);
    for (const ActionInfo& action : parsed.actions) {
        // A download carries each duration in two bytes, and the robot needs time to move.
        QVERIFY(action.duration >= 100 && action.duration <= actionfile::kMaxValue);
    }
    const QVector<RowProblem> problems = checkList(RobotModel::defaults(), parsed.actions);
    QStringList found;
    for (const RowProblem& problem : problems) found << describe(problem);
    QVERIFY2(problems.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(ExampleDances)
#include "test_examples.moc"
