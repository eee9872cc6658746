// scale and reverse: a file's rows retimed or reordered by the table's rules, the whole list
// written to another file or to standard output, and what they refuse.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "clirun.h"
#include "model/actionfile.h"
#include "model/actionfilereader.h"
#include "model/rowretiming.h"

namespace {

// Runs the scale and reverse commands on one shared four-row file and compares what they write,
// byte for byte, with a list edited here by hand. fourRows() is both the input and the base of
// every expected list: withDurations() and inOrder() make the edited copies, and writeActionFile()
// turns them into the bytes to expect. The input is written once at the start and must stay
// unchanged, because every later test reads it again. The statuses below separate wrong words, an
// unreadable input and an output that may not be written.
constexpr int kUsage = 2;
constexpr int kRefusedFile = 7;
constexpr int kNotWritten = 11;

using List = QVector<ActionInfo>;

// Four rows told apart by their durations and first servo; the third eases in.
List fourRows() {
    // The durations are 101, 201, 301 and 401, 1004 in all. The odd last digit makes scaling by
    // 1.5 land on a half, which is what tests the rounding.
    List out;
    for (int i = 0; i < 4; ++i) {
        ActionInfo a;
        a.duration = 100 * (i + 1) + 1;
        a.servoPos[0] = 1000 + 100 * i;
        out << a;
    }
    // Only one row has a curve of its own, so a reversal that left curves in place would be
    // noticed.
    out[2].curve = Curve::named(Curve::Kind::EaseIn);
    return out;
}

// Takes the list by value, so the caller's copy keeps its durations. There must be at least as
// many durations as rows.
List withDurations(List list, const QVector<int>& durations) {
    for (int i = 0; i < list.size(); ++i) list[i].duration = durations[i];
    return list;
}

// Each entry is the zero-based index of the row to take next: {2, 1, 0, 3} turns the first three
// rows round and keeps the last.
List inOrder(const List& list, const QVector<int>& order) {
    List out;
    for (int from : order) out << list[from];
    return out;
}

}  // namespace

class TestCliRetime : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Writing the shared input here means that a failure stops the run before any command is
        // tried.
        QFile f(path("four.rob"));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(writeActionFile(fourRows())) > 0);
    }
    void writesTheEditedList_data();
    void writesTheEditedList();
    void toStandardOutputAndJson();
    void refusals_data();
    void refusals();
    void helpInBothLanguages();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

void TestCliRetime::writesTheEditedList_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<List>("written");
    QTest::addColumn<QString>("said");

    const List four = fourRows();
    // 101 x 1.5 = 151.5 becomes 152 and 201 x 1.5 = 301.5 becomes 302. The rows are rounded one by
    // one, so the new total is 1508 and not 1004 x 1.5 = 1506.
    QTest::newRow("scale every row, halves up")
        << QStringList{"scale", "four.rob", "--factor", "1.5"} << withDurations(four, {152, 302, 452, 602})
        << "4 of 4 rows scaled by 1.5 (total 1.004s before, 1.508s after)";
    // 0.25 is the smallest factor allowed. 201 x 0.25 = 50.25 gives 50 and 301 x 0.25 = 75.25
    // gives 75, so the total is 101 + 50 + 75 + 401 = 627. This row also tries the spelling with
    // an equals sign.
    QTest::newRow("scale rows 2 to 3") << QStringList{"scale", "four.rob", "--factor=0.25", "--rows", "2-3"}
                                       << withDurations(four, {101, 50, 75, 401})
                                       << "2 of 4 rows scaled by 0.25 (total 1.004s before, 0.627s after)";
    // A single number selects one row, counted from 1, and 4 is the largest factor allowed.
    QTest::newRow("scale one row") << QStringList{"scale", "four.rob", "--rows", "4", "--factor", "4"}
                                   << withDurations(four, {101, 201, 301, 1604})
                                   << "1 of 4 rows scaled by 4 (total 1.004s before, 2.207s after)";
    QTest::newRow("reverse every row, the curve goes with its row")
        << QStringList{"reverse", "four.rob"} << inOrder(four, {3, 2, 1, 0}) << "rows 1 to 4 of 4 reversed";
    QTest::newRow("reverse rows 1 to 3") << QStringList{"reverse", "four.rob", "--rows", "1-3"}
                                         << inOrder(four, {2, 1, 0, 3}) << "rows 1 to 3 of 4 reversed";
}

