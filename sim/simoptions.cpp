/*
 * Turns a command line into the settings of one simulator run. parse() declares the options, lets
 * Qt split the arguments, and then copies what was given over the defaults that the object already
 * holds. readInt() checks the numeric options, and the first bad one ends the parse with a message
 * in `error`. A request for help also returns true, so a caller has to look at showHelp before it
 * starts a robot. A false return may leave some fields already changed, so the object should not
 * be used after it.
 */
#include "sim/simoptions.h"

#include <QCommandLineParser>

namespace {

// An absent option counts as success and leaves *out alone, which is how the defaults survive.
// *out is written only after the range check, and both limits are allowed: for 0 to 65535, "65535"
// passes, while "65536", "" and "12x" are refused.
bool readInt(const QCommandLineParser& parser, const QString& option, int lo, int hi, int* out,
             QString* error) {
    if (!parser.isSet(option)) {
        return true;
    }
    bool ok = false;
    const QString text = parser.value(option);
    const int value = text.toInt(&ok);
    if (!ok || value < lo || value > hi) {
        *error = QStringLiteral("--%1: \"%2\" is not a whole number from %3 to %4")
                     .arg(option, text)
                     .arg(lo)
                     .arg(hi);
        return false;
    }
    *out = value;
    return true;
}

}  // namespace

bool SimOptions::parse(const QStringList& arguments, QString* error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A virtual Vantorik robot on a pseudo-terminal, TCP and UDP discovery.\n"
        "Commands on standard input, one per line: silent on|off, slow MS, garble on|off,\n"
        "store-fail on|off, paced on|off, battery MV, say TEXT, echo TEXT, close-tcp, vanish,\n"
        "unplug, plug, replug MS, tcp-outage MS, quit."));
    // Declared by hand because parse(), unlike QCommandLineParser::process(), neither prints the
    // help nor exits; the text is handed to the caller instead.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    parser.addOption(help);
    // An entry with a third string takes a value, and that string is its placeholder in the help.
    // An entry with two strings is a plain switch, read with isSet() alone.
    parser.addOptions({
        {QStringLiteral("tcp-port"), QStringLiteral("TCP port to listen on (0: any free port)."),
         QStringLiteral("N")},
        {QStringLiteral("udp-port"), QStringLiteral("UDP port for discovery (0: any free port)."),
         QStringLiteral("N")},
        {QStringLiteral("bind"), QStringLiteral("Address of the network side."), QStringLiteral("ADDR")},
        {QStringLiteral("no-serial"), QStringLiteral("No pseudo-terminal.")},
        {QStringLiteral("no-network"), QStringLiteral("No TCP and no discovery.")},
        {QStringLiteral("name"), QStringLiteral("Name in discovery answers."), QStringLiteral("NAME")},
        {QStringLiteral("id"), QStringLiteral("Identifier in discovery answers."), QStringLiteral("ID")},
        {QStringLiteral("battery-interval"), QStringLiteral("Battery report period in ms (0: never)."),
         QStringLiteral("MS")},
        {QStringLiteral("battery-mv"), QStringLiteral("Battery voltage reported, in millivolts."),
         QStringLiteral("MV")},
        {QStringLiteral("log"), QStringLiteral("Append every received message to FILE."),
         QStringLiteral("FILE")},
        {QStringLiteral("wire"), QStringLiteral("Append the raw bytes received on the serial side to FILE."),
         QStringLiteral("FILE")},
        {QStringLiteral("tcp-wire"), QStringLiteral("Append the raw bytes received over TCP to FILE."),
         QStringLiteral("FILE")},
        {QStringLiteral("exit-on-eof"), QStringLiteral("Exit when standard input ends.")},
        {QStringLiteral("link"),
         QStringLiteral("Keep a symbolic link at PATH to the pseudo-terminal, also across replugs."),
         QStringLiteral("PATH")},
        {QStringLiteral("silent"), QStringLiteral("Start silent: no answers, no battery reports.")},
        {QStringLiteral("slow"), QStringLiteral("Delay every answer by MS."), QStringLiteral("MS")},
        {QStringLiteral("garble"), QStringLiteral("Start with garbled answers.")},
        {QStringLiteral("store-fail"), QStringLiteral("Answer the offset store with failure.")},
        {QStringLiteral("paced"),
         QStringLiteral("Pace the serial side at 115200 baud, 10 bits a byte, both ways.")},
    });
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    // Tested before the stray arguments and the values, so that "--help" works even beside a bad
    // port number. The other settings are not read in this case.
    if (parser.isSet(help)) {
        showHelp = true;
        helpText = parser.helpText();
        return true;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return false;
    }
    // The ports pass through int because readInt() writes an int. The limit of 65535 is what makes
    // the casts back to quint16 lossless.
    int tcp = tcpPort;
    int udp = udpPort;
    if (!readInt(parser, QStringLiteral("tcp-port"), 0, 65535, &tcp, error) ||
        !readInt(parser, QStringLiteral("udp-port"), 0, 65535, &udp, error) ||
        !readInt(parser, QStringLiteral("battery-interval"), 0, 86400000, &batteryIntervalMs, error) ||
        !readInt(parser, QStringLiteral("battery-mv"), 0, 99999, &batteryMv, error) ||
        !readInt(parser, QStringLiteral("slow"), 0, 600000, &slowMs, error)) {
        return false;
    }
    tcpPort = static_cast<quint16>(tcp);
    udpPort = static_cast<quint16>(udp);
    if (parser.isSet(QStringLiteral("bind"))) {
        const QString text = parser.value(QStringLiteral("bind"));
        if (!bindAddress.setAddress(text) || bindAddress.protocol() != QAbstractSocket::IPv4Protocol) {
            *error = QStringLiteral("--bind: \"%1\" is not an IPv4 address").arg(text);
            return false;
        }
    }
    serial = !parser.isSet(QStringLiteral("no-serial"));
    network = !parser.isSet(QStringLiteral("no-network"));
    // Guarded by isSet() because value() gives an empty string for an absent option, which would
    // wipe out the default name; the same holds for the identifier.
    if (parser.isSet(QStringLiteral("name"))) {
        name = parser.value(QStringLiteral("name"));
    }
    if (parser.isSet(QStringLiteral("id"))) {
        id = parser.value(QStringLiteral("id"));
    }
    // Here the empty string of an absent option is wanted: an empty path means no such file or
    // link.
    logPath = parser.value(QStringLiteral("log"));
    wirePath = parser.value(QStringLiteral("wire"));
    tcpWirePath = parser.value(QStringLiteral("tcp-wire"));
    exitOnEof = parser.isSet(QStringLiteral("exit-on-eof"));
    linkPath = parser.value(QStringLiteral("link"));
    silent = parser.isSet(QStringLiteral("silent"));
    garble = parser.isSet(QStringLiteral("garble"));
    storeFails = parser.isSet(QStringLiteral("store-fail"));
    paced = parser.isSet(QStringLiteral("paced"));
    return true;
}
