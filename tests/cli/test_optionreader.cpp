// The words after a command, as the music and the kinematics commands read them: values after "="
// or in the next word (a negative number too), "--" ending the options, the tool's own --json and
// --help passed over, and a single-dash word a name for the music commands but an unknown option
// for the kinematics ones.
#include <QtTest>

#include "cli/kinematicscommands.h"
#include "cli/musiccommands.h"

using namespace cli;

// Calls the two word parsers directly, with no tool started and no file opened, and compares their
// results as text. Each table row gives a command, its words and the expected line; an outcome()
// overload turns the parsed request or the error into that line, so successes and refusals share
// one column. The declaration here lets Command be stored in a QVariant, which the test tables and
// QFETCH need.
Q_DECLARE_METATYPE(cli::Command)

namespace {

// An error gives its key and argument; a success gives every field printed below, so a default
// that changes by accident shows up too. A field left unset leaves a gap, as in "file , out ,".
QString outcome(const MusicParse& p) {
    if (!p.ok()) return p.errorKey + ": " + p.errorArg;
    const MusicRequest& r = p.request;
    // The three names go in with one call, which fills them in a single pass, so a percent sign
    // inside a name isn't taken for a later placeholder.
    return QStringLiteral("song %1, file %2, out %3, every %4, from %5%6")
        .arg(r.song, r.file, r.out)
        .arg(r.every)
        .arg(r.from)
        .arg(r.onePerBeat ? ", one per beat" : "");
}

// The gait's name is not part of this text, so the rows for Gait check its numbers and not which
// gait was chosen. Stride and cycles are printed for every command.
QString outcome(const KinematicsParse& p) {
    if (!p.ok()) return p.errorKey + ": " + p.errorArg;
    const KinematicsRequest& r = p.request;
    return QStringLiteral("file %1, out %2, model %3, x %4, stride %5, cycles %6")
        .arg(r.file, r.out, r.modelFile)
        .arg(r.body.x)
        .arg(r.gait.stride)
        .arg(r.gait.cycles);
}

}  // namespace

class TestOptionReader : public QObject {
    Q_OBJECT

private slots:
    void musicWords_data();
    void musicWords();
    void kinematicsWords_data();
    void kinematicsWords();
};

void TestOptionReader::musicWords_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("expected");
    QTest::newRow("every option, both ways")
        << Command::Snap << QStringList{"a.rob", "--music=s.wav", "--out",         "o.rob", "--every",
                                        "2",     "--from=3",      "--one-per-beat"}
        << "song s.wav, file a.rob, out o.rob, every 2, from 3, one per beat";
    // The whole word is reported, value included, because with a value attached it is no option
    // the parser knows.
    QTest::newRow("a flag takes no value")
        << Command::Snap << QStringList{"a.rob", "--music", "s.wav", "--out", "o.rob", "--one-per-beat=yes"}
        << "cli_unknown_option: --one-per-beat=yes";
    // Nothing after the equals sign counts as a missing value, just as when the words run out.
    QTest::newRow("empty value") << Command::Snap << QStringList{"a.rob", "--music=", "--out", "o.rob"}
                                 << "cli_missing_value: --music";
    QTest::newRow("value missing at the end")
        << Command::Snap << QStringList{"a.rob", "--out", "o", "--music"} << "cli_missing_value: --music";
    // The next word is the value whatever it looks like.
    QTest::newRow("an option's word as a value")
        << Command::Snap << QStringList{"a.rob", "--music", "--out", "o.rob"} << "cli_extra_argument: o.rob";
    QTest::newRow("bad number") << Command::Snap
                                << QStringList{"a.rob", "--music", "s", "--out", "o", "--from", "x"}
                                << "cli_bad_number: x";
    // For Beats a bare word is the song, while for Snap it is the file and the song comes from
    // --music.
    QTest::newRow("a song named with a dash")
        << Command::Beats << QStringList{"--json", "-x.wav"} << "song -x.wav, file , out , every 1, from 1";
    QTest::newRow("the tool's own options passed over")
        << Command::Beats << QStringList{"--help", "s.wav", "-h"}
        << "song s.wav, file , out , every 1, from 1";
    QTest::newRow("after --, names only")
        << Command::Beats << QStringList{"--", "--json"} << "song --json, file , out , every 1, from 1";
    // Snap accepts --every, so options are checked against the command and not against one common
    // list.
    QTest::newRow("option of another command")
        << Command::Beats << QStringList{"s.wav", "--every", "2"} << "cli_unknown_option: --every";
    QTest::newRow("two songs") << Command::Beats << QStringList{"a.wav", "b.wav"}
                               << "cli_extra_argument: b.wav";
}

void TestOptionReader::musicWords() {
    QFETCH(Command, command);
    QFETCH(QStringList, words);
    QFETCH(QString, expected);
    QCOMPARE(outcome(parseMusicWords(command, words)), expected);
}

void TestOptionReader::kinematicsWords_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a single-dash word")
        << Command::Pose << QStringList{"-x", "--out", "o.rob"} << "cli_unknown_option: -x";
    // After the two dashes the word is a name and no longer an unknown option, but Pose takes no
    // name, so it is refused as an extra argument.
    QTest::newRow("after --, a name")
        << Command::Pose << QStringList{"--out", "o.rob", "--", "-x"} << "cli_extra_argument: -x";
    // The word after --x is taken as its value even though it starts with a dash.
    QTest::newRow("negative values") << Command::Pose << QStringList{"--x", "-5", "--out=o.rob"}
                                     << "file , out o.rob, model , x -5, stride 40, cycles 2";
    // A lone dash is a file name here, while -h is passed over; in the next row the two dashes
    // make the same -h a name.
    QTest::newRow("standard input and -h")
        << Command::Check << QStringList{"-", "-h"} << "file -, out , model , x 0, stride 40, cycles 2";
    QTest::newRow("-h after --") << Command::Check << QStringList{"--", "-h"}
                                 << "file -h, out , model , x 0, stride 40, cycles 2";
    // Unlike the music parser's --music=, an empty value here reaches the number check and is
    // reported as a bad decimal, with the empty text as its argument.
    QTest::newRow("empty decimal") << Command::Gait << QStringList{"tripod", "--stride=", "--out", "o"}
                                   << "cli_bad_decimal: ";
    QTest::newRow("out without a value")
        << Command::Pose << QStringList{"--out"} << "cli_missing_value: --out";
    QTest::newRow("json passed over") << Command::Check << QStringList{"a.rob", "--json", "--model=m.json"}
                                      << "file a.rob, out , model m.json, x 0, stride 40, cycles 2";
    QTest::newRow("cycles") << Command::Gait << QStringList{"wave", "--cycles", "7", "--out", "o"}
                            << "file , out o, model , x 0, stride 40, cycles 7";
}

void TestOptionReader::kinematicsWords() {
    QFETCH(Command, command);
    QFETCH(QStringList, words);
    QFETCH(QString, expected);
    // The type returned by the parser picks the matching outcome() overload.
    QCOMPARE(outcome(parseKinematicsWords(command, words)), expected);
}

QTEST_GUILESS_MAIN(TestOptionReader)
#include "test_optionreader.moc"
