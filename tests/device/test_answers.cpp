// Reading the robot's answers: each parser against a table of well-formed and malformed texts.
#include <QtTest>

#include "device/answers.h"
#include "link/protocol.h"

using device::ServoPosition;

// Runs the answer parsers on plain text, with no port or robot involved. Each `_data` slot fills a
// table, and QtTest calls the slot of the same name once per row, where QFETCH reads the columns
// by name and type. completeAnswer cuts the fields out of a raw answer, and the position, offset
// and store tests start from such fields. The progress test instead feeds byte chunks to one
// reader that remembers unfinished reports between them. The two enums are declared as metatypes
// because they serve as table columns.
Q_DECLARE_METATYPE(device::EraseAnswer)
Q_DECLARE_METATYPE(device::StoreAnswer)

namespace {

// Builds the fields without head or "&": a count of 2 gives "1|1500|2|1500", so there are twice as
// many fields as servos and no bar at the end.
QString positionFields(int count, int position = 1500) {
    QStringList fields;
    for (int id = 1; id <= count; ++id) fields << QString::number(id) << QString::number(position);
    return fields.join(QLatin1Char('|'));
}

}  // namespace

class TestAnswers : public QObject {
    Q_OBJECT
private slots:
    // The head is given with its last bar, and the expected fields stop before the "&". Text in
    // front of the head is passed over, as the battery report row shows.
    void completeAnswer_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("head");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("fields");
        QTest::newRow("positions") << "M|1|1500&"
                                   << "M|" << true << "1|1500";
        QTest::newRow("behind a battery report") << "A|7400&M|1|1500&"
                                                 << "M|" << true << "1|1500";
        // Without the "&" the 15 may still grow into 1500, so a partial answer must not be handed
        // out.
        QTest::newRow("not yet complete") << "M|1|15"
                                          << "M|" << false << "";
        QTest::newRow("store refused") << "G|2|0&"
                                       << "G|2|" << true << "0";
        QTest::newRow("offsets") << "G|3|0|-5&"
                                 << "G|3|" << true << "0|-5";
        QTest::newRow("other head") << "G|2|1&"
                                    << "G|3|" << false << "";
    }
    void completeAnswer() {
        QFETCH(QString, text);
        QFETCH(QString, head);
        QFETCH(bool, found);
        QFETCH(QString, fields);
        // The temporary made by toLatin1() lives until the end of this statement, so the head
        // pointer is valid only during the call.
        const auto answer = device::completeAnswer(text, head.toLatin1().constData());
        // A failed QCOMPARE leaves the function, so the dereference below is reached only when the
        // optional agrees with `found`.
        QCOMPARE(answer.has_value(), found);
        if (found) QCOMPARE(*answer, fields);
    }

    // Both readers get the same text, because "K|3&" and "K&" must not be mistaken for each other.
    // Nothing is expected only for empty text; a lone battery report or half an acknowledgement is
    // already Other.
    void acknowledgementsAndErase_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("downloadAck");
        QTest::addColumn<device::EraseAnswer>("erase");
        QTest::newRow("download ack") << "K|3&" << true << device::EraseAnswer::Other;
        QTest::newRow("ack behind battery") << "A|7400&K|3&" << true << device::EraseAnswer::Other;
        QTest::newRow("half an ack") << "K|3" << false << device::EraseAnswer::Other;
        QTest::newRow("erase ack") << "K&" << false << device::EraseAnswer::Erased;
        QTest::newRow("nothing") << "" << false << device::EraseAnswer::Nothing;
        QTest::newRow("battery only") << "A|7400&" << false << device::EraseAnswer::Other;
    }
    void acknowledgementsAndErase() {
        QFETCH(QString, text);
        QFETCH(bool, downloadAck);
        QFETCH(device::EraseAnswer, erase);
        QCOMPARE(device::isDownloadAck(text), downloadAck);
        QCOMPARE(device::eraseAnswer(text), erase);
    }

    // `pairs` counts what parsePositions keeps, while `wholePose` tells whether positionsById
    // finds all 18 servos among them. The two can disagree, as in the row with id 1 twice.
    void positions_data() {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<int>("pairs");
        QTest::addColumn<bool>("wholePose");
        QTest::newRow("36 fields") << positionFields(18) << 18 << true;
        QTest::newRow("38 fields: the rest ignored") << positionFields(18) + "|19|7" << 18 << true;
        // One pair too few rejects the whole answer: the result is 0 pairs, not 17.
        QTest::newRow("34 fields") << positionFields(17) << 0 << false;
        QTest::newRow("empty") << "" << 0 << false;
        QString badId = positionFields(18);
        badId.replace(QStringLiteral("18|1500"), QStringLiteral("19|1500"));
        QTest::newRow("id 19 left out") << badId << 17 << false;
        QString word = positionFields(18);
        // The leading bar keeps the replacement away from servo 13, whose text "13|1500|" also
        // ends in "3|1500|".
        word.replace(QStringLiteral("|3|1500|"), QStringLiteral("|3|abc|"));
        QTest::newRow("word for a position") << word << 17 << false;
        QString twice = positionFields(18);
        // All 18 pairs are valid one by one, but id 2 is now missing, so they make no whole pose.
        twice.replace(QStringLiteral("|2|1500"), QStringLiteral("|1|1500"));
        QTest::newRow("id 1 twice") << twice << 18 << false;
        // 70000 is above 65535, the most two bytes hold, so every one of the 18 pairs is dropped.
        QTest::newRow("beyond two bytes") << positionFields(18, 70000) << 0 << false;
    }
    void positions() {
        QFETCH(QString, fields);
        QFETCH(int, pairs);
        QFETCH(bool, wholePose);
        const QVector<ServoPosition> parsed = device::parsePositions(fields);
        QCOMPARE(parsed.size(), pairs);
        QCOMPARE(device::positionsById(parsed).has_value(), wholePose);
    }

    void positionsInIdOrder() {
        // Pairs in any order still give the pose by id.
        QStringList fields;
        // Each position carries its id, 1000 + id, so a pose left in arrival order would have 1018
        // at index 0 instead of 1001. Servo id n belongs at index n - 1.
        for (int id = 18; id >= 1; --id) fields << QString::number(id) << QString::number(1000 + id);
        const auto byId = device::positionsById(device::parsePositions(fields.join('|')));
        QVERIFY(byId);
        QCOMPARE(byId->at(0), 1001);
        QCOMPARE(byId->at(17), 1018);
    }

    // A wrong number of fields empties the whole list, whereas a single bad value leaves an empty
    // optional in its place, so that the values after it keep their index.
    void offsets_data() {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("missing");  // index left out, or -1
        QTest::newRow("18 values") << "0|-5|12|0|0|0|0|0|0|0|0|0|0|0|0|0|0|100" << 18 << -1;
        QTest::newRow("17 values") << "0|-5|12|0|0|0|0|0|0|0|0|0|0|0|0|0|0" << 0 << -1;
        QTest::newRow("beyond the slider") << "0|-101|12|0|0|0|0|0|0|0|0|0|0|0|0|0|0|100" << 18 << 1;
        // The sign alone makes the value unacceptable: 1 itself would be within the range.
        QTest::newRow("a plus sign") << "+1|-5|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0" << 18 << 0;
    }
    void offsets() {
        QFETCH(QString, fields);
        QFETCH(int, count);
        QFETCH(int, missing);
        const auto offsets = device::parseOffsets(fields);
        QCOMPARE(offsets.size(), count);
        // With `missing` at -1 the comparison is true for each index, so all values must be
        // present. An empty list skips the loop.
        for (int k = 0; k < offsets.size(); ++k) QCOMPARE(offsets[k].has_value(), k != missing);
        // The fixed values -5 and 100 belong to the complete row only; with 17 fields the list is
        // empty and has no index 1 or 17.
        if (count && missing < 0) {
            QCOMPARE(*offsets[1], -5);
            QCOMPARE(*offsets[17], 100);
        }
    }

    void store_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<device::StoreAnswer>("answer");
        QTest::newRow("stored") << "1" << device::StoreAnswer::Stored;
        QTest::newRow("refused") << "0" << device::StoreAnswer::Refused;
        QTest::newRow("other") << "2" << device::StoreAnswer::Other;
        QTest::newRow("empty") << "" << device::StoreAnswer::Other;
    }
    void store() {
        QFETCH(QString, field);
        QFETCH(device::StoreAnswer, answer);
        QCOMPARE(device::storeAnswer(field), answer);
    }

    // The online run's reading of its polls, one after another. Steps are written "row N" and
    // "end"; reports neither a number nor "end" are listed as ignored.
    void progress_data() {
        QTest::addColumn<QList<QByteArray>>("polls");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("ignored");
        // Each element of `polls` is one chunk as a single read would deliver it, so the place
        // where a string is divided is the place where the report is cut.
        auto row = [](const char* name, QList<QByteArray> polls, const char* steps,
                      QStringList ignored = {}) {
            QTest::newRow(name) << polls << QString(steps) << ignored;
        };
        row("first action", {"$$>1<$$"}, "row 0");
        // Reports count rows from 1 and steps from 0, so 3 becomes row 2. A "&" behind the closing
        // marker changes nothing.
        row("with terminator", {"$$>3<$$&"}, "row 2");
        row("end behind a battery report", {"A|7400&$$>end<$$"}, "end");
        // Every report of a poll counts: the last row report marks its row, an end ends the pass.
        row("two reports: the last row counts", {"$$>2<$$$$>3<$$"}, "row 2");
        row("three actions of 0 ms and the end in one poll", {"$$>1<$$$$>2<$$$$>3<$$$$>end<$$"},
            "row 2, end");
        row("battery report between the last row and the end", {"$$>20<$$A|7400&$$>end<$$"}, "row 19, end");
        // An end separates two passes, so the last row before it and the first row after it are
        // both kept.
        row("end then the next pass", {"$$>2<$$$$>end<$$$$>1<$$"}, "row 1, end, row 0");
        row("two ends", {"$$>end<$$$$>end<$$"}, "end, end");
        // A report split between two polls is joined, wherever the cut falls.
        row("split in the report", {"$$>e", "nd<$$"}, "end");
        // The third dollar after the 1 already belongs to the next opening marker. It has to
        // survive until the next poll brings "$>end<$$".
        row("split in the opening marker", {"$$>1<$$$", "$>end<$$"}, "row 0, end");
        row("split after one dollar", {"A|7400&$", "$>2<$$"}, "row 1");
        row("split in the closing marker", {"$$>3<$", "$"}, "row 2");
        row("split over three polls", {"$$", ">1", "2<$$"}, "row 11");
        row("nothing kept but the unfinished marker", {"$$>1<$$xx$$>", "2<$$"}, "row 0, row 1");
        row("a lost close does not swallow the next report", {"$$>1$$>2<$$"}, "row 1");
        // The three marker bytes and kMaxPendingProgress digits exceed the limit together, so the
        // start is given up. The close that arrives later then has no open, and reading resumes at
        // the 3.
        row("an unfinished report too long to be one is dropped",
            {"$$>" + QByteArray(protocol::kMaxPendingProgress, '1'), "<$$$$>3<$$"}, "row 2");
        // The three bytes of one character are split over two polls, so bytes have to be joined
        // before they are decoded as UTF-8.
        row("cut inside a character of a report", {"$$>\xE6", "\x8E\xA5<$$"}, "", {"接"});
        row("not UTF-8 around the report", {"\xFF\xFE$$>2<$$\xC0"}, "row 1");
        row("word", {"$$>x<$$"}, "", {"x"});
        row("empty report", {"$$><$$"}, "", {""});
        row("close before open", {"<$$ $$>3<$$"}, "row 2");
        row("half a frame", {"$$>3"}, "");
        row("nothing", {""}, "");
        // The number fits an int, but the row would be one less and overflow, so it is listed as
        // ignored.
        row("lowest int", {"$$>-2147483648<$$"}, "", {"-2147483648"});
        row("too big", {"$$>99999999999<$$"}, "", {"99999999999"});
        row("zero names no row but is one", {"$$>0<$$"}, "row -1");
    }
    void progress() {
        QFETCH(QList<QByteArray>, polls);
        QFETCH(QString, steps);
        QFETCH(QStringList, ignored);
        // One reader serves all polls of a table row, since the unfinished report is kept inside
        // it.
        device::ProgressReader reader;
        QStringList seen, skipped;
        for (const QByteArray& poll : polls) {
            for (const device::ProgressStep& step : reader.take(poll, &skipped))
                seen << (step.kind == device::ProgressStep::Kind::End
                             ? QStringLiteral("end")
                             : QStringLiteral("row %1").arg(step.row));
        }
        QCOMPARE(seen.join(", "), steps);
        QCOMPARE(skipped, ignored);
        // What stays pending must be bounded, or a device that opens a report and never closes it
        // would make it grow without end.
        QVERIFY(reader.pending().size() <= protocol::kMaxPendingProgress);
    }

    // A wait's text under a device that never stops: bounded, and the newest messages whole.
    void keepsRecentText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("kept");
        QTest::newRow("within the limit") << "A|7400&K&" << 16 << "A|7400&K&";
        // The last 16 characters would hold two battery reports, yet one is kept. The expected
        // texts match a cut at half the limit, here 8 characters from the end, moved back to the
        // start of the message it falls in.
        QTest::newRow("oldest messages go") << "A|7400&A|7400&A|7400&K&" << 16 << "A|7400&K&";
        QTest::newRow("cut goes back to a message end")
            << "A|7400&A|7400&A|7400&M|1|15&" << 16 << "A|7400&M|1|15&";
        QTest::newRow("unfinished answer stays") << "A|7400&A|7400&A|7400&M|1|1" << 16 << "A|7400&M|1|1";
        QTest::newRow("no message end anywhere") << "xxxxxxxxxxxxxxxxxxxxyyyyyyyy" << 16 << "yyyyyyyy";
        // Going back to that "&" would keep more than the limit, so the text is cut in
        // mid-message, at 8 characters.
        QTest::newRow("message end too far back") << "x&xxxxxxxxxxxxxxxxxxyyyyyyyy" << 16 << "yyyyyyyy";
    }
    void keepsRecentText() {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, kept);
        device::keepRecentText(&text, limit);
        QCOMPARE(text, kept);
    }
};

// Runs under a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAnswers)
#include "test_answers.moc"
