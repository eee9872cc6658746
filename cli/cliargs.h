#pragma once
// The tool's command line as plain data: which command, on which link, with which arguments. The
// parser reads the words only; whether a port exists or a file is sound is decided later.
#include <QString>
#include <QStringList>

namespace cli {

enum class Command {
    None,  // no command given: the general help
    Ports,
    Download,
    Run,
    Stop,
    Erase,
    EraseAll,
    Positions,
    Offsets,
    SetOffsets,
    Battery,
    Send,
    Scan,
    Render,   // draws a file's rows as a picture: no robot
    Expand,   // writes a file's list as it is sent, curves split into pieces: no robot
    Scale,    // writes a file's list with rows' durations scaled by a factor: no robot
    Reverse,  // writes a file's list with rows in reverse order: no robot
    Gait,     // writes a walking gait as an action file: no robot
    Pose,     // writes one action of the body posed over the standing feet: no robot
    Check,    // lists the rows of a file that would tip, collide or lie out of reach: no robot
    Beats,    // a song's tempo and beat times: no robot
    Snap,     // a file's rows fitted to a song's beats: no robot
};

struct Options {
    Command command = Command::None;
    bool help = false;     // --help, general or for the command
    bool version = false;  // --version: the version, and nothing else
    bool json = false;
    QString port;            // -p PATH, the first one given; empty: the one robot present
    QStringList ports;       // every -p PATH, in order, each once: several work on all at once
    bool all = false;        // --all: every port that answers as a robot
    bool probe = false;      // ports --probe: only the ports that answer as a robot
    QString wifiHost;        // --wifi HOST; empty: serial
    QStringList extraPorts;  // --extra-port PATH, as the program takes it
    int slot = -1;           // download --slot N, run N, erase N
    QString file;            // download FILE, set-offsets FILE, render FILE
    QString out;             // render, expand --out PATH: the file to write
    int step = 50;           // download, expand --step MS: the longest piece of a curve
    int factor = 0;          // scale --factor F, in thousandths (250 to 4000)
    int firstRow = 0;        // scale, reverse --rows A-B: the rows, counted from 1 as the table
    int lastRow = 0;         // numbers them, A to B inclusive; 0 and 0: every row
    QString text;            // send TEXT
    int waitMs = 0;          // send --wait MS: how long to print what comes back; scan: how long to listen
    bool watch = false;      // battery --watch
    bool yes = false;        // --yes: erase and erase-all without asking first on a terminal
    int expect = 0;          // --all --expect N: fewer than N robots answering is a failure; 0: any
    // gait, pose, check, beats, snap: the words after the command, which these commands read themselves.
    QStringList commandWords;
};

// The result of reading the words: the options, or the reason they make no command (a language
// key and the word it is about, so that the message is built in the user's language).
struct ParseResult {
    Options options;
    QString errorKey;  // empty when the words were understood
    QString errorArg;
    bool ok() const { return errorKey.isEmpty(); }
};

// True when the command works on several robots at once (-p repeated, or --all).
bool manyRobots(const Options& options);

// How long `scan` listens when no --wait is given: the window's scan, 20 requests 150 ms apart.
constexpr int kScanDefaultMs = 3000;

// The steps --step takes, in milliseconds (as the editor's).
constexpr int kMinStep = 20;
constexpr int kMaxStep = 500;
// Whether the command reads the words after it itself (see Options::commandWords).
bool readsOwnWords(Command command);

// `words` without the program name.
ParseResult parseArgs(const QStringList& words);

// The command's name on the command line, "erase-all" for Command::EraseAll; empty for None.
QString commandName(Command command);
// The language key of the command's help text ("cli_help" for the general one).
QString helpKey(Command command);

// Slots the editor offers for downloads and erases; running also takes the online run's slot 0.
constexpr int kFirstUserSlot = 6;
constexpr int kLastSlot = 254;
constexpr int kOnlineRunSlot = 0;

// Whether the command needs the serial link (the editor's operations), may use WiFi, or needs no
// link at all.
enum class LinkNeed { None, SerialOnly, SerialOrWifi };
LinkNeed linkNeed(Command command);

}  // namespace cli
