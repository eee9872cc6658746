// The tool's decisions without a robot: reading the command line, choosing the port, the exit
// status of each kind of failure, reading answers and offsets files, the texts it prints.
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

#include "cli/answers.h"
#include "cli/cliargs.h"
#include "cli/failure.h"
#include "cli/manyrobots.h"
#include "cli/probe.h"
#include "cli/receivedtail.h"
#include "cli/scan.h"
#include "cli/tool.h"
#include "cli/toolio.h"

using namespace cli;

// QTest::addColumn and QFETCH carry their values in a QVariant, which needs these types declared.
// The macro has to stand at global scope, hence the qualified names despite the using directive
// above.
Q_DECLARE_METATYPE(cli::Command)
Q_DECLARE_METATYPE(cli::Failure)
Q_DECLARE_METATYPE(cli::ProbeOutcome)

class TestCliDecisions : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests and, before a slot, calls the one of the same name
    // ending in _data to fill its table. Renaming one of a pair without the other leaves the test
    // without its rows.
    void parsesCommands_data();
    void parsesCommands();
    void refusesWords_data();
    void refusesWords();
    void helpWinsOverMistakes();
    void choosesRobots_data();
    void choosesRobots();
    void robotLines_data();
    void robotLines();
    void stableNames();
    void listsEachRobotOnce();
    void listsAtMostTheWindowsRobots();
    void keepsTheLastReceivedBytes_data();
    void keepsTheLastReceivedBytes();
    void choosesPort_data();
    void choosesPort();
    void exitStatusesAreDistinct();
    void openFailures_data();
    void openFailures();
    void probeOutcomesOfOpens_data();
    void probeOutcomesOfOpens();
    void readsPositions_data();
    void readsPositions();
    void readsOffsets_data();
    void readsOffsets();
    void readsOffsetsFiles_data();
    void readsOffsetsFiles();
    void offsetsOutputReadsBack();
    void findsBatteryReports_data();
    void findsBatteryReports();
    void fillsTexts_data();
    void fillsTexts();
    void showsControlsEscaped_data();
    void showsControlsEscaped();
};

// Command lines that must be accepted. A slot of -1 means that none was given, and an empty port,
// wifi or argument that the word was absent.
void TestCliDecisions::parsesCommands_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("wifi");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("argument");  // file or text
    QTest::addColumn<bool>("json");

    QTest::newRow("ports") << QStringList{"ports"} << Command::Ports << ""
                           << "" << -1 << "" << false;
    // Options may follow the command and its file as well as come before them, and a value may be
    // a word of its own or be joined with an equals sign, as in the next row.
    QTest::newRow("download, options after")
        << QStringList{"download", "a.rob", "--slot", "6", "-p", "/dev/pts/3"} << Command::Download
        << "/dev/pts/3"
        << "" << 6 << "a.rob" << false;
    // 254 is the highest slot number that passes; 255 is refused as a bad slot in
    // refusesWords_data.
    QTest::newRow("download, options before, --slot=")
        << QStringList{"-p", "/dev/x", "--json", "download", "--slot=254", "b.rob"} << Command::Download
        << "/dev/x"
        << "" << 254 << "b.rob" << true;
    // Running takes slots that other commands turn down: 0 and 3 pass here, while erasing 0 and
    // downloading into 5 are refused.
    QTest::newRow("run slot 0") << QStringList{"run", "0"} << Command::Run << ""
                                << "" << 0 << "" << false;
    QTest::newRow("run slot 3") << QStringList{"run", "3"} << Command::Run << ""
                                << "" << 3 << "" << false;
    QTest::newRow("stop") << QStringList{"stop"} << Command::Stop << ""
                          << "" << -1 << "" << false;
    QTest::newRow("erase") << QStringList{"--port", "/dev/y", "erase", "7"} << Command::Erase << "/dev/y"
                           << "" << 7 << "" << false;
    QTest::newRow("erase-all") << QStringList{"erase-all"} << Command::EraseAll << ""
                               << "" << -1 << "" << false;
    QTest::newRow("positions") << QStringList{"positions", "--json"} << Command::Positions << ""
                               << "" << -1 << "" << true;
    QTest::newRow("offsets") << QStringList{"offsets"} << Command::Offsets << ""
                             << "" << -1 << "" << false;
    QTest::newRow("set-offsets") << QStringList{"set-offsets", "o.txt"} << Command::SetOffsets << ""
                                 << "" << -1 << "o.txt" << false;
    QTest::newRow("battery over wifi")
        << QStringList{"--wifi", "10.0.0.7", "battery"} << Command::Battery << ""
        << "10.0.0.7" << -1 << "" << false;
    QTest::newRow("send") << QStringList{"send", "C|0|25|0"} << Command::Send << ""
                          << "" << -1 << "C|0|25|0" << false;
    // The -- is dropped and does not become part of the message. What follows it is taken as an
    // argument.
    QTest::newRow("send after --") << QStringList{"send", "--", "C|-12|12|0"} << Command::Send << ""
                                   << "" << -1 << "C|-12|12|0" << false;
    // Every command the robot serves over TCP goes over WiFi too.
    QTest::newRow("download over wifi")
        << QStringList{"--wifi", "h", "download", "a.rob", "--slot", "6"} << Command::Download << ""
        << "h" << 6 << "a.rob" << false;
    // The table has no column for --step and --out, so this row proves just that expand accepts
    // them. 20 is the lowest step allowed, as 19 is refused below.
    QTest::newRow("expand") << QStringList{"expand", "a.rob", "--step=20", "--out", "b.rob"}
                            << Command::Expand << ""
                            << "" << -1 << "a.rob" << false;
    QTest::newRow("erase-all over wifi") << QStringList{"--wifi", "h", "erase-all"} << Command::EraseAll << ""
                                         << "h" << -1 << "" << false;
}

