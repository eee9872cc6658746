// Discovery with the real main window inside a private network of namespaces: the local address
// rule, the scan button's texts, which answers are listed and in which order, malformed answers,
// and the refusal while the serial port is open. Every broadcast stays inside the namespaces.
#include <QElapsedTimer>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSet>
#include <QUdpSocket>
#include <QtTest>
#include <memory>

#include "app/mainwindow.h"
#include "app/robotlinks.h"
#include "floodsender.h"
#include "link/robotdiscovery.h"
#include "netlab.h"
#include "netsteps.h"
#include "sim/ptydevice.h"
#include "testtime.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"
#include "virtualrobot.h"

class TestDiscovery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void localAddress_data();
    void localAddress();
    void scanTextsAndReturn_data();
    void scanTextsAndReturn();
    void robotAnsweringEveryRequestIsListedOnce();
    void robotsListedInOrderOfFirstAnswer();
    void identifierCutAndForeignNamesSkipped();
    void malformedAndLateAnswers();
    void floodAfterTheScanChangesNothing();
    void floodDuringAScanLeavesTheWindowWorking();
    void withoutLocalAddressDiscoveryStillWorks();
    void scanThatCannotSendSaysWhy_data();
    void scanThatCannotSendSaysWhy();
    void refusedWhileSerialPortIsOpen();
    void closingDuringScanEndsPromptly();
    void discoveryPortIsNotShared();
    void takenPortFallsBackToAPortOfTheSystem();

private:
    // Back on the app's side after running f on another side of the private network.
    template <class F>
    void onSide(const QString& side, F f) {
        QVERIFY(lab.enter(side));
        f();
        QVERIFY(lab.enter(lab.appSide()));
    }
    std::unique_ptr<VirtualRobot> startSim(const QString& side, const QStringList& args);

    NetLab lab;
};

namespace {

// True when nothing in the window's namespace holds the discovery port (9025) open.
bool discoveryPortIsFree() {
    QUdpSocket probe;
    return probe.bind(QHostAddress(QString(NetLab::kAppAddress)), 9025, QAbstractSocket::DontShareAddress);
}

}  // namespace

void TestDiscovery::initTestCase() {
    QString why;
    if (!lab.create(&why)) QSKIP(qPrintable(why));
    // The one guard that matters: from here on, a broadcast can reach nothing but the lab.
    QVERIFY2(lab.enterAppSideOnly(&why), qPrintable(why));
}

void TestDiscovery::cleanupTestCase() { lab.destroy(); }

std::unique_ptr<VirtualRobot> TestDiscovery::startSim(const QString& side, const QStringList& args) {
    auto sim = std::make_unique<VirtualRobot>();
    if (!sim->start(VirtualRobot::Network, args + QStringList{"--battery-interval", "0"}, side)) {
        qWarning().noquote() << sim->error();
        return nullptr;
    }
    return sim;
}

void TestDiscovery::localAddress_data() {
    // Commands for `ip -n SIDE ...` that lay out the scratch side's interfaces. The fixed indexes
    // make e1 come before e2 in the system's list.
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QString>("expected");
    const QString pair = QStringLiteral("link add e1 index 201 type veth peer name e2 index 202");
    QTest::newRow("only 10.0.0.5") << QStringList{pair, "addr add 10.0.0.5/24 dev e1"} << QString();
    QTest::newRow("first 192.168 of the interface")
        << QStringList{pair, "addr add 10.0.0.5/24 dev e1", "addr add 192.168.5.5/24 dev e1",
                       "addr add 192.168.6.6/24 dev e1"}
        << QStringLiteral("192.168.5.5");
    QTest::newRow("last interface that has one")
        << QStringList{pair, "addr add 192.168.1.1/24 dev e1", "addr add 192.168.2.2/24 dev e2"}
        << QStringLiteral("192.168.2.2");
    QTest::newRow("a later interface without one keeps it")
        << QStringList{pair, "addr add 192.168.1.1/24 dev e1", "addr add 172.16.0.1/24 dev e2"}
        << QStringLiteral("192.168.1.1");
    QTest::newRow("loopback skipped")
        << QStringList{pair, "addr add 192.168.50.1/32 dev lo", "addr add 10.0.0.5/24 dev e1"} << QString();
    QTest::newRow("tunnel skipped") << QStringList{pair, "addr add 192.168.3.3/24 dev e1",
                                                   "tuntap add dev tun0 mode tun",
                                                   "addr add 192.168.9.9/24 dev tun0"}
                                    << QStringLiteral("192.168.3.3");
}

