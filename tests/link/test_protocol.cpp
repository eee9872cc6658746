// The command texts and the parsers of the robot protocol, checked against worked examples.
#include <QtTest>
#include <random>

#include "link/protocol.h"

using namespace protocol;

// QTest can hold an optional in a data column only once its type is declared; the columns for
// millivolts and answers rely on this.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

QVector<int> allPositions(int value) { return QVector<int>(kServoCount, value); }

// Spells out the expected text by hand instead of calling splitValue, so an error there cannot
// hide in both sides. The prefix must end with the servo count: "L|18" with "220|5" twice gives
// "L|18|220|5|1|220|5|2|220|5" and so on up to servo 18. It serves the move of all servos as well
// as the download.
QString expectedDownload(const QString& prefix, const QString& duration, const QString& position) {
    QString s = prefix + QLatin1Char('|') + duration;
    for (int id = 1; id <= kServoCount; ++id) s += QStringLiteral("|%1|%2").arg(id).arg(position);
    return s;
}

}  // namespace

// The tests go from commands sent, over the decoding of received bytes, to the parsers of single
// answers. Most are tables, with a _data function that fills the rows and a test of the same name
// that runs once for each row. The random tests use fixed seeds, so a failure can be repeated.
class TestProtocol : public QObject {
    Q_OBJECT

private slots:
    void splitValue_data();
    void splitValue();
    void commandTexts_data();
    void commandTexts();
    void downloadMessageHasAllFields();
    void frameAppendsTerminatorOnly();

    void decodeUtf8_data();
    void decodeUtf8();
    void decodeUtf8RoundTripsRandomText();
    void incompleteUtf8Tail_data();
    void incompleteUtf8Tail();
    void textCutAnywhereDecodesWithItsTailCarried();

    void battery_data();
    void battery();
    void batteryOutOfRangeKeptForTheTrace_data();
    void batteryOutOfRangeKeptForTheTrace();
    void voltage_data();
    void voltage();

    void answerBetween_data();
    void answerBetween();
    void progressMarkers_data();
    void progressMarkers();
    void scanProgress_data();
    void scanProgress();

    void discovery_data();
    void discovery();
    void robotName_data();
    void robotName();

    void parsersSurviveRandomInput();
};

// A value is sent as low byte, then high byte: 1500 = 5 * 256 + 220 gives "220|5". Values outside
// 0 to 65535 are moved to the nearer end.
void TestProtocol::splitValue_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("fields");
    QTest::newRow("centre") << 1500 << "220|5";
    QTest::newRow("1000") << 1000 << "232|3";
    QTest::newRow("500") << 500 << "244|1";
    QTest::newRow("2500") << 2500 << "196|9";
    QTest::newRow("zero") << 0 << "0|0";
    QTest::newRow("byte edge 255") << 255 << "255|0";
    QTest::newRow("byte edge 256") << 256 << "0|1";
    QTest::newRow("max") << 65535 << "255|255";
    QTest::newRow("negative clamps") << -1 << "0|0";
    // Without the clamp 70000 would wrap to 4464 and be sent as "112|17", a valid-looking but
    // quite different value.
    QTest::newRow("too large clamps") << 70000 << "255|255";
    QTest::newRow("int min clamps") << std::numeric_limits<int>::min() << "0|0";
    QTest::newRow("int max clamps") << std::numeric_limits<int>::max() << "255|255";
}

void TestProtocol::splitValue() {
    QFETCH(int, value);
    QFETCH(QString, fields);
    // The namespace has to be written out: inside the class the plain name finds the test function
    // of the same name first.
    QCOMPARE(protocol::splitValue(value), fields);
}

