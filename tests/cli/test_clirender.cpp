// render: a file's rows drawn as a contact sheet. The picture has the grid's size for the number of
// rows and shows robots; a refused file and an unwritable picture fail with their own statuses and
// leave no picture; and it draws with no display at all.
#include <sys/stat.h>

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include "clirun.h"
#include "model/actionfile.h"
#include "render/contactsheet.h"

namespace {

// Runs the command line tool and judges it by its exit status, its two output streams and the
// picture it leaves. The tests write action files into one temporary folder with writeRob(), hand
// their paths to the tool, then load the PNG and compare its size with the contactsheet constants.
// Two tests start the tool through QProcess themselves because they need an environment of their
// own. The folder lasts for the whole run, so files left by one test are still there for the next,
// and names must not clash where a test expects a file to be absent.
constexpr int kUsage = 2;
constexpr int kRefusedFile = 7;
constexpr int kNotWritten = 11;

// The servo value moves by 37 a row and wraps inside 1200 to 1799: row 16 gets 1200 + 592 = 1792,
// row 17 gets 1200 + 629 % 600 = 1229. An n of 0 gives an empty list.
QVector<ActionInfo> rows(int n) {
    QVector<ActionInfo> out;
    for (int i = 0; i < n; ++i) {
        ActionInfo a;
        a.duration = 100 + i;
        a.servoPos[4] = 1200 + (i * 37) % 600;  // the middle right thigh, a little different each row
        out << a;
    }
    return out;
}

// Distinct colours of the picture, a few hundred at most counted: a blank or one-colour picture
// has one or two.
int colours(const QImage& image) {
    QSet<QRgb> seen;
    // Every third pixel each way is sampled, and both loops test the limit, so the count stops at
    // exactly 300. A 60 by 60 crop still gives 20 x 20 = 400 samples.
    for (int y = 0; y < image.height() && seen.size() < 300; y += 3)
        for (int x = 0; x < image.width() && seen.size() < 300; x += 3) seen.insert(image.pixel(x, y));
    return seen.size();
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name without that ending, which then runs once per row.
class TestCliRender : public QObject {
    Q_OBJECT

private slots:
    // A failure here makes Qt Test skip every other test, so the rest can rely on the folder.
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void drawsEveryRowInAGrid_data();
    void drawsEveryRowInAGrid();
    void refusedFileWritesNothing_data();
    void refusedFileWritesNothing();
    void unwritablePictureFails();
    void pictureTargets_data();
    void pictureTargets();
    void wrongWords_data();
    void wrongWords();
    void drawsWithoutADisplay();
    void onlyDrawingLoadsTheGraphicsLibraries_data();
    void onlyDrawingLoadsTheGraphicsLibraries();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    // True only if the file opened and at least one byte was written, so an empty output counts as
    // failure. The QFile closes on return, which flushes the bytes before the tool is started on
    // the file.
    bool writeRob(const QString& name, const QVector<ActionInfo>& actions) {
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly) && f.write(writeActionFile(actions)) > 0;
    }

    // Removed with all its contents when the test object is destroyed.
    QTemporaryDir dir_;
};

void TestCliRender::drawsEveryRowInAGrid_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QSize>("size");
    // The expected sizes are built from the drawing code's own constants, so a new cell size needs
    // no change here; the six columns, however, are written out as plain numbers.
    const int w = contactsheet::kPictureWidth;
    const int h = contactsheet::kCellHeight;
    QTest::newRow("one row") << 1 << QSize(w, h);
    // A sheet with fewer than six rows is only as wide as the cells it uses.
    QTest::newRow("a line but one") << 5 << QSize(5 * w, h);
    QTest::newRow("a full line") << 6 << QSize(6 * w, h);
    QTest::newRow("a second line begun") << 7 << QSize(6 * w, 2 * h);
    // Adding 5 before dividing by 6 rounds the number of lines up, as 7 rows give 12 / 6 = 2
    // lines. The ten rows past the limit must not make the sheet taller.
    QTest::newRow("beyond what a sheet holds: its first rows")
        << contactsheet::kMaxRows + 10 << QSize(6 * w, (contactsheet::kMaxRows + 5) / 6 * h);
}

