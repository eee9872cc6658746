// The installed program as a person drives it, on a private X server: choose the port in the
// selector, connect, hold W, use the joystick and the attention button, with the exact bytes the
// virtual robot received. Skipped when Xvfb or xdotool is not installed.
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include "testpaths.h"
#include "virtualrobot.h"
#include "xserver.h"

namespace {

constexpr int kWaitMs = 8000;

}  // namespace

class XdotoolEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void personDrivesTheProgram();

private:
    bool xdo(const QStringList& args, QByteArray* out = nullptr);
    bool waitForWire(const QByteArray& tail);
    QByteArray sentSince(int mark) const;

    XServer xserver;
    QProcess app;
    VirtualRobot sim;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString windowId;
};

bool XdotoolEndToEnd::xdo(const QStringList& args, QByteArray* out) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(5000)) return false;
    if (out) *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray XdotoolEndToEnd::sentSince(int mark) const { return sim.wire().mid(mark); }

bool XdotoolEndToEnd::waitForWire(const QByteArray& tail) {
    return QTest::qWaitFor([&] { return sim.wire().endsWith(tail); }, kWaitMs);
}

void XdotoolEndToEnd::initTestCase() {
    if (!XServer::available())
        QSKIP("Xvfb is not installed: the program cannot be driven on a private X server");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is not installed: the program cannot be driven as a person would");

    QVERIFY2(xserver.start(), qPrintable(xserver.error()));
    env = xserver.environment();

    QVERIFY2(sim.start(VirtualRobot::Serial), qPrintable(sim.error()));
    app.setProcessEnvironment(env);
    app.setWorkingDirectory(testpaths::binaryDir());
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(testpaths::appPath(), {QStringLiteral("--extra-port"), sim.ptyPath()});
    QVERIFY(app.waitForStarted(5000));
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     QByteArray out;
                     if (!xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                               QStringLiteral("--name"), QStringLiteral("^Vantorik V")},
                              &out))
                         return false;
                     windowId = QString::fromLatin1(out.split('\n').value(0).trimmed());
                     return !windowId.isEmpty();
                 },
                 kWaitMs),
             "the main window did not appear");
    // No window manager: the window takes the keyboard only when told to.
    QVERIFY(xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId}));
}

void XdotoolEndToEnd::cleanupTestCase() {
    if (app.state() != QProcess::NotRunning) {
        app.terminate();
        if (!app.waitForFinished(3000)) app.kill();
    }
    sim.stop();
    xserver.stop();
}

void XdotoolEndToEnd::personDrivesTheProgram() {
    auto clickAt = [&](int x, int y) {
        return xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), windowId, QString::number(x),
                    QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    };
    // The selector lists the ports when pressed and opens the list on release; typing the start of
    // an entry picks it, as a person finds a port in a long list (built-in ports come last).
    QVERIFY(clickAt(135, 134));
    QVERIFY(xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), sim.ptyPath()}));
    QVERIFY(xdo(
        {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"), QStringLiteral("Return")}));
    const int mark = sim.wire().size();
    QVERIFY(clickAt(136, 190));  // connect

    // Hold W: one walking message, however long it is held; letting go stops.
    QVERIFY(xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId}));
    QVERIFY(xdo({QStringLiteral("keydown"), QStringLiteral("w")}));
    QVERIFY2(waitForWire("C|0|25|0&"), sentSince(mark).constData());
    QVERIFY(xdo({QStringLiteral("keyup"), QStringLiteral("w")}));
    QVERIFY2(waitForWire("C|0|25|0&C|0|0|0&"), sentSince(mark).constData());

    // The joystick pressed at its right rim, and let go.
    QVERIFY(clickAt(472, 570));
    QVERIFY2(waitForWire("C|50|0|0&C|0|0|0&"), sentSince(mark).constData());

    // The attitude tab and its attention button.
    QVERIFY(clickAt(384, 57));
    QVERIFY(clickAt(381, 115));
    QVERIFY2(waitForWire("F|0|0|0|0|0|0&"), sentSince(mark).constData());

    // Exactly this, with at most the one stop that the window sends while it is not yet active.
    QByteArray sent = sentSince(mark);
    if (sent.startsWith("C|0|0|0&")) sent.remove(0, 8);
    QCOMPARE(sent, QByteArray("C|0|25|0&C|0|0|0&C|50|0|0&C|0|0|0&F|0|0|0|0|0|0&"));
}

QTEST_MAIN(XdotoolEndToEnd)
#include "test_xdotool.moc"
