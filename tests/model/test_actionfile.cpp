// The .rob action file: the exact text the editor writes, reading it back, and the refusals that
// keep a malformed or foreign file out of the action list.
#include <QtTest>
#include <climits>
#include <nlohmann/json.hpp>

#include "model/actionfile.h"
#include "model/actioninfo.h"

namespace {

// Steps are applied from position 0, so makeAction(800, 500, 100) yields 500, 600 and so on up to
// 500 + 17 * 100 = 2200. The loop assigns by index and never resizes, so it relies on a
// default-built ActionInfo already holding kServoCount positions. No range is checked here, which
// lets callers build values that the reader must refuse.
ActionInfo makeAction(int duration, int firstPos, int step) {
    ActionInfo action;
    action.duration = duration;
    for (int i = 0; i < ActionInfo::kServoCount; ++i) action.servoPos[i] = firstPos + i * step;
    return action;
}

// A valid file with one action, whose action object is `actionBody`, for building broken cases.
QByteArray fileWithAction(const QByteArray& actionBody) {
    // The body is pasted in verbatim, so a caller can pass broken JSON, or two objects with a
    // comma between them to get a second action. The text before the body is 34 characters long,
    // which is why a body begins at column 35; changing the spacing here moves the columns that
    // some rows expect.
    return "{\"robot\": \"Vantorik\", \"Actions\": [" + actionBody + "]}";
}

// The value is raw JSON text, not a number, so "1.5e3" or "1500.00000000000000001" reaches the
// reader as written. Items are joined without spaces, and several rows rely on that when they
// search for pieces such as "[1500,1500,1500," to swap one position.
QByteArray servoList(int count, const QByteArray& value = "1500") {
    QByteArrayList items;
    for (int i = 0; i < count; ++i) items << value;
    return "[" + items.join(',') + "]";
}

}  // namespace

// Qt Test runs each private slot as a test, except that a slot named with the suffix _data fills
// the table for the slot it is named after, which then runs once per row. A new table therefore
// needs both slots, with matching names. The tests share no state: each builds its own actions or
// text and passes it through writeActionFile, parseActionFile or the check functions. Q_OBJECT in
// a .cpp file is also why the generated .moc is included at the end.
class TestActionFile : public QObject {
    Q_OBJECT

private slots:
    void oneActionHasExactLayout();
    void furtherActionsAddTwentyThreeLines();
    void writesWhatAJsonDumpWrites_data();
    void writesWhatAJsonDumpWrites();
    void roundTripKeepsOrderAndValues();
    void readsAnyLayoutAndIgnoresOtherMembers_data();
    void readsAnyLayoutAndIgnoresOtherMembers();
    void refusesMalformed_data();
    void refusesMalformed();
    void tellsOtherRobotApart_data();
    void tellsOtherRobotApart();
    void checkListMatchesWhatTheReaderRefuses();
    void fullListOfWidestActionsOpensAgain();
    void curveMemberFollowsServos();
    void curvesRoundTrip();
    void refusesBadCurves_data();
    void refusesBadCurves();
    void totalDurationText_data();
    void totalDurationText();
    void songMemberFollowsActions();
    void refusesBadSongs_data();
    void refusesBadSongs();
};

// The expected text is spelled out by hand instead of being produced by a JSON library, so this
// test pins indentation, spacing, member order and the comma after each position but the last.
void TestActionFile::oneActionHasExactLayout() {
    ActionInfo action = makeAction(800, 500, 100);  // 500, 600, ..., 2200

    QByteArray expected =
        "{\n"
        "    \"robot\": \"Vantorik\",\n"
        "    \"Actions\": [\n"
        "        {\n"
        "            \"Duration\": 800,\n"
        "            \"Servos\": [\n";
    for (int i = 0; i < 18; ++i) {
        expected += "                " + QByteArray::number(500 + i * 100) + (i < 17 ? ",\n" : "\n");
    }
    expected +=
        "            ]\n"
        "        }\n"
        "    ]\n"
        "}";

    const QByteArray text = writeActionFile({action});
    QCOMPARE(text, expected);
    // Six lines open the file and its action, 18 hold the positions and four close everything: 6 +
    // 18 + 4 = 28. A line feed after the final brace would make split return a 29th, empty piece.
    QCOMPARE(text.split('\n').size(), 28);
    QVERIFY(text.endsWith('}'));
}

void TestActionFile::furtherActionsAddTwentyThreeLines() {
    const QVector<ActionInfo> three{makeAction(1000, 1500, 0), makeAction(500, 600, 10),
                                    makeAction(1, 2500, -1)};
    const QByteArray text = writeActionFile(three);
    const QList<QByteArray> lines = text.split('\n');
    // A further action costs 23 lines: its opening brace, "Duration", the start of "Servos", 18
    // positions, the closing bracket and the closing brace. Three actions therefore give 28 + 46 =
    // 74.
    QCOMPARE(lines.size(), 28 + 2 * 23);
    // Each action but the last closes with "}," at the indentation of its opening brace.
    QCOMPARE(text.count("\n        },\n"), 2);
    // The line feed and exactly eight spaces tie the match to the brace of an action, so the
    // unindented brace that closes the file is not counted.
    QCOMPARE(text.count("\n        }\n"), 1);
    QVERIFY(!text.endsWith('\n'));
    for (const QByteArray& line : lines) {
        // trimmed() strips both ends, so a stray space at the end of a line is counted as well and
        // breaks the multiple of four.
        const int indent = line.size() - line.trimmed().size();
        QVERIFY2(indent % 4 == 0, line.constData());
    }
}