// The commands are built while the table is filled, so the test function itself only compares two
// texts.
void TestProtocol::commandTexts_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    QTest::newRow("walk forward") << walkCmd(0, 25, 0) << "C|0|25|0";
    // Fractions are cut, not rounded: rounding -12.5 away from zero would give -13 and break the
    // symmetry that cutting keeps on both sides of zero.
    QTest::newRow("walk W+A halves") << walkCmd(-12.5, 12.5, 0) << "C|-12|12|0";
    QTest::newRow("walk W+D halves") << walkCmd(12.5, 12.5, 0) << "C|12|12|0";
    QTest::newRow("walk truncates toward zero") << walkCmd(-0.9, 49.99, 2) << "C|0|49|2";
    QTest::newRow("walk joystick right edge") << walkCmd(50, 0, 0) << "C|50|0|0";
    // Both values become the integer 0. Printed as floating-point numbers they could show a "-0"
    // in the command.
    QTest::newRow("walk minus zero prints 0") << walkCmd(-0.0, -0.4, 1) << "C|0|0|1";
    // Converting a double that does not fit into an int is undefined in C++, so the range has to
    // be handled before the cast. NaN becomes 0 and 1e300 the largest int.
    QTest::newRow("walk not a number")
        << walkCmd(std::nan(""), 1e300, 0) << QStringLiteral("C|0|%1|0").arg(std::numeric_limits<int>::max());
    QTest::newRow("attitude") << attitudeCmd(-20, 50, -50, 3, -4, 30) << "F|-20|50|-50|3|-4|30";
    QTest::newRow("attention") << attentionCmd() << "F|0|0|0|0|0|0";
    // The two zeros after the count are the duration, which defaults to 0; 2500 = 9 * 256 + 196
    // gives the last two fields.
    QTest::newRow("one servo to 2500") << moveServoCmd(7, 2500) << "L|1|0|0|7|196|9";
    QTest::newRow("one servo to 500") << moveServoCmd(18, 500) << "L|1|0|0|18|244|1";
    QTest::newRow("all servos centre") << moveServosCmd(1500, allPositions(1500))
                                       << expectedDownload(QStringLiteral("L|18"), "220|5", "220|5");
    // Three positions in turn, so that a servo given its neighbour's value shows up as a
    // difference. A table with one position for all would miss it.
    QTest::newRow("all servos mixed")
        << moveServosCmd(1000, {500, 2500, 1500, 500, 2500, 1500, 500, 2500, 1500, 500, 2500, 1500, 500, 2500,
                                1500, 500, 2500, 1500})
        << QStringLiteral(
               "L|18|232|3|1|244|1|2|196|9|3|220|5|4|244|1|5|196|9|6|220|5|7|244|1|8|196|9|9|220|5|10|244|1|"
               "11|"
               "196|9|12|220|5|13|244|1|14|196|9|15|220|5|16|244|1|17|196|9|18|220|5");
    // Offsets travel as signed decimal numbers. The byte pairs used for positions could not carry
    // -100, as splitValue turns negatives into 0.
    QTest::newRow("set offset negative") << setOffsetCmd(3, -100) << "G|1|3|-100";
    QTest::newRow("set offset positive") << setOffsetCmd(18, 42) << "G|1|18|42";
    QTest::newRow("store offsets") << storeOffsetsCmd() << "G|2";
    QTest::newRow("read offsets") << readOffsetsCmd() << "G|3";
    QTest::newRow("read positions") << readPositionsCmd() << "M";
    QTest::newRow("run slot") << runGroupCmd("6") << "K|1|6";
    QTest::newRow("run online slot") << runGroupCmd("0") << "K|1|0";
    QTest::newRow("stop") << stopGroupCmd() << "K|2";
    QTest::newRow("erase one") << eraseGroupCmd("254") << "K|4|254";
    QTest::newRow("erase all") << eraseAllCmd() << "K|5";
    QTest::newRow("download first of two")
        << downloadActionCmd("6", 2, 1, 1000, allPositions(1500))
        << expectedDownload(QStringLiteral("K|3|6|2|1|18"), "232|3", "220|5");
    // The first 36 characters reach just to the id of the third servo, which checks the head and
    // two full triples literally, without the helper that builds the other expected texts.
    QTest::newRow("download starts as in the worked example")
        << downloadActionCmd("6", 2, 1, 1000, allPositions(1500)).left(36)
        << "K|3|6|2|1|18|232|3|1|220|5|2|220|5|3";
    QTest::newRow("download duration 0 positions 2500")
        << downloadActionCmd("254", 9, 9, 0, allPositions(2500))
        << expectedDownload(QStringLiteral("K|3|254|9|9|18"), "0|0", "196|9");
}

void TestProtocol::commandTexts() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestProtocol::downloadMessageHasAllFields() {
    QVector<int> positions;
    // Every servo gets its own position, 500 for servo 1 up to 2200 for servo 18, so a swapped or
    // shifted field cannot pass.
    for (int i = 0; i < kServoCount; ++i) positions.append(500 + 100 * i);
    const QStringList fields = downloadActionCmd("6", 2, 1, 1000, positions).split(QLatin1Char('|'));
    // "K", "3", slot, count, index, 18, two duration bytes, 18 x (id, two position bytes).
    QCOMPARE(fields.size(), 8 + 3 * kServoCount);
    // Without "K" and "3" there remain 60 of the 62 fields: six more of the head and 54 for the
    // servos.
    QCOMPARE(fields.mid(2).size(), 60);
    for (int id = 1; id <= kServoCount; ++id) {
        // Servo 1 starts at field 8, behind the head, and each servo takes three fields, so servo
        // 18 starts at 59 and ends at 61, the last one.
        const int base = 8 + 3 * (id - 1);
        QCOMPARE(fields.at(base), QString::number(id));
        // Undoes splitValue, low byte first: "232|3" gives 232 + 256 * 3 = 1000.
        const int value = fields.at(base + 1).toInt() + 256 * fields.at(base + 2).toInt();
        QCOMPARE(value, positions.at(id - 1));
    }
}

