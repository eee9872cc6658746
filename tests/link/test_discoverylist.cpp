// The discovery's list of robots: which answers are listed, in which order, and its bound, with
// what it refuses counted for the trace.
#include <QtTest>

#include "link/discoverylist.h"

// Feeds the list made-up answers, each a datagram with its sender's address, and checks what it
// keeps and what it counts. A table drives the small cases, while two separate tests fill the list
// past its bound and empty it again. Each run makes its own list, so no counts carry over. The
// sender's address decides whether an answer is a repeat, the datagram whether it comes from a
// robot.
Q_DECLARE_METATYPE(DiscoveryList::Outcome)

class TestDiscoveryList : public QObject {
    Q_OBJECT

private slots:
    void answersInTurn_data();
    void answersInTurn();
    void boundedAtTheLimit();
    void clearStartsAfresh();
};

void TestDiscoveryList::answersInTurn_data() {
    QTest::addColumn<QList<QByteArray>>("datagrams");  // "ADDRESS DATAGRAM"
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<int>>("counts");  // duplicates, not robots, beyond the limit
    QTest::newRow("one robot answering every request")
        << QList<QByteArray>{"10.0.0.2 VANTORIK:A1", "10.0.0.2 VANTORIK:A1", "10.0.0.2 VANTORIK:A1"}
        << QStringList{"VANTORIK:A1"} << QList<int>{2, 0, 0};
    QTest::newRow("order of first answers")
        << QList<QByteArray>{"10.0.0.3 VANTORIK:C", "10.0.0.2 VANTORIK:B", "10.0.0.3 VANTORIK:C"}
        << QStringList{"VANTORIK:C", "VANTORIK:B"} << QList<int>{1, 0, 0};
    QTest::newRow("a second name from a listed address")
        << QList<QByteArray>{"10.0.0.2 VANTORIK:A", "10.0.0.2 VANTORIK:OTHER"} << QStringList{"VANTORIK:A"}
        << QList<int>{1, 0, 0};
    QTest::newRow("strangers and broken answers")
        << QList<QByteArray>{"10.0.0.4 QUOLT:1234", "10.0.0.5 VANTORIK 1234", "10.0.0.6 VANTORIK\xff:1",
                             "10.0.0.4 VANTORIK:LATER"}
        << QStringList{"VANTORIK:LATER"} << QList<int>{0, 3, 0};
    QTest::newRow("identifier cut") << QList<QByteArray>{"10.0.0.2 VANTORIK-HEX:ABCDEFGH1234:x"}
                                    << QStringList{"VANTORIK-HEX:ABCDEFGH"} << QList<int>{0, 0, 0};
}

void TestDiscoveryList::answersInTurn() {
    QFETCH(QList<QByteArray>, datagrams);
    QFETCH(QStringList, entries);
    QFETCH(QList<int>, counts);
    DiscoveryList list;
    QStringList addresses;
    for (const QByteArray& line : datagrams) {
        // Only the first space divides address from datagram, so the datagram "VANTORIK 1234"
        // keeps its own.
        const int space = line.indexOf(' ');
        const QString address = QString::fromLatin1(line.left(space));
        QString entry;
        if (list.take(line.mid(space + 1), address, &entry) == DiscoveryList::Outcome::Listed) {
            QVERIFY(!entry.isEmpty());
            addresses << address;
        }
    }
    QCOMPARE(list.entries(), entries);
    QCOMPARE(list.addresses(), addresses);
    QCOMPARE((QList<int>{list.duplicates(), list.notRobots(), list.beyondLimit()}), counts);
}

// Anyone on the network may answer: the list stops at its limit, and the rest is only counted.
void TestDiscoveryList::boundedAtTheLimit() {
    DiscoveryList list;
    constexpr int kSenders = DiscoveryList::kMaxEntries + 44;
    // The second round shows that a full list still tells a listed address, a Duplicate, from an
    // unlisted one, which is Full.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kSenders; ++i) {
            // Splitting at 250 keeps the senders' addresses distinct and the last octet valid: 251
            // becomes 10.1.1.1.
            const QString address = QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250);
            const DiscoveryList::Outcome outcome = list.take("VANTORIK:" + QByteArray::number(i), address);
            const bool listed = i < DiscoveryList::kMaxEntries;
            QCOMPARE(outcome, round == 0 && listed ? DiscoveryList::Outcome::Listed
                              : listed             ? DiscoveryList::Outcome::Duplicate
                                                   : DiscoveryList::Outcome::Full);
        }
    }
    QCOMPARE(list.size(), DiscoveryList::kMaxEntries);
    QCOMPARE(list.entries().size(), DiscoveryList::kMaxEntries);
    QCOMPARE(list.entries().last(), QStringLiteral("VANTORIK:%1").arg(DiscoveryList::kMaxEntries - 1));
    // The 44 senders over the limit are not remembered, so both rounds count them: 2 * 44 = 88.
    QCOMPARE(list.beyondLimit(), 2 * (kSenders - DiscoveryList::kMaxEntries));
    QCOMPARE(list.duplicates(), DiscoveryList::kMaxEntries);
}

void TestDiscoveryList::clearStartsAfresh() {
    DiscoveryList list;
    list.take("VANTORIK:A", "10.0.0.2");
    list.take("VANTORIK:A", "10.0.0.2");
    list.take("nobody", "10.0.0.3");
    list.clear();
    QVERIFY(list.entries().isEmpty() && list.addresses().isEmpty());
    QCOMPARE(list.duplicates() + list.notRobots() + list.beyondLimit(), 0);
    // Listed, not Duplicate: clearing must forget the addresses along with the entries and
    // counters.
    QCOMPARE(list.take("VANTORIK:A", "10.0.0.2"), DiscoveryList::Outcome::Listed);
}

QTEST_APPLESS_MAIN(TestDiscoveryList)
#include "test_discoverylist.moc"