// The writer lays the text out itself; a four-space JSON dump of the same members in the same
// order is the layout it must keep, for any values and any number of positions.
void TestActionFile::writesWhatAJsonDumpWrites_data() {
    // The rows include values that the reader would refuse, such as negative durations and lists
    // without 18 positions, because the writer must lay out whatever it is given without checking
    // it.
    QTest::addColumn<QVector<ActionInfo>>("actions");
    // The step of 1 counts upward from INT_MIN, so the additions cannot overflow. Together with
    // INT_MAX and 0 in the next two places, this covers the longest numbers an int can print, with
    // and without a sign, and the shortest.
    ActionInfo extremes = makeAction(INT_MAX, INT_MIN, 1);
    extremes.servoPos[1] = INT_MAX;
    extremes.servoPos[2] = 0;
    ActionInfo noServos = makeAction(5, 1500, 0);
    // An empty array is the special case of the layout: the JSON dump prints it as [] on one line,
    // without line breaks inside.
    noServos.servoPos.clear();
    ActionInfo threeServos = makeAction(-7, 1500, 0);
    threeServos.servoPos = {-1, 10, 2500};
    QVector<ActionInfo> many;
    // Durations run from -50 upward and cross zero at the third action (2 * 37 - 50 = 24). Steps
    // cycle from -3 to 3, so positions range from 449 to 1544 and mix three and four digits.
    for (int a = 0; a < 1000; ++a) many << makeAction(a * 37 - 50, 500 + a, a % 7 - 3);
    QTest::newRow("empty list") << QVector<ActionInfo>();
    QTest::newRow("one action") << QVector<ActionInfo>{makeAction(1000, 1500, 0)};
    QTest::newRow("extreme values") << QVector<ActionInfo>{extremes, makeAction(0, 0, 0)};
    QTest::newRow("no positions") << QVector<ActionInfo>{noServos};
    // The short list comes second so that the closing of the last action is also tested when its
    // number of positions differs from the one before.
    QTest::newRow("three positions last") << QVector<ActionInfo>{makeAction(1, 500, 1), threeServos};
    QTest::newRow("a thousand actions") << many;
}

// This rebuilds the same members with the JSON library and compares whole texts, so a difference
// of one byte in the hand-laid output fails the row.
void TestActionFile::writesWhatAJsonDumpWrites() {
    // QFETCH looks the column up by this variable name and type, so both must agree with the
    // addColumn call in the _data slot.
    QFETCH(QVector<ActionInfo>, actions);
    using nlohmann::ordered_json;
    // ordered_json keeps members in the order they were added; the plain json type sorts them by
    // name and would put "Actions" before "robot". Starting from array() matters for the empty
    // list, since a default-built value would dump as null instead of [].
    ordered_json list = ordered_json::array();
    for (const ActionInfo& action : actions) {
        ordered_json servos = ordered_json::array();
        for (int pos : action.servoPos) servos.push_back(pos);
        ordered_json element = ordered_json::object();
        element["Duration"] = action.duration;
        element["Servos"] = std::move(servos);
        list.push_back(std::move(element));
    }
    ordered_json root = ordered_json::object();
    root["robot"] = actionfile::kRobotName;
    root["Actions"] = std::move(list);
    QCOMPARE(writeActionFile(actions), QByteArray::fromStdString(root.dump(4)));
}

// All positions stay within 500 to 2500, since the reader refuses others: the last action climbs
// to 500 + 17 * 117 = 2489. Its duration of 3000000 is the highest the reader accepts, and 0 in
// the second action is the lowest.
void TestActionFile::roundTripKeepsOrderAndValues() {
    // Durations beyond what a message carries are kept too: the file holds what the table holds.
    const QVector<ActionInfo> actions{makeAction(1000, 1500, 0), makeAction(0, 500, 1),
                                      makeAction(70000, 2500, -100), makeAction(3000000, 500, 117)};
    const ActionFileResult result = parseActionFile(writeActionFile(actions));
    QCOMPARE(result.status, ActionFileResult::Status::Ok);
    QVERIFY(result.error.isEmpty());
    QCOMPARE(result.actions, actions);
}

void TestActionFile::readsAnyLayoutAndIgnoresOtherMembers_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("firstDuration");

    // The checks look at position 18 of the first action and expect 1500, so a row with its own
    // list has to spell that same value, as "1.5e3" does.
    const QByteArray servos = servoList(18);
    QTest::newRow("minified") << fileWithAction("{\"Duration\":700,\"Servos\":" + servos + "}") << 1 << 700;
    QTest::newRow("members in any order")
        << "{\"Actions\":[{\"Servos\":" + servos + ",\"Duration\":42}],\"robot\":\"Vantorik\"}" << 1 << 42;
    // Unknown members are skipped both beside "robot" and inside an action, so a file with
    // additional fields still opens.
    QTest::newRow("other members ignored")
        << "{\"version\":3,\"robot\":\"Vantorik\",\"Actions\":[{\"name\":\"x\",\"Duration\":9,\"Servos\":" +
               servos + "}]}"
        << 1 << 9;
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" +
                                            fileWithAction("{\"Duration\":5,\"Servos\":" + servos + "}")
                                     << 1 << 5;
    QTest::newRow("whole number in float notation")
        << fileWithAction("{\"Duration\":1000.0,\"Servos\":" + servoList(18, "1.5e3") + "}") << 1 << 1000;
    // With no first action there is no duration to compare; -1 only fills the column and is not
    // looked at when the count is 0.
    QTest::newRow("empty Actions") << QByteArray("{\"robot\":\"Vantorik\",\"Actions\":[]}") << 0 << -1;
    // Whole as written, however the digits and the exponent share the value out.
    QTest::newRow("fraction moved by exponent")
        << fileWithAction("{\"Duration\":6553.5e1,\"Servos\":" + servos + "}") << 1 << 65535;
    // The number has more digits after the point than a double can tell apart, yet all of them are
    // zero, so the value is whole as written.
    QTest::newRow("trailing zeros after point")
        << fileWithAction("{\"Duration\":12.000000000000000000000,\"Servos\":" + servos + "}") << 1 << 12;
    // Zero stays zero under any exponent, so this is accepted, while 1e-400 among the refusals is
    // not whole although a double would round it to 0 too.
    QTest::newRow("zero with exponent")
        << fileWithAction("{\"Duration\":0.0e-400,\"Servos\":" + servos + "}") << 1 << 0;
    // A minus sign alone does not put the value below the range: -0.0 reads as 0, whereas -1 is
    // refused.
    QTest::newRow("negative zero") << fileWithAction("{\"Duration\":-0.0,\"Servos\":" + servos + "}") << 1
                                   << 0;
    QTest::newRow("Duration beyond what a message carries")
        << fileWithAction("{\"Duration\":70000,\"Servos\":" + servos + "}") << 1 << 70000;
    // The digits before the exponent are 1234 followed by 20 zeros, which does not fit in 64 bits.
    // Only after the exponent takes the 20 zeros away is the value 1234, so digits and exponent
    // have to be weighed together.
    QTest::newRow("many digits, divided back") << fileWithAction(
                                                      "{\"Duration\":123400000000000000000000e-20,"
                                                      "\"Servos\":" +
                                                      servos + "}")
                                               << 1 << 1234;
}