void TestCliRetime::writesTheEditedList() {
    QFETCH(QStringList, words);
    QFETCH(List, written);
    QFETCH(QString, said);
    // In every table row the second word is the input's name; it gets its folder here, as the
    // table holds bare names.
    words[1] = path(words[1]);
    // Without this, a list left by the table row before could pass for the output of a command
    // that wrote nothing.
    QFile::remove(path("out.rob"));
    const CliResult r = runCli(words + QStringList{"--out", path("out.rob")});
    QCOMPARE(r.status, 0);
    QCOMPARE(QString::fromUtf8(r.out), path("out.rob") + QStringLiteral(": ") + said + QLatin1Char('\n'));
    QFile out(path("out.rob"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    // The file the editor would save for the same list.
    QCOMPARE(bytes, writeActionFile(written));
    // Reading the bytes back also shows that the format keeps everything the comparison of two
    // lists looks at.
    QCOMPARE(parseActionFile(bytes).actions, written);
}

void TestCliRetime::toStandardOutputAndJson() {
    const CliResult out = runCli({"reverse", path("four.rob"), "--rows", "2-4", "--out", "-"});
    QCOMPARE(out.status, 0);
    // The whole stream is compared, so a summary line mixed in with the list would fail here. Rows
    // 2 to 4 are indexes 1 to 3, and row 1 stays first.
    QCOMPARE(out.out, writeActionFile(inOrder(fourRows(), {0, 3, 2, 1})));

    const CliResult json =
        runCli({"--json", "scale", path("four.rob"), "--factor", "2", "--out", path("json.rob")});
    QCOMPARE(json.status, 0);
    const QJsonObject o = QJsonDocument::fromJson(json.out).object();
    QCOMPARE(o.value("ok").toBool(), true);
    QCOMPARE(o.value("rows").toInt(), 4);
    QCOMPARE(o.value("scaled").toInt(), 4);
    QCOMPARE(o.value("factor").toDouble(), 2.0);
    QCOMPARE(o.value("total_ms_before").toInt(), 1004);
    // Doubling gives 202 + 402 + 602 + 802 = 2008, with no rounding involved.
    QCOMPARE(o.value("total_ms").toInt(), 2008);
}

void TestCliRetime::refusals_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");

    QTest::newRow("no factor") << QStringList{"scale", "four.rob", "--out", "x.rob"} << kUsage
                               << "Missing --factor F";
    QTest::newRow("a factor past 4x") << QStringList{"scale", "four.rob", "--factor", "4.5", "--out", "x.rob"}
                                      << kUsage << "--factor takes 0.25 to 4";
    QTest::newRow("a factor below 0.25x")
        << QStringList{"scale", "four.rob", "--factor", "0.1", "--out", "x.rob"} << kUsage
        << "--factor takes";
    QTest::newRow("--factor on reverse")
        << QStringList{"reverse", "four.rob", "--factor", "2", "--out", "x.rob"} << kUsage << "--factor";
    // Ranges must run upwards and start at 1; this row and the next break one rule each.
    QTest::newRow("rows backwards") << QStringList{"reverse", "four.rob", "--rows", "3-2", "--out", "x.rob"}
                                    << kUsage << "--rows takes A-B or N";
    QTest::newRow("row 0") << QStringList{"reverse", "four.rob", "--rows", "0-2", "--out", "x.rob"} << kUsage
                           << "--rows takes";
    // The range is well formed, but the file has only four rows. It still counts as wrong usage,
    // not as a refused file.
    QTest::newRow("rows past the list")
        << QStringList{"scale", "four.rob", "--factor", "2", "--rows", "3-5", "--out", "x.rob"} << kUsage
        << "--rows 3-5: ";
    QTest::newRow("no --out") << QStringList{"reverse", "four.rob"} << kUsage << "Missing --out FILE.rob";
    QTest::newRow("a file that is not there")
        << QStringList{"reverse", "none.rob", "--out", "x.rob"} << kRefusedFile << "none.rob";
    // The input is readable here; what is refused is writing over it, hence the other status.
    QTest::newRow("the file read as the output")
        << QStringList{"reverse", "four.rob", "--out", "four.rob"} << kNotWritten << "four.rob";
}

void TestCliRetime::refusals() {
    QFETCH(QStringList, words);
    QFETCH(int, status);
    QFETCH(QString, said);
    // Only the file names get the folder; options, factors and ranges pass unchanged.
    for (QString& word : words)
        if (word.endsWith(QLatin1String(".rob"))) word = path(word);
    const CliResult r = runCli(words);
    QCOMPARE(r.status, status);
    QVERIFY2(QString::fromUtf8(r.err).contains(said), r.err.constData());
    // No test in this class writes x.rob successfully, so its presence would mean that a refused
    // command had left output behind.
    QVERIFY(!QFile::exists(path("x.rob")));
    // The file read is as it was.
    QFile in(path("four.rob"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), writeActionFile(fourRows()));
}

void TestCliRetime::helpInBothLanguages() {
    const struct {
        const char* locale;
        const char* command;
        const char* head;
    } cases[] = {{"C.UTF-8", "scale", "Usage: vantorik-cli [--json] scale FILE.rob --factor F"},
                 {"C.UTF-8", "reverse", "Usage: vantorik-cli [--json] reverse FILE.rob"},
                 {"zh_CN.UTF-8", "scale", "用法：vantorik-cli [--json] scale 文件.rob --factor 倍数"},
                 {"zh_CN.UTF-8", "reverse", "用法：vantorik-cli [--json] reverse 文件.rob"}};
    for (const auto& c : cases) {
        // The locale given to the tool picks the language, and only the start of the help is
        // compared, so the text after the usage line can change freely.
        const CliResult r = runCliInLocale(QLatin1String(c.locale), {QLatin1String(c.command), "--help"});
        QCOMPARE(r.status, 0);
        QVERIFY2(QString::fromUtf8(r.out).startsWith(QString::fromUtf8(c.head)), r.out.constData());
    }
}

QTEST_GUILESS_MAIN(TestCliRetime)
#include "test_cliretime.moc"