void TestCliRender::drawsEveryRowInAGrid() {
    QFETCH(int, count);
    QFETCH(QSize, size);
    // The count is part of both names, so a picture from an earlier table row can't be taken for
    // this one's.
    const QString rob = QStringLiteral("rows%1.rob").arg(count);
    const QString png = path(QStringLiteral("sheet%1.png").arg(count));
    QVERIFY(writeRob(rob, rows(count)));
    const CliResult r = runCli({"--json", "render", path(rob), "--out", png}, 120000);
    QVERIFY2(r.status == 0, r.err.constData());
    QImage image;
    QVERIFY(image.load(png, "PNG"));
    QCOMPARE(image.size(), size);
    QVERIFY2(colours(image) > 20, QByteArray::number(colours(image)));
    // Every cell holds a robot: its middle is not the background.
    const int drawn = std::min(count, contactsheet::kMaxRows);
    // About seven cells spread over the sheet are checked instead of all of them. Below seven rows
    // drawn / 7 is 0, and without the lower bound of 1 the loop would never advance.
    for (int i = 0; i < drawn; i += std::max(1, drawn / 7)) {
        // Cells fill from left to right, then down: row 6 is column 0 of the second line. The
        // vertical middle uses the picture's height, not the cell's, while whole lines are stepped
        // by the cell's height.
        const QPoint middle((i % 6) * contactsheet::kPictureWidth + contactsheet::kPictureWidth / 2,
                            (i / 6) * contactsheet::kCellHeight + contactsheet::kPictureHeight / 2);
        QVERIFY2(colours(image.copy(QRect(middle - QPoint(30, 30), QSize(60, 60)))) > 5,
                 qPrintable(QString::number(i)));
    }
    const QJsonObject json = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(json.value("ok").toBool(), true);
    // The "rows" value is the length of the whole file and "drawn" is what fits on the sheet, so
    // the two differ only in the table row past kMaxRows.
    QCOMPARE(json.value("rows").toInt(), count);
    QCOMPARE(json.value("drawn").toInt(), drawn);
    QCOMPARE(json.value("width").toInt(), size.width());
}

void TestCliRender::refusedFileWritesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing"
                             << "";
    QTest::newRow("not an action file") << "garbage"
                                        << "";
    QTest::newRow("no actions") << "empty"
                                << "add";
    QTest::newRow("a named pipe") << "fifo"
                                  << "";
}

void TestCliRender::refusedFileWritesNothing() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString file = path(kind + QStringLiteral(".rob"));
    if (kind == QLatin1String("garbage")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is no list\n\x01\x02");
    } else if (kind == QLatin1String("empty")) {
        // If an empty list is written as zero bytes, writeRob() returns false although the file
        // was created; the file being there is all this case needs.
        QVERIFY(writeRob(kind + QStringLiteral(".rob"), {}) || QFile::exists(file));
    } else if (kind == QLatin1String("fifo")) {
        // Nobody ever writes to this pipe, so a tool that opened it for reading in the ordinary
        // blocking way would hang instead of returning a status.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    }
    const QString png = path(kind + QStringLiteral(".png"));
    const CliResult r = runCli({"render", file, "--out", png});
    QCOMPARE(r.status, kRefusedFile);
    QVERIFY2(r.err.contains(QFile::encodeName(file)), r.err.constData());
    // One newline means the refusal is a single line, with no second message after it.
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY(!QFile::exists(png));
}

void TestCliRender::unwritablePictureFails() {
    // The list itself is good, so the failure can only come from the place the picture should go.
    QVERIFY(writeRob("two.rob", rows(2)));
    // A folder that is a file: refused for every account, root included.
    const QString png = path("two.rob/sheet.png");
    const CliResult r = runCli({"render", path("two.rob"), "--out", png});
    QCOMPARE(r.status, kNotWritten);
    QVERIFY2(r.err.contains("sheet.png"), r.err.constData());
    QVERIFY(!QFile::exists(png));
}

// Only a regular file is replaced by the picture: never the list being drawn, nor a named pipe;
// "-" writes the picture to standard output and nothing else there.
void TestCliRender::pictureTargets_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the file being drawn") << "same.rob" << kNotWritten << "it is the file being read";
    QTest::newRow("a link to the file being drawn")
        << "link.rob" << kNotWritten << "it is the file being read";
    QTest::newRow("a named pipe") << "pipe.png" << kNotWritten << "it is a named pipe, not a regular file";
    QTest::newRow("- for standard output") << "-" << 0 << "";
}

