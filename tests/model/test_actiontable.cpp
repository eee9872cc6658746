// The list as spreadsheet rows: what the editor writes comes back the same, what spreadsheets write
// is taken, and a text with one bad line is refused whole with that line named.
#include <QtTest>

#include "model/actionclipboard.h"
#include "model/actiontable.h"

namespace {

// Must step by 10 exactly as row() does, since the tests compare one with the other. With 18
// servos the last is first + 170, so 2330 is the highest start that stays within 2500.
ActionInfo pose(int duration, int first) {
    ActionInfo a;
    a.duration = duration;
    for (int s = 0; s < ActionInfo::kServoCount; ++s) a.servoPos[s] = first + 10 * s;
    return a;
}

// "d,p1,...,p18" with positions first, first + 10, ...
QString row(int duration, int first, const QString& sep = QStringLiteral(",")) {
    // Builds the line by hand instead of through toText(), so the writer is checked against
    // something other than itself.
    QStringList cells{QString::number(duration)};
    for (int s = 0; s < ActionInfo::kServoCount; ++s) cells << QString::number(first + 10 * s);
    return cells.join(sep);
}

// The 19 fixed names without the curve column; tests that need that column add it themselves.
const QString kHeader = actiontable::headerCells().join(QLatin1Char(','));

}  // namespace

class TestActionTable : public QObject {
    Q_OBJECT

private slots:
    void writesHeaderAndOneLinePerAction();
    void roundTrip_data();
    void roundTrip();
    void takesWhatSpreadsheetsWrite_data();
    void takesWhatSpreadsheetsWrite();
    void refusesWholeTextNamingTheLine_data();
    void refusesWholeTextNamingTheLine();
    void limitsOfAnOpenedFile();
    void curveColumn_data();
    void curveColumn();
    void curveColumnRoundTrip();
    void clipboardTakesEitherForm_data();
    void clipboardTakesEitherForm();
};

void TestActionTable::writesHeaderAndOneLinePerAction() {
    // 0 is the shortest duration, and the two poses reach both position limits: 500 in the first,
    // 2330 + 170 = 2500 in the second.
    const QString tsv = actiontable::toText({pose(800, 500), pose(0, 2330)}, QLatin1Char('\t'));
    const QStringList lines = tsv.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);  // header, two rows, and the empty rest after the last line feed
    // Spelled out instead of taken from kHeader, so a change to headerCells() is noticed. There is
    // no curve column, because neither pose has a curve set.
    QCOMPARE(lines.at(0), QStringLiteral("duration\tservo1\tservo2\tservo3\tservo4\tservo5\tservo6\tservo7\t"
                                         "servo8\tservo9\tservo10\tservo11\tservo12\tservo13\tservo14\t"
                                         "servo15\tservo16\tservo17\tservo18"));
    QCOMPARE(lines.at(1), row(800, 500, QStringLiteral("\t")));
    QCOMPARE(lines.at(2), row(0, 2330, QStringLiteral("\t")));
    QCOMPARE(lines.at(3), QString());
}

void TestActionTable::roundTrip_data() {
    QTest::addColumn<QChar>("separator");
    QTest::newRow("tabs (clipboard)") << QChar('\t');
    QTest::newRow("commas (csv file)") << QChar(',');
}

void TestActionTable::roundTrip() {
    QFETCH(QChar, separator);
    QVector<ActionInfo> actions;
    // Durations from 0 to 2989 and first positions from 500 to 843, so no two rows are alike and a
    // lost or swapped row fails the comparison.
    for (int i = 0; i < 50; ++i) actions << pose(i * 61, 500 + i * 7);
    actions << pose(actionfile::kMaxDuration, 2330);
    // fromText() is not told the separator; it has to find it in the text.
    const ActionFileResult back = actiontable::fromText(actiontable::toText(actions, separator));
    QVERIFY2(back.ok(), qPrintable(back.error));
    QCOMPARE(back.actions, actions);
}

