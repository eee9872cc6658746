/*
 * Turns the words of a command line into an Options value, or into the key and argument of an
 * error text. One pass over the words sorts them into options and positional words; option values
 * that need converting stay plain words until the command is known, so an option may stand before
 * the command it belongs to. Checks then run in a fixed order, and the first that fails decides
 * the error reported. The table of commands gives the lookups and the robot-option checks their
 * names and link needs. No file or port is opened here.
 */
#include "cli/cliargs.h"

#include <array>

#include "model/rowretiming.h"

namespace cli {

namespace {

// One row ties the enum value to the word typed for it and to the kind of link it needs.
struct CommandInfo {
    Command command;
    const char* name;
    LinkNeed link;
};

// The size is written out, so a new row needs a new count: too many rows do not compile, while too
// few would leave a last row with a null name. Command::None has no row, which is how the lookups
// tell it apart.
const std::array<CommandInfo, 21> kCommands{{
    {Command::Ports, "ports", LinkNeed::None},
    {Command::Download, "download", LinkNeed::SerialOrWifi},
    {Command::Run, "run", LinkNeed::SerialOrWifi},
    {Command::Stop, "stop", LinkNeed::SerialOrWifi},
    {Command::Erase, "erase", LinkNeed::SerialOrWifi},
    {Command::EraseAll, "erase-all", LinkNeed::SerialOrWifi},
    {Command::Positions, "positions", LinkNeed::SerialOrWifi},
    {Command::Offsets, "offsets", LinkNeed::SerialOrWifi},
    {Command::SetOffsets, "set-offsets", LinkNeed::SerialOrWifi},
    {Command::Battery, "battery", LinkNeed::SerialOrWifi},
    {Command::Send, "send", LinkNeed::SerialOrWifi},
    {Command::Scan, "scan", LinkNeed::None},
    {Command::Render, "render", LinkNeed::None},
    {Command::Expand, "expand", LinkNeed::None},
    {Command::Scale, "scale", LinkNeed::None},
    {Command::Reverse, "reverse", LinkNeed::None},
    {Command::Gait, "gait", LinkNeed::None},
    {Command::Pose, "pose", LinkNeed::None},
    {Command::Check, "check", LinkNeed::None},
    {Command::Beats, "beats", LinkNeed::None},
    {Command::Snap, "snap", LinkNeed::None},
}};

// The match is exact and case-sensitive. None stands for any other word, so parseArgs can pass it
// words that may not be commands at all.
Command commandByName(const QString& name) {
    for (const CommandInfo& info : kCommands) {
        if (name == QLatin1String(info.name)) return info.command;
    }
    return Command::None;
}

// A decimal whole number as the protocol prints it: digits only, no sign, no leading zeros.
bool readNumber(const QString& word, int max, int* value) {
    // Six digits at most keep toInt() far from overflow, so the comparison with max is reliable.
    // No limit passed as max can usefully exceed 999999.
    if (word.isEmpty() || word.size() > 6) return false;
    for (const QChar c : word) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    // "0" passes, "07" does not.
    if (word.size() > 1 && word.at(0) == QLatin1Char('0')) return false;
    const int v = word.toInt();
    // The caller's variable is written only on success, so a default set beforehand survives a
    // word that is refused.
    if (v > max) return false;
    *value = v;
    return true;
}

// The robot reads printable ASCII; "&" would end the message early and the rest would arrive as
// a second, unintended one.
bool isSendableText(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text) {
        // A space (0x20) is allowed; tabs, line ends, DEL and everything beyond ASCII are not.
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || c == QLatin1Char('&')) return false;
    }
    return true;
}

// "A-B" (A <= B) or "N", rows counted from 1.
bool readRows(const QString& word, int* first, int* last) {
    // Split at the first dash: "3-7" gives 3 and 7, and "5" gives 5 for both ends. "-5" and "3-"
    // leave one side empty, and "2-4-6" leaves "4-6" as the second part; readNumber refuses all of
    // these.
    const int dash = word.indexOf(QLatin1Char('-'));
    const QString a = dash < 0 ? word : word.left(dash);
    const QString b = dash < 0 ? word : word.mid(dash + 1);
    int from = 0;
    int to = 0;
    // Row 0 and a reversed range such as "7-3" are refused here, before either output is written.
    if (!readNumber(a, 999999, &from) || !readNumber(b, 999999, &to) || from < 1 || to < from) return false;
    *first = from;
    *last = to;
    return true;
}