void TestProtocol::frameAppendsTerminatorOnly() {
    QCOMPARE(frame(walkCmd(0, 25, 0)), QByteArray("C|0|25|0&"));
    // Eight characters of command and one terminator; no line end or closing zero byte is counted
    // in.
    QCOMPARE(frame(walkCmd(0, 25, 0)).size(), 9);
    QCOMPARE(frame(QString()), QByteArray("&"));
    // The text is encoded as UTF-8, so one accented letter takes two bytes ahead of the
    // terminator.
    QCOMPARE(frame(QStringLiteral("é")), QByteArray("\xc3\xa9&"));
}

// Valid means strictly valid: overlong forms, surrogates, code points above U+10FFFF and cut
// characters refuse the whole input, even when the rest of it is plain text.
void TestProtocol::decodeUtf8_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QByteArray() << true << QString();
    QTest::newRow("ascii") << QByteArray("A|7400&") << true << "A|7400&";
    // The length is given because a QByteArray made from the bare literal would end at the zero
    // byte.
    QTest::newRow("nul byte") << QByteArray("a\0b", 3) << true << QString("a") + QChar(0) + "b";
    QTest::newRow("two-byte") << QByteArray("\xc3\xa9") << true << QString(QChar(0xe9));
    QTest::newRow("chinese") << QByteArray("\xe6\x8e\xa5") << true << QString(QChar(0x63a5));
    QTest::newRow("four-byte") << QByteArray("\xf0\x9f\x98\x80") << true << QString::fromUcs4(U"\U0001F600");
    QTest::newRow("max code point") << QByteArray("\xf4\x8f\xbf\xbf") << true
                                    << QString::fromUcs4(U"\U0010FFFF");
    // Many decoders swallow a leading byte order mark. Here it has to come through as U+FEFF, so
    // that encoding the text again gives the same bytes.
    QTest::newRow("byte order mark kept")
        << QByteArray("\xef\xbb\xbfK&") << true << QString(QChar(0xfeff)) + QStringLiteral("K&");
    QTest::newRow("lone continuation") << QByteArray("\x80") << false << QString();
    QTest::newRow("ff byte") << QByteArray("A|\xff&") << false << QString();
    // c0 af spells "/" (0x2F) in two bytes where one is enough. UTF-8 allows only the shortest
    // form, so each character has a single spelling.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false << QString();
    QTest::newRow("overlong nul") << QByteArray("\xc0\x80") << false << QString();
    QTest::newRow("overlong three-byte") << QByteArray("\xe0\x80\xaf") << false << QString();
    QTest::newRow("overlong four-byte") << QByteArray("\xf0\x8f\xbf\xbf") << false << QString();
    // ed a0 80 would be U+D800, one half of a UTF-16 pair and no character by itself.
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false << QString();
    // One step beyond the "max code point" row: f4 90 80 80 would be U+110000.
    QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false << QString();
    QTest::newRow("f5 lead") << QByteArray("\xf5\x80\x80\x80") << false << QString();
    // The decoder does not wait for more bytes. A caller reading from a stream must first take off
    // the part that incompleteUtf8Tail reports.
    QTest::newRow("truncated at end") << QByteArray("K&\xe6\x8e") << false << QString();
    QTest::newRow("truncated mid") << QByteArray(
                                          "\xe6\x8e"
                                          "K&")
                                   << false << QString();
    QTest::newRow("latin1 text") << QByteArray("caf\xe9") << false << QString();
}

void TestProtocol::decodeUtf8() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(QString, text);
    QString out = QStringLiteral("untouched");
    QCOMPARE(protocol::decodeUtf8(bytes, &out), valid);
    if (valid) QCOMPARE(out, text);
    // A null output is allowed and asks for the check alone; the verdict must be the same as with
    // an output.
    QCOMPARE(protocol::decodeUtf8(bytes, nullptr), valid);
}

void TestProtocol::decodeUtf8RoundTripsRandomText() {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<uint> codePoint(0, 0x10FFFF);
    for (int round = 0; round < 2000; ++round) {
        QVector<uint> ucs4;
        // Lengths run from 0 to 11, so the empty text is drawn too.
        const int length = static_cast<int>(rng() % 12);
        while (ucs4.size() < length) {
            const uint c = codePoint(rng);
            // Surrogates have no UTF-8 form, so a text holding one would not survive the round
            // trip. Another code point is drawn instead.
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            ucs4.append(c);
        }
        const QString text = QString::fromUcs4(ucs4.constData(), ucs4.size());
        QString decoded;
        QVERIFY2(protocol::decodeUtf8(text.toUtf8(), &decoded), qPrintable(text.toUtf8().toHex()));
        QCOMPARE(decoded, text);
    }
}