void TestActionTable::takesWhatSpreadsheetsWrite_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    // Each text below must have r1 as its first row of numbers, since the test compares the first
    // action with pose(1000, 600).
    const QString r1 = row(1000, 600), r2 = row(250, 700);
    QTest::newRow("no header") << r1 + "\n" + r2 << 2;
    QTest::newRow("windows line ends") << kHeader + "\r\n" + r1 + "\r\n" + r2 + "\r\n" << 2;
    // replace() changes the string it is called on, hence the copy of r1.
    QTest::newRow("semicolons") << QString(r1).replace(',', ';') + "\n" << 1;
    QTest::newRow("tabs, spaces around cells") << QString(r1).replace(",", " \t ") << 1;
    // The rest of the line starts after ",600": that is found at index 4, so mid(8) begins with
    // ",610". Quoted and bare cells may be mixed in one row.
    QTest::newRow("quoted cells") << "\"1000\",\"600\"" + r1.mid(r1.indexOf(",600") + 4) << 1;
    // A header needs neither the editor's own names nor 19 cells. The comma inside the quotes
    // belongs to the cell and does not split it.
    QTest::newRow("quoted header with separators") << "\"duration, ms\",\"servo 1\"\n" + r1 << 1;
    // The two empty cells after r1 are dropped, so it still counts as 19 cells, and a line of
    // nothing but separators is skipped like a blank one.
    QTest::newRow("blank lines and trailing empty cells")
        << "\n" + kHeader + "\n\n" + r1 + ",,\n,,,\n" + r2 << 2;
    QTest::newRow("no line feed after the last row") << kHeader + "\n" + r1 << 1;
    // Numbers as QString::toLongLong reads them, however many zeros lead.
    QTest::newRow("a sign and leading zeros") << "+0001000" + r1.mid(4) << 1;
    // The zeros run straight into the 1000 that starts r1, so the value is still 1000; the length
    // of a cell alone is no reason to refuse it.
    QTest::newRow("a million leading zeros") << QString(1000000, '0') + r1 << 1;
    QTest::newRow("quoted with spaces inside") << "\" 1000 \"" + r1.mid(4) << 1;
    // The doubled quote stands for one quote inside the cell. mid(9) skips "duration," and leaves
    // the other header names in place.
    QTest::newRow("a quote doubled in a header cell")
        << "\"dur\"\"ation\"," + kHeader.mid(9) + "\n" + r1 << 1;
}

void TestActionTable::takesWhatSpreadsheetsWrite() {
    QFETCH(QString, text);
    QFETCH(int, count);
    const ActionFileResult result = actiontable::fromText(text);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.actions.size(), count);
    QCOMPARE(result.actions.first(), pose(1000, 600));
}