void TestCliDecisions::parsesCommands() {
    QFETCH(QStringList, words);
    QFETCH(Command, command);
    QFETCH(QString, port);
    QFETCH(QString, wifi);
    QFETCH(int, slot);
    QFETCH(QString, argument);
    QFETCH(bool, json);
    const ParseResult r = parseArgs(words);
    // On failure this prints the error key and its argument, which tells at once which word the
    // parser stumbled over.
    QVERIFY2(r.ok(), qPrintable(r.errorKey + " " + r.errorArg));
    QCOMPARE(r.options.command, command);
    QCOMPARE(r.options.port, port);
    QCOMPARE(r.options.wifiHost, wifi);
    QCOMPARE(r.options.slot, slot);
    // send keeps its word in options.text and the other commands keep theirs in options.file, so
    // one column serves both. For a command without an argument this checks that file stayed
    // empty.
    QCOMPARE(command == Command::Send ? r.options.text : r.options.file, argument);
    QCOMPARE(r.options.json, json);
    QVERIFY(!r.options.help);
}

// Command lines that must be refused, with the key of the message and the word put into it. That
// word is the one typed, or the name of what is missing, or empty where the key alone says enough.
void TestCliDecisions::refusesWords_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("arg");

    QTest::newRow("nothing") << QStringList{} << "cli_missing_command"
                             << "";
    QTest::newRow("unknown command") << QStringList{"dance"} << "cli_unknown_command"
                                     << "dance";
    QTest::newRow("unknown option") << QStringList{"ports", "--fast"} << "cli_unknown_option"
                                    << "--fast";
    QTest::newRow("-p without value") << QStringList{"stop", "-p"} << "cli_missing_value"
                                      << "-p";
    QTest::newRow("-p empty") << QStringList{"-p", "", "stop"} << "cli_missing_value"
                              << "-p";
    // An empty value counts as a missing one in both spellings. The argument names the bare
    // option, without the equals sign.
    QTest::newRow("--wifi empty") << QStringList{"--wifi=", "battery"} << "cli_missing_value"
                                  << "--wifi";
    QTest::newRow("download without file") << QStringList{"download", "--slot", "6"} << "cli_missing_argument"
                                           << "FILE";
    QTest::newRow("download without slot") << QStringList{"download", "a.rob"} << "cli_missing_argument"
                                           << "--slot N";
    // 5 is a proper slot number that cannot be written, 255 is no slot number at all. The two
    // mistakes have different keys, so the user learns whether the number or the choice was wrong.
    QTest::newRow("download into slot 5")
        << QStringList{"download", "a.rob", "--slot", "5"} << "cli_slot_not_writable"
        << "5";
    QTest::newRow("download into slot 255")
        << QStringList{"download", "a.rob", "--slot", "255"} << "cli_bad_slot"
        << "255";
    // A slot has to be in its plain decimal spelling. QString::toInt would read both 06 here and
    // +6 in the next row as 6, so a parser relying on it alone would let them through.
    QTest::newRow("slot with leading zero")
        << QStringList{"download", "a.rob", "--slot", "06"} << "cli_bad_slot"
        << "06";
    QTest::newRow("slot with sign") << QStringList{"run", "+6"} << "cli_bad_slot"
                                    << "+6";
    // The leading dash makes this word an option before it could be looked at as a slot, which is
    // why the key is not cli_bad_slot.
    QTest::newRow("negative slot is an option") << QStringList{"run", "-6"} << "cli_unknown_option"
                                                << "-6";
    QTest::newRow("run without slot") << QStringList{"run"} << "cli_missing_argument"
                                      << "N";
    QTest::newRow("erase slot 0") << QStringList{"erase", "0"} << "cli_slot_not_erasable"
                                  << "0";
    QTest::newRow("erase slot 5") << QStringList{"erase", "5"} << "cli_slot_not_erasable"
                                  << "5";
    QTest::newRow("erase slot 255") << QStringList{"erase", "255"} << "cli_bad_slot"
                                    << "255";
    QTest::newRow("stop with argument") << QStringList{"stop", "6"} << "cli_extra_argument"
                                        << "6";
    // The first word fills the file argument, so the second is the surplus one and gets named.
    QTest::newRow("two files") << QStringList{"set-offsets", "a", "b"} << "cli_extra_argument"
                               << "b";
    // run takes its slot as a plain word; the option is refused even when it repeats the same
    // number.
    QTest::newRow("--slot on run") << QStringList{"run", "6", "--slot", "6"} << "cli_option_not_for"
                                   << "--slot";
    QTest::newRow("--watch on positions") << QStringList{"positions", "--watch"} << "cli_option_not_for"
                                          << "--watch";
    QTest::newRow("--wait on battery") << QStringList{"battery", "--wait", "5"} << "cli_option_not_for"
                                       << "--wait";
    // The & ends a message, so this text would reach the robot as two of them, C|0|0|0 and K|5.
    // send takes exactly one.
    QTest::newRow("message with &") << QStringList{"send", "C|0|0|0&K|5"} << "cli_bad_message"
                                    << "C|0|0|0&K|5";
    QTest::newRow("message with line end") << QStringList{"send", "M\n"} << "cli_bad_message"
                                           << "M\n";
    // The 5 in this message is the full-width digit U+FF15. It counts as a digit to
    // QChar::isDigit, so a check for digits alone would not catch it.
    QTest::newRow("non-ASCII message") << QStringList{"send", QString::fromUtf8("C|0|2５|0")}
                                       << "cli_bad_message" << QString::fromUtf8("C|0|2５|0");
    // The whole word must be a number: a leading 1 followed by a unit is not read as 1.
    QTest::newRow("--wait not a number") << QStringList{"send", "M", "--wait", "1s"} << "cli_bad_number"
                                         << "1s";
    QTest::newRow("-p and --wifi") << QStringList{"-p", "/dev/x", "--wifi", "h", "battery"}
                                   << "cli_port_and_wifi"
                                   << "";
    QTest::newRow("--all and -p") << QStringList{"--all", "-p", "/dev/x", "stop"} << "cli_port_and_all"
                                  << "";
    // This pair shares its key with -p and --wifi, whereas --all with -p has a key of its own.
    QTest::newRow("--all and --wifi") << QStringList{"--all", "--wifi", "h", "stop"} << "cli_port_and_wifi"
                                      << "";
    // Two different ports make two robots. Naming the same port twice would count as one, as
    // choosesRobots_data shows.
    QTest::newRow("send to several") << QStringList{"-p", "/dev/x", "-p", "/dev/y", "send", "M"}
                                     << "cli_one_robot_only"
                                     << "send";
    QTest::newRow("watching several") << QStringList{"--all", "battery", "--watch"} << "cli_one_robot_only"
                                      << "battery --watch";
    QTest::newRow("--probe on positions") << QStringList{"positions", "--probe"} << "cli_option_not_for"
                                          << "--probe";
    // --expect has a meaning only together with --all, so the lone option is refused although its
    // number is fine. In the next row --all is there and the number 0 is what fails.
    QTest::newRow("--expect without --all") << QStringList{"--expect", "6", "stop"} << "cli_expect_needs_all"
                                            << "";
    QTest::newRow("--expect none") << QStringList{"--all", "--expect", "0", "stop"} << "cli_bad_number"
                                   << "0";
    QTest::newRow("--yes on run") << QStringList{"run", "6", "--yes"} << "cli_option_not_for"
                                  << "--yes";
    QTest::newRow("-p on scan") << QStringList{"-p", "/dev/x", "scan"} << "cli_option_not_for"
                                << "-p";
    QTest::newRow("--all on ports") << QStringList{"--all", "ports"} << "cli_option_not_for"
                                    << "--all";
    // A wait of 0 is refused, not taken as a request for the default. Leaving --wait out is what
    // gives a scan its 3000 ms.
    QTest::newRow("scan for no time") << QStringList{"scan", "--wait", "0"} << "cli_bad_number"
                                      << "0";
    QTest::newRow("scan over wifi") << QStringList{"--wifi", "h", "scan"} << "cli_option_not_for"
                                    << "--wifi";
    // 19 and 501 lie just outside the accepted steps. The same key serves expand here and download
    // in the next row, so both commands have to keep the same limits.
    QTest::newRow("step below 20") << QStringList{"expand", "a.rob", "--step", "19", "--out", "b.rob"}
                                   << "cli_bad_step"
                                   << "19";
    QTest::newRow("step above 500") << QStringList{"download", "a.rob", "--slot", "6", "--step", "501"}
                                    << "cli_bad_step"
                                    << "501";
    QTest::newRow("--step on run") << QStringList{"run", "6", "--step", "50"} << "cli_option_not_for"
                                   << "--step";
    // The argument shows the missing option together with the kind of value it wants, ready to be
    // put into the message.
    QTest::newRow("expand without --out") << QStringList{"expand", "a.rob"} << "cli_missing_argument"
                                          << "--out FILE.rob";
    // expand goes from one file to another, so a port on its command line is a mistake and is
    // reported, not ignored.
    QTest::newRow("expand on a port")
        << QStringList{"-p", "/dev/x", "expand", "a.rob", "--out", "b"} << "cli_option_not_for"
        << "-p";
    QTest::newRow("ports over wifi") << QStringList{"--wifi", "h", "ports"} << "cli_option_not_for"
                                     << "--wifi";
}