void TestDiscovery::localAddress() {
    QFETCH(QStringList, layout);
    QFETCH(QString, expected);
    QString error;
    QVERIFY2(lab.resetScratch(&error), qPrintable(error));
    for (const QString& command : layout) {
        if (!NetLab::ip(QStringList{"-n", lab.scratchSide()} + command.split(' '), &error)) {
            if (command.startsWith(QLatin1String("tuntap"))) QSKIP("no tun devices here");
            QFAIL(qPrintable(error));
        }
    }
    QString found;
    onSide(lab.scratchSide(), [&found] {
        MainWindow window;
        found = window.robotDiscovery()->localAddress();
    });
    QCOMPARE(found, expected);
}

void TestDiscovery::scanTextsAndReturn_data() {
    QTest::addColumn<QString>("lan");
    QTest::addColumn<QString>("base");
    QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Scanning.");
    QTest::newRow("cn") << QStringLiteral("cn") << QStringLiteral("扫描中.");
}

void TestDiscovery::scanTextsAndReturn() {
    QFETCH(QString, lan);
    QFETCH(QString, base);
    MainWindow window;
    QCOMPARE(window.robotDiscovery()->localAddress(), QString(NetLab::kAppAddress));
    netsteps::setLanguage(window, lan);
    const QString idle = LanguageTool::getTranslateStr(lan, QStringLiteral("scan_device"));
    QCOMPARE(window.scanBtn->text(), idle);
    window.deviceListBox->addItem(QStringLiteral("VANTORIK:OLDENTRY"));

    qint64 elapsed = 0;
    const QStringList texts = netsteps::scan(window, &elapsed, [&window] {
        // The list is emptied and both buttons wait for the end of the discovery.
        QCOMPARE(window.deviceListBox->count(), 0);
        QVERIFY(!window.scanBtn->isEnabled());
        QVERIFY(!window.wifiConnectBtn->isEnabled());
    });
    QVERIFY(!QTest::currentTestFailed());
    const QString one = base + ".", two = base + "..";
    QCOMPARE(texts, (QStringList{idle, base, one, two, one, two, one, two, idle}));
    QVERIFY2(elapsed >= 2900 && elapsed < testtime::scaled(4500), qPrintable(QString::number(elapsed)));
    QVERIFY(window.wifiConnectBtn->isEnabled());
}

void TestDiscovery::robotAnsweringEveryRequestIsListedOnce() {
    auto robot = startSim(lab.robotSideB(), {});
    QVERIFY(robot);
    MainWindow window;
    QVERIFY(!netsteps::scan(window).isEmpty());
    QCOMPARE(netsteps::listedDevices(window), QStringList{"VANTORIK:A1B2C3D4"});
    QCOMPARE(window.robotDiscovery()->list().addresses(), QStringList{NetLab::kRobotAddressB});
    QCOMPARE(window.deviceListBox->currentIndex(), 0);

    // A second discovery binds the same port again and starts from an empty list.
    QVERIFY(!netsteps::scan(window).isEmpty());
    QCOMPARE(netsteps::listedDevices(window), QStringList{"VANTORIK:A1B2C3D4"});
    QCOMPARE(window.robotDiscovery()->list().addresses(), QStringList{NetLab::kRobotAddressB});
}

void TestDiscovery::robotsListedInOrderOfFirstAnswer() {
    // The robot with the higher address answers first, so that the order cannot come from sorting.
    auto first = startSim(lab.robotSideC(), {"--id", "CCCC0003"});
    QVERIFY(first);
    MainWindow window;
    window.scanBtn->click();
    QTRY_COMPARE(window.deviceListBox->count(), 1);
    auto second = startSim(lab.robotSideB(), {"--id", "BBBB0002"});
    QVERIFY(second);
    QTRY_COMPARE_WITH_TIMEOUT(window.deviceListBox->count(), 2, testtime::scaled(5000));
    QTRY_VERIFY_WITH_TIMEOUT(window.scanBtn->isEnabled(), testtime::scaled(5000));
    QCOMPARE(netsteps::listedDevices(window), (QStringList{"VANTORIK:CCCC0003", "VANTORIK:BBBB0002"}));
    QCOMPARE(window.robotDiscovery()->list().addresses(),
             (QStringList{NetLab::kRobotAddressC, NetLab::kRobotAddressB}));
}