void TestActionTable::refusesWholeTextNamingTheLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    const QString good = row(1000, 600);
    // A correct row comes before the bad one, so the test also shows that rows already read are
    // not handed back.
    const QString head = kHeader + "\n" + good + "\n";  // lines 1 and 2
    // section() keeps fields 0 to 17, the duration and 17 positions, which makes 18 cells.
    QTest::newRow("too few cells") << head + row(1000, 600).section(',', 0, 17) + "\n" + good
                                   << "line 3: 18 cells, not 19 (a duration and 18 positions)";
    // The twentieth cell is where a curve would stand, but a plain number there is counted as a
    // cell too many. "[2, 0, 1, 1]" in the same place is reported as a bad curve instead.
    QTest::newRow("too many cells") << head + good + ",1500"
                                    << "line 3: 20 cells, not 19 (a duration and 18 positions)";
    // 690 is servo 10 (600 + 9 * 10). Cells count from 1 and the duration is the first, which
    // makes it cell 11.
    QTest::newRow("a word") << head + QString(good).replace(",690,", ",abc,")
                            << "line 3, cell 11: \"abc\" is not a whole number";
    QTest::newRow("a fraction") << head + "1000.5" + good.mid(4)
                                << "line 3, cell 1: \"1000.5\" is not a whole number";
    // Unlike empty cells at the end of a row, one in the middle keeps its place and is refused.
    QTest::newRow("an empty cell inside")
        << head + QString(good).replace(",690,", ",,") << "line 3, cell 11: \"\" is not a whole number";
    // A number out of range is named by its servo, while text that is no number is named by its
    // cell. Servo 1 is the second cell.
    QTest::newRow("position low") << head + QString(good).replace(",600,", ",499,")
                                  << "line 3: servo 1 position 499 is outside 500 to 2500";
    QTest::newRow("position high") << head + QString(good).replace(",770", ",2501")
                                   << "line 3: servo 18 position 2501 is outside 500 to 2500";
    QTest::newRow("duration negative")
        << head + "-1" + good.mid(4) << "line 3: the duration -1 is outside 0 to 3000000";
    QTest::newRow("duration high") << head + "3000001" + good.mid(4)
                                   << "line 3: the duration 3000001 is outside 0 to 3000000";
    QTest::newRow("quote not closed")
        << head + "\"1000" + good.mid(4) << "line 3: a quoted cell is not closed";
    QTest::newRow("header only") << kHeader + "\n"
                                 << "no rows of a duration and 18 positions";
    // Gets the same refusal as a header with nothing under it, and no line is named.
    QTest::newRow("prose") << "Hello, robot"
                           << "no rows of a duration and 18 positions";
    QTest::newRow("empty") << ""
                           << "no rows of a duration and 18 positions";
    QTest::newRow("bad line after blank lines counts them")
        << good + "\n\n\nx"
        << "line 4: 1 cells, not 19 (a duration and 18 positions)";
    // Refused for the text as a whole, so the message carries no line number.
    QTest::newRow("NUL") << good + QChar(0) << "a NUL character, which no text holds";
    // Beyond the range of a 64-bit number is no whole number, as toLongLong has it.
    QTest::newRow("twenty digits") << head + "10000000000000000000" + good.mid(4)
                                   << "line 3, cell 1: \"10000000000000000000\" is not a whole number";
    // This value still fits in 64 bits, so it is read as a number and fails on the range, unlike
    // the twenty digits above.
    QTest::newRow("the most negative 64-bit number")
        << head + "-9223372036854775808" + good.mid(4)
        << "line 3: the duration -9223372036854775808 is outside 0 to 3000000";
    QTest::newRow("a sign alone") << head + "-" + good.mid(4)
                                  << "line 3, cell 1: \"-\" is not a whole number";
    // Every refusal quotes a long cell by its head and its length, never whole.
    const QString zeros(30000000, '0');
    // The head of a shortened cell as the messages show it: 32 characters and an ellipsis. The two
    // rows below share it because both cells start with zeros.
    const QString ellipsis = QString(32, '0') + QChar(0x2026);
    // The value is 9999 after its zeros, so it is refused for its range, not its length. The count
    // covers the whole cell: 30,000,000 + 4.
    QTest::newRow("30,000,000 zeros and a position out of range")
        << head + QString(good).replace(",770", "," + zeros + "9999")
        << "line 3: servo 18 position " + ellipsis + " (30000004 characters) is outside 500 to 2500";
    QTest::newRow("30,000,000 zeros and a duration out of range")
        << head + zeros + "9999999" + good.mid(4)
        << "line 3: the duration " + ellipsis + " (30000007 characters) is outside 0 to 3000000";
    // 1000 letters and one control character make 1001. The character lies past the first 32, so
    // it is counted but not shown.
    QTest::newRow("a long word") << head + QString(good).replace(",690,", "," + QString(1000, 'w') + "\x01,")
                                 << "line 3, cell 11: \"" + QString(32, 'w') + QChar(0x2026) +
                                        " (1001 characters)\" is not a whole number";
    // The length is that of the cell's content: 100 letters and the one quote that the doubled
    // pair stands for, without the enclosing quotes.
    QTest::newRow("a long quoted cell") << head + "\"" + QString(100, 'q') + "\"\"\"" + good.mid(4)
                                        << "line 3, cell 1: \"" + QString(32, 'q') + QChar(0x2026) +
                                               " (101 characters)\" is not a whole number";
    // The escape character becomes a single ?, and the printable characters after it stay as they
    // are.
    QTest::newRow("control characters shown as ?") << head + QString(good).replace(",690,", ",a\x1b[2Jb,")
                                                   << "line 3, cell 11: \"a?[2Jb\" is not a whole number";
}

void TestActionTable::refusesWholeTextNamingTheLine() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    const ActionFileResult result = actiontable::fromText(text);
    QVERIFY(!result.ok());
    QVERIFY(result.actions.isEmpty());
    QCOMPARE(result.error, error);
    // The refusal's English wording has to match the error text exactly, so the two cannot drift
    // apart.
    QCOMPARE(result.refusal.english(), error);
}