void TestCliDecisions::refusesWords() {
    QFETCH(QStringList, words);
    QFETCH(QString, key);
    QFETCH(QString, arg);
    const ParseResult r = parseArgs(words);
    QCOMPARE(r.errorKey, key);
    QCOMPARE(r.errorArg, arg);
}

// The command must still be recognised wherever the help option stands, as it decides which help
// is shown. For example, download --help lacks its file and --help battery -p lacks the value of
// -p, yet both must be ok and lead to the help of their command.
void TestCliDecisions::helpWinsOverMistakes() {
    // Someone asking for help with a half-written command line gets the help, not an error.
    const struct {
        QStringList words;
        Command command;
        QString key;
    } cases[] = {
        {{"--help"}, Command::None, "cli_help"},
        {{"-h", "--bogus"}, Command::None, "cli_help"},
        {{"download", "--help"}, Command::Download, "cli_help_download"},
        {{"erase-all", "-h", "extra"}, Command::EraseAll, "cli_help_erase_all"},
        {{"set-offsets", "--help"}, Command::SetOffsets, "cli_help_set_offsets"},
        {{"--help", "battery", "-p"}, Command::Battery, "cli_help_battery"},
    };
    for (const auto& c : cases) {
        const ParseResult r = parseArgs(c.words);
        QVERIFY2(r.ok(), qPrintable(c.words.join(' ')));
        QVERIFY(r.options.help);
        QCOMPARE(r.options.command, c.command);
        // The key follows from the command: none gives the general cli_help, and a dash in the
        // command's word becomes an underscore, so erase-all leads to cli_help_erase_all.
        QCOMPARE(helpKey(r.options.command), c.key);
    }
}

// How a command line names its robots. ports holds the values of -p, all is the flag as typed, and
// many is what manyRobots() concludes from the two.
void TestCliDecisions::choosesRobots_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("many");
    QTest::addColumn<bool>("probe");
    QTest::addColumn<int>("waitMs");

    QTest::newRow("no -p") << QStringList{"stop"} << QStringList{} << false << false << false << 0;
    QTest::newRow("one -p") << QStringList{"-p", "/dev/a", "stop"} << QStringList{"/dev/a"} << false << false
                            << false << 0;
    // The order typed is kept, here b before a, and both spellings of the option add to the same
    // list.
    QTest::newRow("-p repeated, in order") << QStringList{"-p", "/dev/b", "stop", "--port=/dev/a"}
                                           << QStringList{"/dev/b", "/dev/a"} << false << true << false << 0;
    // Repeats are dropped while parsing. The list has one entry left, so many is false and the
    // command is treated as one for a single robot.
    QTest::newRow("the same port twice is one robot")
        << QStringList{"-p", "/dev/a", "-p", "/dev/a", "stop"} << QStringList{"/dev/a"} << false << false
        << false << 0;
    // The list of ports stays empty with --all, so manyRobots() has to go by the flag and not by
    // the length of the list.
    QTest::newRow("--all") << QStringList{"--all", "download", "a.rob", "--slot", "6"} << QStringList{}
                           << true << true << false << 0;
    // The value of --extra-port must not end up in ports, where it would be taken for a robot
    // chosen with -p.
    QTest::newRow("ports --probe") << QStringList{"ports", "--probe", "--extra-port", "/dev/pts/4"}
                                   << QStringList{} << false << false << true << 0;
    // Without --wait a scan gets 3000 ms, while the other commands in this table are left at 0.
    QTest::newRow("scan, the window's time")
        << QStringList{"scan"} << QStringList{} << false << false << false << 3000;
    QTest::newRow("scan --wait") << QStringList{"scan", "--wait", "8000", "--json"} << QStringList{} << false
                                 << false << false << 8000;
}

