// Reading the robot's answers: each parser against a table of well-formed and malformed texts.
#include <QtTest>

#include "device/answers.h"

using device::ProgressReport;
using device::ServoPosition;

Q_DECLARE_METATYPE(device::EraseAnswer)
Q_DECLARE_METATYPE(device::StoreAnswer)
Q_DECLARE_METATYPE(ProgressReport::Kind)

namespace {

QString positionFields(int count, int position = 1500) {
    QStringList fields;
    for (int id = 1; id <= count; ++id) fields << QString::number(id) << QString::number(position);
    return fields.join(QLatin1Char('|'));
}

}  // namespace

class TestAnswers : public QObject {
    Q_OBJECT
private slots:
    void completeAnswer_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("head");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("fields");
        QTest::newRow("positions") << "M|1|1500&"
                                   << "M|" << true << "1|1500";
        QTest::newRow("behind a battery report") << "A|7400&M|1|1500&"
                                                 << "M|" << true << "1|1500";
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
        const auto answer = device::completeAnswer(text, head.toLatin1().constData());
        QCOMPARE(answer.has_value(), found);
        if (found) QCOMPARE(*answer, fields);
    }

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

    void positions_data() {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<int>("pairs");
        QTest::addColumn<bool>("wholePose");
        QTest::newRow("36 fields") << positionFields(18) << 18 << true;
        QTest::newRow("38 fields: the rest ignored") << positionFields(18) + "|19|7" << 18 << true;
        QTest::newRow("34 fields") << positionFields(17) << 0 << false;
        QTest::newRow("empty") << "" << 0 << false;
        QString badId = positionFields(18);
        badId.replace(QStringLiteral("18|1500"), QStringLiteral("19|1500"));
        QTest::newRow("id 19 left out") << badId << 17 << false;
        QString word = positionFields(18);
        word.replace(QStringLiteral("|3|1500|"), QStringLiteral("|3|abc|"));
        QTest::newRow("word for a position") << word << 17 << false;
        QString twice = positionFields(18);
        twice.replace(QStringLiteral("|2|1500"), QStringLiteral("|1|1500"));
        QTest::newRow("id 1 twice") << twice << 18 << false;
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
        for (int id = 18; id >= 1; --id) fields << QString::number(id) << QString::number(1000 + id);
        const auto byId = device::positionsById(device::parsePositions(fields.join('|')));
        QVERIFY(byId);
        QCOMPARE(byId->at(0), 1001);
        QCOMPARE(byId->at(17), 1018);
    }

    void offsets_data() {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("missing");  // index left out, or -1
        QTest::newRow("18 values") << "0|-5|12|0|0|0|0|0|0|0|0|0|0|0|0|0|0|100" << 18 << -1;
        QTest::newRow("17 values") << "0|-5|12|0|0|0|0|0|0|0|0|0|0|0|0|0|0" << 0 << -1;
        QTest::newRow("beyond the slider") << "0|-101|12|0|0|0|0|0|0|0|0|0|0|0|0|0|0|100" << 18 << 1;
        QTest::newRow("a plus sign") << "+1|-5|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0" << 18 << 0;
    }
    void offsets() {
        QFETCH(QString, fields);
        QFETCH(int, count);
        QFETCH(int, missing);
        const auto offsets = device::parseOffsets(fields);
        QCOMPARE(offsets.size(), count);
        for (int k = 0; k < offsets.size(); ++k) QCOMPARE(offsets[k].has_value(), k != missing);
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

    void progress_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ProgressReport::Kind>("kind");
        QTest::addColumn<int>("row");
        QTest::newRow("first action") << "$$>1<$$" << ProgressReport::Kind::Index << 0;
        QTest::newRow("with terminator") << "$$>3<$$&" << ProgressReport::Kind::Index << 2;
        QTest::newRow("two reports: the first counts")
            << "$$>2<$$$$>3<$$" << ProgressReport::Kind::Index << 1;
        QTest::newRow("end") << "A|7400&$$>end<$$" << ProgressReport::Kind::End << -1;
        QTest::newRow("word") << "$$>x<$$" << ProgressReport::Kind::Unknown << -1;
        QTest::newRow("empty report") << "$$><$$" << ProgressReport::Kind::Unknown << -1;
        QTest::newRow("close before open") << "<$$ $$>3<$$" << ProgressReport::Kind::Unknown << -1;
        QTest::newRow("half a frame") << "$$>3" << ProgressReport::Kind::None << -1;
        QTest::newRow("nothing") << "" << ProgressReport::Kind::None << -1;
        QTest::newRow("lowest int") << "$$>-2147483648<$$" << ProgressReport::Kind::Unknown << -1;
        QTest::newRow("too big") << "$$>99999999999<$$" << ProgressReport::Kind::Unknown << -1;
    }
    void progress() {
        QFETCH(QString, text);
        QFETCH(ProgressReport::Kind, kind);
        QFETCH(int, row);
        const ProgressReport report = device::progressReport(text);
        QCOMPARE(report.kind, kind);
        QCOMPARE(report.row, row);
    }
};

QTEST_GUILESS_MAIN(TestAnswers)
#include "test_answers.moc"