void TestActionTable::curveColumn_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");  // empty when taken
    QTest::addColumn<QString>("curve");  // as curves::text writes the second row's
    QTest::addColumn<QString>("firstCurve");  // the first row's
    const QString h = kHeader + QStringLiteral(",curve\n");
    QTest::newRow("named") << h + row(100, 500) + ",linear\n" + row(100, 500) + ",ease-out\n"
                           << QString() << "ease-out"
                           << "linear";
    // Between commas a custom curve has to be quoted to stay one cell. Its y values 2 and -1 are
    // allowed; only x1 and x2 are held to 0 to 1. The first row has no curve cell and reads as
    // linear.
    QTest::newRow("quoted custom") << h + row(100, 500) + "\n" + row(100, 500) + ",\"[0.5, 2, 0.5, -1]\"\n"
                                   << QString() << "[0.5, 2, 0.5, -1]"
                                   << "linear";
    QTest::newRow("empty cell is linear") << row(100, 500) + "\n" + row(100, 500) + ",\n"
                                          << QString() << "linear"
                                          << "linear";
    QTest::newRow("semicolons leave commas to the curve")
        << row(100, 500, ";") + "\n" + row(100, 500, ";") + ";[0, 0, 0.3, 1]\n"
        << QString() << "[0, 0, 0.3, 1]"
        << "linear";
    // The separator must come out as the semicolon although the very first line also holds commas.
    // The curve is written without spaces here and comes back with them.
    QTest::newRow("semicolons, the first row's curve holding commas")
        << row(100, 500, ";") + ";[0.1,0.2,0.3,0.4]\n" + row(100, 500, ";") + ";[0, 0, 0.3, 1]\n"
        << QString() << "[0, 0, 0.3, 1]"
        << "[0.1, 0.2, 0.3, 0.4]";
    QTest::newRow("semicolons, the first row's curve quoted")
        << row(100, 500, ";") + ";\"[0.1, 0.2, 0.3, 0.4]\"\n" + row(100, 500, ";") + ";ease-in\n"
        << QString() << "ease-in"
        << "[0.1, 0.2, 0.3, 0.4]";
    QTest::newRow("unknown name")
        << h + row(100, 500) + "\n" + row(100, 500) + ",bounce\n"
        << "line 3: \"bounce\" is not a curve (linear, ease-in, ease-out, ease-in-out or "
           "[x1, y1, x2, y2] with x1 and x2 in 0 to 1)"
        << QString() << "linear";
    QTest::newRow("x out of range") << row(100, 500, "\t") + "\n" + row(100, 500, "\t") + "\t[2, 0, 1, 1]\n"
                                    << "line 2: \"[2, 0, 1, 1]\" is not a curve (linear, ease-in, ease-out, "
                                       "ease-in-out or [x1, y1, x2, y2] with x1 and x2 in 0 to 1)"
                                    << QString() << "linear";
    // The curve itself is valid; the 1 after it is what makes 21 cells. The message still asks for
    // 19, since the curve cell is optional.
    QTest::newRow("a cell past the curve")
        << row(100, 500) + ",ease-in,1\n"
        << "line 1: 21 cells, not 19 (a duration and 18 positions)" << QString() << "linear";
}

void TestActionTable::curveColumn() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(QString, curve);
    QFETCH(QString, firstCurve);
    const ActionFileResult result = actiontable::fromText(text);
    QCOMPARE(result.error, error);
    if (!error.isEmpty()) {
        QVERIFY(result.actions.isEmpty());
        // The curve columns mean nothing for a refused text, and indexing its empty list of
        // actions would be out of bounds.
        return;
    }
    QCOMPARE(result.actions.size(), 2);
    QCOMPARE(curves::text(result.actions[0].curve), firstCurve);
    QCOMPARE(curves::text(result.actions[1].curve), curve);
}