void TestCliDecisions::choosesRobots() {
    QFETCH(QStringList, words);
    QFETCH(QStringList, ports);
    QFETCH(bool, all);
    QFETCH(bool, many);
    QFETCH(bool, probe);
    QFETCH(int, waitMs);
    const ParseResult r = parseArgs(words);
    QVERIFY2(r.ok(), qPrintable(r.errorKey + " " + r.errorArg));
    QCOMPARE(r.options.ports, ports);
    // port mirrors the first entry of ports. value(0) gives an empty string for an empty list, so
    // this also covers the rows without -p.
    QCOMPARE(r.options.port, ports.value(0));
    QCOMPARE(r.options.all, all);
    QCOMPARE(manyRobots(r.options), many);
    QCOMPARE(r.options.probe, probe);
    QCOMPARE(r.options.waitMs, waitMs);
}

// The one line shown for a robot when a command goes to several. json and message are what the
// command left behind, line is the summary to be made from them.
void TestCliDecisions::robotLines_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("line");

    // The line is built from the JSON fields and the message is set aside. The time is shown with
    // one decimal, so 1649 ms become 1.6 s.
    QTest::newRow("downloaded")
        << Command::Download << Failure::None
        << QByteArray(R"({"ok":true,"slot":6,"actions":12,"acknowledged":12,"elapsed_ms":1649})")
        << "Download complete"
        << "downloaded 12 actions to slot 6 in 1.6 s";
    // For a download that broke off, the line gives the last acknowledged action and the total, 3
    // of 12, and says that the slot is incomplete. The failure chooses the opening words: no
    // answer here, link lost in the next row.
    QTest::newRow("silent part-way") << Command::Download << Failure::NoAnswer
                                     << QByteArray(R"({"ok":false,"slot":6,"actions":12,"acknowledged":3})")
                                     << "The robot acknowledged 3 of 12 actions; ..."
                                     << "no answer after action 3 of 12; slot 6 is incomplete";
    QTest::newRow("vanished part-way")
        << Command::Download << Failure::LinkLost
        << QByteArray(R"({"ok":false,"slot":9,"actions":100,"acknowledged":40})")
        << "The link to the robot was lost after ..."
        << "link lost after action 40 of 100; slot 9 is incomplete";
    // A port that could not be opened has no download details: its own words.
    QTest::newRow("not opened") << Command::Download << Failure::PortBusy << QByteArray(R"({"ok":false})")
                                << "Failed to open the serial port: busy"
                                << "Failed to open the serial port: busy";
    // There is no message to fall back on, so the pairs of id and position are joined into one
    // line.
    QTest::newRow("positions")
        << Command::Positions << Failure::None
        << QByteArray(R"({"ok":true,"positions":[{"id":1,"position":1500},{"id":2,"position":900}]})") << ""
        << "1=1500 2=900";
    // The line takes the ready text in voltage, not the number in millivolts.
    QTest::newRow("battery") << Command::Battery << Failure::None
                             << QByteArray(R"({"ok":true,"millivolts":7400,"voltage":"7.4V"})") << ""
                             << "7.4V";
    // Erasing has no summary of its own, so its message is passed on unchanged.
    QTest::newRow("erased") << Command::Erase << Failure::None << QByteArray(R"({"ok":true,"slot":7})")
                            << "Slot erased"
                            << "Slot erased";
    // With neither a message nor details in the JSON, the line still has to say something: a robot
    // listed with nothing behind it would leave its outcome open.
    QTest::newRow("run") << Command::Run << Failure::None << QByteArray(R"({"ok":true})") << ""
                         << "done";
}

void TestCliDecisions::robotLines() {
    QFETCH(Command, command);
    QFETCH(Failure, failure);
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    QFETCH(QString, line);
    // The language is fixed to English, so the expected lines do not depend on the locale the
    // tests run in.
    const ToolIo io(QStringLiteral("en"), false, false);
    Captured captured;
    captured.failure = failure;
    // Malformed JSON would become an empty object here without any error. A typing mistake in a
    // row therefore shows up as a wrong line, not as a parse failure.
    captured.json = QJsonDocument::fromJson(json).object();
    captured.message = message;
    QCOMPARE(robotLine(io, command, captured), line);
}

