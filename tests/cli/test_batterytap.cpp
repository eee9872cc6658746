// The battery reports a kept link remembers: among what its reads bring, across a report cut
// between two reads, and among the input a request drops.
#include <QQueue>
#include <QtTest>

#include "cli/batterytap.h"

namespace {

// A link that hands out the chunks given, one per read.
class ChunkLink : public RobotChannel {
public:
    QQueue<QByteArray> chunks;
    int discarded = 0;

    bool isOpen() const override { return true; }
    bool write(const QByteArray&) override { return true; }
    QByteArray readSome(int, bool* ok) override {
        if (ok) *ok = true;
        return chunks.isEmpty() ? QByteArray() : chunks.dequeue();
    }
    QByteArray poll(bool* ok) override { return readSome(0, ok); }
    void discardInput() override {
        discarded += chunks.size();
        chunks.clear();
    }
    bool drain() override { return true; }
};

}  // namespace

class BatteryTapTest : public QObject {
    Q_OBJECT

private slots:
    void lastReportOfWhatCame_data();
    void lastReportOfWhatCame();
    void reportsInDroppedInputCount();
};

void BatteryTapTest::lastReportOfWhatCame_data() {
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<int>("millivolts");  // -1: none
    QTest::newRow("one report") << QList<QByteArray>{"A|7400&"} << 7400;
    QTest::newRow("cut between reads") << QList<QByteArray>{"A|74", "00&"} << 7400;
    QTest::newRow("cut after its head") << QList<QByteArray>{"K|3&A", "|6900&"} << 6900;
    QTest::newRow("after an answer") << QList<QByteArray>{"K|3&A|7100&"} << 7100;
    QTest::newRow("the last one wins") << QList<QByteArray>{"A|7400&", "A|7300&M|1|2&"} << 7300;
    QTest::newRow("no battery can read it") << QList<QByteArray>{"A|99999&"} << -1;
    QTest::newRow("not a report") << QList<QByteArray>{"K|3&", "$$>1<$$"} << -1;
    QTest::newRow("an endless line is no report")
        << QList<QByteArray>{QByteArray(100, '7'), "A|7000&"} << 7000;
}

void BatteryTapTest::lastReportOfWhatCame() {
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(int, millivolts);
    ChunkLink link;
    cli::BatteryTap tap(link);
    for (const QByteArray& chunk : chunks) {
        link.chunks << chunk;
        tap.readSome(10);
    }
    const std::optional<int> report = tap.lastReport();
    QCOMPARE(report.value_or(-1), millivolts);
}

void BatteryTapTest::reportsInDroppedInputCount() {
    ChunkLink link;
    cli::BatteryTap tap(link);
    QVERIFY(!tap.lastReport());
    link.chunks << "A|7200&"
                << "K|3&";
    tap.discardInput();
    QCOMPARE(link.chunks.size(), 0);
    QCOMPARE(tap.lastReport().value_or(-1), 7200);
    // What waits when the battery is asked for is looked at first.
    link.chunks << "A|6600&";
    QCOMPARE(tap.lastReport().value_or(-1), 6600);
}

QTEST_GUILESS_MAIN(BatteryTapTest)
#include "test_batterytap.moc"