void TestActionFile::readsAnyLayoutAndIgnoresOtherMembers() {
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QFETCH(int, firstDuration);
    const ActionFileResult result = parseActionFile(text);
    // This check comes first because the reader's own message then explains a failing row, and
    // because a refused file has no actions to index below.
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.actions.size(), count);
    if (count > 0) {
        QCOMPARE(result.actions[0].duration, firstDuration);
        QCOMPARE(result.actions[0].servoPos.size(), 18);
        // The last position shows that the list was read through to its end, not just that it has
        // the right length.
        QCOMPARE(result.actions[0].servoPos[17], 1500);
    }
}

// The rows go from errors in the JSON text, which carry a line and column, through members given
// twice and too many actions, to errors in the content, which name the action and its position.
// Lines, columns, actions and positions all count from 1.
void TestActionFile::refusesMalformed_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");  // the whole message, or its start for the JSON reader's detail

    const QByteArray servos = servoList(18);
    const QByteArray good = "{\"Duration\":1000,\"Servos\":" + servos + "}";

    // What the JSON reader finds, in words, with the place as a text editor counts it.
    QTest::newRow("empty text") << QByteArray()
                                << "line 1, column 1: the text ends before the file is complete";
    QTest::newRow("not JSON") << QByteArray("robot: Vantorik")
                              << "line 1, column 1: a word that is not JSON (only true, false and null are)";
    // The text is 34 characters long, and an early end is reported one past the last of them, at
    // column 35.
    QTest::newRow("truncated") << QByteArray("{\"robot\": \"Vantorik\", \"Actions\": [")
                               << "line 1, column 35: the text ends before the file is complete";
    QTest::newRow("invalid UTF-8") << QByteArray("{\"robot\":\"Vantorik\xFF\"}")
                                   << "line 1, column 19: bytes that are not UTF-8 text";
    QTest::newRow("stray brace on the third line")
        << QByteArray("{\n  \"robot\": \"Vantorik\",\n  \"Actions\": [}\n}")
        << "line 3, column 15: \"}\" does not belong here";
    QTest::newRow("a text where a value ends")
        << QByteArray("{\"robot\" \"Vantorik\"}") << "line 1, column 10: \"Vantorik\" does not belong here";
    QTest::newRow("a word where a key belongs")
        << QByteArray("{\"robot\":1,\n true}") << "line 2, column 2: \"true\" does not belong here";
    // The character inside the quotes takes three bytes but counts as one column, so x stands at
    // column 8; counting bytes would give 10.
    QTest::newRow("columns count characters, not bytes")
        << QByteArray("{\"\xE5\x90\x8D\":1 x}")
        << "line 1, column 8: a word that is not JSON (only true, false and null are)";
    QTest::newRow("more after the object")
        << QByteArray("{\"robot\":\"Vantorik\",\"Actions\":[]}{}")
        << "line 1, column 34: more text after the end of the file's object";
    QTest::newRow("quote not closed")
        << QByteArray("{\"robot\":\"Vantorik") << "line 1, column 19: a text in quotes is not closed";
    QTest::newRow("tab inside quotes")
        << QByteArray("{\"robot\":\"Van\ttorik\"}")
        << "line 1, column 14: a control character inside quotes (write it as an escape)";
    // The column is that of the letter after the backslash, 12, not of the backslash at 11.
    QTest::newRow("unknown escape") << QByteArray("{\"robot\":\"\\q\"}")
                                    << "line 1, column 12: a backslash escape that JSON does not know";
    // The place given is the character that should have been a digit, the brace at column 11, and
    // not the minus sign before it.
    QTest::newRow("minus without digits")
        << QByteArray("{\"robot\":-}") << "line 1, column 11: a malformed number";
    // Here the column is where the number starts: 34 characters from fileWithAction plus 12 for
    // the brace, the key and the colon put 1e400 at 47. It is refused while the text is read,
    // before the range of "Duration" matters.
    QTest::newRow("number beyond double") << fileWithAction("{\"Duration\":1e400,\"Servos\":" + servos + "}")
                                          << "line 1, column 47: a number too large to read";
    // The reader would end the text at a NUL and ignore what follows it.
    QTest::newRow("NUL after the object")
        << QByteArray("{\"robot\":\"Vantorik\",\"Actions\":[]}\0\"garbage", 43)
        << "line 1, column 34: a NUL byte, which no text file holds";
    // The length is passed explicitly because a QByteArray built from a bare literal ends at the
    // first NUL. The 35 bytes are 21 for the first line with its line feed, 11 up to the bracket,
    // the NUL itself and the two closing characters.
    QTest::newRow("NUL on the second line") << QByteArray("{\"robot\":\"Vantorik\",\n\"Actions\":[\0]}", 35)
                                            << "line 2, column 12: a NUL byte, which no text file holds";
    // A member given twice would keep only one of its values, without a word.
    QTest::newRow("robot twice") << QByteArray("{\"robot\":\"Vantorik\",\"Actions\":[],\"robot\":\"Other\"}")
                                 << "the member \"robot\" is given twice";
    QTest::newRow("Actions twice") << QByteArray("{\"robot\":\"Vantorik\",\"Actions\":[],\"Actions\":[]}")
                                   << "the member \"Actions\" is given twice";
    // A repeat inside an action is reported with that action's number, while one at the top level
    // or in an ignored member has no such prefix.
    QTest::newRow("Duration twice in the second action")
        << "{\"robot\":\"Vantorik\",\"Actions\":[" + good + ",{\"Duration\":1,\"Servos\":" + servos +
               ",\"Duration\":2}]}"
        << "action 2: the member \"Duration\" is given twice";
    // Being ignored does not exempt a member: its contents are still checked for names given
    // twice.
    QTest::newRow("twice in an ignored member")
        << QByteArray("{\"robot\":\"Vantorik\",\"Actions\":[],\"notes\":{\"a\":1,\"a\":2}}")
        << "the member \"a\" is given twice";
    // The \n here is a JSON escape, so the decoded name holds a real line feed. The message shows
    // "?" in its place and stays on one line, while the Chinese character is kept.
    QTest::newRow("twice, a name with a line feed and Chinese")
        << QByteArray("{\"\xE5\x90\x8D\\n\":1,\"\xE5\x90\x8D\\n\":2}")
        << QString::fromUtf8("the member \"\xE5\x90\x8D?\" is given twice");
    // A name of 100 characters is shown as its first 32, an ellipsis and the full length, so that
    // a file cannot blow up the message.
    QTest::newRow("twice, a long name shown short")
        << "{\"" + QByteArray(100, 'x') + "\":1,\"" + QByteArray(100, 'x') + "\":2}"
        << "the member \"" + QString(32, 'x') + QChar(0x2026) + " (100 characters)\" is given twice";
    // Refused as soon as one action too many has come, before the rest is read.
    QByteArray tooMany = "{\"robot\":\"Vantorik\",\"Actions\":[" + QByteArray("{},").repeated(65536);
    // The text breaks off after the last comma, so a reader that went on to the end would report
    // an incomplete file instead. Getting the message about the count shows that it stopped at
    // action 65536.
    QTest::newRow("more actions than a list holds")
        << tooMany << "more than 65535 actions, more than a list holds";
    // 65534 repeats and the final 7 make exactly 65535 elements. The count passes, so the
    // complaint is about the first element's type.
    QTest::newRow("as many actions as a list holds, checked further")
        << "{\"robot\":\"Vantorik\",\"Actions\":[" + QByteArray("7,").repeated(65534) + "7]}"
        << "action 1 is not an object";
    QTest::newRow("top level array") << QByteArray("[]") << "the top level is not an object";
    // The message is the same as for a short array: the kind of the outermost value settles the
    // matter, however deep the nesting goes.
    QTest::newRow("deeply nested") << QByteArray(200000, '[') + QByteArray(200000, ']')
                                   << "the top level is not an object";
    QTest::newRow("top level number") << QByteArray("18") << "the top level is not an object";
    QTest::newRow("no Actions") << QByteArray("{\"robot\":\"Vantorik\"}") << "\"Actions\" is missing";
    QTest::newRow("Actions an object")
        << QByteArray("{\"robot\":\"Vantorik\",\"Actions\":{}}") << "\"Actions\" is not an array";
    QTest::newRow("action not an object") << "{\"robot\":\"Vantorik\",\"Actions\":[" + good + ",7]}"
                                          << "action 2 is not an object";
    QTest::newRow("no Duration") << fileWithAction("{\"Servos\":" + servos + "}")
                                 << "action 1: \"Duration\" is missing";
    // Two good actions come before the broken one. The message must name the third, and the good
    // ones must not be returned either.
    QTest::newRow("no Servos") << "{\"robot\":\"Vantorik\",\"Actions\":[" + good + "," + good +
                                      ",{\"Duration\":1}]}"
                               << "action 3: \"Servos\" is missing";
    // Digits in quotes are a text and are not converted.
    QTest::newRow("Duration text") << fileWithAction("{\"Duration\":\"1000\",\"Servos\":" + servos + "}")
                                   << "action 1: \"Duration\" is not a whole number";
    QTest::newRow("Duration fraction") << fileWithAction("{\"Duration\":2.5,\"Servos\":" + servos + "}")
                                       << "action 1: \"Duration\" is not a whole number";
    // Rounding to a double would make these whole; as written they are not.
    QTest::newRow("Duration below the smallest double")
        << fileWithAction("{\"Duration\":1e-400,\"Servos\":" + servos + "}")
        << "action 1: \"Duration\" is not a whole number";
    QTest::newRow("Duration negative, below the smallest double")
        << fileWithAction("{\"Duration\":-1e-400,\"Servos\":" + servos + "}")
        << "action 1: \"Duration\" is not a whole number";
    // Doubles near 65535 lie about 7.3e-12 apart, so the 1e-13 added here would vanish in one.
    // Only the digits as written reveal it.
    QTest::newRow("Duration a hair above 65535")
        << fileWithAction("{\"Duration\":65535.0000000000001,\"Servos\":" + servos + "}")
        << "action 1: \"Duration\" is not a whole number";
    // 15e-1 is 1.5, the reverse of 6553.5e1: digits without a point can still make a fraction.
    QTest::newRow("Duration fraction by exponent")
        << fileWithAction("{\"Duration\":15e-1,\"Servos\":" + servos + "}")
        << "action 1: \"Duration\" is not a whole number";
    // All 18 positions are bad, and the message names the first, so checking goes from the front
    // and stops at the first fault.
    QTest::newRow("position a hair above 1500")
        << fileWithAction("{\"Duration\":1,\"Servos\":" + servoList(18, "1500.00000000000000001") + "}")
        << "action 1: \"Servos\" position 1 is not a whole number";
    QTest::newRow("Duration null") << fileWithAction("{\"Duration\":null,\"Servos\":" + servos + "}")
                                   << "action 1: \"Duration\" is not a whole number";
    QTest::newRow("Duration negative") << fileWithAction("{\"Duration\":-1,\"Servos\":" + servos + "}")
                                       << "action 1: \"Duration\" -1 is outside 0 to 3000000";
    QTest::newRow("Duration too large") << fileWithAction("{\"Duration\":3000001,\"Servos\":" + servos + "}")
                                        << "action 1: \"Duration\" 3000001 is outside 0 to 3000000";
    // This is 2^64, one more than an unsigned 64-bit integer holds. It is whole as written, so the
    // range is what refuses it, and the message shows it in the form of a double.
    QTest::newRow("Duration beyond 64 bits")
        << fileWithAction("{\"Duration\":18446744073709551616,\"Servos\":" + servos + "}")
        << "action 1: \"Duration\" 1.8446744073709552e+19 is outside 0 to 3000000";
    QTest::newRow("Servos not an array")
        << fileWithAction("{\"Duration\":1,\"Servos\":1500}") << "action 1: \"Servos\" is not an array";
    QTest::newRow("17 positions") << fileWithAction("{\"Duration\":1,\"Servos\":" + servoList(17) + "}")
                                  << "action 1: \"Servos\" holds 17 positions, not 18";
    QTest::newRow("19 positions") << fileWithAction("{\"Duration\":1,\"Servos\":" + servoList(19) + "}")
                                  << "action 1: \"Servos\" holds 19 positions, not 18";
    QTest::newRow("no positions") << fileWithAction("{\"Duration\":1,\"Servos\":[]}")
                                  << "action 1: \"Servos\" holds 0 positions, not 18";
    QByteArray badFifth = servos;
    // replace changes every match, but the opening bracket occurs once in the list, so only the
    // fifth position turns into true.
    badFifth.replace("[1500,1500,1500,1500,1500,", "[1500,1500,1500,1500,true,");
    QTest::newRow("position not a number") << fileWithAction("{\"Duration\":1,\"Servos\":" + badFifth + "}")
                                           << "action 1: \"Servos\" position 5 is not a whole number";
    QByteArray nested = servos;
    nested.replace("[1500,", "[[1500],");
    QTest::newRow("position an array") << fileWithAction("{\"Duration\":1,\"Servos\":" + nested + "}")
                                       << "action 1: \"Servos\" position 1 is not a whole number";
    QByteArray tooLarge = servos;
    // The closing bracket ties the match to the end of the list, so only position 18 changes.
    tooLarge.replace(",1500]", ",70000]");
    QTest::newRow("position too large") << fileWithAction("{\"Duration\":1,\"Servos\":" + tooLarge + "}")
                                        << "action 1: \"Servos\" position 18 70000 is outside 500 to 2500";
    // The cards' range: a position beyond it would reach the servos while the card shows another.
    QTest::newRow("position below the cards")
        << fileWithAction("{\"Duration\":1,\"Servos\":" + servoList(18, "499") + "}")
        << "action 1: \"Servos\" position 1 499 is outside 500 to 2500";
    QByteArray aboveCards = servos;
    // 2501 is the first value above the range, as 499 in the row before is the first below it; 500
    // and 2500 themselves are accepted.
    aboveCards.replace("[1500,1500,1500,", "[1500,1500,2501,");
    QTest::newRow("position above the cards")
        << fileWithAction("{\"Duration\":1,\"Servos\":" + aboveCards + "}")
        << "action 1: \"Servos\" position 3 2501 is outside 500 to 2500";
    QTest::newRow("position 65535") << fileWithAction("{\"Duration\":1,\"Servos\":" + servoList(18, "65535") +
                                                      "}")
                                    << "action 1: \"Servos\" position 1 65535 is outside 500 to 2500";
}

