// The processor time of `vantorik-cli scan` while 30,000 answers, each from an address of its own,
// arrive during its 3 s (in bursts of 250, 10 ms apart), inside a private network of namespaces (root only);
// beside it the same scan on a quiet network. The tool's time is its user and system time as the system
// accounts a waited-for child (`ip netns exec` becomes the tool). Run by hand:
//   build/bench/bench_cliscan
// VANTORIK_CLI=PATH measures another build of the tool (an older one, for a comparison).
#include <sys/resource.h>

#include <QProcess>
#include <QtTest>
#include <cstdio>
#include <vector>

#include "benchstats.h"
#include "netlab.h"
#include "spoofedsender.h"

namespace {

constexpr int kRuns = 3;

double childrenCpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

QString toolPath() {
    const QByteArray other = qgetenv("VANTORIK_CLI");
    return other.isEmpty() ? QStringLiteral(VANTORIK_CLI_PATH) : QString::fromLocal8Bit(other);
}

}  // namespace

class BenchCliScan : public QObject {
    Q_OBJECT

    NetLab lab;

private slots:
    void initTestCase() {
        QString why;
        if (!lab.create(&why)) QSKIP(qPrintable(why));
        std::printf("tool: %s\n", qPrintable(toolPath()));
    }
    void cleanupTestCase() { lab.destroy(); }

    void processorTime_data() {
        QTest::addColumn<int>("answers");
        QTest::newRow("quiet network") << 0;
        QTest::newRow("30000 answers") << 30000;
    }

    void processorTime() {
        QFETCH(int, answers);
        std::vector<double> cpu;
        int listed = 0;
        int sent = 0;
        for (int run = 0; run < kRuns; ++run) {
            SpoofedSender spoofed;
            QString error;
            const bool opened = spoofed.open(lab, lab.robotSideC(), &error);
            lab.goHome();
            QVERIFY2(opened, qPrintable(error));
            const double before = childrenCpuMs();
            QProcess scan;
            scan.start(QStringLiteral("ip"),
                       QStringList{"netns", "exec", lab.appSide(), toolPath(), "scan", "--wait", "3000"});
            QVERIFY(scan.waitForStarted(5000));
            QVERIFY(spoofed.waitForRequest(5000));
            // 30,000 answers in about 1.2 s, in bursts that the socket's buffer holds, so that the
            // tool is measured on every answer rather than on what its buffer kept.
            sent = spoofed.send(
                answers, [](int n) { return "VANTORIK:S" + QByteArray::number(n); }, 250, 10);
            QVERIFY(scan.waitForFinished(60000));
            cpu.push_back(childrenCpuMs() - before);
            listed = scan.readAllStandardOutput().count('\n');
        }
        std::printf("%s: %d datagrams sent, %d robots listed\n", QTest::currentDataTag(), sent, listed);
        bench::report(QTest::currentDataTag(), cpu);
    }
};

QTEST_GUILESS_MAIN(BenchCliScan)
#include "bench_cliscan.moc"
