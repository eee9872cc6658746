// Cost of building the longest message and of reading what one poll returns; run by hand:
//   build-link/bench/bench_protocol
#include <QtTest>

#include "link/protocol.h"

class BenchProtocol : public QObject {
    Q_OBJECT

private slots:
    void downloadMessage() {
        const QVector<int> positions(protocol::kServoCount, 1500);
        QString cmd;
        QBENCHMARK { cmd = protocol::downloadActionCmd(QStringLiteral("6"), 2, 1, 1000, positions); }
        QVERIFY(cmd.startsWith(QStringLiteral("K|3|6|2|1|18|232|3")));
    }

    void frameWalk() {
        QByteArray bytes;
        QBENCHMARK { bytes = protocol::frame(protocol::walkCmd(-12.5, 12.5, 0)); }
        QCOMPARE(bytes, QByteArray("C|-12|12|0&"));
    }

    // A full 64 KiB poll of mixed text, decoded and searched the way the receivers do.
    void decodeAndSearchLargePoll() {
        QByteArray bytes;
        while (bytes.size() < 64 * 1024) bytes += "A|7400&$$>3<$$M|1|1500|2|1500&\xe6\x8e\xa5";
        bool ok = false;
        QBENCHMARK {
            QString text;
            ok = protocol::decodeUtf8(bytes, &text) && protocol::parseBatteryReport(text).has_value() &&
                 protocol::answerBetween(text, QStringLiteral("M|")).has_value() &&
                 !protocol::progressMarkers(text).isEmpty();
        }
        QVERIFY(ok);
    }
};

QTEST_APPLESS_MAIN(BenchProtocol)
#include "bench_protocol.moc"