// The result is how many bytes at the end begin a character that further bytes could still
// complete. "A|" followed by e4 b8 has a tail of 2, as one more byte would finish the character.
void TestProtocol::incompleteUtf8Tail_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("tail");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("ascii") << QByteArray("A|7400&") << 0;
    QTest::newRow("complete two-byte") << QByteArray("x\xc3\xa9") << 0;
    QTest::newRow("two-byte lead alone") << QByteArray("x\xc3") << 1;
    QTest::newRow("only a lead") << QByteArray("\xc3") << 1;
    QTest::newRow("three-byte, one of three") << QByteArray("A|\xe4") << 1;
    QTest::newRow("three-byte, two of three") << QByteArray("A|\xe4\xb8") << 2;
    QTest::newRow("complete three-byte") << QByteArray("\xe4\xb8\xad") << 0;
    QTest::newRow("four-byte, three of four") << QByteArray("\xf0\x9f\x98") << 3;
    QTest::newRow("complete four-byte") << QByteArray("\xf0\x9f\x98\x80") << 0;
    // Tails that no continuation can make valid are left to the decoder to refuse.
    QTest::newRow("ff") << QByteArray("A|\xff") << 0;
    QTest::newRow("lone continuation") << QByteArray("A|\x80") << 0;
    QTest::newRow("overlong lead") << QByteArray("\xc0") << 0;
    // The first two bytes already settle it: after ed the second byte may only be 80 to 9f.
    // Keeping such a tail would hold back bytes that nothing can complete. The two rows below do
    // the same for f4, which allows 80 to 8f, and e0, which allows a0 to bf.
    QTest::newRow("surrogate begun") << QByteArray("\xed\xa0") << 0;
    QTest::newRow("above U+10FFFF begun") << QByteArray("\xf4\x90") << 0;
    QTest::newRow("overlong three-byte begun") << QByteArray("\xe0\x80") << 0;
    // The fifth byte belongs to no character: the four before it are complete, so the decoder has
    // to see and refuse it.
    QTest::newRow("four continuations") << QByteArray("\xf0\x9f\x98\x80\x80") << 0;
    QTest::newRow("a 1023-byte read ending in a lead") << QByteArray(1022, 'x') + "\xc3" << 1;
}

void TestProtocol::incompleteUtf8Tail() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, tail);
    QCOMPARE(protocol::incompleteUtf8Tail(bytes), tail);
}

// However a stream of valid text is cut into reads, keeping each read's tail for the next gives
// back the text: the receiver never refuses a character only because it was split.
void TestProtocol::textCutAnywhereDecodesWithItsTailCarried() {
    std::mt19937 rng(4321);
    std::uniform_int_distribution<uint> codePoint(0, 0x10FFFF);
    for (int round = 0; round < 500; ++round) {
        QVector<uint> ucs4;
        const int length = 1 + static_cast<int>(rng() % 12);
        while (ucs4.size() < length) {
            // Most code points drawn evenly from the whole range take four bytes. Making about a
            // third of them 'A' mixes in one-byte characters, so cuts fall at changing places.
            const uint c = rng() % 3 == 0 ? 'A' : codePoint(rng);
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            ucs4.append(c);
        }
        const QString text = QString::fromUcs4(ucs4.constData(), ucs4.size());
        const QByteArray bytes = text.toUtf8();
        QByteArray carried;
        QString joined;
        for (int at = 0; at < bytes.size();) {
            // Reads of one to five bytes can split a four-byte character several times, so a tail
            // may have to be carried over more than one read.
            const int size = 1 + static_cast<int>(rng() % 5);
            // The carried bytes go in front, since they came earlier; at has moved past them
            // already, so no byte is read twice.
            QByteArray chunk = carried + bytes.mid(at, size);
            at += size;
            const int tail = protocol::incompleteUtf8Tail(chunk);
            carried = chunk.right(tail);
            // The tail may be the whole chunk. Then an empty array is decoded, which is valid and
            // adds nothing to the text.
            chunk.chop(tail);
            QString piece;
            QVERIFY2(protocol::decodeUtf8(chunk, &piece), qPrintable(bytes.toHex()));
            joined += piece;
        }
        // The text ends with a complete character, so a byte left over here would mean that a
        // finished character was taken for a cut one.
        QVERIFY(carried.isEmpty());
        QCOMPARE(joined, text);
    }
}

