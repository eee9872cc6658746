// The one way a command leaves the program: framed with its terminator, written whole to whichever
// link carries it, traced under the caller's category, refused while the link is closed.
#include <QtTest>

#include "link/robotchannel.h"

Q_LOGGING_CATEGORY(lcTestCaller, "vantorik.testcaller")

namespace {

// A link that records what it is given.
class RecordingChannel : public RobotChannel {
public:
    bool open = true;
    bool fails = false;
    QList<QByteArray> written;

    bool isOpen() const override { return open; }
    bool write(const QByteArray& bytes) override {
        if (fails) return false;
        written.append(bytes);
        return true;
    }
    QByteArray readSome(int, bool* ok) override {
        if (ok) *ok = open;
        return {};
    }
    QByteArray poll(bool* ok) override { return readSome(0, ok); }
    void discardInput() override {}
    bool drain() override { return open; }
};

}  // namespace

class TestRobotChannel : public QObject {
    Q_OBJECT

private slots:
    void sendCommand_data();
    void sendCommand();
};

void TestRobotChannel::sendCommand_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QByteArrayList>("written");

    QTest::newRow("walking") << true << false << "C|0|25|0" << true << QByteArrayList{"C|0|25|0&"};
    QTest::newRow("empty text still ends") << true << false << "" << true << QByteArrayList{"&"};
    QTest::newRow("UTF-8 whole") << true << false << "N|\u00e9" << true << QByteArrayList{"N|\xc3\xa9&"};
    QTest::newRow("closed: nothing") << false << false << "C|0|25|0" << false << QByteArrayList{};
    QTest::newRow("write fails") << true << true << "C|0|25|0" << false << QByteArrayList{};
}

void TestRobotChannel::sendCommand() {
    QFETCH(bool, open);
    QFETCH(bool, fails);
    QFETCH(QString, cmd);
    QFETCH(bool, result);
    QFETCH(QByteArrayList, written);
    RecordingChannel channel;
    channel.open = open;
    channel.fails = fails;
    // Traced under the caller's category, also when the link refuses it.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("cmd: ") + cmd));
    QCOMPARE(::sendCommand(channel, cmd, lcTestCaller()), result);
    QCOMPARE(channel.written, written);
}

QTEST_GUILESS_MAIN(TestRobotChannel)
#include "test_robotchannel.moc"
