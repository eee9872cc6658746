// The WiFi connection with the real main window inside a private network of namespaces, against
// the virtual robot found by discovery: the connected state, live control over TCP, battery
// reports, the robot closing or talking nonsense, a robot that never accepts, and the exclusions
// between WiFi, the serial link and the editor.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>
#include <memory>

#include "app/mainwindow.h"
#include "app/robotlinks.h"
#include "editor/actiondocument.h"
#include "editor/actioneditdlg.h"
#include "editor/cableonlyoperations.h"
#include "link/clientsocket.h"
#include "link/robotdiscovery.h"
#include "netlab.h"
#include "netsteps.h"
#include "testtime.h"
#include "tracecapture.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"
#include "virtualrobot.h"

namespace {

QString en(const char* key) {
    return LanguageTool::getTranslateStr(QStringLiteral("en"), QLatin1String(key));
}

bool showsImage(const QLabel* label, const QString& path) {
    return label->pixmap() && label->pixmap()->toImage() == QPixmap(path).toImage();
}

// Why the WiFi group is not in its idle state (no connection, connect button and image, empty
// address and list, scan enabled); empty when it is.
QString notIdle(MainWindow& w) {
    if (w.robotLinks()->wifi().isConnected() || w.robotLinks()->wifi().client()->isConnected())
        return QStringLiteral("still connected");
    if (w.wifiConnectBtn->text() != en("connect"))
        return QStringLiteral("button: ") + w.wifiConnectBtn->text();
    if (!showsImage(w.wifiConnectImg, QStringLiteral(":/images/disconnect.png")))
        return QStringLiteral("image");
    if (!w.deviceIPLabel->text().isEmpty()) return QStringLiteral("address: ") + w.deviceIPLabel->text();
    if (w.deviceListBox->count() != 0 || !w.robotDiscovery()->list().addresses().isEmpty())
        return QStringLiteral("device list");
    if (!w.scanBtn->isEnabled()) return QStringLiteral("scan button disabled");
    return {};
}

// A robot that answers discovery but whose TCP port never accepts: its only queue place is taken,
// so every further SYN is dropped. Must be made on the robot's side of the network.
struct DeafRobot {
    QUdpSocket discovery;
    int listener = -1;
    int filler = -1;

    bool open() {
        if (!discovery.bind(QHostAddress::AnyIPv4, 9027)) return false;
        QObject::connect(&discovery, &QUdpSocket::readyRead, &discovery, [this] {
            while (discovery.hasPendingDatagrams()) {
                const QNetworkDatagram request = discovery.receiveDatagram();
                discovery.writeDatagram("VANTORIK:DEAF0000", request.senderAddress(),
                                        static_cast<quint16>(request.senderPort()));
            }
        });
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(9023);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        const int reuse = 1;  // the previous robot's port may still be waiting out its close
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 ||
            ::listen(listener, 0) < 0)
            return false;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        filler = ::socket(AF_INET, SOCK_STREAM, 0);
        return ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }

    ~DeafRobot() {
        if (filler >= 0) ::close(filler);
        if (listener >= 0) ::close(listener);
    }
};

// Why the editor's cable-only controls are not as they should be over WiFi (`overWifi`: disabled,
// with the line shown) or without it (enabled, no line); empty when they are.
QString cableOnlyState(ActionEditDlg& editor, bool overWifi) {
    CableOnlyOperations* gate = CableOnlyOperations::of(&editor);
    if (gate->overWifi() != overWifi) return QStringLiteral("gate");
    if (gate->notice()->isVisible() != overWifi) return QStringLiteral("line shown: %1").arg(!overWifi);
    if (overWifi && gate->notice()->text() != en("needs_usb_cable")) return gate->notice()->text();
    const QList<QWidget*> expected{
        editor.Button_Download,  editor.Button_DelectSingle, editor.Button_AllDelect,
        editor.Button_RunAction, editor.Button_StopAction,   editor.Button_Run,
        editor.readOffsetBtn,    editor.downloadOffsetBtn,   editor.comboBox_action};
    for (QWidget* control : expected) {
        if (!gate->controls().contains(control)) return control->objectName() + QStringLiteral(" not held");
        if (control->isEnabled() == overWifi)
            return control->objectName() + QStringLiteral(" enabled: %1").arg(!overWifi);
    }
    // Composing stays possible.
    for (QWidget* control : {static_cast<QWidget*>(editor.Button_AddAction),
                             static_cast<QWidget*>(editor.Button_SaveActionGroup),
                             static_cast<QWidget*>(editor.Button_OpenActionGroup)})
        if (!control->isEnabled()) return control->objectName() + QStringLiteral(" disabled");
    return {};
}

}  // namespace