void TestDiscovery::identifierCutAndForeignNamesSkipped() {
    auto robot = startSim(lab.robotSideB(), {"--name", "VANTORIK-HEX", "--id", "ABCDEFGH1234"});
    auto stranger = startSim(lab.robotSideC(), {"--name", "QUOLT", "--id", "12345678"});
    QVERIFY(robot && stranger);
    MainWindow window;
    QVERIFY(!netsteps::scan(window).isEmpty());
    QCOMPARE(netsteps::listedDevices(window), QStringList{"VANTORIK-HEX:ABCDEFGH"});
    QCOMPARE(window.robotDiscovery()->list().addresses(), QStringList{NetLab::kRobotAddressB});
}

void TestDiscovery::malformedAndLateAnswers() {
    // Answers from many senders during a discovery, some of them broken. Each sender has an
    // address of its own on the robots' side.
    constexpr int kSenders = 10;
    const QString b = lab.robotSideB();
    for (int i = 0; i < kSenders; ++i)
        QVERIFY(NetLab::ip(
            {"-n", b, "addr", "replace", QStringLiteral("192.168.77.%1/24").arg(100 + i), "dev", "eth0"}));
    QList<std::shared_ptr<QUdpSocket>> senders;
    onSide(b, [&senders] {
        for (int i = 0; i < kSenders; ++i) {
            auto socket = std::make_shared<QUdpSocket>();
            QVERIFY(socket->bind(QHostAddress(QStringLiteral("192.168.77.%1").arg(100 + i)), 0));
            senders.append(socket);
        }
    });
    const QHostAddress app{QString(NetLab::kAppAddress)};
    auto send = [&](int sender, const QByteArray& datagram) {
        QCOMPARE(senders.at(sender)->writeDatagram(datagram, app, 9025), qint64(datagram.size()));
    };
    MainWindow window;
    window.scanBtn->click();
    QVERIFY(window.robotDiscovery()->listening());
    // Each sender checked before the next, so that no queue on the way overflows; a broken
    // datagram is known to be handled once a later one from the same path is listed.
    QStringList expected{"VANTORIK:HHHHHHHH"};
    QStringList addresses{"192.168.77.103"};
    send(3, "VANTORIK:" + QByteArray(64000, 'H'));  // huge and well formed: listed, cut
    QTRY_COMPARE(netsteps::listedDevices(window), expected);
    send(0, "VANTORIK\xff\xfe:12345678");  // not UTF-8
    send(1, "VANTORIK 12345678");          // no ":"
    send(2, QByteArray(65000, '\xff'));    // huge and not UTF-8
    for (int i = 4; i < kSenders; ++i) {
        const QByteArray answer = "VANTORIK:ID" + QByteArray::number(i).rightJustified(6, '0');
        send(i, answer);
        send(i, answer);  // the second answer of a sender changes nothing
        expected.append(QString::fromLatin1(answer));
        addresses.append(QStringLiteral("192.168.77.%1").arg(100 + i));
        QTRY_COMPARE(netsteps::listedDevices(window), expected);
    }
    send(0, "VANTORIK:LATE0000:extra");  // a sender whose earlier datagram was broken
    expected.append("VANTORIK:LATE0000");
    addresses.append("192.168.77.100");
    QTRY_COMPARE(netsteps::listedDevices(window), expected);
    QCOMPARE(window.robotDiscovery()->list().addresses(), addresses);

    // Once the discovery and its grace are over the socket is closed: a later answer is not taken.
    QTRY_VERIFY_WITH_TIMEOUT(window.scanBtn->isEnabled(), testtime::scaled(10000));
    QTRY_VERIFY_WITH_TIMEOUT(!window.robotDiscovery()->listening(), testtime::scaled(5000));
    // Nothing is bound to the discovery port any more, so the late answer has no reader.
    QVERIFY(discoveryPortIsFree());
    send(1, "VANTORIK:TOOLATE0");
    QCoreApplication::processEvents();
    QCOMPARE(netsteps::listedDevices(window), expected);
}

// 150,000 answers from 40 addresses once a discovery is over: the socket is closed, so the list
// and the window are left as they were.
void TestDiscovery::floodAfterTheScanChangesNothing() {
    auto robot = startSim(lab.robotSideB(), {});
    QVERIFY(robot);
    FloodSender flood;
    QString error;
    QVERIFY2(flood.open(lab, lab.robotSideC(), 150, 40, &error), qPrintable(error));
    MainWindow window;
    QVERIFY(!netsteps::scan(window).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!window.robotDiscovery()->listening(), testtime::scaled(5000));
    QCOMPARE(netsteps::listedDevices(window), QStringList{"VANTORIK:A1B2C3D4"});
    // The port is free again: the window has no socket left to read the flood with.
    QVERIFY(discoveryPortIsFree());
    flood.start(150000, [](int sender) { return "VANTORIK:FLOOD" + QByteArray::number(sender); });
    QVERIFY(flood.wait() > 0);
    QCoreApplication::processEvents();
    QCOMPARE(netsteps::listedDevices(window), QStringList{"VANTORIK:A1B2C3D4"});
    QCOMPARE(window.robotDiscovery()->list().addresses(), QStringList{NetLab::kRobotAddressB});
    QVERIFY(!window.robotDiscovery()->listening());
}

