// What the receive trace quotes of a chunk, and which repeated battery reports it only counts.
#include <QtTest>

#include "link/tracerepeats.h"
#include "link/tracetext.h"

// Checks how a chunk is cut to a byte limit, as text or as hex, with a note of the bytes left out,
// and how repeated reports become counts. The quoting tests compare single calls, while the
// repeats test feeds a whole sequence to one TraceRepeats, whose answer to a text depends on those
// before it. Arrival times are passed in, so no test waits on a clock.
class TestTraceText : public QObject {
    Q_OBJECT

private slots:
    void quotesTheStart_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("short") << "A|7400&" << 200 << "A|7400&";
        QTest::newRow("exactly the limit") << QString(10, 'x') << 10 << QString(10, 'x');
        QTest::newRow("one over") << QString(11, 'x') << 10 << QString(10, 'x') + " ... [1 more bytes]";
        QTest::newRow("flood") << QString("A|7400&").repeated(100) << 14
                               << "A|7400&A|7400& ... [686 more bytes]";
        // "é" is two bytes and "接" three: a character is never cut.
        QTest::newRow("two-byte character at the cut")
            << QString("xxxx") + QChar(0xe9) + "yyyyyy" << 5 << "xxxx ... [8 more bytes]";
        // Eight characters make 24 bytes. The limit of 7 falls inside the third, so the cut moves
        // back to 6 and leaves 18.
        QTest::newRow("three-byte characters")
            << QStringLiteral("接收数据接收数据") << 7 << QStringLiteral("接收 ... [18 more bytes]");
        // The emoji is two units in a QString but four bytes in UTF-8. Of 2 + 4 + 8 = 14 bytes, 5
        // would split it, so 2 are kept and 12 counted.
        QTest::newRow("pair of surrogates")
            << QStringLiteral("ab\U0001F600cdefghij") << 5 << QStringLiteral("ab ... [12 more bytes]");
        // The limit counts bytes, not characters: 200 of the 600 bytes hold 100 characters.
        QTest::newRow("many short characters kept whole")
            << QString(300, QChar(0xe9)) << 200 << QString(100, QChar(0xe9)) + " ... [400 more bytes]";
    }
    void quotesTheStart() {
        QFETCH(QString, text);
        QFETCH(int, maxBytes);
        QFETCH(QString, quoted);
        QCOMPARE(tracetext::quoted(text, maxBytes), quoted);
    }

    void quotesBytesInHex() {
        // In UTF-8, c3 opens a two-byte character that 28 cannot continue, so these bytes have no
        // faithful text form.
        QCOMPARE(tracetext::quotedHex(QByteArray("\xc3\x28", 2)), QStringLiteral("c3 28"));
        QCOMPARE(tracetext::quotedHex(QByteArray(100, '\xff'), 3),
                 QStringLiteral("ff ff ff ... [97 more bytes]"));
    }

    // Texts received one after another, each with its time in ms; the lines traced for each:
    // "T" the text, "N" a summary of N repeats first, "-" nothing.
    void summarisesRepeatedBatteryReports_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("times");
        QTest::addColumn<QStringList>("traced");
        QTest::newRow("a report a second, each traced")
            << QStringList{"A|7400&", "A|7400&", "A|7400&"} << QList<int>{0, 1000, 2000}
            << QStringList{"T", "T", "T"};
        // The second runs from the last traced report, not the last arrival: the one at 1000 is
        // only 960 after its predecessor, yet it is traced, after a summary of the two at 20 and
        // 40.
        QTest::newRow("repeats within a second counted")
            << QStringList{"A|7400&", "A|7400&", "A|7400&", "A|7400&"} << QList<int>{0, 20, 40, 1000}
            << QStringList{"T", "-", "-", "2T"};
        QTest::newRow("a change ends the run")
            << QStringList{"A|7400&", "A|7400&", "A|7390&", "A|7390&"} << QList<int>{0, 20, 40, 60}
            << QStringList{"T", "-", "1T", "-"};
        // "K&" is traced again after 1 ms, as it is no battery report, and its return at 4 brings
        // out the pending count.
        QTest::newRow("other texts every time")
            << QStringList{"K&", "K&", "A|7400&", "A|7400&", "K&"} << QList<int>{0, 1, 2, 3, 4}
            << QStringList{"T", "T", "T", "-", "1T"};
    }
    void summarisesRepeatedBatteryReports() {
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, times);
        QFETCH(QStringList, traced);
        TraceRepeats repeats;
        QStringList got;
        for (int i = 0; i < texts.size(); ++i) {
            const TraceRepeats::Step step = repeats.take(texts.at(i), times.at(i));
            // The inner parentheses are needed because + binds tighter than ?:. A summary without
            // a text would show as a bare number, so "-" appears only when nothing at all is
            // traced.
            got.append((step.repeats > 0 ? QString::number(step.repeats) : QString()) +
                       (step.trace         ? QStringLiteral("T")
                        : step.repeats > 0 ? QString()
                                           : QStringLiteral("-")));
        }
        QCOMPARE(got, traced);
    }
};

QTEST_GUILESS_MAIN(TestTraceText)
#include "test_tracetext.moc"
