#pragma once
// beats and snap: a song's tempo and beats, and a list's rows fitted to them, without a robot.
//   beats SONG                                                  the tempo and the beat times
//   snap FILE.rob --music SONG [--every N] [--from ROW] [--one-per-beat] --out FILE2.rob
#include <QString>
#include <QStringList>

#include "cli/cliargs.h"

namespace cli {

class ToolIo;

struct MusicRequest {
    QString song;   // beats SONG, snap --music SONG
    QString file;   // snap FILE.rob
    QString out;    // snap --out FILE2.rob ("-" for standard output)
    int every = 1;  // --every N: every Nth beat
    int from = 1;   // --from ROW: the first row snapped, counted from 1
    bool onePerBeat = false;
    static constexpr int kMaxEvery = 64;
};

// The words after the command, read: the request, or the language key of why not and the word it
// is about. --json and --help are the tool's and are passed over.
struct MusicParse {
    MusicRequest request;
    QString errorKey;
    QString errorArg;
    bool ok() const { return errorKey.isEmpty(); }
};
MusicParse parseMusicWords(Command command, const QStringList& words);

// Runs beats or snap (options.commandWords read as above) and returns the exit status.
int runMusicCommand(ToolIo& io, const Options& options);

}  // namespace cli