// A report is an 'A' at the very start, one character that is skipped, ASCII digits with an
// optional minus, and '&'. Only values from 0 to 20000 are accepted; anything else gives no value,
// which is not the same as the value 0.
void TestProtocol::battery_data() {
    QTest::addColumn<QString>("received");
    QTest::addColumn<std::optional<int>>("millivolts");
    const std::optional<int> none;
    QTest::newRow("report") << "A|7400&" << std::optional<int>(7400);
    QTest::newRow("report then other answer") << "A|7400&K&" << std::optional<int>(7400);
    // The report is not searched for; it has to stand at the front of the text.
    QTest::newRow("report behind other text") << "K&A|7400&" << none;
    QTest::newRow("no field") << "A&" << none;
    QTest::newRow("empty field") << "A|&" << none;
    QTest::newRow("letters") << "A|abc&" << none;
    QTest::newRow("no terminator") << "A|7400" << none;
    // No value is given for the part received so far: "74" would read as 74 mV when 7400 was being
    // sent.
    QTest::newRow("report split over reads") << "A|74" << none;
    QTest::newRow("separator not examined") << "Ax11100&" << std::optional<int>(11100);
    QTest::newRow("terminator in second place") << "A&7400&" << none;
    QTest::newRow("lower-case letter") << "a|7400&" << none;
    QTest::newRow("zero") << "A|0&" << std::optional<int>(0);
    QTest::newRow("negative") << "A|-5&" << none;
    // The sign is allowed and the range is checked on the number, so "-0" is simply 0, while "-5"
    // reads as a number and then falls below the range.
    QTest::newRow("minus zero") << "A|-0&" << std::optional<int>(0);
    QTest::newRow("20 V, the most a battery reads") << "A|20000&" << std::optional<int>(20000);
    QTest::newRow("above 20 V") << "A|20001&" << none;
    QTest::newRow("leading zero") << "A|07400&" << std::optional<int>(7400);
    QTest::newRow("lone minus") << "A|-&" << none;
    QTest::newRow("plus sign") << "A|+7400&" << none;
    QTest::newRow("space") << "A| 7400&" << none;
    QTest::newRow("decimal point") << "A|7.4&" << none;
    QTest::newRow("digits then junk") << "A|7400x&" << none;
    // U+0667 is a digit to Unicode, and QChar::isDigit would accept it. The field takes only '0'
    // to '9'.
    QTest::newRow("arabic-indic digits") << QString("A|") + QChar(0x0667) + "&" << none;
    QTest::newRow("int max") << "A|2147483647&" << none;
    QTest::newRow("int min") << "A|-2147483648&" << none;
    QTest::newRow("overflow") << "A|2147483648&" << none;
    QTest::newRow("huge") << "A|99999999999999999999999&" << none;
    QTest::newRow("empty") << "" << none;
    QTest::newRow("just A") << "A" << none;
}

void TestProtocol::battery() {
    QFETCH(QString, received);
    QFETCH(std::optional<int>, millivolts);
    QCOMPARE(parseBatteryReport(received), millivolts);
    // The dispatcher has to agree with the parser on every row, so the two cannot drift apart in
    // what they accept.
    QCOMPARE(protocol::dispatchReceived(received).millivolts, millivolts);
}

// A field that reads as an int but lies outside 0 to 20000 is handed over apart from the accepted
// value, so that it can still be traced. A field that is no number appears in neither.
void TestProtocol::batteryOutOfRangeKeptForTheTrace_data() {
    QTest::addColumn<QString>("received");
    QTest::addColumn<std::optional<int>>("ignored");
    const std::optional<int> none;
    QTest::newRow("int max") << "A|2147483647&" << std::optional<int>(2147483647);
    QTest::newRow("negative") << "A|-5&" << std::optional<int>(-5);
    QTest::newRow("just above 20 V") << "A|20001&" << std::optional<int>(20001);
    QTest::newRow("readable") << "A|7400&" << none;
    QTest::newRow("not a number") << "A|x&" << none;
}

void TestProtocol::batteryOutOfRangeKeptForTheTrace() {
    QFETCH(QString, received);
    QFETCH(std::optional<int>, ignored);
    const protocol::ReceivedEffect effect = protocol::dispatchReceived(received);
    QCOMPARE(effect.outOfRangeMillivolts, ignored);
    // A value fills one of the two fields, not both: a caller that looks at millivolts alone does
    // not get a refused reading.
    if (ignored) QVERIFY(!effect.millivolts);
}

// The value is divided by 1000 as a double and rounded to one decimal, so a half goes the way its
// nearest double lies: 7450 gives 7.5, yet 7350 gives 7.3. Integer rounding would change the
// second.
void TestProtocol::voltage_data() {
    QTest::addColumn<int>("millivolts");
    QTest::addColumn<QString>("text");
    QTest::newRow("7400") << 7400 << "7.4V";
    QTest::newRow("7449") << 7449 << "7.4V";
    QTest::newRow("7450") << 7450 << "7.5V";
    QTest::newRow("7350 is below 7.35 as a double") << 7350 << "7.3V";
    QTest::newRow("11100") << 11100 << "11.1V";
    QTest::newRow("0") << 0 << "0.0V";
    QTest::newRow("49") << 49 << "0.0V";
    QTest::newRow("50") << 50 << "0.1V";
    // The rounding carries over into a new digit, so the text grows from four to five characters.
    QTest::newRow("9999") << 9999 << "10.0V";
}