void TestActionFile::refusesMalformed() {
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    const ActionFileResult result = parseActionFile(text);
    QCOMPARE(result.status, ActionFileResult::Status::Malformed);
    // A refusal hands back no actions at all, even when those before the fault were good, so a
    // caller cannot end up with part of a file.
    QVERIFY(result.actions.isEmpty());
    if (error.endsWith(QLatin1Char(' ')) || error.endsWith(QLatin1Char('"'))) {
        QVERIFY2(result.error.startsWith(error) && result.error.size() > error.size(),
                 qPrintable(result.error));
    } else {
        QCOMPARE(result.error, error);
    }
}

// These files are sound JSON but belong to another robot or name none, which is reported with a
// status of its own so that a caller can tell it from a damaged file.
void TestActionFile::tellsOtherRobotApart_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("no robot") << QByteArray("{\"Actions\":[]}")
                              << "the file names no robot (no \"robot\" member)";
    QTest::newRow("other robot") << QByteArray("{\"robot\":\"Hexapod\",\"Actions\":[]}")
                                 << "the file is for robot \"Hexapod\", not \"Vantorik\"";
    // The name is compared exactly, upper and lower case included.
    QTest::newRow("case differs") << QByteArray("{\"robot\":\"vantorik\",\"Actions\":[]}")
                                  << "the file is for robot \"vantorik\", not \"Vantorik\"";
    // A value that is not a text is shown without quotes, which tells the number 1 from the text
    // "1" in the message.
    QTest::newRow("robot not a string")
        << QByteArray("{\"robot\":1,\"Actions\":[]}") << "the file is for robot 1, not \"Vantorik\"";
    // A hostile "robot" nested without bound is told by its type, never written out (which
    // recursed once per level and ended the program).
    QTest::newRow("robot an array nested 100000 deep")
        << "{\"robot\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + ",\"Actions\":[]}"
        << "the file is for robot array, not \"Vantorik\"";
    // Each of the 100000 braces becomes {"a": so the text nests objects one inside the other
    // around a single 1, then closes them all. replace does not look again at the text it has just
    // inserted.
    QTest::newRow("robot an object nested 100000 deep")
        << "{\"robot\":" + QByteArray(100000, '{').replace("{", "{\"a\":") + "1" + QByteArray(100000, '}') +
               ",\"Actions\":[]}"
        << "the file is for robot object, not \"Vantorik\"";
    QTest::newRow("robot a long text") << "{\"robot\":\"" + QByteArray(100000, 'V') + "\",\"Actions\":[]}"
                                       << "the file is for robot \"" + QString(32, 'V') + QChar(0x2026) +
                                              " (100000 characters)\", not \"Vantorik\"";
    // The robot decides before the actions are looked at.
    QTest::newRow("other robot, broken actions")
        << QByteArray("{\"robot\":\"Hexapod\",\"Actions\":[{\"Duration\":-4}]}")
        << "the file is for robot \"Hexapod\", not \"Vantorik\"";
}