class TestWifiLink : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void connectShowsStateAndDisconnectReturnsToIdle();
    void liveControlGoesOverTcpFramed();
    void batteryReportsShowTheVoltage();
    void robotTalkingNonsenseIsDroppedAndReceptionGoesOn();
    void robotClosingReturnsToIdle();
    void robotThatNeverAcceptsGivesUpQuietly();
    void typedAddressConnectsWithoutAScan();
    void typedAddressRefusals_data();
    void typedAddressRefusals();
    void connectedWifiRefusesSerialScanAndEditor();
    void editorOverWifiComposesWithoutDeviceOperations();
    void connectingKeepsTheEditorForComposing();
    void closingWhileConnectedEndsPromptly();

private:
    // Starts the robot on side B, makes the window find it and connect to it.
    bool connectToRobot(const QStringList& simArgs = {});
    QString robotLogPath() const { return logDir.filePath(QStringLiteral("robot.log")); }
    QTemporaryDir logDir;

    NetLab lab;
    std::unique_ptr<VirtualRobot> robot;
    std::unique_ptr<MainWindow> window;
};

void TestWifiLink::initTestCase() {
    QString why;
    if (!lab.create(&why)) QSKIP(qPrintable(why));
    // The one guard that matters: from here on, a broadcast can reach nothing but the lab.
    QVERIFY2(lab.enterAppSideOnly(&why), qPrintable(why));
}

void TestWifiLink::cleanupTestCase() { lab.destroy(); }

void TestWifiLink::cleanup() {
    window.reset();
    robot.reset();
}

bool TestWifiLink::connectToRobot(const QStringList& simArgs) {
    robot = netsteps::startRobot(lab.robotSideB(), simArgs);
    if (!robot) return false;
    window = std::make_unique<MainWindow>();
    netsteps::setLanguage(*window, QStringLiteral("en"));
    return netsteps::scanAndConnect(*window);
}

void TestWifiLink::connectShowsStateAndDisconnectReturnsToIdle() {
    TraceCapture trace;
    QVERIFY(connectToRobot({"--id", "ABCDEFGH1234"}));
    MainWindow& w = *window;
    QCOMPARE(netsteps::listedDevices(w), QStringList{"VANTORIK:ABCDEFGH"});
    QCOMPARE(w.robotLinks()->wifi().deviceId(), QStringLiteral("ABCDEFGH"));
    QCOMPARE(w.robotLinks()->wifi().deviceIp(), QString(NetLab::kRobotAddressB));
    QCOMPARE(w.wifiConnectBtn->text(), en("disconnect"));
    QVERIFY(showsImage(w.wifiConnectImg, QStringLiteral(":/images/connect.png")));
    QCOMPARE(w.deviceIPLabel->text(), QString(NetLab::kRobotAddressB));
    QVERIFY(w.robotLinks()->wifi().client()->receiving());
    QVERIFY(trace.lines().contains(QStringLiteral("device ip:192.168.77.2")));
    QVERIFY(trace.lines().contains(QStringLiteral("device id:ABCDEFGH")));
    // The voltage reads at full strength while a link is open, dimmed once none is.
    QVERIFY(!w.voltageLabel->property("dimmed").toBool());

    w.wifiConnectBtn->click();
    QVERIFY(!w.robotLinks()->wifi().client()->receiving());
    QCOMPARE(notIdle(w), QString());
    QVERIFY(w.voltageLabel->property("dimmed").toBool());
    QTRY_VERIFY(robot->errorOutput().contains("closed"));

    // The field keeps the robot's address; emptied, with the list empty, the button does nothing;
    // a new discovery finds the robot again and puts its address back.
    QCOMPARE(w.deviceAddressEdit->text(), QString(NetLab::kRobotAddressB));
    w.deviceAddressEdit->clear();
    w.wifiConnectBtn->click();
    QVERIFY(!w.robotLinks()->wifi().isConnected());
    QVERIFY(!netsteps::scan(w).isEmpty());
    QCOMPARE(w.deviceAddressEdit->text(), QString(NetLab::kRobotAddressB));
    w.wifiConnectBtn->click();
    QVERIFY(w.robotLinks()->wifi().isConnected());
    QCOMPARE(w.robotLinks()->wifi().deviceId(), QStringLiteral("ABCDEFGH"));
}