// Builds a small copy of the layout that udev keeps under /dev/serial, with ordinary files in
// place of devices. stableName() takes the root of the links as a parameter, so the result does
// not depend on what is plugged into the machine.
void TestCliDecisions::stableNames() {
    QTemporaryDir dir;
    // mkpath creates the missing parents too, so root itself needs no step of its own.
    QVERIFY(QDir(dir.path()).mkpath("root/by-id"));
    QVERIFY(QDir(dir.path()).mkpath("root/by-path"));
    QFile device(dir.filePath("ttyUSB0"));
    QVERIFY(device.open(QIODevice::WriteOnly));
    QFile other(dir.filePath("ttyUSB1"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    QFile third(dir.filePath("ttyS0"));
    QVERIFY(third.open(QIODevice::WriteOnly));
    const QString byId = dir.filePath("root/by-id/usb-QinHeng_CH340-if00-port0");
    QVERIFY(QFile::link(dir.filePath("ttyUSB0"), byId));
    // The robot's by-path link does not win over its by-id link; a device with only by-path has that.
    QVERIFY(QFile::link(dir.filePath("ttyUSB0"), dir.filePath("root/by-path/pci-0000:00:14.0-usb-0:1:1.0")));
    const QString byPath = dir.filePath("root/by-path/pci-0000:00:14.0-usb-0:2:1.0");
    // This second device gets no by-id link, which leaves its by-path link as the best name it
    // has.
    QVERIFY(QFile::link(dir.filePath("ttyUSB1"), byPath));
    const QString root = dir.filePath("root");
    QCOMPARE(stableName(dir.filePath("ttyUSB0"), root), byId);
    QCOMPARE(stableName(dir.filePath("ttyUSB1"), root), byPath);
    // A device without any link keeps its own path, and so does a path where nothing exists. The
    // caller always gets back a name it can use or report.
    QCOMPARE(stableName(dir.filePath("ttyS0"), root), dir.filePath("ttyS0"));
    QCOMPARE(stableName(dir.filePath("gone"), root), dir.filePath("gone"));
}

// take() returns true just when an answer adds a robot to the list. An answer consists of a name
// and an identifier with a colon between them. Of the six given here two are new robots, and the
// others must leave no entry behind.
void TestCliDecisions::listsEachRobotOnce() {
    FoundRobots found;
    QVERIFY(found.take("VANTORIK:A1B2C3D4", "192.168.77.2"));
    QVERIFY(!found.take("VANTORIK:A1B2C3D4", "192.168.77.2"));         // every request is answered
    QVERIFY(!found.take("VANTORIK:OTHER123", "192.168.77.2"));         // by address, as the window
    QVERIFY(!found.take("PRINTER:12345678", "192.168.77.9"));          // not a robot
    QVERIFY(!found.take("VANTORIK", "192.168.77.8"));                  // no identifier
    QVERIFY(found.take("VANTORIK-2:0123456789AB:x", "192.168.77.3"));  // identifier cut to 8
    QCOMPARE(found.robots().size(), 2);
    QCOMPARE(found.robots().at(0).address, QStringLiteral("192.168.77.2"));
    QCOMPARE(found.robots().at(1).name, QStringLiteral("VANTORIK-2"));
    // The identifier was sent with twelve characters, of which the first eight are kept. The part
    // after the second colon belongs to neither the name nor the identifier.
    QCOMPARE(found.robots().at(1).id, QStringLiteral("01234567"));
}

void TestCliDecisions::listsAtMostTheWindowsRobots() {
    FoundRobots found;
    // 44 robots more than fit, so that the limit is passed by a known number whatever maxRobots()
    // is.
    const int robots = FoundRobots::maxRobots() + 44;
    // In the second pass the listed robots answer again and change nothing, while the 44 that
    // found no room are counted once more. This is how the count below reaches 88.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < robots; ++i)
            found.take("VANTORIK:" + QByteArray::number(i),
                       QStringLiteral("10.0.%1.%2").arg(i / 256).arg(i % 256));
    }
    QCOMPARE(found.robots().size(), FoundRobots::maxRobots());
    QCOMPARE(found.robots().last().id, QString::number(FoundRobots::maxRobots() - 1));
    QCOMPARE(found.robots().last().address, QStringLiteral("10.0.0.255"));
    // Each unlisted robot answers every request: answers are counted, not robots.
    QCOMPARE(found.beyondLimit(), 2 * 44);
}

// The test keeps at most 14 bytes, which is room for exactly two reports of the form A|7400&, at
// seven bytes apiece. dropped counts the bytes that had to go.
void TestCliDecisions::keepsTheLastReceivedBytes_data() {
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<qint64>("dropped");
    QTest::newRow("nothing") << QByteArrayList{} << QByteArray() << qint64(0);
    QTest::newRow("within the limit")
        << QByteArrayList{"A|7400&", "K&"} << QByteArray("A|7400&K&") << qint64(0);
    // 10 and 4 bytes add up to 14, so nothing goes. The second report also shows that a message
    // cut between two chunks comes back whole.
    QTest::newRow("exactly the limit")
        << QByteArrayList{"A|7400&A|7", "400&"} << QByteArray("A|7400&A|7400&") << qint64(0);
    // Over the limit the kept bytes begin at a whole message.
    QTest::newRow("oldest go, at a message")
        << QByteArrayList{"A|7400&A|7400&", "A|7400&"} << QByteArray("A|7400&A|7400&") << qint64(7);
    // 18 bytes are 4 too many, but a cut there would fall inside the first report. It moves on to
    // the end of that report, so 7 bytes go and 11 stay.
    QTest::newRow("oldest go, inside a message")
        << QByteArrayList{"A|7400&A|7400&", "K|3&"} << QByteArray("A|7400&K|3&") << qint64(7);
    // 37 bytes arrive in all and the last 14 are kept. The cut goes through the second chunk, past
    // everything before it, and happens to fall between two reports, so no further byte is lost.
    QTest::newRow("one chunk larger than all") << QByteArrayList{"K&", QByteArray("A|7400&").repeated(5)}
                                               << QByteArray("A|7400&A|7400&") << qint64(23);
    // Of 27 bytes 13 would have to go, which leaves the cut one byte short of the end of the
    // second report. That byte goes as well, making 14 dropped and 13 kept.
    QTest::newRow("long and short chunks") << QByteArrayList{QByteArray("A|7400&").repeated(3), "K&", "K|3&"}
                                           << QByteArray("A|7400&K&K|3&") << qint64(14);
    // "é" is two bytes: without a message end the cut moves to a whole character.
    QTest::newRow("whole character") << QByteArrayList{"xxxxxxx", "\xc3\xa9" + QByteArray(13, 'y')}
                                     << QByteArray(13, 'y') << qint64(9);
}

void TestCliDecisions::keepsTheLastReceivedBytes() {
    QFETCH(QByteArrayList, chunks);
    QFETCH(QByteArray, kept);
    QFETCH(qint64, dropped);
    ReceivedTail tail(14);
    qint64 total = 0;
    for (const QByteArray& chunk : chunks) {
        tail.append(chunk);
        total += chunk.size();
    }
    // Starts at a value that no row expects, so a call that failed to set it would be noticed even
    // where nothing was dropped.
    qint64 left = -1;
    QCOMPARE(tail.bytes(&left), kept);
    QCOMPARE(left, dropped);
    // No byte may disappear uncounted: what is kept and what is reported as dropped must add up to
    // what was received, for example 11 + 7 = 18.
    QCOMPARE(left + kept.size(), total);
}

// An empty request means that no port was named. In that case a port is chosen just when exactly
// one is available.
void TestCliDecisions::choosesPort_data() {
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QStringList>("available");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("errorKey");
    QTest::addColumn<QString>("errorArg");

    QTest::newRow("the only one") << "" << QStringList{"/dev/ttyUSB0"} << "/dev/ttyUSB0"
                                  << ""
                                  << "";
    QTest::newRow("none") << "" << QStringList{} << ""
                          << "cli_no_port"
                          << "";
    // With two candidates the choice is left to the user, since the wrong one may be another
    // device. The argument lists them in the order they were given, ready for the message.
    QTest::newRow("several") << "" << QStringList{"/dev/ttyUSB0", "/dev/ttyACM0"} << ""
                             << "cli_several_ports"
                             << "/dev/ttyUSB0, /dev/ttyACM0";
    QTest::newRow("asked for, among several")
        << "/dev/ttyACM0" << QStringList{"/dev/ttyUSB0", "/dev/ttyACM0"} << "/dev/ttyACM0"
        << ""
        << "";
    // A pseudo-terminal or a bridge is in no system list; the path is taken as given.
    QTest::newRow("asked for, not listed") << "/dev/pts/7" << QStringList{} << "/dev/pts/7"
                                           << ""
                                           << "";
}

void TestCliDecisions::choosesPort() {
    QFETCH(QString, requested);
    QFETCH(QStringList, available);
    QFETCH(QString, path);
    QFETCH(QString, errorKey);
    QFETCH(QString, errorArg);
    const PortChoice choice = choosePort(requested, available);
    QCOMPARE(choice.path, path);
    QCOMPARE(choice.errorKey, errorKey);
    QCOMPARE(choice.errorArg, errorArg);
    // Having no port and having several are different messages but the same failure, so a script
    // sees one exit status for both.
    QCOMPARE(choice.failure, errorKey.isEmpty() ? Failure::None : Failure::NoPort);
}

void TestCliDecisions::exitStatusesAreDistinct() {
    // This list is kept by hand. A kind of failure added to the enum has to be added here too, or
    // none of the checks below will see it.
    const Failure all[] = {Failure::None,         Failure::Other,         Failure::Usage,
                           Failure::NoPort,       Failure::PortBusy,      Failure::NoPermission,
                           Failure::NoAnswer,     Failure::RefusedFile,   Failure::LinkLost,
                           Failure::RobotRefused, Failure::ConnectFailed, Failure::OutputLost};
    // Sets drop duplicates: if two of the twelve failures shared a status or a name, the set would
    // hold eleven and the comparison of sizes below would fail.
    QSet<int> statuses;
    QSet<QString> names;
    for (Failure f : all) {
        statuses.insert(exitStatus(f));
        names.insert(failureName(f));
        // Checked in both directions: success gives 0, and no failure may give 0, as a script
        // would take it for success.
        QCOMPARE(exitStatus(f) == 0, f == Failure::None);
        QVERIFY(exitStatus(f) >= 0 && exitStatus(f) < 126);  // above that the shell has its own meanings
    }
    QCOMPARE(statuses.size(), int(std::size(all)));
    QCOMPARE(names.size(), int(std::size(all)));
    // Fixed values, documented in the help: scripts depend on them.
    QCOMPARE(exitStatus(Failure::Usage), 2);
    QCOMPARE(exitStatus(Failure::NoPort), 3);
    QCOMPARE(exitStatus(Failure::PortBusy), 4);
    QCOMPARE(exitStatus(Failure::NoAnswer), 6);
    QCOMPARE(exitStatus(Failure::RefusedFile), 7);
    QCOMPARE(exitStatus(Failure::ConnectFailed), 10);
    QCOMPARE(exitStatus(Failure::OutputLost), 11);
}

// The errno values of a failed open, sorted into the failures a user can act on.
void TestCliDecisions::openFailures_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<Failure>("failure");
    QTest::newRow("missing") << ENOENT << Failure::NoPort;
    // With ENXIO the device file is still there but nothing answers behind it. To the user that is
    // the same as a missing port.
    QTest::newRow("unplugged adapter") << ENXIO << Failure::NoPort;
    QTest::newRow("held by another program") << EBUSY << Failure::PortBusy;
    QTest::newRow("no permission") << EACCES << Failure::NoPermission;
    // ENOTTY is a plain error when the user named the path. The search for robots treats the same
    // errno as a path without a robot, as the table of probeOutcomesOfOpens shows.
    QTest::newRow("not a terminal") << ENOTTY << Failure::Other;
}

