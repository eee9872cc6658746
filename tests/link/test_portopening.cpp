// Opening a port for the robot and the explanation of a refusal that the window and the tool show.
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

#include "link/portopening.h"
#include "link/serialport.h"
#include "pseudoterminal.h"

namespace {

const portopening::RefusalTexts kTexts{QStringLiteral("Cannot open: {}."), QStringLiteral("join {group}"),
                                       QStringLiteral("ask for {device}")};

}  // namespace

class TestPortOpening : public QObject {
    Q_OBJECT

private slots:
    void explain_data();
    void explain();
    void refusedOpenIsExplained();
    void opensADeviceWithoutModemLines();
};

void TestPortOpening::explain_data() {
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QString>("expected");
    // A device with no group (here: none at all) gets the other hint, never "join root".
    QTest::newRow("permission") << EACCES << "Cannot open: denied. \u2014 ask for /nonexistent/ttyX";
    QTest::newRow("busy: reason only") << EBUSY << "Cannot open: denied.";
    QTest::newRow("missing: reason only") << ENOENT << "Cannot open: denied.";
}

void TestPortOpening::explain() {
    QFETCH(int, errorCode);
    QFETCH(QString, expected);
    QCOMPARE(portopening::explain(QStringLiteral("/nonexistent/ttyX"), QStringLiteral("denied"), errorCode,
                                  kTexts),
             expected);
}

void TestPortOpening::refusedOpenIsExplained() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ttyGone"));
    SerialPort port;
    const portopening::Opening named = portopening::openOrExplain(port, path, kTexts);
    QVERIFY(!named.ok);
    QCOMPARE(named.errorCode, ENOENT);
    QVERIFY2(named.explanation.startsWith(QStringLiteral("Cannot open: ") + path + QStringLiteral(": ")),
             qPrintable(named.explanation));
    // A caller that heads its line with the path gets the reason without it.
    const portopening::Opening headed = portopening::openOrExplain(port, path, kTexts, true);
    QVERIFY(!headed.ok);
    QVERIFY2(!headed.explanation.contains(path), qPrintable(headed.explanation));
    QVERIFY(!port.isOpen());
}

void TestPortOpening::opensADeviceWithoutModemLines() {
    // A pseudo-terminal has no modem lines: setting them inactive must not refuse it.
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    SerialPort port;
    const portopening::Opening opening = portopening::openOrExplain(port, pty.slavePath(), kTexts);
    QVERIFY2(opening.ok, qPrintable(opening.explanation));
    QCOMPARE(opening.errorCode, 0);
    QVERIFY(port.isOpen());
    QCOMPARE(port.portName(), pty.slavePath());
}

QTEST_GUILESS_MAIN(TestPortOpening)
#include "test_portopening.moc"
