/*
 * Parses the words after beats or snap and carries the command out without a robot.
 * runMusicCommand() parses first, so a usage mistake found in the words ends the command before a
 * song or list is read. runBeats() then analyses the song and prints its tempo and beats;
 * runSnap() reads the list, analyses the song, replaces durations from the requested row on and
 * writes a new list. The first step that fails ends the command with its exit status, and snap
 * writes only as its last step, once a plan exists.
 */
#include "cli/musiccommands.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

#include "audio/beatgrid.h"
#include "audio/songanalysis.h"
#include "cli/answers.h"
#include "cli/devicecommands.h"
#include "cli/optionreader.h"
#include "cli/toolio.h"
#include "model/actionfile.h"
#include "model/beatsnap.h"
#include "model/wholefilewriter.h"

namespace cli {

namespace {

MusicParse refused(const char* key, const QString& arg) {
    MusicParse parse;
    parse.errorKey = QLatin1String(key);
    parse.errorArg = arg;
    return parse;
}

// The song analysed, or the exit status of its refusal (reported through io).
int analyse(ToolIo& io, const QString& path, SongResult* result) {
    *result = analyseSong(path);
    // 0 means success here, so the callers' `if (const int failed = ...)` goes on, and
    // dereferences the song, only when the analysis succeeded.
    if (result->ok()) return 0;
    return io.fail(Failure::RefusedFile, io.text(result->refusal.key, result->refusal.args));
}

// Seconds as the tool prints them: to the millisecond.
double rounded(double seconds) { return std::round(seconds * 1000) / 1000; }

int runBeats(ToolIo& io, const MusicRequest& r) {
    SongResult song;
    if (const int failed = analyse(io, r.song, &song)) return failed;
    const Song& s = *song.song;
    QJsonArray beats;
    QStringList lines;
    for (double t : s.beats) {
        // Both forms are filled in one pass and agree to the millisecond: 0.5 becomes 0.5 in the
        // JSON and 0.500 in the text, and 12.34567 becomes 12.346 in both.
        beats.append(rounded(t));
        lines << QString::number(t, 'f', 3);
    }
    const QString bpm = QString::number(s.bpm, 'f', 1);
    if (!io.json()) {
        io.print(io.text("cli_beats_tempo", {shownText(r.song), bpm, QString::number(s.beats.size()),
                                             QString::number(s.seconds, 'f', 1)}) +
                 QLatin1Char('\n'));
        // A song without beats gets the tempo line alone; joining the empty list would still print
        // a blank line.
        if (!lines.isEmpty()) io.print(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        return io.finish();
    }
    QJsonObject result;
    result.insert(QStringLiteral("song"), r.song);
    result.insert(QStringLiteral("seconds"), rounded(s.seconds));
    // JSON keeps two decimals of the tempo where the text shows one: 120.456 is 120.46 here and
    // 120.5 there.
    result.insert(QStringLiteral("bpm"), std::round(s.bpm * 100) / 100);
    result.insert(QStringLiteral("beats"), beats);
    return io.succeed(result);
}

int runSnap(ToolIo& io, const MusicRequest& r) {
    QVector<ActionInfo> actions;
    SongReference reference;
    if (readActionList(io, r.file, &actions, &reference) != Failure::None)
        return exitStatus(Failure::RefusedFile);
    // The parser has already refused anything below 1, so only the upper end is checked: with 12
    // rows, 12 passes and 13 is refused. An empty list is refused too, since the default of 1
    // exceeds 0. Doing this before the analysis spares that work for a row that does not exist.
    if (r.from > actions.size())
        return io.fail(Failure::Usage, io.text("cli_snap_no_row",
                                               {QString::number(r.from), QString::number(actions.size())}));
    SongResult song;
    if (const int failed = analyse(io, r.song, &song)) return failed;

    // The offset and the tempo factor the file keeps for this song; none for another one.
    const QString songPath = QFileInfo(r.song).absoluteFilePath();
    const QDir fileDir = QFileInfo(r.file).absoluteDir();
    // The song's name in the list is resolved against the list's own folder, not the current one;
    // filePath() hands back an absolute name unchanged.
    const bool sameSong =
        reference.isSet() && QFileInfo(fileDir.filePath(reference.file)).absoluteFilePath() == songPath;
    // The same object is written out with the new list below, so clearing it keeps another song's
    // offset and factor both out of these beats and out of the file written.
    if (!sameSong) reference = SongReference{};
    const std::vector<double> beatsMs =
        beatgrid::applied(song.song->beats, reference.tempoFactor, reference.offsetMs);

    QVector<int> durations;
    for (const ActionInfo& a : actions) durations << a.duration;
    // Rows are counted from 1 for people and from 0 in the plan: --from 3 on a list of 10 gives
    // first 2 and a count of 8.
    const int first = r.from - 1;
    const beatsnap::Plan plan =
        beatsnap::snap(durations, first, actions.size() - first, beatsMs, r.every,
                       r.onePerBeat ? beatsnap::Mode::OnePerBeat : beatsnap::Mode::Nearest);
    if (plan.empty()) return io.fail(Failure::Other, io.text("cli_snap_no_beats", {shownText(r.song)}));
    // Element i of the plan belongs to row plan.first + i, so the rows outside the plan keep the
    // durations they were read with.
    for (int i = 0; i < plan.durations.size(); ++i) actions[plan.first + i].duration = plan.durations[i];

    // The song named as the written list's own folder sees it.
    const bool toStandardOutput = r.out == QLatin1String("-");
    // "-" has no folder, so the current one stands in for it. For a song /m/a.wav and a list
    // written to /m/lists/x.rob, the name stored is "../a.wav".
    const QDir outDir = toStandardOutput ? QDir::current() : QFileInfo(r.out).absoluteDir();
    reference.file = QDir::fromNativeSeparators(outDir.relativeFilePath(songPath));
    WholeFileWriter writer(r.out);
    writer.setInput(FileIdentity::of(r.file));
    writer.allowStandardOutput();
    const WholeFileWriter::Result written = writer.write(writeActionFile(actions, reference));
    if (!written.ok())
        return io.fail(Failure::OutputLost, io.text("cli_expand_not_written", {r.out, written.reason()}));
    // Standard output already carries the list, so a result printed after it would become part of
    // the list.
    if (writer.writesStandardOutput()) return io.finish();

    QJsonObject result;
    result.insert(QStringLiteral("out"), r.out);
    result.insert(QStringLiteral("rows"), actions.size());
    result.insert(QStringLiteral("snapped"), plan.durations.size());
    result.insert(QStringLiteral("from"), r.from);
    result.insert(QStringLiteral("bpm"), std::round(song.song->bpm * 100) / 100);
    return io.succeed(
        result, io.text("cli_snap_done", {shownText(r.out), QString::number(plan.durations.size()),
                                          QString::number(r.from), QString::number(song.song->bpm, 'f', 1)}));
}

}  // namespace

// One loop serves both commands, with every command other than Snap read as beats. A repeated
// option keeps its last value, so "--every 2 --every 4" gives 4. The required words are checked
// only after the loop, because options may stand before or after the positional word.
MusicParse parseMusicWords(Command command, const QStringList& words) {
    MusicParse parse;
    MusicRequest& r = parse.request;
    bool outGiven = false;
    bool musicGiven = false;
    const bool snap = command == Command::Snap;
    OptionReader reader(words, OptionReader::DashWords::Positional);
    while (reader.next()) {
        const QString& name = reader.name();
        // A switch takes no value, so "--one-per-beat=yes" falls through and is refused as an
        // unknown option.
        if (snap && name == QLatin1String("--one-per-beat") && !reader.hasInlineValue()) {
            r.onePerBeat = true;
            continue;
        }
        // The name is checked before a value is taken, so an unknown option never swallows the
        // word after it.
        if (!snap || (name != QLatin1String("--music") && name != QLatin1String("--out") &&
                      name != QLatin1String("--every") && name != QLatin1String("--from")))
            return refused("cli_unknown_option", reader.word());
        QString value;
        // "--out=" yields an empty value and is refused just like "--out" as the last word.
        if (!reader.takeValue(&value) || value.isEmpty()) return refused("cli_missing_value", name);
        if (name == QLatin1String("--music")) {
            r.song = value;
            musicGiven = true;
        } else if (name == QLatin1String("--out")) {
            r.out = value;
            outGiven = true;
        } else if (name == QLatin1String("--every")) {
            if (!readWhole(value, 1, MusicRequest::kMaxEvery, &r.every))
                return refused("cli_bad_number", value);
        } else if (!readWhole(value, 1, actionfile::kMaxActions, &r.from)) {
            // --from is the only name left at this point.
            return refused("cli_bad_number", value);
        }
    }
    QStringList positional = reader.positional();
    if (positional.isEmpty())
        return refused("cli_missing_argument", snap ? QStringLiteral("FILE.rob") : QStringLiteral("SONG"));
    (snap ? r.file : r.song) = positional.takeFirst();
    if (!positional.isEmpty()) return refused("cli_extra_argument", positional.first());
    if (snap && !musicGiven) return refused("cli_missing_argument", QStringLiteral("--music SONG"));
    if (snap && !outGiven) return refused("cli_missing_argument", QStringLiteral("--out FILE2.rob"));
    return parse;
}

int runMusicCommand(ToolIo& io, const Options& o) {
    const MusicParse parse = parseMusicWords(o.command, o.commandWords);
    if (!parse.ok())
        return io.fail(Failure::Usage, io.text(parse.errorKey, {parse.errorArg}) + QLatin1String(" (") +
                                           io.text("cli_see_help") + QLatin1Char(')'));
    return o.command == Command::Beats ? runBeats(io, parse.request) : runSnap(io, parse.request);
}

}  // namespace cli
