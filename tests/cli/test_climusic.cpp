// beats and snap: the words they take, the tempo and beats of a generated click track, the
// refusal of a file that is no song, and a list written with its rows' ends on the song's beats
// and the song named relative to the written file.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "clirun.h"
#include "generatedsong.h"
#include "model/actionfile.h"

namespace {

// Exit statuses these tests expect. 2 covers words the tool refuses and also a --from row beyond
// the end of the list; 7 is for a file whose content is refused.
constexpr int kUsage = 2;
constexpr int kRefusedFile = 7;

// A file that cannot be opened gives a default-constructed result and no test failure here, so the
// caller has to check what it gets.
ActionFileResult readList(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return parseActionFile(file.readAll());
}

// Output that is not a JSON object becomes an empty object, whose values read as false, 0 or an
// empty array, so the comparisons that follow are what fail.
QJsonObject jsonOf(const QByteArray& out) { return QJsonDocument::fromJson(out).object(); }

}  // namespace

class TestCliMusic : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void wrongWords_data();
    void wrongWords();
    void beatsOfAClickTrack();
    void beatsRefusesWhatIsNoSong();
    void snapEndsRowsOnBeats();
    void helpInBothLanguages();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Shared by all the tests: initTestCase puts the click track in it once, and later tests add
    // their own files beside it.
    QTemporaryDir dir_;
};

void TestCliMusic::initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("songs")));
    // 120 beats a minute for 20 seconds puts a click every 0.5 s, the grid that the later checks
    // count on.
    QVERIFY(generatedsong::writeClicks(path(QStringLiteral("songs/clicks.wav")), 120, 20));
}

void TestCliMusic::wrongWords_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("beats without a song") << QStringList{"beats"} << "Missing SONG";
    QTest::newRow("beats with two songs")
        << QStringList{"beats", "a.wav", "b.wav"} << "Unexpected argument: b.wav";
    QTest::newRow("beats takes no --every")
        << QStringList{"beats", "a.wav", "--every", "2"} << "Unknown option: --every";
    QTest::newRow("snap without --music")
        << QStringList{"snap", "a.rob", "--out", "x.rob"} << "Missing --music SONG";
    QTest::newRow("snap without --out")
        << QStringList{"snap", "a.rob", "--music", "a.wav"} << "Missing --out FILE2.rob";
    QTest::newRow("every 0") << QStringList{"snap",    "a.rob", "--music", "a.wav",
                                            "--every", "0",     "--out",   "x.rob"}
                             << "Not a whole number: 0";
    // 65 is a whole number but out of range, and it is refused in the same words as 0.
    QTest::newRow("every 65") << QStringList{"snap",    "a.rob", "--music", "a.wav",
                                             "--every", "65",    "--out",   "x.rob"}
                              << "Not a whole number: 65";
    QTest::newRow("from row 0") << QStringList{"snap",   "a.rob", "--music", "a.wav",
                                               "--from", "0",     "--out",   "x.rob"}
                                << "Not a whole number: 0";
    // --wifi is a known option, refused here because beats talks to no robot.
    QTest::newRow("no robot needed") << QStringList{"--wifi", "10.0.0.1", "beats", "a.wav"}
                                     << "--wifi does not go with this command";
}

void TestCliMusic::wrongWords() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // No test creates the songs and lists named in these rows, so the words have to be refused
    // before any file is opened.
    const CliResult r = runCli(args);
    QCOMPARE(r.status, kUsage);
    QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
    QVERIFY(!QFile::exists(path("x.rob")));
}

void TestCliMusic::beatsOfAClickTrack() {
    const QString song = path(QStringLiteral("songs/clicks.wav"));
    const CliResult json = runCli({"--json", "beats", song});
    QCOMPARE(json.status, 0);
    const QJsonObject o = jsonOf(json.out);
    QVERIFY(o.value("ok").toBool());
    // The tempo may be off by 1 %, which is 1.2 at 120.
    QVERIFY2(std::abs(o.value("bpm").toDouble() - 120) < 1.2, json.out.constData());
    QVERIFY(std::abs(o.value("seconds").toDouble() - 20) < 0.01);
    const QJsonArray beats = o.value("beats").toArray();
    // 20 s hold about 40 clicks; the margin allows for some that are not found.
    QVERIFY(beats.size() >= 30);
    // Every beat found lies on a click (0.5 s, 1.0 s, ...).
    for (const QJsonValue& b : beats) {
        const double t = b.toDouble();
        // Doubling maps the half-second clicks to whole numbers, so 0.03 here means 15 ms. A beat
        // at 1.51 s gives 3.02 and passes; one at 1.52 s gives 3.04 and fails.
        QVERIFY2(std::abs(t * 2 - std::round(t * 2)) < 0.015 * 2, qPrintable(QString::number(t)));
    }
    // The text: the tempo first, then one beat a line.
    const CliResult text = runCli({"beats", song});
    QCOMPARE(text.status, 0);
    // Without trimming, the final newline would add an empty line and upset the count below.
    const QList<QByteArray> lines = text.out.trimmed().split('\n');
    QVERIFY2(lines.first().contains("120.0 beats a minute"), lines.first().constData());
    QCOMPARE(lines.size(), beats.size() + 1);
    QCOMPARE(lines.at(1).toDouble(), beats.first().toDouble());
}