void TestCliDecisions::openFailures() {
    QFETCH(int, error);
    QFETCH(Failure, failure);
    QCOMPARE(openFailure(error), failure);
}

// What a port is when it could not be opened: nothing there is no robot, another program's is left
// alone, and whatever leaves the question open (out of descriptors, of memory, of permission) is a
// failure of that port, never passed over as "no robot".
void TestCliDecisions::probeOutcomesOfOpens_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<ProbeOutcome>("outcome");
    QTest::newRow("vanished") << ENOENT << ProbeOutcome::NotARobot;
    QTest::newRow("unplugged adapter") << ENXIO << ProbeOutcome::NotARobot;
    QTest::newRow("no device") << ENODEV << ProbeOutcome::NotARobot;
    QTest::newRow("not a terminal") << ENOTTY << ProbeOutcome::NotARobot;
    QTest::newRow("a folder") << EISDIR << ProbeOutcome::NotARobot;
    // Linux can offer ttyS entries for serial ports that the machine does not have, and using one
    // gives EIO. Counting these as failures would make a search fail on ordinary computers.
    QTest::newRow("a UART without hardware") << EIO << ProbeOutcome::NotARobot;
    QTest::newRow("another program's") << EBUSY << ProbeOutcome::Skipped;
    // EMFILE is the limit of this process and ENFILE that of the whole system. Neither says
    // anything about the port itself, so a robot may well be there.
    QTest::newRow("out of descriptors") << EMFILE << ProbeOutcome::Failed;
    QTest::newRow("system out of descriptors") << ENFILE << ProbeOutcome::Failed;
    QTest::newRow("out of memory") << ENOMEM << ProbeOutcome::Failed;
    QTest::newRow("no permission") << EACCES << ProbeOutcome::Failed;
    QTest::newRow("not permitted") << EPERM << ProbeOutcome::Failed;
}