// The options read so far travel with the error, so a --json that came before the bad word is
// still known to the caller. One that comes after an unknown option has not been read yet.
ParseResult fail(const Options& options, const char* key, const QString& arg = QString()) {
    ParseResult result;
    result.options = options;
    result.errorKey = QLatin1String(key);
    result.errorArg = arg;
    return result;
}

}  // namespace

// Gives an empty string for Command::None, which has no row.
QString commandName(Command command) {
    for (const CommandInfo& info : kCommands) {
        if (info.command == command) return QLatin1String(info.name);
    }
    return QString();
}

// Keys use underscores where command names have dashes: "erase-all" becomes "cli_help_erase_all".
// None gets the general help key.
QString helpKey(Command command) {
    if (command == Command::None) return QStringLiteral("cli_help");
    return QStringLiteral("cli_help_") + commandName(command).replace(QLatin1Char('-'), QLatin1Char('_'));
}

// For these commands parseArgs stops at the name and hands over the remaining words unparsed in
// commandWords. A command added here must therefore have its own options checked by whoever reads
// those words.
bool readsOwnWords(Command command) {
    return command == Command::Gait || command == Command::Pose || command == Command::Check ||
           command == Command::Beats || command == Command::Snap;
}

// parseArgs drops repeated paths from ports, so the same port given twice still counts as one
// robot.
bool manyRobots(const Options& options) { return options.all || options.ports.size() > 1; }

LinkNeed linkNeed(Command command) {
    for (const CommandInfo& info : kCommands) {
        if (info.command == command) return info.link;
    }
    return LinkNeed::None;
}