void TestProtocol::voltage() {
    QFETCH(int, millivolts);
    QFETCH(QString, text);
    QCOMPARE(voltageText(millivolts), text);
}

// The answer runs from behind the first head to the next '&' after it. For "xxM|1|1500&" and the
// head "M|" that is "1|1500".
void TestProtocol::answerBetween_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("head");
    QTest::addColumn<std::optional<QString>>("answer");
    const std::optional<QString> none;
    QTest::newRow("positions") << "xxM|1|1500&"
                               << "M|" << std::optional<QString>("1|1500");
    QTest::newRow("offset store ok") << "G|2|1&"
                                     << "G|2|" << std::optional<QString>("1");
    QTest::newRow("offsets") << "G|3|0|-5|12&"
                             << "G|3|" << std::optional<QString>("0|-5|12");
    // The search for '&' starts behind the head. Searched from the beginning, it would find the
    // one after "K", which lies before the answer starts.
    QTest::newRow("earlier & does not count") << "K&M|2|900&A|7400&"
                                              << "M|" << std::optional<QString>("2|900");
    QTest::newRow("first head wins") << "M|1&M|2&"
                                     << "M|" << std::optional<QString>("1");
    // An empty answer is still an answer, kept apart from none, which means that the head or its
    // terminator is not there.
    QTest::newRow("empty answer") << "M|&"
                                  << "M|" << std::optional<QString>("");
    QTest::newRow("head without terminator") << "M|1|1500"
                                             << "M|" << none;
    QTest::newRow("terminator only before head") << "&M|1"
                                                 << "M|" << none;
    QTest::newRow("head missing") << "G|3|1&"
                                  << "G|2|" << none;
    QTest::newRow("empty text") << ""
                                << "M|" << none;
}

void TestProtocol::answerBetween() {
    QFETCH(QString, text);
    QFETCH(QString, head);
    QFETCH(std::optional<QString>, answer);
    QCOMPARE(protocol::answerBetween(text, head), answer);
}

// A report stands between "$$>" and "<$$". Reports are returned in the order received, and one
// without its close is left out.
void TestProtocol::progressMarkers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("reports");
    QTest::newRow("one") << "$$>3<$$" << QStringList{"3"};
    QTest::newRow("end") << "$$>end<$$&" << QStringList{"end"};
    QTest::newRow("two in order") << "xx$$>2<$$yy$$>3<$$" << QStringList{"2", "3"};
    // Four dollars in a row: two end the first report and two begin the next, so neither marker
    // may take more than its own.
    QTest::newRow("then end") << "$$>9<$$$$>end<$$" << QStringList{"9", "end"};
    QTest::newRow("unclosed") << "$$>3" << QStringList{};
    QTest::newRow("closed then unclosed") << "$$>1<$$$$>2" << QStringList{"1"};
    QTest::newRow("close before open") << "<$$ $$>4<$$" << QStringList{"4"};
    QTest::newRow("empty report") << "$$><$$" << QStringList{""};
    QTest::newRow("nothing") << "A|7400&" << QStringList{};
}

void TestProtocol::progressMarkers() {
    QFETCH(QString, text);
    QFETCH(QStringList, reports);
    QCOMPARE(protocol::progressMarkers(text), reports);
}