void TestCliRender::pictureTargets() {
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QString, reason);
    // Written afresh for each table row, so damage done by one target can't carry over into the
    // next row's comparison.
    QVERIFY(writeRob("same.rob", rows(2)));
    const QByteArray list = writeActionFile(rows(2));
    if (target == QLatin1String("link.rob")) {
        // QFile::link() fails when the name is already taken, so an older link is removed first.
        QFile::remove(path(target));
        QVERIFY(QFile::link(path("same.rob"), path(target)));
    } else if (target == QLatin1String("pipe.png") && !QFile::exists(path(target))) {
        QCOMPARE(::mkfifo(QFile::encodeName(path(target)).constData(), 0600), 0);
    }
    // The dash must reach the tool as it is; path() would turn it into a file inside the folder.
    const QString out = target == QLatin1String("-") ? target : path(target);
    const CliResult r = runCli({"render", path("same.rob"), "--out", out});
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(reason.toUtf8()), r.err.constData());
    QFile same(path("same.rob"));
    QVERIFY(same.open(QIODevice::ReadOnly));
    // Checked for every target, including those refused: the list that was read must keep its
    // exact bytes.
    QCOMPARE(same.readAll(), list);
    if (target == QLatin1String("pipe.png")) {
        struct stat info {};
        // lstat looks at the name itself without following a link, so this shows that the pipe was
        // neither removed nor replaced.
        QCOMPARE(::lstat(QFile::encodeName(path(target)).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
    }
    if (target == QLatin1String("-")) {
        QImage image;
        QVERIFY(image.loadFromData(r.out, "PNG"));
        QCOMPARE(image.size(), QSize(2 * contactsheet::kPictureWidth, contactsheet::kCellHeight));
    }
}

void TestCliRender::wrongWords_data() {
    QTest::addColumn<QStringList>("words");
    // These words are passed without path(), since each row is expected to fail on its words with
    // kUsage and not on a file with kRefusedFile.
    QTest::newRow("no --out") << QStringList{"render", "x.rob"};
    QTest::newRow("no file") << QStringList{"render", "--out", "x.png"};
    QTest::newRow("--out of another command") << QStringList{"run", "6", "--out", "x.png"};
    QTest::newRow("a port for a file") << QStringList{"-p", "/dev/null", "render", "x.rob", "--out", "x.png"};
}

void TestCliRender::wrongWords() {
    QFETCH(QStringList, words);
    const CliResult r = runCli(words);
    QCOMPARE(r.status, kUsage);
}

void TestCliRender::drawsWithoutADisplay() {
    QVERIFY(writeRob("three.rob", rows(3)));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All three variables go, so neither a running desktop nor a platform chosen by the caller can
    // help the tool to draw.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Fixes the language, because the English summary is compared below.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    process.start(cliPath(), {"render", path("three.rob"), "--out", path("three.png")});
    QVERIFY(process.waitForFinished(60000));
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    const QByteArray said = process.readAllStandardOutput();
    const QString size = QStringLiteral("3 rows, %1 x %2 pixels")
                             .arg(3 * contactsheet::kPictureWidth)
                             .arg(contactsheet::kCellHeight);
    QVERIFY2(said.contains(size.toUtf8()), said.constData());
    QImage image;
    QVERIFY(image.load(path("three.png"), "PNG"));
    QCOMPARE(image.size(), QSize(3 * contactsheet::kPictureWidth, contactsheet::kCellHeight));
    QVERIFY(runCli({"--help"}).out.contains("render FILE.rob --out"));
    QVERIFY(runCli({"render", "--help"}).out.contains("grid of small pictures"));
}

void TestCliRender::onlyDrawingLoadsTheGraphicsLibraries_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("draws");
    QTest::newRow("version") << QStringList{"--version"} << false;
    // Only the drawing row has its exit code checked, so this command may fail on its port; what
    // counts is which libraries were loaded by then.
    QTest::newRow("a robot command") << QStringList{"-p", "/dev/vantorik-none", "stop"} << false;
    QTest::newRow("ports") << QStringList{"ports"} << false;
    QTest::newRow("render") << QStringList{"render", "ROB", "--out", "PNG"} << true;
}

// The dynamic loader's own record of the libraries it opened: Qt Gui (and the GL, X and font
// libraries behind it) only for the command that draws.
void TestCliRender::onlyDrawingLoadsTheGraphicsLibraries() {
    QFETCH(QStringList, args);
    QFETCH(bool, draws);
    QVERIFY(writeRob("loads.rob", rows(2)));
    // ROB and PNG are placeholders in the table, replaced here by real paths; the other rows
    // contain neither.
    args.replaceInStrings("ROB", path("loads.rob")).replaceInStrings("PNG", path("loads.png"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    // Makes the glibc loader report each file it opens on standard error.
    env.insert("LD_DEBUG", "files");
    p.setProcessEnvironment(env);
    p.start(cliPath(), args);
    QVERIFY(p.waitForFinished(20000));
    const QByteArray record = p.readAllStandardError();
    // Without this check an empty record would pass every row that expects the libraries to be
    // absent.
    QVERIFY2(record.contains("libQt5Core.so"), "the loader wrote no record");
    for (const char* library : {"libQt5Gui.so", "libGL.so", "libfreetype.so"})
        QVERIFY2(record.contains(library) == draws, library);
    // The libraries being loaded is not enough; the picture must also have been drawn without an
    // error.
    if (draws) QCOMPARE(p.exitCode(), 0);
}

// Starts a QCoreApplication only, so the test itself needs no display either; QImage works without
// a GUI application.
QTEST_GUILESS_MAIN(TestCliRender)
#include "test_clirender.moc"