void TestActionFile::tellsOtherRobotApart() {
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    const ActionFileResult result = parseActionFile(text);
    QCOMPARE(result.status, ActionFileResult::Status::RobotMismatch);
    QVERIFY(!result.ok());
    QVERIFY(result.actions.isEmpty());
    QCOMPARE(result.error, error);
}

// Two sets of rules are compared. checkList holds what a list and a file may contain, and
// checkActions adds the tighter limit for sending. Both return an empty text when nothing is
// wrong. Since writeActionFile does not check, a bad list can be written and read back to see that
// the reader words its refusal exactly as checkList does.
void TestActionFile::checkListMatchesWhatTheReaderRefuses() {
    QVector<ActionInfo> actions{makeAction(1000, 1500, 0), makeAction(1000, 1500, 0)};
    QCOMPARE(checkList(actions), QString());
    QCOMPARE(checkActions(actions), QString());

    // The table lets durations reach 3000000: the file keeps them, only sending refuses them.
    actions[1].duration = 70000;
    QCOMPARE(checkList(actions), QString());
    QCOMPARE(parseActionFile(writeActionFile(actions)).actions, actions);
    actionfile::Refusal refusal;
    QCOMPARE(
        checkActions(actions, &refusal),
        QStringLiteral("action 2: the duration 70000 ms is longer than the robot takes (at most 65535 ms)"));
    // Besides the readable text, a refusal carries a key, so code can tell the reason without
    // comparing sentences.
    QCOMPARE(refusal.key, QStringLiteral("send_duration_range"));
    // The limit for sending is inclusive: 65535 ms still passes.
    actions[1].duration = 65535;
    QCOMPARE(checkActions(actions), QString());

    // Whatever the list rules refuse, the reader refuses in the same words, and so does sending.
    actions[1].duration = 3000001;
    QCOMPARE(checkList(actions), QStringLiteral("action 2: \"Duration\" 3000001 is outside 0 to 3000000"));
    QCOMPARE(parseActionFile(writeActionFile(actions)).error, checkList(actions));
    // 3000001 breaks the limit for sending as well, yet the message is that of the list rules, so
    // those must be checked first.
    QCOMPARE(checkActions(actions), checkList(actions));
    actions[1].duration = 1000;
    // Index 3 is position 4 in the message, as positions are counted from 1 there.
    actions[0].servoPos[3] = 2501;
    QCOMPARE(checkList(actions),
             QStringLiteral("action 1: \"Servos\" position 4 2501 is outside 500 to 2500"));
    QCOMPARE(parseActionFile(writeActionFile(actions)).error, checkList(actions));
    QCOMPARE(checkActions(actions), checkList(actions));
    actions[0].servoPos = QVector<int>(17, 1500);
    QCOMPARE(checkList(actions), QStringLiteral("action 1: \"Servos\" holds 17 positions, not 18"));
    QCOMPARE(parseActionFile(writeActionFile(actions)).error, checkList(actions));

    // One action more than the limit is enough for refusal, and the message concerns the count
    // alone, whatever the actions hold.
    const QVector<ActionInfo> tooMany(actionfile::kMaxActions + 1);
    QCOMPARE(checkList(tooMany), QStringLiteral("more than 65535 actions, more than a list holds"));
    QCOMPARE(checkActions(tooMany), checkList(tooMany));
}

