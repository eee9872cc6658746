// The .rob action file: the exact text the editor writes, reading it back, and the refusals that
// keep a malformed or foreign file out of the action list.
#include <QtTest>

#include "model/actionfile.h"
#include "model/actioninfo.h"

namespace {

ActionInfo makeAction(int duration, int firstPos, int step) {
    ActionInfo action;
    action.duration = duration;
    for (int i = 0; i < ActionInfo::kServoCount; ++i) action.servoPos[i] = firstPos + i * step;
    return action;
}

// A valid file with one action, whose action object is `actionBody`, for building broken cases.
QByteArray fileWithAction(const QByteArray& actionBody) {
    return "{\"robot\": \"Vantorik\", \"Actions\": [" + actionBody + "]}";
}

QByteArray servoList(int count, const QByteArray& value = "1500") {
    QByteArrayList items;
    for (int i = 0; i < count; ++i) items << value;
    return "[" + items.join(',') + "]";
}

}  // namespace

class TestActionFile : public QObject {
    Q_OBJECT

private slots:
    void oneActionHasExactLayout();
    void furtherActionsAddTwentyThreeLines();
    void roundTripKeepsOrderAndValues();
    void readsAnyLayoutAndIgnoresOtherMembers_data();
    void readsAnyLayoutAndIgnoresOtherMembers();
    void refusesMalformed_data();
    void refusesMalformed();
    void tellsOtherRobotApart_data();
    void tellsOtherRobotApart();
    void checkActionsMatchesWhatTheReaderRefuses();
    void totalDurationText_data();
    void totalDurationText();
};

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
    QCOMPARE(text.split('\n').size(), 28);
    QVERIFY(text.endsWith('}'));
}

void TestActionFile::furtherActionsAddTwentyThreeLines() {
    const QVector<ActionInfo> three{makeAction(1000, 1500, 0), makeAction(500, 600, 10),
                                    makeAction(1, 2500, -1)};
    const QByteArray text = writeActionFile(three);
    const QList<QByteArray> lines = text.split('\n');
    QCOMPARE(lines.size(), 28 + 2 * 23);
    // Each action but the last closes with "}," at the indentation of its opening brace.
    QCOMPARE(text.count("\n        },\n"), 2);
    QCOMPARE(text.count("\n        }\n"), 1);
    QVERIFY(!text.endsWith('\n'));
    for (const QByteArray& line : lines) {
        const int indent = line.size() - line.trimmed().size();
        QVERIFY2(indent % 4 == 0, line.constData());
    }
}

void TestActionFile::roundTripKeepsOrderAndValues() {
    const QVector<ActionInfo> actions{makeAction(1000, 1500, 0), makeAction(0, 0, 1),
                                      makeAction(65535, 65535, -3000), makeAction(30, 500, 117)};
    const ActionFileResult result = parseActionFile(writeActionFile(actions));
    QCOMPARE(result.status, ActionFileResult::Status::Ok);
    QVERIFY(result.error.isEmpty());
    QCOMPARE(result.actions, actions);
}

void TestActionFile::readsAnyLayoutAndIgnoresOtherMembers_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("firstDuration");

    const QByteArray servos = servoList(18);
    QTest::newRow("minified") << fileWithAction("{\"Duration\":700,\"Servos\":" + servos + "}") << 1 << 700;
    QTest::newRow("members in any order")
        << "{\"Actions\":[{\"Servos\":" + servos + ",\"Duration\":42}],\"robot\":\"Vantorik\"}" << 1 << 42;
    QTest::newRow("other members ignored")
        << "{\"version\":3,\"robot\":\"Vantorik\",\"Actions\":[{\"name\":\"x\",\"Duration\":9,\"Servos\":" +
               servos + "}]}"
        << 1 << 9;
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" +
                                            fileWithAction("{\"Duration\":5,\"Servos\":" + servos + "}")
                                     << 1 << 5;
    QTest::newRow("whole number in float notation")
        << fileWithAction("{\"Duration\":1000.0,\"Servos\":" + servoList(18, "1.5e3") + "}") << 1 << 1000;
    QTest::newRow("empty Actions") << QByteArray("{\"robot\":\"Vantorik\",\"Actions\":[]}") << 0 << -1;
}

