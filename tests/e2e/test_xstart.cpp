// The program's start on a real X server: it comes up on a bare server that resets when its last
// client leaves (no window manager, nothing else connected), also while the machine is busy, and
// the whole interface is scaled by the screen's DPI. Skipped when Xvfb is not installed.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>
#include <memory>
#include <vector>

#include "testpaths.h"
#include "xserver.h"

namespace {

constexpr int kShownMs = 60000;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kInstrumented = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kInstrumented = true;
#else
constexpr bool kInstrumented = false;
#endif
#else
constexpr bool kInstrumented = false;
#endif

// A process that keeps one core busy until it is stopped.
class BusyProcess {
public:
    BusyProcess() {
        process_.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        process_.waitForStarted(5000);
    }
    ~BusyProcess() {
        process_.kill();
        process_.waitForFinished(3000);
    }

private:
    QProcess process_;
};

// Starts the program on the server and waits until it says its main window is on screen, or ends.
struct Start {
    bool shown = false;
    QString output;
    int exitCode = 0;
    bool ended = false;
};

Start startProgram(const XServer& server, QProcess& app) {
    Start result;
    app.setProcessEnvironment(server.environment());
    app.setWorkingDirectory(testpaths::binaryDir());
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(testpaths::appPath(), QStringList());
    if (!app.waitForStarted(5000)) return result;
    QByteArray out;
    QTest::qWaitFor(
        [&] {
            out += app.readAll();
            return out.contains("main window shown after") || app.state() == QProcess::NotRunning;
        },
        kShownMs);
    out += app.readAll();
    result.shown = out.contains("main window shown after");
    result.ended = app.state() == QProcess::NotRunning;
    if (result.ended) result.exitCode = app.exitCode();
    result.output = QString::fromUtf8(out);
    return result;
}

void stopProgram(QProcess& app) {
    if (app.state() == QProcess::NotRunning) return;
    app.terminate();
    if (!app.waitForFinished(5000)) {
        app.kill();
        app.waitForFinished(3000);
    }
}

}  // namespace

class XStart : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void startsOnABareServerUnderLoad();
    void scaleFollowsTheScreensDpi_data();
    void scaleFollowsTheScreensDpi();
};

void XStart::initTestCase() {
    if (!XServer::available()) QSKIP("Xvfb is not installed: the program cannot start on a private X server");
}

// Each start is the first and only client of a fresh server that resets when its last client
// leaves, with two other processes keeping both cores busy and the server at the lowest priority.
// A program that let go of its only connection before making the one it keeps failed here in
// most starts ("could not connect to display").
void XStart::startsOnABareServerUnderLoad() {
    // The race is in how the program holds its display connection, not in its memory: the plain
    // build decides it. An instrumented start costs seconds of CPU against a starved server.
    if (kInstrumented)
        QSKIP(
            "checked in the plain build: an instrumented start is too slow for 20 starts on a starved "
            "server");
    constexpr int kStarts = 20;
    std::vector<std::unique_ptr<BusyProcess>> load;
    for (int i = 0; i < 2; ++i) load.push_back(std::make_unique<BusyProcess>());
    QStringList failures;
    for (int i = 0; i < kStarts; ++i) {
        XServer server;
        XServer::Options options;
        options.resetWhenLastClientLeaves = true;
        options.lowPriority = true;
        QVERIFY2(server.start(options), qPrintable(server.error()));
        QProcess app;
        const Start start = startProgram(server, app);
        if (!start.shown)
            failures << QStringLiteral("start %1: %2 (exit %3)\n%4")
                            .arg(i + 1)
                            .arg(start.ended ? QStringLiteral("ended") : QStringLiteral("no window"))
                            .arg(start.exitCode)
                            .arg(start.output.right(400));
        stopProgram(app);
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

void XStart::scaleFollowsTheScreensDpi_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QString>("size");
    // The main window is 1070 x 700 at scale 1.
    QTest::newRow("96 dpi") << 96 << "1.0"
                            << "1070x700";
    QTest::newRow("144 dpi") << 144 << "1.5"
                             << "1605x1050";
}

void XStart::scaleFollowsTheScreensDpi() {
    QFETCH(int, dpi);
    QFETCH(QString, factor);
    QFETCH(QString, size);
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is not installed: the window's size cannot be read");
    XServer server;
    XServer::Options options;
    options.screen = QStringLiteral("1920x1200x24");
    options.dpi = dpi;
    QVERIFY2(server.start(options), qPrintable(server.error()));
    QProcess app;
    const Start start = startProgram(server, app);
    QVERIFY2(start.shown, qPrintable(start.output));
    QVERIFY2(start.output.contains(QStringLiteral("应用缩放因子: ") + factor), qPrintable(start.output));

    QProcess xdo;
    xdo.setProcessEnvironment(server.environment());
    xdo.start(QStringLiteral("xdotool"),
              {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
               QStringLiteral("^Vantorik V"), QStringLiteral("getwindowgeometry")});
    QVERIFY(xdo.waitForFinished(5000));
    const QString geometry = QString::fromLatin1(xdo.readAllStandardOutput());
    const auto match = QRegularExpression(QStringLiteral("Geometry: (\\d+x\\d+)")).match(geometry);
    QVERIFY2(match.hasMatch(), qPrintable(geometry));
    QCOMPARE(match.captured(1), size);
    stopProgram(app);
}

QTEST_GUILESS_MAIN(XStart)
#include "test_xstart.moc"