void TestActionFile::fullListOfWidestActionsOpensAgain() {
    // The longest duration, four digits per position, and a curve of the longest numbers JSON writes.
    ActionInfo widest = makeAction(actionfile::kMaxDuration, 2500, 0);
    // The two x values must lie within 0 to 1, so they cannot carry a minus sign and take 23
    // characters each. The y values are not bounded and take 24, with sign, 17 digits and a
    // three-digit exponent.
    widest.curve = Curve::bezier(1.2345678901234567e-100, -1.2345678901234567e-100, 1.2345678901234567e-100,
                                 -1.2345678901234567e+100);
    // Subtracting the size of a one-action file cancels the text around the list and leaves the
    // cost of one further action, its separating comma and line feed included.
    const qint64 perAction = writeActionFile({widest, widest}).size() - writeActionFile({widest}).size();
    // If the layout gains or loses a byte, or a limit is widened, this constant has to follow.
    QCOMPARE(perAction, actionfile::kWidestActionBytes);

    const QVector<ActionInfo> full(actionfile::kMaxActions, widest);
    const QByteArray text = writeActionFile(full);
    // A list filled to its limit with the widest actions must still fit the size allowed for a
    // file; otherwise the editor could write a file that is over its own limit.
    QVERIFY2(text.size() <= actionfile::kMaxFileBytes, qPrintable(QString::number(text.size())));
    const ActionFileResult reread = parseActionFile(text);
    QVERIFY2(reread.ok(), qPrintable(reread.error));
    QCOMPARE(reread.actions.size(), actionfile::kMaxActions);
    QVERIFY(reread.actions == full);
}