// Besides the finished reports the scan returns the bytes to put in front of the next read. Those
// are an unfinished report from its opener on, or the one or two dollars that may begin an opener.
void TestProtocol::scanProgress_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<QByteArray>("pending");
    QTest::newRow("one") << QByteArray("$$>3<$$") << QStringList{"3"} << QByteArray();
    // An unfinished report too long to keep is dropped, but an opener cut at the end is kept.
    QTest::newRow("too long to keep, then a cut opener")
        << (QByteArray("$$>1") + QByteArray(60, 'x') + "$$") << QStringList{} << QByteArray("$$");
    QTest::newRow("all of a poll, in order")
        << QByteArray("$$>1<$$$$>2<$$$$>3<$$$$>end<$$") << QStringList{"1", "2", "3", "end"} << QByteArray();
    QTest::newRow("battery report between")
        << QByteArray("$$>20<$$A|7400&$$>end<$$") << QStringList{"20", "end"} << QByteArray();
    QTest::newRow("unfinished report kept")
        << QByteArray("$$>1<$$A|7400&$$>e") << QStringList{"1"} << QByteArray("$$>e");
    // The close is cut after "<$", so the whole report is kept from its opener; the next read may
    // begin with the missing dollar.
    QTest::newRow("unfinished close kept") << QByteArray("$$>2<$") << QStringList{} << QByteArray("$$>2<$");
    QTest::newRow("cut-off opener: two dollars")
        << QByteArray("$$>1<$$$$") << QStringList{"1"} << QByteArray("$$");
    QTest::newRow("cut-off opener: one dollar") << QByteArray("A|7400&$") << QStringList{} << QByteArray("$");
    QTest::newRow("a close is no opener") << QByteArray("$$>1<$$") << QStringList{"1"} << QByteArray();
    QTest::newRow("close before open") << QByteArray("<$$ $$>3<$$") << QStringList{"3"} << QByteArray();
    QTest::newRow("overlapping $$><$$") << QByteArray("$$><$$") << QStringList{""} << QByteArray();
    // Taken from the first opener, the report would read "1$$>2". The opener nearest to the close
    // wins, so a lost close costs only its own report.
    QTest::newRow("lost close: the later report")
        << QByteArray("$$>1$$>2<$$") << QStringList{"2"} << QByteArray();
    // "<$$>" holds an opening marker, so the dollars of a lone close are kept as well.
    QTest::newRow("open missing") << QByteArray("3<$$") << QStringList{} << QByteArray("$$");
    QTest::newRow("three dollars keep two") << QByteArray("3<$$$") << QStringList{} << QByteArray("$$");
    // Opener and digits together are three bytes over the limit. The piece is dropped, which keeps
    // the pending bytes from growing without end when a close does not come.
    QTest::newRow("too long to be a report")
        << QByteArray("$$>" + QByteArray(kMaxPendingProgress, '7')) << QStringList{} << QByteArray();
    // Three bytes of opener and kMaxPendingProgress - 3 digits fill the limit exactly. The x in
    // front does not count, as it is not part of the report.
    QTest::newRow("longest kept") << QByteArray("x$$>" + QByteArray(kMaxPendingProgress - 3, '7'))
                                  << QStringList{}
                                  << QByteArray("$$>" + QByteArray(kMaxPendingProgress - 3, '7'));
    // A bad byte becomes U+FFFD and the report is still given, unlike in decodeUtf8, which refuses
    // the whole input.
    QTest::newRow("report not UTF-8")
        << QByteArray("$$>\xFF<$$") << QStringList{QString(QChar(0xFFFD))} << QByteArray();
    QTest::newRow("a NUL is part of the report")
        << QByteArray("$$>1\0x<$$", 9) << QStringList{QString::fromLatin1("1\0x", 3)} << QByteArray();
    QTest::newRow("nothing") << QByteArray() << QStringList{} << QByteArray();
}

void TestProtocol::scanProgress() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, reports);
    QFETCH(QByteArray, pending);
    const ProgressScan scan = protocol::scanProgress(bytes);
    QCOMPARE(scan.reports, reports);
    QCOMPARE(scan.pending, pending);
}

// A datagram is a name, a colon and an id. The first colon divides the two, a second one ends the
// id, and the id is cut to eight characters. Either part may be empty; without a colon or with
// invalid UTF-8 there is no answer.
void TestProtocol::discovery_data() {
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::newRow("plain") << QByteArray("VANTORIK_H:ABCD1234") << true << "VANTORIK_H"
                           << "ABCD1234";
    QTest::newRow("long id cut") << QByteArray("VANTORIK:0123456789ab") << true << "VANTORIK"
                                 << "01234567";
    QTest::newRow("short id") << QByteArray("VANTORIK:12") << true << "VANTORIK"
                              << "12";
    QTest::newRow("after second colon ignored") << QByteArray("VANTORIK:AB:CDEFGHIJ") << true << "VANTORIK"
                                                << "AB";
    QTest::newRow("empty id") << QByteArray("VANTORIK:") << true << "VANTORIK"
                              << "";
    QTest::newRow("empty name") << QByteArray(":1234") << true << ""
                                << "1234";
    // Parsing does not judge the name. Whether it belongs to a robot of the right kind is up to
    // isRobotName.
    QTest::newRow("other robot still parsed") << QByteArray("OTHER:1") << true << "OTHER"
                                              << "1";
    // The limit counts whole characters, not UTF-16 units: two wide ones and six digits make
    // eight, though QString holds them in ten units. The literal is split because "\x80" followed
    // directly by digits would be read as one long hex escape.
    QTest::newRow("id of wide characters")
        << QByteArray(
               "VANTORIK:\xf0\x9f\x98\x80\xf0\x9f\x98\x80"
               "1234567")
        << true << "VANTORIK" << QString::fromUcs4(U"\U0001F600\U0001F600") + "123456";
    QTest::newRow("no colon") << QByteArray("VANTORIK") << false << ""
                              << "";
    QTest::newRow("empty datagram") << QByteArray() << false << ""
                                    << "";
    QTest::newRow("not utf-8") << QByteArray("VANTORIK:\xff\xfe") << false << ""
                               << "";
    // A sender can receive its own broadcast, and that must not pass for an answer.
    QTest::newRow("own request echoed") << QByteArray(kDiscoveryRequest) << false << ""
                                        << "";
}

