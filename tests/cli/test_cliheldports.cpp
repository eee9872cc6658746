// vantorik-cli beside ports that other programs hold: a serial terminal's port at 9600 baud in
// canonical mode, held exclusively, under flock, under a lock file, or a shell's terminal. Asking
// which ports hold a robot (ports --probe, --all, a left-out -p) leaves each of them as it was and
// writes nothing to it, says that it was left alone, and still finds the robot. A port no one
// holds is asked, and given its settings back. A built-in UART is asked only when named.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSerialPortInfo>
#include <QtTest>
#include <memory>

#include "clirun.h"
#include "heldterminal.h"
#include "link/portinuse.h"
#include "link/portlist.h"
#include "pseudoterminal.h"
#include "virtualrobot.h"

Q_DECLARE_METATYPE(HeldTerminal::Hold)

namespace {

QStringList linesOf(const QByteArray& text) {
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

const QString kLockDir = QStringLiteral("/var/lock");

}  // namespace

class CliHeldPorts : public QObject {
    Q_OBJECT

private slots:
    void heldPortsAreLeftAlone_data();
    void heldPortsAreLeftAlone();
    void builtInUartsAreAskedOnlyWhenNamed();
};

void CliHeldPorts::heldPortsAreLeftAlone_data() {
    QTest::addColumn<HeldTerminal::Hold>("hold");
    QTest::addColumn<bool>("lockFile");
    QTest::addColumn<QString>("said");  // how the tool says why it left the port alone; empty: asked
    QTest::newRow("held exclusively") << HeldTerminal::Exclusive << false << QString(qt_error_string(EBUSY));
    QTest::newRow("under flock") << HeldTerminal::Flock << false << QString(qt_error_string(EBUSY));
    QTest::newRow("under a lock file") << HeldTerminal::Open << true << "locked by process %1";
    QTest::newRow("a shell's terminal") << HeldTerminal::Controlling << false << "the terminal of process %1";
    QTest::newRow("held, no lock: asked and given back") << HeldTerminal::Open << false << QString();
}

void CliHeldPorts::heldPortsAreLeftAlone() {
    QFETCH(HeldTerminal::Hold, hold);
    QFETCH(bool, lockFile);
    QFETCH(QString, said);
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    HeldTerminal other(pty.slavePath(), hold);
    QVERIFY(other.ok());
    const QString lockPath = kLockDir + QLatin1Char('/') + portinuse::lockFileName(pty.slavePath());
    auto removeLock = qScopeGuard([&] {
        if (lockFile) QFile::remove(lockPath);
    });
    if (lockFile) {
        QFile lock(lockPath);
        if (!lock.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            QSKIP(qPrintable(QStringLiteral("cannot make a lock file in %1").arg(kLockDir)));
        lock.write(QByteArray::number(other.pid()).rightJustified(10, ' ') + '\n');
    }
    const LineSettings before = lineSettings(pty.master());
    QCOMPARE(before.out, speed_t(B9600));

    VirtualRobot robot;
    QVERIFY2(robot.start(VirtualRobot::Serial, {"--battery-interval", "0"}), qPrintable(robot.error()));
    const QStringList extra{"--extra-port", pty.slavePath(), "--extra-port", robot.ptyPath()};
    const QString note =
        said.isEmpty()
            ? QString()
            : QStringLiteral("vantorik-cli: %1: left alone, another program holds it: ").arg(pty.slavePath());
    const QString reason = said.contains("%1") ? said.arg(other.pid()) : said;

    struct Run {
        QStringList args;
        QStringList out;  // standard output, whole
    };
    const QList<Run> runs{
        {{"ports", "--probe"}, {robot.ptyPath()}},
        {{"stop"}, {}},  // -p left out: the one port that answers
        // Left alone or silent, the other port is named: it may be a robot that did not answer.
        {{"--all", "stop"},
         {robot.ptyPath() + ": done", "1 robot succeeded; 1 port did not answer: " + pty.slavePath()}},
    };
    for (const Run& run : runs) {
        const CliResult r = runCli(extra + run.args);
        const QString what = run.args.join(' ') + ": " + QString::fromUtf8(r.err);
        QVERIFY2(r.status == 0, qPrintable(what));
        QCOMPARE(linesOf(r.out), run.out);
        const QStringList err = linesOf(r.err);
        if (said.isEmpty()) {
            QVERIFY2(err.isEmpty(), qPrintable(what));
            // Asked (and nothing else), and its settings given back as it closed.
            QCOMPARE(pty.readAvailable(), QByteArray("M&"));
        } else {
            QCOMPARE(err.size(), 1);
            QVERIFY2(err.first().startsWith(note) && err.first().contains(reason), qPrintable(what));
            QCOMPARE(pty.readAvailable(), QByteArray());
        }
        QVERIFY2(lineSettings(pty.master()) == before, qPrintable(run.args.join(' ')));
    }
    // The robot: asked three times, told to stop twice.
    QTRY_COMPARE(robot.wire(), QByteArray("M&M&K|2&M&K|2&"));
}

// This computer's own serial ports (its console may be one) are listed, but neither probed nor
// taken for a left-out -p.
void CliHeldPorts::builtInUartsAreAskedOnlyWhenNamed() {
    QStringList uarts;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const bool describes = info.hasVendorIdentifier() || info.hasProductIdentifier() ||
                               !info.serialNumber().isEmpty() || !info.manufacturer().isEmpty();
        if (portlist::isBuiltInUart(info.systemLocation(), describes)) uarts << info.systemLocation();
    }
    if (uarts.isEmpty()) QSKIP("this computer has no built-in serial port");
    const CliResult listed = runCli({"ports"});
    QCOMPARE(listed.status, 0);
    for (const QString& uart : uarts) QVERIFY(linesOf(listed.out).contains(uart));

    const CliResult probed = runCli({"--json", "ports", "--probe"});
    // No robot here but the ones a test starts: "no robot" (3), with the ports asked listed.
    QVERIFY2(probed.status == 0 || probed.status == 3, probed.err.constData());
    for (const QJsonValue& port : QJsonDocument::fromJson(probed.out).object().value("ports").toArray())
        QVERIFY2(!uarts.contains(port.toObject().value("path").toString()), probed.out.constData());

    VirtualRobot robot;
    QVERIFY2(robot.start(VirtualRobot::Serial, {"--battery-interval", "0"}), qPrintable(robot.error()));
    // The robot is the one port left to choose: taken without asking anyone else.
    const CliResult stop = runCli({"--extra-port", robot.ptyPath(), "stop"});
    QVERIFY2(stop.status == 0, stop.err.constData());
    QTRY_COMPARE(robot.wire(), QByteArray("K|2&"));
}

QTEST_GUILESS_MAIN(CliHeldPorts)
#include "test_cliheldports.moc"