void TestActionFile::curveMemberFollowsServos() {
    ActionInfo eased = makeAction(800, 1500, 0);
    eased.curve = Curve::named(Curve::Kind::EaseInOut);
    ActionInfo custom = makeAction(800, 1500, 0);
    custom.curve = Curve::bezier(0.25, -0.5, 1, 1.5);
    // The plain action comes first, the named curve in the middle and the custom one last, so the
    // two checks below see the member both before a further action and before the end of the list.
    const QByteArray text = writeActionFile({makeAction(800, 1500, 0), eased, custom});
    // Only the actions with a curve carry the member, after their "Servos".
    QCOMPARE(text.count("\"Curve\""), 2);
    QVERIFY(
        text.contains("                1500\n"
                      "            ],\n"
                      "            \"Curve\": \"ease-in-out\"\n"
                      "        },\n"));
    // A custom curve is written as its four numbers. The whole number 1 appears as 1.0, as the
    // JSON dump prints a double.
    QVERIFY(
        text.contains("            \"Curve\": [\n"
                      "                0.25,\n"
                      "                -0.5,\n"
                      "                1.0,\n"
                      "                1.5\n"
                      "            ]\n"
                      "        }\n"));
}

void TestActionFile::curvesRoundTrip() {
    QVector<ActionInfo> actions;
    // The kinds of curve the writer must tell apart: the default, the three named ones and custom
    // points. The last entry has y values of -7.5 and 1e6, which are allowed because only x1 and
    // x2 are held to 0 to 1.
    const Curve all[] = {Curve(),
                         Curve::named(Curve::Kind::EaseIn),
                         Curve::named(Curve::Kind::EaseOut),
                         Curve::named(Curve::Kind::EaseInOut),
                         Curve::bezier(0, 0, 1, 1),
                         Curve::bezier(0.1234567890123, -7.5, 0.999, 1e6)};
    for (const Curve& c : all) {
        ActionInfo a = makeAction(500, 600, 50);
        a.curve = c;
        actions << a;
    }
    const ActionFileResult result = parseActionFile(writeActionFile(actions));
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.actions, actions);
    // Written by hand: "linear" and whole numbers are taken too.
    const ActionFileResult hand =
        parseActionFile(fileWithAction("{\"Duration\":1,\"Servos\":" + servoList(18) +
                                       ",\"Curve\":\"linear\"},"
                                       "{\"Curve\":[0, 0, 1, 1],\"Duration\":1,\"Servos\":" +
                                       servoList(18) + "}"));
    QVERIFY2(hand.ok(), qPrintable(hand.error));
    // The writer leaves the member out for a linear curve, but a file that says "linear" must mean
    // the same as one without it.
    QVERIFY(hand.actions[0].curve.isLinear());
    // The second object also puts "Curve" before the other members, so their order inside an
    // action does not matter.
    QCOMPARE(hand.actions[1].curve, Curve::bezier(0, 0, 1, 1));
}

void TestActionFile::refusesBadCurves_data() {
    QTest::addColumn<QByteArray>("curve");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown name") << QByteArray("\"ease\"") << "file_curve_name"
                                  << "action 2: \"Curve\" \"ease\" is not a curve (ease-in, ease-out, "
                                     "ease-in-out or [x1, y1, x2, y2])";
    // A value that is neither a text nor an array gets the same key as an unknown name.
    QTest::newRow("a number") << QByteArray("3") << "file_curve_name"
                              << "action 2: \"Curve\" 3 is not a curve (ease-in, ease-out, ease-in-out or "
                                 "[x1, y1, x2, y2])";
    // Only the number of values is wrong here; each of the three would be accepted in its place.
    QTest::newRow("three values") << QByteArray("[0.1, 0, 1]") << "file_curve_points"
                                  << "action 2: \"Curve\" holds 3 values, not 4 (x1, y1, x2, y2)";
    QTest::newRow("a text among them") << QByteArray("[0.1, \"0\", 1, 1]") << "file_curve_not_number"
                                       << "action 2: \"Curve\" value 2 is not a number";
    QTest::newRow("x1 above 1") << QByteArray("[1.5, 0, 1, 1]") << "file_curve_range"
                                << "action 2: \"Curve\" value 1 1.5 is outside 0 to 1";
    // Values are counted from 1 in the order x1, y1, x2, y2, so x2 is value 3.
    QTest::newRow("x2 below 0") << QByteArray("[0, 0, -0.25, 1]") << "file_curve_range"
                                << "action 2: \"Curve\" value 3 -0.25 is outside 0 to 1";
}