// The order of the steps matters: help and version are settled before the checks on the command's
// options and arguments, so that "download --help" needs neither a file nor a slot.
ParseResult parseArgs(const QStringList& words) {
    Options o;
    QStringList positional;
    QString slotWord;
    QString waitWord;
    QString stepWord;
    // Each such flag separates "not given" from "given but empty": "--step=" leaves an empty word
    // with the flag set and is refused later, instead of quietly keeping the default.
    bool stepGiven = false;
    QString factorWord;
    bool factorGiven = false;
    QString rowsWord;
    bool rowsGiven = false;
    bool portGiven = false;
    bool emptyPort = false;
    bool wifiGiven = false;
    bool slotGiven = false;
    bool waitGiven = false;
    QString expectWord;
    bool expectGiven = false;
    QStringList commandOptions;  // options that belong to one command, checked once it is known
    bool optionsEnded = false;

    for (int i = 0; i < words.size(); ++i) {
        const QString word = words.at(i);
        // A lone "-" is a positional word, and after "--" so is everything else, even words that
        // begin with a dash.
        if (optionsEnded || !word.startsWith(QLatin1Char('-')) || word == QLatin1String("-")) {
            // Their options and values (a negative angle) are theirs to read, past this point.
            if (positional.isEmpty() && !optionsEnded && readsOwnWords(commandByName(word))) {
                o.command = commandByName(word);
                o.commandWords = words.mid(i + 1);
                // Help and JSON output are looked for ahead of time, but the words also stay in
                // commandWords. The search ends at "--", past which "-h" is plain data.
                for (const QString& own : o.commandWords) {
                    if (own == QLatin1String("--")) break;
                    if (own == QLatin1String("-h") || own == QLatin1String("--help")) o.help = true;
                    if (own == QLatin1String("--json")) o.json = true;
                }
                break;
            }
            positional.append(word);
            continue;
        }
        if (word == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // "--name=value" is the same as "--name value".
        QString name = word;
        QString inlineValue;
        bool hasInline = false;
        if (word.startsWith(QLatin1String("--"))) {
            // The first "=" splits, so "--out=a=b.rob" gives the value "a=b.rob". Words with a
            // single dash are not split.
            const int eq = word.indexOf(QLatin1Char('='));
            if (eq > 0) {
                name = word.left(eq);
                inlineValue = word.mid(eq + 1);
                hasInline = true;
            }
        }
        bool missing = false;
        // Call it at most once per option, since it steps i past the word it takes. That word is
        // taken whatever it begins with, which lets a value start with a dash. When no word is
        // left, missing is set and tested after the whole chain of options.
        auto value = [&]() -> QString {
            if (hasInline) return inlineValue;
            if (i + 1 < words.size()) return words.at(++i);
            missing = true;
            return QString();
        };
        if (name == QLatin1String("-h") || name == QLatin1String("--help")) {
            o.help = true;
        } else if (name == QLatin1String("-V") || name == QLatin1String("--version")) {
            o.version = true;
        } else if (name == QLatin1String("--json")) {
            o.json = true;
        } else if (name == QLatin1String("--watch")) {
            o.watch = true;
            commandOptions.append(name);
        } else if (name == QLatin1String("-p") || name == QLatin1String("--port")) {
            const QString path = value();
            if (path.isEmpty()) emptyPort = true;
            // ports collects each distinct path in the order given, while port keeps the first
            // that is not empty.
            if (!o.ports.contains(path)) o.ports.append(path);
            if (o.port.isEmpty()) o.port = path;
            portGiven = true;
        } else if (name == QLatin1String("--all")) {
            o.all = true;
        } else if (name == QLatin1String("--expect")) {
            expectWord = value();
            expectGiven = true;
        } else if (name == QLatin1String("-y") || name == QLatin1String("--yes")) {
            o.yes = true;
            // Recorded under the long name even for "-y", because the check of commandOptions
            // compares only that spelling.
            commandOptions.append(QStringLiteral("--yes"));
        } else if (name == QLatin1String("--probe")) {
            o.probe = true;
            commandOptions.append(name);
        } else if (name == QLatin1String("--wifi")) {
            o.wifiHost = value();
            wifiGiven = true;
        } else if (name == QLatin1String("--extra-port")) {
            const QString path = value();
            // With help requested a missing value is no error, so the test keeps an empty path out
            // of the list.
            if (!missing) o.extraPorts.append(path);
        } else if (name == QLatin1String("--slot")) {
            slotWord = value();
            slotGiven = true;
            commandOptions.append(name);
        } else if (name == QLatin1String("--out")) {
            o.out = value();
            commandOptions.append(name);
        } else if (name == QLatin1String("--step")) {
            stepWord = value();
            stepGiven = true;
            commandOptions.append(name);
        } else if (name == QLatin1String("--factor")) {
            factorWord = value();
            factorGiven = true;
            commandOptions.append(name);
        } else if (name == QLatin1String("--rows")) {
            rowsWord = value();
            rowsGiven = true;
            commandOptions.append(name);
        } else if (name == QLatin1String("--wait")) {
            waitWord = value();
            waitGiven = true;
            commandOptions.append(name);
        } else {
            // Once help has been asked for, unknown options are passed over. This works in word
            // order: "--help --foo" is accepted, "--foo --help" fails at "--foo".
            if (o.help) continue;
            return fail(o, "cli_unknown_option", word);
        }
        if (missing && !o.help) return fail(o, "cli_missing_value", name);
    }
    // An empty path or host ("-p ''") would silently mean "choose for me".
    if (!o.help && ((portGiven && emptyPort) || (wifiGiven && o.wifiHost.isEmpty()))) {
        return fail(o, "cli_missing_value",
                    wifiGiven && o.wifiHost.isEmpty() ? QStringLiteral("--wifi") : QStringLiteral("-p"));
    }

    // Within the loop only a command that reads its own words sets o.command, so this branch
    // concerns those alone. None of them uses a robot, hence the refusal of robot options placed
    // before the name.
    if (readsOwnWords(o.command)) {
        if (!o.help && (portGiven || o.all || wifiGiven))
            return fail(o, "cli_option_not_for",
                        portGiven ? QStringLiteral("-p")
                        : o.all   ? QStringLiteral("--all")
                                  : QStringLiteral("--wifi"));
        return ParseResult{o, {}, {}};
    }
    if (positional.isEmpty()) {
        if (o.help || o.version) return ParseResult{o, {}, {}};
        return fail(o, "cli_missing_command");
    }
    const QString commandWord = positional.takeFirst();
    o.command = commandByName(commandWord);
    if (o.command == Command::None) {
        // The command stays None here, for which helpKey gives the general help.
        if (o.help || o.version) return ParseResult{o, {}, {}};
        return fail(o, "cli_unknown_command", commandWord);
    }
    if (o.help || o.version) return ParseResult{o, {}, {}};

    // Options not put in this list, such as -p, --all, --wifi and --expect, have their own checks
    // further down; --json is accepted with every command.
    for (const QString& option : commandOptions) {
        const bool belongs = (option == QLatin1String("--slot") && o.command == Command::Download) ||
                             (option == QLatin1String("--watch") && o.command == Command::Battery) ||
                             (option == QLatin1String("--wait") &&
                              (o.command == Command::Send || o.command == Command::Scan)) ||
                             (option == QLatin1String("--probe") && o.command == Command::Ports) ||
                             (option == QLatin1String("--yes") &&
                              (o.command == Command::Erase || o.command == Command::EraseAll)) ||
                             (option == QLatin1String("--out") &&
                              (o.command == Command::Render || o.command == Command::Expand ||
                               o.command == Command::Scale || o.command == Command::Reverse)) ||
                             (option == QLatin1String("--factor") && o.command == Command::Scale) ||
                             (option == QLatin1String("--rows") &&
                              (o.command == Command::Scale || o.command == Command::Reverse)) ||
                             (option == QLatin1String("--step") &&
                              (o.command == Command::Download || o.command == Command::Expand));
        if (!belongs) return fail(o, "cli_option_not_for", option);
    }

    // readNumber checks only the upper limit, so the lower one is tested after it, on the value
    // just stored.
    if (stepGiven && (!readNumber(stepWord, kMaxStep, &o.step) || o.step < kMinStep))
        return fail(o, "cli_bad_step", stepWord);
    if (factorGiven && !rowretiming::factorFromText(factorWord, &o.factor))
        return fail(o, "cli_bad_factor", factorWord);
    if (rowsGiven && !readRows(rowsWord, &o.firstRow, &o.lastRow)) return fail(o, "cli_bad_rows", rowsWord);

    // Arguments of each command.
    auto takeOne = [&](const char*) { return !positional.isEmpty(); };
    // Each case takes its argument from the front of positional and leaves any surplus for the
    // check after the switch. Commands under default take no argument.
    switch (o.command) {
        case Command::Download:
            if (!takeOne("FILE")) return fail(o, "cli_missing_argument", QStringLiteral("FILE"));
            o.file = positional.takeFirst();
            if (!slotGiven) return fail(o, "cli_missing_argument", QStringLiteral("--slot N"));
            if (!readNumber(slotWord, kLastSlot, &o.slot)) return fail(o, "cli_bad_slot", slotWord);
            // A number that is no slot and a slot that exists but may not be written get different
            // errors, so the range is checked first.
            if (o.slot < kFirstUserSlot) return fail(o, "cli_slot_not_writable", slotWord);
            break;
        case Command::Run: {
            if (!takeOne("N")) return fail(o, "cli_missing_argument", QStringLiteral("N"));
            const QString word = positional.takeFirst();
            // Slots below kFirstUserSlot are accepted here, unlike for download and erase.
            if (!readNumber(word, kLastSlot, &o.slot)) return fail(o, "cli_bad_slot", word);
            break;
        }
        case Command::Erase: {
            if (!takeOne("N")) return fail(o, "cli_missing_argument", QStringLiteral("N"));
            const QString word = positional.takeFirst();
            if (!readNumber(word, kLastSlot, &o.slot)) return fail(o, "cli_bad_slot", word);
            if (o.slot < kFirstUserSlot) return fail(o, "cli_slot_not_erasable", word);
            break;
        }
        case Command::SetOffsets:
            if (!takeOne("FILE")) return fail(o, "cli_missing_argument", QStringLiteral("FILE"));
            o.file = positional.takeFirst();
            break;
        case Command::Render:
            if (!takeOne("FILE")) return fail(o, "cli_missing_argument", QStringLiteral("FILE"));
            o.file = positional.takeFirst();
            // An empty value counts as missing too, so "--out=" ends here as well.
            if (o.out.isEmpty()) return fail(o, "cli_missing_argument", QStringLiteral("--out FILE.png"));
            break;
        case Command::Expand:
            if (!takeOne("FILE")) return fail(o, "cli_missing_argument", QStringLiteral("FILE"));
            o.file = positional.takeFirst();
            if (o.out.isEmpty()) return fail(o, "cli_missing_argument", QStringLiteral("--out FILE.rob"));
            break;
        case Command::Scale:
        case Command::Reverse:
            if (!takeOne("FILE")) return fail(o, "cli_missing_argument", QStringLiteral("FILE"));
            o.file = positional.takeFirst();
            if (o.command == Command::Scale && !factorGiven)
                return fail(o, "cli_missing_argument", QStringLiteral("--factor F"));
            if (o.out.isEmpty()) return fail(o, "cli_missing_argument", QStringLiteral("--out FILE.rob"));
            break;
        case Command::Send:
            if (!takeOne("TEXT")) return fail(o, "cli_missing_argument", QStringLiteral("TEXT"));
            o.text = positional.takeFirst();
            if (!isSendableText(o.text)) return fail(o, "cli_bad_message", o.text);
            // Zero is a valid wait for send, while scan below refuses it.
            if (waitGiven && !readNumber(waitWord, 600000, &o.waitMs))
                return fail(o, "cli_bad_number", waitWord);
            break;
        case Command::Scan:
            // The default goes in first, and readNumber replaces it only when a readable --wait
            // was given.
            o.waitMs = kScanDefaultMs;
            if (waitGiven && (!readNumber(waitWord, 600000, &o.waitMs) || o.waitMs == 0))
                return fail(o, "cli_bad_number", waitWord);
            break;
        default:
            break;
    }
    // "run 3 4" fails naming "4", and a message for send that was not quoted fails on its second
    // word.
    if (!positional.isEmpty()) return fail(o, "cli_extra_argument", positional.first());

    // Which robots: one port, several, every one that answers, or the ones found for the command.
    if (linkNeed(o.command) == LinkNeed::None && (portGiven || o.all))
        return fail(o, "cli_option_not_for", portGiven ? QStringLiteral("-p") : QStringLiteral("--all"));
    if (o.all && portGiven) return fail(o, "cli_port_and_all");
    if (expectGiven) {
        if (!o.all) return fail(o, "cli_expect_needs_all");
        // Zero is refused, as readNumber alone would let it through.
        if (!readNumber(expectWord, 100000, &o.expect) || o.expect == 0)
            return fail(o, "cli_bad_number", expectWord);
    }
    // This must follow the check of -p against --all, and it lets a single port given twice pass
    // as one robot.
    if (manyRobots(o)) {
        if (o.command == Command::Send) return fail(o, "cli_one_robot_only", commandName(o.command));
        if (o.watch) return fail(o, "cli_one_robot_only", QStringLiteral("battery --watch"));
    }

    // A host given as empty was refused earlier, so a non-empty one is the same as --wifi having
    // been given.
    if (!o.wifiHost.isEmpty()) {
        if (portGiven || o.all) return fail(o, "cli_port_and_wifi");
        if (linkNeed(o.command) == LinkNeed::SerialOnly)
            return fail(o, "cli_wifi_serial_only", commandName(o.command));
        if (linkNeed(o.command) == LinkNeed::None)
            return fail(o, "cli_option_not_for", QStringLiteral("--wifi"));
    }
    // Success is a result whose error key and argument are both empty.
    return ParseResult{o, {}, {}};
}

}  // namespace cli