void TestActionFile::readsAnyLayoutAndIgnoresOtherMembers() {
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QFETCH(int, firstDuration);
    const ActionFileResult result = parseActionFile(text);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.actions.size(), count);
    if (count > 0) {
        QCOMPARE(result.actions[0].duration, firstDuration);
        QCOMPARE(result.actions[0].servoPos.size(), 18);
        QCOMPARE(result.actions[0].servoPos[17], 1500);
    }
}

void TestActionFile::refusesMalformed_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");  // the whole message, or its start for the JSON reader's detail

    const QByteArray servos = servoList(18);
    const QByteArray good = "{\"Duration\":1000,\"Servos\":" + servos + "}";

    QTest::newRow("empty text") << QByteArray() << "not valid JSON: ";
    QTest::newRow("not JSON") << QByteArray("robot: Vantorik") << "not valid JSON: ";
    QTest::newRow("truncated") << fileWithAction(good).chopped(2) << "not valid JSON: ";
    QTest::newRow("invalid UTF-8") << QByteArray("{\"robot\":\"Vantorik\xFF\"}") << "not valid JSON: ";
    QTest::newRow("top level array") << QByteArray("[]") << "the top level is not an object";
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
    QTest::newRow("no Servos") << "{\"robot\":\"Vantorik\",\"Actions\":[" + good + "," + good +
                                      ",{\"Duration\":1}]}"
                               << "action 3: \"Servos\" is missing";
    QTest::newRow("Duration text") << fileWithAction("{\"Duration\":\"1000\",\"Servos\":" + servos + "}")
                                   << "action 1: \"Duration\" is not a whole number";
    QTest::newRow("Duration fraction") << fileWithAction("{\"Duration\":2.5,\"Servos\":" + servos + "}")
                                       << "action 1: \"Duration\" is not a whole number";
    QTest::newRow("Duration null") << fileWithAction("{\"Duration\":null,\"Servos\":" + servos + "}")
                                   << "action 1: \"Duration\" is not a whole number";
    QTest::newRow("Duration negative") << fileWithAction("{\"Duration\":-1,\"Servos\":" + servos + "}")
                                       << "action 1: \"Duration\" -1 is outside 0 to 65535";
    QTest::newRow("Duration too large") << fileWithAction("{\"Duration\":65536,\"Servos\":" + servos + "}")
                                        << "action 1: \"Duration\" 65536 is outside 0 to 65535";
    QTest::newRow("number beyond double")
        << fileWithAction("{\"Duration\":1e400,\"Servos\":" + servos + "}") << "not valid JSON: ";
    QTest::newRow("Duration beyond 64 bits")
        << fileWithAction("{\"Duration\":18446744073709551616,\"Servos\":" + servos + "}")
        << "action 1: \"Duration\" 1.8446744073709552e+19 is outside 0 to 65535";
    QTest::newRow("Servos not an array")
        << fileWithAction("{\"Duration\":1,\"Servos\":1500}") << "action 1: \"Servos\" is not an array";
    QTest::newRow("17 positions") << fileWithAction("{\"Duration\":1,\"Servos\":" + servoList(17) + "}")
                                  << "action 1: \"Servos\" holds 17 positions, not 18";
    QTest::newRow("19 positions") << fileWithAction("{\"Duration\":1,\"Servos\":" + servoList(19) + "}")
                                  << "action 1: \"Servos\" holds 19 positions, not 18";
    QTest::newRow("no positions") << fileWithAction("{\"Duration\":1,\"Servos\":[]}")
                                  << "action 1: \"Servos\" holds 0 positions, not 18";
    QByteArray badFifth = servos;
    badFifth.replace("[1500,1500,1500,1500,1500,", "[1500,1500,1500,1500,true,");
    QTest::newRow("position not a number") << fileWithAction("{\"Duration\":1,\"Servos\":" + badFifth + "}")
                                           << "action 1: \"Servos\" position 5 is not a whole number";
    QByteArray nested = servos;
    nested.replace("[1500,", "[[1500],");
    QTest::newRow("position an array") << fileWithAction("{\"Duration\":1,\"Servos\":" + nested + "}")
                                       << "action 1: \"Servos\" position 1 is not a whole number";
    QByteArray tooLarge = servos;
    tooLarge.replace(",1500]", ",70000]");
    QTest::newRow("position too large") << fileWithAction("{\"Duration\":1,\"Servos\":" + tooLarge + "}")
                                        << "action 1: \"Servos\" position 18 70000 is outside 0 to 65535";
}