void TestActionFile::refusesBadCurves() {
    QFETCH(QByteArray, curve);
    QFETCH(QString, key);
    QFETCH(QString, error);
    const QByteArray good = "{\"Duration\":1000,\"Servos\":" + servoList(18) + "}";
    // The bad curve sits in the second action behind a good one, which is why the expected
    // messages say "action 2" and why the empty result below is worth checking.
    const ActionFileResult result = parseActionFile(fileWithAction(
        good + ",{\"Duration\":1000,\"Servos\":" + servoList(18) + ",\"Curve\":" + curve + "}"));
    QCOMPARE(result.status, ActionFileResult::Status::Malformed);
    QVERIFY(result.actions.isEmpty());
    QCOMPARE(result.refusal.key, key);
    QCOMPARE(result.error, error);
}

void TestActionFile::totalDurationText_data() {
    QTest::addColumn<QVector<int>>("durations");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QVector<int>{} << "0.000s";
    QTest::newRow("1000 and 500") << QVector<int>{1000, 500} << "1.500s";
    QTest::newRow("one millisecond") << QVector<int>{1} << "0.001s";
    // Parentheses make 1000 entries of 3000000 each, where braces would make two entries. The sum
    // is 3000000000 ms, beyond the 2147483647 of a signed 32-bit int, so the total has to be kept
    // in a wider type.
    QTest::newRow("sum beyond 32 bits") << QVector<int>(1000, 3000000) << "3000000.000s";
}

void TestActionFile::totalDurationText() {
    QFETCH(QVector<int>, durations);
    QFETCH(QString, text);
    QVector<ActionInfo> actions;
    for (int d : durations) {
        ActionInfo action;
        action.duration = d;
        actions.append(action);
    }
    // The leading :: is needed because this test method has the same name as the function under
    // test and would hide it.
    QCOMPARE(::totalDurationText(actions), text);
}

void TestActionFile::songMemberFollowsActions() {
    const QVector<ActionInfo> actions{makeAction(800, 1500, 0)};
    const QByteArray plain = writeActionFile(actions);
    // The quotes in the file name must come out escaped, and the negative offset shows that a song
    // may be shifted either way.
    SongReference song{QStringLiteral("music/Dance \"One\".ogg"), -120, 1.0};
    const QByteArray text = writeActionFile(actions, song);
    // The list's text is kept as it was, the song after it; a factor of 1 is not written.
    QVERIFY(text.startsWith(plain.left(plain.size() - 2)));
    QVERIFY2(text.endsWith("    ],\n"
                           "    \"Music\": {\n"
                           "        \"File\": \"music/Dance \\\"One\\\".ogg\",\n"
                           "        \"OffsetMs\": -120\n"
                           "    }\n"
                           "}"),
             text.constData());
    // Parsing the text and dumping it again must give the same bytes, so the part with the song
    // keeps the four-space layout too.
    QCOMPARE(nlohmann::ordered_json::parse(text.constData()).dump(4), std::string(text.constData()));
    // A factor of 1.0 is not written and must still come back as 1.0, so the reader has to fill it
    // in when the member is missing.
    for (double factor : {0.25, 0.5, 1.0, 2.0, 4.0}) {
        song.tempoFactor = factor;
        const ActionFileResult read = parseActionFile(writeActionFile(actions, song));
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.song, song);
        QCOMPARE(read.actions, actions);
    }
    // Without the member no song is set.
    QVERIFY(!parseActionFile(plain).song.isSet());
}

void TestActionFile::refusesBadSongs_data() {
    QTest::addColumn<QByteArray>("music");
    QTest::addColumn<QString>("member");
    // When "Music" is not an object there is no member to blame, and the refusal names "File",
    // just as when that member is missing, empty or not a text.
    QTest::newRow("not an object") << QByteArray("\"song.ogg\"") << "\"File\"";
    QTest::newRow("no file") << QByteArray("{\"OffsetMs\": 0}") << "\"File\"";
    QTest::newRow("empty file") << QByteArray("{\"File\": \"\"}") << "\"File\"";
    QTest::newRow("file a number") << QByteArray("{\"File\": 3}") << "\"File\"";
    QTest::newRow("offset too far") << QByteArray("{\"File\": \"a.wav\", \"OffsetMs\": 5001}")
                                    << "\"OffsetMs\"";
    // The offset must be a whole number; 1.5 is refused, not rounded.
    QTest::newRow("offset a fraction")
        << QByteArray("{\"File\": \"a.wav\", \"OffsetMs\": 1.5}") << "\"OffsetMs\"";
    // 3 lies between the accepted 2 and 4 and is still refused, so the factor has to be one of
    // certain values and not merely within a range.
    QTest::newRow("factor of three") << QByteArray("{\"File\": \"a.wav\", \"TempoFactor\": 3}")
                                     << "\"TempoFactor\"";
    QTest::newRow("factor a text") << QByteArray("{\"File\": \"a.wav\", \"TempoFactor\": \"2\"}")
                                   << "\"TempoFactor\"";
}

void TestActionFile::refusesBadSongs() {
    QFETCH(QByteArray, music);
    QFETCH(QString, member);
    // The list of actions is empty and valid, so any refusal comes from the song. A bad song turns
    // down the whole file instead of being dropped.
    const QByteArray text = "{\"robot\": \"Vantorik\", \"Actions\": [], \"Music\": " + music + "}";
    const ActionFileResult result = parseActionFile(text);
    QCOMPARE(result.status, ActionFileResult::Status::Malformed);
    QCOMPARE(result.refusal.key, QStringLiteral("file_music_invalid"));
    // One key covers every fault in a song, and the argument says which member was at fault.
    QCOMPARE(result.refusal.args, QStringList{member});
    QVERIFY(result.actions.isEmpty());
}

// The guiless main creates a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestActionFile)
#include "test_actionfile.moc"