void TestCliMusic::beatsRefusesWhatIsNoSong() {
    // The name ends in .wav, so only the content can give the file away.
    const QString text = path(QStringLiteral("letter.wav"));
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Dear class,\nbring your robots.\n");
    // Closing flushes the text to disk before the tool, a separate process, reads it.
    f.close();
    const CliResult r = runCli({"beats", text});
    QCOMPARE(r.status, kRefusedFile);
    QVERIFY2(r.err.contains(text.toUtf8() + ": not a sound file"), r.err.constData());
    QVERIFY(r.out.isEmpty());
}

void TestCliMusic::snapEndsRowsOnBeats() {
    const QString song = path(QStringLiteral("songs/clicks.wav"));
    QVector<ActionInfo> rows(8);
    // Lengths run 300, 337, ... 559 ms, so the rows end at 300, 637, 1011, ... 3436 ms. None of
    // these is on a half second, so a row left unsnapped would show.
    for (int i = 0; i < rows.size(); ++i) rows[i].duration = 300 + 37 * i;
    const QString in = path(QStringLiteral("dance.rob"));
    {
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(writeActionFile(rows));
    }
    // A folder beside songs, so the song's path relative to the written list has to climb out with
    // "..".
    QDir().mkpath(path(QStringLiteral("out")));
    const QString out = path(QStringLiteral("out/snapped.rob"));
    const CliResult r = runCli({"--json", "snap", in, "--music", song, "--from", "2", "--every", "2",
                                "--one-per-beat", "--out", out});
    QVERIFY2(r.status == 0, r.err.constData());
    // --from counts rows from 1: rows 2 to 8 are snapped and row 1 keeps its length.
    QCOMPARE(jsonOf(r.out).value("snapped").toInt(), 7);

    const QJsonArray beats = jsonOf(runCli({"--json", "beats", song}).out).value("beats").toArray();
    const ActionFileResult written = readList(out);
    QVERIFY(written.ok());
    QCOMPARE(written.actions.size(), rows.size());
    QCOMPARE(written.actions.first(), rows.first());
    QCOMPARE(written.song.file, QStringLiteral("../songs/clicks.wav"));
    QCOMPARE(written.song.offsetMs, 0);
    // Row 2 starts at 300 ms; the grid is every second beat from the first one after it.
    int grid = 0;
    while (beats.at(grid).toDouble() * 1000 < 300 - 0.5) ++grid;
    // Running end of the rows in milliseconds, starting after the untouched first row.
    long long end = rows.first().duration;
    for (int i = 1; i < rows.size(); ++i) {
        end += written.actions[i].duration;
        // With --every 2, each row ends two beats after the one before. If the first usable beat
        // is at 0.5 s, row 2 ends at 500 ms, row 3 at 1500 ms and row 8 at 6500 ms.
        const double beat = beats.at(grid + 2 * (i - 1)).toDouble() * 1000;
        // The summed end is compared, not each length, so rounding errors that pile up from row to
        // row would go past the 1 ms allowed.
        QVERIFY2(std::abs(end - beat) <= 1.0,
                 qPrintable(QStringLiteral("row %1 ends at %2, beat at %3").arg(i + 1).arg(end).arg(beat)));
    }
    // A row past the end of the list is told as such.
    const CliResult past = runCli({"snap", in, "--music", song, "--from", "9", "--out", out});
    // The list must be read to know that row 9 is missing, yet the status is the one for wrong
    // words.
    QCOMPARE(past.status, kUsage);
    QVERIFY2(past.err.contains("there is no row 9: the list has 8 rows"), past.err.constData());
}

void TestCliMusic::helpInBothLanguages() {
    for (const QString& command : {QStringLiteral("beats"), QStringLiteral("snap")}) {
        const CliResult en = runCli({command, "--help"});
        QCOMPARE(en.status, 0);
        QVERIFY(en.out.startsWith("Usage: vantorik-cli [--json] " + command.toUtf8()));
        const CliResult cn = runCliInLocale(QStringLiteral("zh_CN.UTF-8"), {command, "--help"});
        QCOMPARE(cn.status, 0);
        QVERIFY(
            QString::fromUtf8(cn.out).startsWith(QStringLiteral("用法：vantorik-cli [--json] ") + command));
    }
    const CliResult general = runCli({"--help"});
    // The two leading spaces match the command's own entry in the list, not a mention elsewhere in
    // the text.
    QVERIFY(general.out.contains("  beats SONG"));
    QVERIFY(general.out.contains("  snap FILE.rob --music SONG --out FILE"));
}

QTEST_GUILESS_MAIN(TestCliMusic)
#include "test_climusic.moc"