// 150,000 answers during a discovery: the window goes on with it (every progress step shown, the
// end on time within the usual bound), the list holds each sender once and never more than its
// limit. How long the event loop stalls meanwhile is measured in bench/bench_discoveryflood.
void TestDiscovery::floodDuringAScanLeavesTheWindowWorking() {
    FloodSender flood;
    QString error;
    constexpr int kSenders = 40;
    QVERIFY2(flood.open(lab, lab.robotSideC(), 150, kSenders, &error), qPrintable(error));
    MainWindow window;
    netsteps::setLanguage(window, QStringLiteral("en"));
    const QStringList texts = netsteps::scan(window, nullptr, [&flood] {
        flood.start(150000, [](int sender) {
            return sender % 4 == 3 ? QByteArray("NOT A ROBOT:") + QByteArray::number(sender)
                                   : "VANTORIK:FLOOD" + QByteArray::number(sender);
        });
    });
    QVERIFY(flood.wait() > 0);
    const QString idle = LanguageTool::getTranslateStr("en", QStringLiteral("scan_device"));
    QCOMPARE(texts, (QStringList{idle, "Scanning.", "Scanning..", "Scanning...", "Scanning..", "Scanning...",
                                 "Scanning..", "Scanning...", idle}));
    QTRY_VERIFY_WITH_TIMEOUT(!window.robotDiscovery()->listening(), testtime::scaled(5000));
    const QStringList listed = netsteps::listedDevices(window);
    QVERIFY(!listed.isEmpty());
    QVERIFY(listed.size() <= kSenders - kSenders / 4);
    QCOMPARE(QSet<QString>(listed.begin(), listed.end()).size(), listed.size());
    for (const QString& entry : listed) QVERIFY2(entry.startsWith("VANTORIK:FLOOD"), qPrintable(entry));
    QCOMPARE(window.robotDiscovery()->list().addresses().size(), listed.size());
}

void TestDiscovery::withoutLocalAddressDiscoveryStillWorks() {
    // The scratch side has only 10.0.0.5, joined to a robot at 10.0.0.6 on side C.
    QString error;
    QVERIFY2(lab.resetScratch(&error), qPrintable(error));
    const QString d = lab.scratchSide(), c = lab.robotSideC();
    for (const QString& command :
         {QStringLiteral("-n %1 link add e1 type veth peer name e9 netns %2").arg(d, c),
          QStringLiteral("-n %1 addr add 10.0.0.5/24 broadcast + dev e1").arg(d),
          QStringLiteral("-n %1 link set e1 up").arg(d),
          QStringLiteral("-n %1 route add default dev e1").arg(d),
          QStringLiteral("-n %1 addr add 10.0.0.6/24 broadcast + dev e9").arg(c),
          QStringLiteral("-n %1 link set e9 up").arg(c)})
        QVERIFY2(NetLab::ip(command.split(' '), &error), qPrintable(error));
    auto robot = startSim(c, {"--id", "NOLOCAL1"});
    QVERIFY(robot);
    QString local;
    QStringList listed, addresses;
    onSide(d, [&] {
        MainWindow window;
        local = window.robotDiscovery()->localAddress();
        QVERIFY(!netsteps::scan(window).isEmpty());
        listed = netsteps::listedDevices(window);
        addresses = window.robotDiscovery()->list().addresses();
    });
    QCOMPARE(local, QString());
    QCOMPARE(listed, QStringList{"VANTORIK:NOLOCAL1"});
    QCOMPARE(addresses, QStringList{"10.0.0.6"});
    robot.reset();
    QVERIFY(lab.resetScratch());  // takes the pair, and with it the end on side C, away
}

void TestDiscovery::scanThatCannotSendSaysWhy_data() {
    QTest::addColumn<QString>("lan");
    QTest::addColumn<QString>("head");
    QTest::newRow("en") << "en"
                        << "The discovery request could not be sent: ";
    QTest::newRow("cn") << "cn"
                        << "无法发送搜索请求：";
}