void TestCliDecisions::probeOutcomesOfOpens() {
    QFETCH(int, error);
    QFETCH(ProbeOutcome, outcome);
    QCOMPARE(openOutcome(error), outcome);
}

// Makes the fields of a positions answer with ids counted from 1: pairs(2, 1500) gives
// 1|1500|2|1500.
static QString pairs(int count, int position) {
    QStringList fields;
    for (int id = 1; id <= count; ++id) fields << QString::number(id) << QString::number(position);
    return fields.join('|');
}

void TestCliDecisions::readsPositions_data() {
    QTest::addColumn<QString>("fields");
    QTest::addColumn<int>("count");  // -1: refused
    QTest::newRow("18 pairs") << pairs(18, 1500) << 18;
    // An answer with one servo missing is refused as a whole, not returned as a shorter list.
    QTest::newRow("17 pairs") << pairs(17, 1500) << -1;
    QTest::newRow("further fields ignored") << pairs(18, 1500) + "|19" << 18;
    // The faulty pair follows 17 good ones, so the number of pairs is right and the refusal can
    // come from the value alone.
    QTest::newRow("one position not a number") << pairs(17, 1500) + "|18|15x0" << -1;
    QTest::newRow("one position empty") << pairs(17, 1500) + "|18|" << -1;
    // There are 18 pairs again, but id 17 comes twice and 18 is missing. Counting the pairs would
    // not be enough to notice it.
    QTest::newRow("an id twice") << pairs(17, 1500) + "|17|1500" << -1;
}

void TestCliDecisions::readsPositions() {
    QFETCH(QString, fields);
    QFETCH(int, count);
    const auto values = positionsOf(fields);
    QCOMPARE(values.has_value(), count >= 0);
    // Refused rows end here, as the lines below need a value to look at.
    if (!values) return;
    QCOMPARE(values->size(), count);
    // The outer parentheses keep the macro from taking the comma inside the braces as the start of
    // another argument.
    QCOMPARE(values->first(), (ServoValue{1, 1500}));
    QCOMPARE(values->last(), (ServoValue{18, 1500}));
}

// Unlike positions, offsets come without ids: the place of a value tells its servo, so the -5 in
// second place belongs to servo 2.
void TestCliDecisions::readsOffsets_data() {
    QTest::addColumn<QString>("fields");
    QTest::addColumn<bool>("ok");
    QTest::newRow("18 values") << "0|-5|12|0|0|0|0|0|0|0|0|0|0|0|0|0|0|100" << true;
    // What follows the 18th value is not even looked at, so the x does no harm.
    QTest::newRow("further fields ignored") << "0|-5|12|0|0|0|0|0|0|0|0|0|0|0|0|0|0|100|7|x" << true;
    QTest::newRow("17 values") << "0|-5|12|0|0|0|0|0|0|0|0|0|0|0|0|0|0" << false;
    // The sign is refused although QString::toInt would read +0 as 0; a number has to be written
    // the way the robot writes it.
    QTest::newRow("plus sign") << "+0|-5|12|0|0|0|0|0|0|0|0|0|0|0|0|0|0|100" << false;
    // 100 passes in the first row and 101 does not, so the limit itself is still a valid offset.
    QTest::newRow("beyond the slider") << "0|-5|12|0|0|0|0|0|0|0|0|0|0|0|0|0|0|101" << false;
}

void TestCliDecisions::readsOffsets() {
    QFETCH(QString, fields);
    QFETCH(bool, ok);
    const auto values = offsetsOf(fields);
    QCOMPARE(values.has_value(), ok);
    if (!ok) return;
    QCOMPARE(values->size(), 18);
    QCOMPARE(values->at(1), (ServoValue{2, -5}));
    QCOMPARE(values->at(17), (ServoValue{18, 100}));
}

void TestCliDecisions::readsOffsetsFiles_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    // The good rows are different spellings of this one line, and readsOffsetsFiles compares them
    // with the same 18 numbers. Changing a value here means changing it there too.
    const QByteArray bars = "0|-5|12|0|0|0|0|0|0|0|0|0|0|0|0|0|3|-100";
    QTest::newRow("as the answer gives them") << bars << true;
    // The head of the answer, its closing & and the line end are taken off before the values are
    // counted; otherwise G and 3 would be in the way.
    QTest::newRow("the whole answer") << "G|3|" + bars + "&\n" << true;
    // replace() changes the array it is called on, so it works on a copy and bars stays as it is
    // for the next rows. One blank becomes a line end, which mixes both separators in one text.
    QTest::newRow("blanks and line ends")
        << QByteArray(bars).replace('|', ' ').replace("12 ", "12\n") << true;
    QTest::newRow("commas") << QByteArray(bars).replace('|', ',') << true;
    QTest::newRow("17 values") << QByteArray("0|-5|12|0|0|0|0|0|0|0|0|0|0|0|0|3|-100") << false;
    // A file is read more strictly than an answer: offsetsOf() ignores further fields, but a 19th
    // value in a file is refused.
    QTest::newRow("19 values") << bars + "|0" << false;
    QTest::newRow("out of range") << QByteArray(bars).replace("-100", "-101") << false;
    QTest::newRow("not a number") << QByteArray(bars).replace("12", "1.5") << false;
    // Pairs of id and offset are accepted when the ids run in order, as servoLines() prints them.
    // Here 2 comes before 1, and the text is refused instead of being sorted or read as plain
    // values.
    QTest::newRow("pairs out of order")
        << QByteArray(
               "2 0\n1 -5\n3 12\n4 0\n5 0\n6 0\n7 0\n8 0\n9 0\n10 0\n11 0\n12 0\n"
               "13 0\n14 0\n15 0\n16 0\n17 3\n18 -100\n")
        << false;
    // Neither of these bytes can occur in UTF-8, so the text has to be refused before any number
    // is looked for.
    QTest::newRow("not UTF-8") << QByteArray("\xff\xfe") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestCliDecisions::readsOffsetsFiles() {
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    const auto offsets = parseOffsetsFile(text);
    QCOMPARE(offsets.has_value(), ok);
    if (!ok) return;
    QCOMPARE(*offsets, (QVector<int>{0, -5, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, -100}));
}