void TestWifiLink::liveControlGoesOverTcpFramed() {
    QVERIFY(connectToRobot());
    MainWindow& w = *window;
    QTest::mousePress(w.turnLeftBtn, Qt::LeftButton);
    QTest::mouseRelease(w.turnLeftBtn, Qt::LeftButton);
    w.zMoveSlider->setValue(10);
    w.zRotateSlider->setValue(-5);
    w.attentionBtn->click();
    const QByteArray expected = "C|0|0|1&C|0|0|0&F|0|0|0|0|0|10&F|-5|0|0|0|0|10&F|0|0|0|0|0|0&";
    QTRY_COMPARE(robot->tcpWire(), expected);
}

void TestWifiLink::batteryReportsShowTheVoltage() {
    QVERIFY(connectToRobot({"--battery-interval", "50", "--battery-mv", "8100"}));
    QTRY_COMPARE(window->voltageLabel->text(), QStringLiteral("8.1V"));
    robot->command(QStringLiteral("battery 6950"));
    QTRY_COMPARE(window->voltageLabel->text(), QStringLiteral("7.0V"));
}

void TestWifiLink::robotTalkingNonsenseIsDroppedAndReceptionGoesOn() {
    TraceCapture trace;
    QVERIFY(connectToRobot());
    MainWindow& w = *window;
    // A report in two pieces is not a report: each piece is read on its own.
    robot->command(QStringLiteral("say A|7"));
    QTRY_VERIFY(trace.lines().contains(QStringLiteral("统一处理接收信息：A|7")));
    robot->command(QStringLiteral("say 300&"));
    QTRY_VERIFY(trace.lines().contains(QStringLiteral("统一处理接收信息：300&")));
    robot->command(QStringLiteral("say A|7300&"));
    QTRY_COMPARE(w.voltageLabel->text(), QStringLiteral("7.3V"));

    robot->command(QStringLiteral("say A|\\xff\\xfe&"));
    QTRY_COMPARE(trace.linesStartingWith(QStringLiteral("Error receiving data: ")).size(), 1);
    QCOMPARE(w.voltageLabel->text(), QStringLiteral("7.3V"));
    // The bad read is dropped, as on the serial link; what comes next is read, and sending goes on.
    robot->command(QStringLiteral("say A|8400&"));
    QTRY_COMPARE(w.voltageLabel->text(), QStringLiteral("8.4V"));
    w.attentionBtn->click();
    QTRY_COMPARE(robot->tcpWire(), QByteArray("F|0|0|0|0|0|0&"));
    QVERIFY(w.robotLinks()->wifi().isConnected());
    QCOMPARE(w.wifiConnectBtn->text(), en("disconnect"));
}

void TestWifiLink::robotClosingReturnsToIdle() {
    QVERIFY(connectToRobot());
    MainWindow& w = *window;
    robot->command(QStringLiteral("close-tcp"));
    QTRY_VERIFY(!w.robotLinks()->wifi().isConnected());
    // Shown closed at once, and retried; stopping the retries leaves the group idle.
    QVERIFY(w.robotLinks()->wifi().isRetrying());
    QCOMPARE(w.wifiConnectBtn->text(), en("stop_retrying"));
    QVERIFY(showsImage(w.wifiConnectImg, QStringLiteral(":/images/disconnect.png")));
    w.wifiConnectBtn->click();
    QVERIFY(!w.robotLinks()->wifi().isRetrying());
    QCOMPARE(notIdle(w), QString());
    // Sending after the end goes nowhere and hurts nothing.
    w.attentionBtn->click();
    QCOMPARE(robot->tcpWire(), QByteArray());
}