void TestDiscovery::scanThatCannotSendSaysWhy() {
    QFETCH(QString, lan);
    QFETCH(QString, head);
    // A computer without a network: the scratch side has only its loopback, so a broadcast has
    // no route.
    QString error;
    QVERIFY2(lab.resetScratch(&error), qPrintable(error));
    QString kind, text;
    bool scanned = false;
    onSide(lab.scratchSide(), [&] {
        MainWindow window;
        netsteps::setLanguage(window, lan);
        scanned = !netsteps::scan(window).isEmpty();
        kind = window.toast()->kind();
        text = window.toast()->text();
    });
    QVERIFY(scanned);
    QCOMPARE(kind, QStringLiteral("error"));
    QVERIFY2(text.startsWith(head) && text.size() > head.size() + 3, qPrintable(text));
}

void TestDiscovery::refusedWhileSerialPortIsOpen() {
    PtyDevice cable;
    QString error;
    QVERIFY2(cable.open(&error), qPrintable(error));
    MainWindow window;
    netsteps::setLanguage(window, QStringLiteral("en"));
    window.serialPort()->setPortName(cable.slavePath());
    QVERIFY2(window.serialPort()->open(&error), qPrintable(error));
    window.deviceListBox->addItem(QStringLiteral("VANTORIK:KEEPME00"));
    const QString tip =
        LanguageTool::getTranslateStr(QStringLiteral("en"), QStringLiteral("disconnect_serial"));

    for (QPushButton* button : {window.scanBtn, window.wifiConnectBtn}) {
        window.toast()->showText(QStringLiteral("success"), QStringLiteral("before"));
        button->click();
        QCOMPARE(window.toast()->kind(), QString());
        QCOMPARE(window.toast()->text(), tip);
        QVERIFY(window.scanBtn->isEnabled());
        QVERIFY(window.wifiConnectBtn->isEnabled());
        QCOMPARE(netsteps::listedDevices(window), QStringList{"VANTORIK:KEEPME00"});
        QVERIFY(!window.robotLinks()->wifi().isConnected());
    }
    window.serialPort()->close();
}

void TestDiscovery::closingDuringScanEndsPromptly() {
    auto window = std::make_unique<MainWindow>();
    netsteps::setLanguage(*window, QStringLiteral("en"));
    window->show();
    window->scanBtn->click();
    QVERIFY(!window->scanBtn->isEnabled());
    // A few requests into the discovery.
    QTRY_COMPARE(window->scanBtn->text(), QStringLiteral("Scanning.."));
    QElapsedTimer clock;
    clock.start();
    window->close();
    window.reset();
    QVERIFY2(clock.elapsed() < testtime::scaled(1000), qPrintable(QString::number(clock.elapsed())));
}

// Shared, a second program (or a second copy of this one) could bind the discovery port as well
// and take the robots' answers, and this window would list nothing.
void TestDiscovery::discoveryPortIsNotShared() {
    auto robot = startSim(lab.robotSideB(), {});
    QVERIFY(robot);
    MainWindow window;
    window.scanBtn->click();
    QVERIFY(!window.scanBtn->isEnabled());
    QUdpSocket intruder;
    QVERIFY(!intruder.bind(QHostAddress(QHostAddress::AnyIPv4), 9025,
                           QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
    QUdpSocket sameAddress;
    QVERIFY(!sameAddress.bind(QHostAddress(QString(NetLab::kAppAddress)), 9025,
                              QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
    QTRY_VERIFY_WITH_TIMEOUT(window.scanBtn->isEnabled(), testtime::scaled(10000));
    QCOMPARE(netsteps::listedDevices(window), QStringList{"VANTORIK:A1B2C3D4"});
}

void TestDiscovery::takenPortFallsBackToAPortOfTheSystem() {
    auto robot = startSim(lab.robotSideB(), {});
    QVERIFY(robot);
    QUdpSocket holder;  // another program on the port, not sharing it
    QVERIFY(holder.bind(QHostAddress(QHostAddress::AnyIPv4), 9025, QAbstractSocket::DontShareAddress));
    MainWindow window;
    QVERIFY(!netsteps::scan(window).isEmpty());
    QCOMPARE(netsteps::listedDevices(window), QStringList{"VANTORIK:A1B2C3D4"});
    QCOMPARE(window.robotDiscovery()->list().addresses(), QStringList{NetLab::kRobotAddressB});
    QVERIFY(!holder.hasPendingDatagrams());
}

QTEST_MAIN(TestDiscovery)
#include "test_discovery.moc"