void TestCliDecisions::offsetsOutputReadsBack() {
    // `offsets > file; set-offsets file` must give back what was read.
    const auto read = offsetsOf(QStringLiteral("0|-5|12|0|0|0|0|0|0|0|0|0|0|0|0|0|3|-100"));
    // Has to come before read is dereferenced: QVERIFY leaves the function on failure, so the next
    // line runs with a value in hand.
    QVERIFY(read);
    const QString printed = servoLines(*read);
    // The output has one line per servo with its id first. This is the paired form of an offsets
    // file, not the bare list of 18 values.
    QVERIFY(printed.startsWith("1 0\n2 -5\n3 12\n"));
    const auto again = parseOffsetsFile(printed.toUtf8());
    QVERIFY(again);
    // The file gives bare numbers by place and the answer gives id and value, so index 0 stands
    // for servo 1 in both.
    for (int i = 0; i < 18; ++i) QCOMPARE(again->at(i), read->at(i).value);
}

void TestCliDecisions::findsBatteryReports_data() {
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<QVector<int>>("reports");
    QTest::newRow("one") << "A|7400&" << QVector<int>{7400};
    // The answer before the report is skipped, and the number comes through exactly, without
    // rounding.
    QTest::newRow("behind an answer") << "K&A|7449&" << QVector<int>{7449};
    QTest::newRow("two") << "A|7400&A|7350&" << QVector<int>{7400, 7350};
    // Without the closing & the number may still go on: 74 could be the beginning of 7400. A cut
    // report gives nothing instead of a wrong voltage.
    QTest::newRow("cut off") << "A|74" << QVector<int>{};
    QTest::newRow("empty number") << "A|&" << QVector<int>{};
    QTest::newRow("only answers") << "K|3&M|1|1500&" << QVector<int>{};
}

void TestCliDecisions::findsBatteryReports() {
    QFETCH(QString, chunk);
    QFETCH(QVector<int>, reports);
    QCOMPARE(batteryReports(chunk), reports);
}

// Bare braces take the values in turn, while a number inside them chooses a value by its index
// from 0.
void TestCliDecisions::fillsTexts_data() {
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("text");
    QTest::newRow("one placeholder") << "Unknown command: {}" << QStringList{"x"} << "Unknown command: x";
    QTest::newRow("numbered") << "acknowledged {0} of {1}" << QStringList{"3", "5"} << "acknowledged 3 of 5";
    // A translation may need the total before the part, as here, where 5 comes first and 3 second.
    // Numbered placeholders allow this without changing the order of the values in the code.
    QTest::newRow("numbered, other order")
        << "{1} 个动作中的 {0} 个" << QStringList{"3", "5"} << "5 个动作中的 3 个";
    // A value without a place in the text is left out silently.
    QTest::newRow("no placeholder") << "Choose either" << QStringList{"x"} << "Choose either";
    QTest::newRow("placeholders in order")
        << "action {}: position {} {} is outside" << QStringList{"3", "7", "70000"}
        << "action 3: position 7 70000 is outside";
    // A placeholder without a value stays visible as it is, and nothing is read past the end of
    // the list.
    QTest::newRow("more placeholders than values") << "{} and {}" << QStringList{"x"} << "x and {}";
    // A file named "{1}.rob" stays as it is named.
    QTest::newRow("a value holding a placeholder")
        << "{0}: refused by {1}" << QStringList{"{1}.rob", "robot"} << "{1}.rob: refused by robot";
    // progressLine() has already filled this text, turning 1300 ms into 1.3 s. fillText() then
    // gets no values and must hand it back unchanged.
    QTest::newRow("progress") << progressLine("{0}/{1} actions, {2} s", 7, 100, 1300) << QStringList{}
                              << "7/100 actions, 1.3 s";
}

void TestCliDecisions::fillsTexts() {
    QFETCH(QString, templ);
    QFETCH(QStringList, args);
    QFETCH(QString, text);
    QCOMPARE(fillText(templ, args), text);
}

void TestCliDecisions::showsControlsEscaped_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Letters beyond ASCII and braces are ordinary text and stay as they are.
    QTest::newRow("plain") << QString::fromUtf8("dance 舞蹈.rob: {x}")
                           << QString::fromUtf8("dance 舞蹈.rob: {x}");
    // Printed as they are, these sequences would clear the screen and set the title of the
    // terminal window.
    QTest::newRow("escape sequence") << "\x1b[2J\x1b]0;owned\x07"
                                     << "\\x1b[2J\\x1b]0;owned\\x07";
    // A carriage return moves back to the start of the line, so the words after it would overwrite
    // the ok before it.
    QTest::newRow("carriage return") << "ok\rDownload complete"
                                     << "ok\\x0dDownload complete";
    QTest::newRow("line end, tab, DEL") << "a\nb\tc\x7f"
                                        << "a\\x0ab\\x09c\\x7f";
    // U+009B is the single-character form of ESC [, so escaping ESC alone would miss it. It is
    // made from a QChar, as the lone byte 0x9b in a literal would not be valid UTF-8.
    QTest::newRow("C1 sequence start") << QString(QChar(0x9b)) + "2J"
                                       << "\\x9b2J";
    // U+202E makes the characters after it run from right to left: this name would look like
    // fileexe.rob on the screen while it really ends in .exe.
    QTest::newRow("bidirectional override") << QString("file") + QChar(0x202e) + "bor.exe"
                                            << "file\\u202ebor.exe";
    QTest::newRow("line separator") << QString(QChar(0x2028)) << "\\u2028";
}

void TestCliDecisions::showsControlsEscaped() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(shownText(text), shown);
}

// This main creates no application object. The functions tested here do without one, and a test
// that needs an event loop would need a different macro.
QTEST_APPLESS_MAIN(TestCliDecisions)
#include "test_clidecisions.moc"