void TestProtocol::discovery() {
    QFETCH(QByteArray, datagram);
    QFETCH(bool, parsed);
    QFETCH(QString, name);
    QFETCH(QString, id);
    const auto answer = parseDiscoveryAnswer(datagram);
    QCOMPARE(answer.has_value(), parsed);
    // Without an answer there is nothing to compare, and reading through the empty optional would
    // be undefined.
    if (!parsed) return;
    QCOMPARE(answer->name, name);
    QCOMPARE(answer->id, id);
}

// The name must begin with the prefix in exactly this case; anything may follow it.
void TestProtocol::robotName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("robot");
    QTest::newRow("exact prefix") << "VANTORIK" << true;
    QTest::newRow("longer") << "VANTORIK_HEX_01" << true;
    QTest::newRow("lower case") << "vantorik" << false;
    QTest::newRow("prefix later") << "MY_VANTORIK" << false;
    QTest::newRow("shorter") << "VANTORI" << false;
    QTest::newRow("empty") << "" << false;
}

void TestProtocol::robotName() {
    QFETCH(QString, name);
    QFETCH(bool, robot);
    QCOMPARE(isRobotName(name), robot);
}

// Receivers hand whatever one read returned to these parsers; arbitrary text must neither crash
// them nor make them return more than they were given.
void TestProtocol::parsersSurviveRandomInput() {
    std::mt19937 rng(20240607);
    // Mostly the characters that the markers and heads are made of, so random texts often hold
    // whole or broken pieces of them. The last two take two and three bytes in UTF-8.
    const QString alphabet = QStringLiteral("A|&0123456789-+$<>:KMG3 é接");
    for (int round = 0; round < 20000; ++round) {
        const int length = static_cast<int>(rng() % 40);
        QString text;
        for (int i = 0; i < length; ++i) text.append(alphabet.at(static_cast<int>(rng() % alphabet.size())));
        // The array starts without defined contents, which is fine as the loop below sets every
        // byte before it is read.
        QByteArray bytes(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i) bytes[i] = static_cast<char>(rng() & 0xff);

        if (const auto mv = parseBatteryReport(text)) {
            QVERIFY(text.startsWith(QLatin1Char('A')));
            // Cuts the field out a second way, from index 2 to the first '&': in "A|7400&" that is
            // four characters from index 2. The parser's number must equal what stands there.
            const QString field = text.mid(2, text.indexOf(QLatin1Char('&')) - 2);
            QVERIFY(QRegularExpression(QStringLiteral("^-?[0-9]+$")).match(field).hasMatch());
            QCOMPARE(field.toLongLong(), static_cast<qlonglong>(*mv));
        }
        for (const QString& head : {QStringLiteral("M|"), QStringLiteral("G|3|"), QStringLiteral("K")}) {
            if (const auto a = protocol::answerBetween(text, head)) {
                // The head and the terminator are taken off, so an answer is at least two
                // characters shorter than its text.
                QVERIFY(a->size() < text.size());
                QVERIFY(!a->contains(QLatin1Char('&')));
            }
        }
        const QStringList reports = protocol::progressMarkers(text);
        // The shortest report, "$$><$$", takes six characters and reports do not overlap, so 39
        // characters hold six at most.
        QVERIFY(reports.size() <= text.size() / 6);
        for (const QString& r : reports)
            QVERIFY(text.contains(QStringLiteral("$$>") + r + QStringLiteral("<$$")));
        const ProgressScan scan = protocol::scanProgress(bytes);
        QVERIFY(scan.reports.size() <= bytes.size() / 6);
        // The pending bytes must be the end of the input, unchanged; only then do they join up
        // with the next read.
        QVERIFY(scan.pending.size() <= kMaxPendingProgress && bytes.endsWith(scan.pending));
        if (const auto d = parseDiscoveryAnswer(text.toUtf8())) {
            // size() counts UTF-16 units, which equals characters here because the alphabet has
            // none beyond U+FFFF.
            QVERIFY(d->id.size() <= 8);
            QVERIFY(!d->name.contains(QLatin1Char(':')));
        }

        QString decoded;
        // Getting the same bytes back shows that nothing was dropped, replaced or accepted in a
        // second spelling.
        if (protocol::decodeUtf8(bytes, &decoded)) QCOMPARE(decoded.toUtf8(), bytes);
        // Each UTF-8 character takes at least as many bytes as UTF-16 units, so name and id
        // together cannot be longer than the datagram they came from.
        if (const auto d = parseDiscoveryAnswer(bytes))
            QVERIFY(d->name.size() + d->id.size() <= bytes.size());
    }
}

QTEST_APPLESS_MAIN(TestProtocol)
#include "test_protocol.moc"