void TestActionTable::curveColumnRoundTrip() {
    QVector<ActionInfo> actions{pose(100, 500), pose(200, 600), pose(300, 700)};
    // Without a curve the rows have no curve cell at all.
    QVERIFY(!actiontable::toText(actions, QLatin1Char(',')).contains(QLatin1String("curve")));
    // One curve is enough to give every row a curve cell, so the first action, left alone, must
    // now be written as "linear".
    actions[1].curve = Curve::named(Curve::Kind::EaseInOut);
    // The y values -0.2 and 1.4 lie outside 0 to 1 on purpose, to show that they survive the trip.
    actions[2].curve = Curve::bezier(0.1, -0.2, 0.3, 1.4);
    for (QChar separator : {QChar('\t'), QChar(',')}) {
        const QString text = actiontable::toText(actions, separator);
        QVERIFY(text.startsWith(actiontable::headerCells().join(separator) + separator + "curve\n"));
        QVERIFY(text.contains(row(100, 500, separator) + separator + "linear\n"));
        const ActionFileResult back = actiontable::fromText(text);
        QVERIFY2(back.ok(), qPrintable(back.error));
        QCOMPARE(back.actions, actions);
    }
    // With commas as the separator the curve's own commas force quotes around the cell.
    QVERIFY(actiontable::toText(actions, QLatin1Char(',')).contains(",\"[0.1, -0.2, 0.3, 1.4]\"\n"));
}

void TestActionTable::limitsOfAnOpenedFile() {
    // Exactly the limit must still be accepted; the row appended further down is the first one too
    // many.
    QVector<ActionInfo> full(actionfile::kMaxActions, pose(1000, 600));
    const QString text = actiontable::toText(full, QLatin1Char(','));
    const ActionFileResult taken = actiontable::fromText(text);
    QVERIFY2(taken.ok(), qPrintable(taken.error));
    QCOMPARE(taken.actions.size(), actionfile::kMaxActions);

    // toText() ends with a line feed, so the added row starts a line of its own.
    const ActionFileResult over = actiontable::fromText(text + row(1000, 600) + "\n");
    QVERIFY(!over.ok());
    QCOMPARE(over.refusal.key, QStringLiteral("file_too_many_actions"));

    // One character over the limit and nothing but line feeds. Without the size check these would
    // be blank lines and give table_no_rows, so the key shows which check answered.
    const ActionFileResult huge =
        actiontable::fromText(QString(int(actionfile::kMaxFileBytes) + 1, QLatin1Char('\n')));
    QVERIFY(!huge.ok());
    QCOMPARE(huge.refusal.key, QStringLiteral("file_too_large"));
}

// What the editor puts on the clipboard pastes back in either form, and a spreadsheet's rows paste.
void TestActionTable::clipboardTakesEitherForm_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");  // empty: the two poses below are taken
    const QVector<ActionInfo> two{pose(1000, 600), pose(250, 700)};
    QTest::newRow("action file") << actionclipboard::toText(two) << QString();
    // Blank space before the brace must not make the text pass for spreadsheet rows.
    QTest::newRow("action file after blank space") << "\n  " + actionclipboard::toText(two) << QString();
    QTest::newRow("spreadsheet rows") << actionclipboard::toSpreadsheetText(two) << QString();
    QTest::newRow("rows from a csv") << actiontable::toText(two, QLatin1Char(',')) << QString();
    QTest::newRow("prose") << "walk forward please"
                           << "table_no_rows";
    QTest::newRow("nothing") << ""
                             << "table_no_rows";
    // Text that opens with a brace is judged as an action file, so the refusal is about the JSON
    // breaking off and not about missing rows.
    QTest::newRow("a broken action file") << "{\"robot\": "
                                          << "json_end";
}

void TestActionTable::clipboardTakesEitherForm() {
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    const ActionFileResult result = actionclipboard::fromText(text);
    // For accepted texts the expected key is empty, so this line also checks that nothing was
    // refused.
    QCOMPARE(result.refusal.key, refusal);
    if (refusal.isEmpty()) QCOMPARE(result.actions, (QVector<ActionInfo>{pose(1000, 600), pose(250, 700)}));
}

// Runs with a QCoreApplication but no GUI, so the clipboard functions are tested on plain strings
// and not on the system clipboard.
QTEST_GUILESS_MAIN(TestActionTable)
#include "test_actiontable.moc"