void TestActionFile::refusesMalformed() {
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    const ActionFileResult result = parseActionFile(text);
    QCOMPARE(result.status, ActionFileResult::Status::Malformed);
    QVERIFY(result.actions.isEmpty());
    if (error.endsWith(QLatin1Char(' ')) || error.endsWith(QLatin1Char('"'))) {
        QVERIFY2(result.error.startsWith(error) && result.error.size() > error.size(),
                 qPrintable(result.error));
    } else {
        QCOMPARE(result.error, error);
    }
}

void TestActionFile::tellsOtherRobotApart_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("no robot") << QByteArray("{\"Actions\":[]}")
                              << "the file names no robot (no \"robot\" member)";
    QTest::newRow("other robot") << QByteArray("{\"robot\":\"Hexapod\",\"Actions\":[]}")
                                 << "the file is for robot \"Hexapod\", not \"Vantorik\"";
    QTest::newRow("case differs") << QByteArray("{\"robot\":\"vantorik\",\"Actions\":[]}")
                                  << "the file is for robot \"vantorik\", not \"Vantorik\"";
    QTest::newRow("robot not a string")
        << QByteArray("{\"robot\":1,\"Actions\":[]}") << "the file is for robot 1, not \"Vantorik\"";
    // Values from the file are never shown whole: a nested one would be written out recursively.
    QTest::newRow("robot an array") << QByteArray("{\"robot\":[[\"Vantorik\"]],\"Actions\":[]}")
                                    << "the file is for robot an array, not \"Vantorik\"";
    QTest::newRow("robot an object") << QByteArray("{\"robot\":{\"name\":\"Vantorik\"},\"Actions\":[]}")
                                     << "the file is for robot an object, not \"Vantorik\"";
    QTest::newRow("long robot name") << QByteArray("{\"robot\":\"" + QByteArray(39, 'x') +
                                                   "\u00e9\u00e9\",\"Actions\":[]}")
                                     << QString("the file is for robot \"" + QString(39, 'x') + QChar(0xe9) +
                                                "...\", not \"Vantorik\"");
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

void TestActionFile::checkActionsMatchesWhatTheReaderRefuses() {
    QVector<ActionInfo> actions{makeAction(1000, 1500, 0), makeAction(1000, 1500, 0)};
    QCOMPARE(checkActions(actions), QString());

    // The table lets durations reach 3000000, which the file cannot carry back in.
    actions[1].duration = 3000000;
    QCOMPARE(checkActions(actions), QStringLiteral("action 2: \"Duration\" 3000000 is outside 0 to 65535"));
    const ActionFileResult reread = parseActionFile(writeActionFile(actions));
    QCOMPARE(reread.status, ActionFileResult::Status::Malformed);
    QCOMPARE(reread.error, checkActions(actions));

    actions[1].duration = 1000;
    actions[0].servoPos[3] = -5;
    QCOMPARE(checkActions(actions),
             QStringLiteral("action 1: \"Servos\" position 4 -5 is outside 0 to 65535"));
    actions[0].servoPos = QVector<int>(17, 1500);
    QCOMPARE(checkActions(actions), QStringLiteral("action 1: \"Servos\" holds 17 positions, not 18"));
}

void TestActionFile::totalDurationText_data() {
    QTest::addColumn<QVector<int>>("durations");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QVector<int>{} << "0.000s";
    QTest::newRow("1000 and 500") << QVector<int>{1000, 500} << "1.500s";
    QTest::newRow("one millisecond") << QVector<int>{1} << "0.001s";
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
    QCOMPARE(::totalDurationText(actions), text);
}

QTEST_GUILESS_MAIN(TestActionFile)
#include "test_actionfile.moc"
