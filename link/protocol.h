#pragma once
// The robot's text protocol: every message the computer sends, and the parsing of what the robot
// answers. Plain functions without widgets or I/O, so that they are easy to test and to fuzz.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace protocol {

constexpr char kTerminator = '&';
constexpr int kServoCount = 18;
constexpr quint16 kTcpPort = 9023;
constexpr quint16 kDiscoveryLocalPort = 9025;
constexpr quint16 kDiscoveryRobotPort = 9027;
constexpr const char* kDiscoveryRequest = "QUOLT_NET_DISCOVER";
constexpr const char* kRobotNamePrefix = "VANTORIK";

// A value of 0 to 65535 as two decimal fields, low byte first: 1500 -> "220|5". The editor checks
// its values before sending; anything outside that range is clamped to it (-1 -> "0|0",
// 70000 -> "255|255") so that the fields stay bytes. Every other builder below that carries a
// duration or a position splits it the same way.
QString splitValue(int value);

// Computer to robot (command texts without the terminator).
QString walkCmd(double x, double y, int rotate);  // "C|x|y|r", x and y truncated toward zero
QString attitudeCmd(int yaw, int roll, int pitch, int x, int y, int z);  // "F|..."
QString attentionCmd();                                                  // "F|0|0|0|0|0|0"
// "L|n|lo|hi|1|lo|hi|...": n is the number of positions given (18 from the editor), ids from 1.
QString moveServosCmd(int duration, const QVector<int>& positions);
QString moveServoCmd(int id, int position, int duration = 0);  // "L|1|0|0|id|lo|hi"
QString setOffsetCmd(int id, int offset);    // "G|1|id|offset"
QString storeOffsetsCmd();                   // "G|2"
QString readOffsetsCmd();                    // "G|3"
QString readPositionsCmd();                  // "M"
QString runGroupCmd(const QString& slot);    // "K|1|slot"
QString stopGroupCmd();                      // "K|2"
// One download message: "K|3|slot|count|index|18|dlo|dhi|1|plo|phi|...|18|plo|phi"; with 18
// positions that is 62 fields in all, 60 after the leading "K|3". The servo count field is the
// number of positions given.
QString downloadActionCmd(const QString& slot, int count, int index, int duration,
                          const QVector<int>& positions);
QString eraseGroupCmd(const QString& slot);  // "K|4|slot"
QString eraseAllCmd();                       // "K|5"

// The bytes on the wire: UTF-8 of the text followed by "&".
QByteArray frame(const QString& cmd);

// Strict UTF-8 decoding: false for bytes that are not valid UTF-8.
bool decodeUtf8(const QByteArray& bytes, QString* text);
// The bytes at the end that begin a UTF-8 character still missing its last bytes (0 to 3), which a
// stream reader keeps for its next read: "A|\xc3" -> 1, "\xe4\xb8" -> 2, "A|" -> 0, "\xff" -> 0.
// A tail that no continuation could make valid counts 0, so decoding refuses it at once.
int incompleteUtf8Tail(const QByteArray& bytes);

// What a battery can read, in millivolts: a report outside it comes from a broken line or a
// broken robot, not from a battery ("A|2147483647&" would show 2147483.6V).
constexpr int kBatteryMinMillivolts = 0;
constexpr int kBatteryMaxMillivolts = 20000;

// The number of a battery report at the very start of a received chunk: "A|7400&" -> 7400. The
// second character is not examined; the field runs from the third character to the first "&".
// Empty for anything else, also for a number field that is not a decimal whole number ("-"
// allowed, no "+", no spaces) or does not fit an int. The number is not checked against what a
// battery can read.
std::optional<int> batteryReportNumber(const QString& received);

// A battery report as the voltage label takes it: batteryReportNumber within what a battery can
// read (0 to 20000 mV); empty for anything else ("A|-5&", "A|20001&").
std::optional<int> parseBatteryReport(const QString& received);

// Millivolts as shown by the voltage label, correctly rounded to one decimal: 7450 -> "7.5V".
QString voltageText(int millivolts);

// The text between `head` and the next "&" after it, as the editor searches its polls:
// answerBetween("xxM|1|1500&", "M|") -> "1|1500".
std::optional<QString> answerBetween(const QString& text, const QString& head);

// The reports inside the progress markers of the online run, "$$>3<$$" and "$$>end<$$" -> "3",
// "end", in order of appearance. A "$$>" without a later "<$$" ends the list.
QStringList progressMarkers(const QString& text);

// The online run's reading of what one poll returned, put after what the poll before left
// unfinished: every complete report in order ("$$>1<$$$$>2<$$$$>end<$$" -> "1", "2", "end"), and
// the bytes of the report not yet complete, to be put before the next poll's bytes. A report is
// the text after the last "$$>" before a "<$$", so one whose "<$$" was lost does not swallow the
// next ("$$>1$$>2<$$" -> "2"). Only the unfinished marker is kept: "A|7400&$$>1" keeps "$$>1",
// "$$>1<$$$" keeps "$", "$$>1<$" keeps "$$>1<$"; one longer than kMaxPendingProgress bytes is
// no report of the robot's and is dropped. Works on bytes: the markers are ASCII, which never
// occurs inside a UTF-8 sequence, so a poll cut in the middle of a character still counts; a
// report that is not UTF-8 comes out as the one character U+FFFD.
constexpr int kMaxPendingProgress = 40;
struct ProgressScan {
    QStringList reports;
    QByteArray pending;
};
ProgressScan scanProgress(const QByteArray& bytes);

// A discovery answer "NAME:IDENTIFIER[:...]": the name and the first 8 characters (code points,
// so a pair of surrogates is never cut) of the identifier. Empty when the bytes are not UTF-8 or
// hold no ":".
struct DiscoveryAnswer {
    QString name;
    QString id;
};
std::optional<DiscoveryAnswer> parseDiscoveryAnswer(const QByteArray& datagram);
bool isRobotName(const QString& name);

// The device list's entry for a discovery answer, "NAME:ID", or empty when the answer is not a
// robot's. The connection reads the identifier back as the part after the entry's only ":".
std::optional<QString> discoveryEntry(const QByteArray& datagram);

// What the main window makes of a text received on either link: only a battery report changes
// what it shows (the battery's millivolts, for the voltage label); anything else is only logged.
// A report whose number no battery can read changes nothing; its number is kept for the trace.
struct ReceivedEffect {
    std::optional<int> millivolts;
    std::optional<int> outOfRangeMillivolts;
};
ReceivedEffect dispatchReceived(const QString& received);

// A decimal whole number as the framing allows it: an optional "-", then digits only, within int.
// "-12" gives -12; "+1", "1.0", " 1" and "" give nothing.
std::optional<int> parseWholeNumber(const QString& s);

}  // namespace protocol