void TestWifiLink::robotThatNeverAcceptsGivesUpQuietly() {
    TraceCapture trace;
    DeafRobot deaf;
    QVERIFY(lab.enter(lab.robotSideB()));
    const bool opened = deaf.open();
    QVERIFY(lab.enter(lab.appSide()));
    QVERIFY(opened);

    window = std::make_unique<MainWindow>();
    MainWindow& w = *window;
    netsteps::setLanguage(w, QStringLiteral("en"));
    QVERIFY(!netsteps::scan(w).isEmpty());
    QCOMPARE(netsteps::listedDevices(w), QStringList{"VANTORIK:DEAF0000"});
    QSignalSpy toasts(w.toast(), &ToastTip::shown);
    QElapsedTimer clock;
    clock.start();
    w.wifiConnectBtn->click();
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(elapsed >= 2900 && elapsed < 4500, qPrintable(QString::number(elapsed)));
    QVERIFY(!w.robotLinks()->wifi().isConnected());
    QCOMPARE(toasts.count(), 0);
    QCOMPARE(w.wifiConnectBtn->text(), en("connect"));
    QCOMPARE(w.deviceIPLabel->text(), QString());
    QCOMPARE(netsteps::listedDevices(w), QStringList{"VANTORIK:DEAF0000"});  // may be tried again
    QCOMPARE(trace.linesStartingWith(QStringLiteral("Error connecting to server: ")),
             QStringList{QStringLiteral("Error connecting to server: Connection timed out")});
}

void TestWifiLink::typedAddressConnectsWithoutAScan() {
    robot = netsteps::startRobot(lab.robotSideB(), {"--battery-interval", "50", "--battery-mv", "8100"});
    QVERIFY(robot);
    window = std::make_unique<MainWindow>();
    MainWindow& w = *window;
    netsteps::setLanguage(w, QStringLiteral("en"));
    QCOMPARE(w.deviceAddressEdit->placeholderText(), en("wifi_address_hint"));
    QTest::keyClicks(w.deviceAddressEdit, QStringLiteral(" 192.168.077.2 "));
    // Return in the field connects as the button does.
    QTest::keyClick(w.deviceAddressEdit, Qt::Key_Return);
    QVERIFY(w.robotLinks()->wifi().isConnected());
    QCOMPARE(w.robotLinks()->wifi().deviceIp(), QString(NetLab::kRobotAddressB));
    QCOMPARE(w.deviceIPLabel->text(), QString(NetLab::kRobotAddressB));
    QCOMPARE(w.wifiConnectBtn->text(), en("disconnect"));
    QCOMPARE(w.deviceListBox->count(), 0);
    QTRY_COMPARE(w.voltageLabel->text(), QStringLiteral("8.1V"));
    w.wifiConnectBtn->click();
    QCOMPARE(notIdle(w), QString());
}

void TestWifiLink::typedAddressRefusals_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::newRow("not an address") << "192.168.77" << en("wifi_address_invalid").replace("{}", "192.168.77");
    // Side C holds no robot: the connection is refused at once.
    QTest::newRow("no robot there") << QString(NetLab::kRobotAddressC)
                                    << en("wifi_address_unreachable").replace("{}", NetLab::kRobotAddressC);
}

void TestWifiLink::typedAddressRefusals() {
    QFETCH(QString, typed);
    QFETCH(QString, text);
    window = std::make_unique<MainWindow>();
    MainWindow& w = *window;
    netsteps::setLanguage(w, QStringLiteral("en"));
    w.deviceAddressEdit->setText(typed);
    w.wifiConnectBtn->click();
    QVERIFY(!w.robotLinks()->wifi().isConnected());
    QCOMPARE(w.toast()->kind(), QStringLiteral("error"));
    QCOMPARE(w.toast()->text(), text);
    QCOMPARE(w.deviceAddressEdit->text(), typed);
    QCOMPARE(notIdle(w), QString());
}

void TestWifiLink::connectedWifiRefusesSerialScanAndEditor() {
    QVERIFY(connectToRobot());
    MainWindow& w = *window;
    w.tabWidget->setCurrentIndex(1);

    w.comConnectBtn->click();
    QCOMPARE(w.toast()->kind(), QString());
    QCOMPARE(w.toast()->text(), en("disconnect_wifi"));
    QVERIFY(!w.serialPort()->isOpen());

    w.toast()->showText(QStringLiteral("success"), QStringLiteral("before"));
    w.scanBtn->click();
    QCOMPARE(w.toast()->kind(), QString());
    QCOMPARE(w.toast()->text(), en("disconnect_wifi"));
    QVERIFY(w.scanBtn->isEnabled());
    QCOMPARE(w.deviceListBox->count(), 1);

    QVERIFY(w.robotLinks()->wifi().isConnected());
}

void TestWifiLink::editorOverWifiComposesWithoutDeviceOperations() {
    QVERIFY(connectToRobot({"--log", robotLogPath()}));
    MainWindow& w = *window;
    w.show();
    w.tabWidget->setCurrentIndex(1);
    w.tabWidget->setCurrentIndex(2);
    ActionEditDlg* editor = w.editorDialog();
    QTRY_VERIFY(editor->isVisible());
    QCOMPARE(w.tabWidget->currentIndex(), 1);
    QVERIFY(w.robotLinks()->wifi().isConnected());
    const QString why = cableOnlyState(*editor, true);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // Composing works: a pose taken into the list, which moves nothing over the network.
    editor->Button_AddAction->click();
    QCOMPARE(editor->parts().document->size(), 1);
    // The line follows the language of the windows.
    netsteps::setLanguage(w, QStringLiteral("cn"));
    QCOMPARE(CableOnlyOperations::of(editor)->notice()->text(),
             LanguageTool::getTranslateStr(QStringLiteral("cn"), QStringLiteral("needs_usb_cable")));
    netsteps::setLanguage(w, QStringLiteral("en"));

    // The connection ends: the editor's device operations come back (their own guards apply).
    w.wifiConnectBtn->click();
    QVERIFY(!w.robotLinks()->wifi().isConnected());
    const QString back = cableOnlyState(*editor, false);
    QVERIFY2(back.isEmpty(), qPrintable(back));
    QFile log(robotLogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray received = log.readAll();
    QVERIFY2(received.contains("QUOLT_NET_DISCOVER"), "the robot's log is not written");
    // Over TCP only the walking stop of the main window; nothing of the editor's.
    for (const QByteArray& line : received.split('\n'))
        QVERIFY2(!line.contains(" tcp") || line.contains("C|0|0|0"), line.constData());
}

void TestWifiLink::connectingKeepsTheEditorForComposing() {
    robot = std::make_unique<VirtualRobot>();
    QVERIFY2(robot->start(VirtualRobot::Network, {"--battery-interval", "0"}, lab.robotSideB()),
             qPrintable(robot->error()));
    window = std::make_unique<MainWindow>();
    MainWindow& w = *window;
    w.show();
    QVERIFY(!netsteps::scan(w).isEmpty());
    w.tabWidget->setCurrentIndex(1);
    w.tabWidget->setCurrentIndex(2);  // opens the editor, the tabs stay on 1
    QTRY_VERIFY(w.editorDialog()->isVisible());
    QCOMPARE(w.tabWidget->currentIndex(), 1);

    QVERIFY(cableOnlyState(*w.editorDialog(), false).isEmpty());

    w.wifiConnectBtn->click();
    QVERIFY(w.robotLinks()->wifi().isConnected());
    QVERIFY(w.editorDialog()->isVisible());
    QCOMPARE(w.tabWidget->currentIndex(), 1);
    const QString why = cableOnlyState(*w.editorDialog(), true);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // The robot closes the connection: the editor's operations come back with the idle group.
    robot->command("close-tcp");
    QTRY_VERIFY(!w.robotLinks()->wifi().isConnected());
    const QString back = cableOnlyState(*w.editorDialog(), false);
    QVERIFY2(back.isEmpty(), qPrintable(back));
}

void TestWifiLink::closingWhileConnectedEndsPromptly() {
    QVERIFY(connectToRobot({"--battery-interval", "20", "--battery-mv", "8800"}));
    window->show();
    QTRY_COMPARE(window->voltageLabel->text(), QStringLiteral("8.8V"));
    QElapsedTimer clock;
    clock.start();
    window->close();
    window.reset();
    QVERIFY2(clock.elapsed() < testtime::scaled(1000), qPrintable(QString::number(clock.elapsed())));
    QTRY_VERIFY(robot->errorOutput().contains("closed"));
}

QTEST_MAIN(TestWifiLink)
#include "test_wifilink.moc"
