#include "app/mainwindow.h"

#include <QCloseEvent>
#include <QDebug>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "app/controllerbridge.h"
#include "app/motioncontrol.h"
#include "app/norobotnotice.h"
#include "app/seriallink.h"
#include "app/tick.h"
#include "app/voltagelook.h"
#include "app/wificonnection.h"
#include "app/wifiretry.h"
#include "editor/actioneditdlg.h"
#include "link/clientsocket.h"
#include "link/robotdiscovery.h"
#include "pad/gamepadpoller.h"
#include "ui/languagetool.h"
#include "ui/messagelogbutton.h"
#include "ui/picturewarmup.h"
#include "ui/qttranslations.h"
#include "ui/shownpicture.h"
#include "ui/styles.h"
#include "ui/toasttip.h"
#include "ui/windowshell.h"

namespace {

// Duties of the tick, in periods of 50 ms: the port watchdog, the key scan while the window is
// active, and the longest sleep when neither is due (also the slowest the watchdog ever looks).
constexpr int kWatchdogPeriods = 5;
constexpr int kKeyScanPeriods = 8;
constexpr int kIdlePeriods = 20;
constexpr int kTickPeriodMs = 50;  // Tick's default period

// The build states the version (project() in the top CMakeLists.txt).
const char* const kVersion = VANTORIK_VERSION;

const char* const kTabStyle =
    "QTabWidget::pane { border: none; }"
    "QTabBar::tab { background: #2A2C3C; color: white; border: 1px solid #a0a0a0;"
    " padding: 8px 16px; font-family: \"Microsoft YaHei\"; font-size: 12px; }"
    "QTabBar::tab:selected { background: #454A5C; border: none; }"
    "QTabBar::tab:hover { background: #454A5C; }";

const char* const kSliderStyle =
    "QSlider::groove:vertical { border: none; }"
    "QSlider::sub-page:vertical { background: rgb(110, 118, 139); border-radius: 2px;"
    " margin-left: 8px; margin-right: 8px; }"
    "QSlider::add-page:vertical { background: rgb(244, 160, 25); border-radius: 2px;"
    " margin-left: 8px; margin-right: 8px; }"
    "QSlider::handle:vertical { background: white; border: 1px solid rgb(155, 155, 155);"
    " width: 14px; height: 10px; border-radius: 4px; margin-left: 2px; margin-right: 2px; }"
    "QSlider::handle:vertical:hover { background: rgb(200, 200, 200); }"
    "QSlider::sub-page:vertical:disabled { background: #bbb; border-color: #999; }"
    "QSlider::add-page:vertical:disabled { background: #eee; border-color: #999; }"
    "QSlider::handle:vertical:disabled { background: #eee; border: 1px solid #aaa; }";

}  // namespace

int MainWindow::watchdogPeriodMs() { return kWatchdogPeriods * kTickPeriodMs; }

QString MainWindow::versionText() { return QStringLiteral("Vantorik V") + QLatin1String(kVersion); }

MainWindow::MainWindow()
    : serial(std::make_unique<SerialLink>()),
      wifi(std::make_unique<WifiConnection>()),
      wifiRetry(std::make_unique<WifiRetry>()),
      motionControl(std::make_unique<MotionControl>(
          [this](const QString& cmd, Delivery delivery) { sendCmd(cmd, delivery); },
          [this](walking::Controls& c) { walkingContext(c); })) {
    setupUi(this);
    initVaries();
    initViews();
    initSignal();
    // SDL's start (its libraries and the device scan) waits until the window is on screen; the
    // status shows "no controller" until then, as it would with none plugged in.
    showGamepadStatus();
    QTimer::singleShot(0, this, [this] { initGamepad(); });
    getLocalIP();
    timer =
        std::make_unique<Tick>(std::function<int(int)>([this](int periods) { return handleTimer(periods); }));
    timer->start();
    recvComThread();
    // The editor's large picture is decoded off this thread while the main window is in use, so
    // that the editor's first opening finds it ready.
    PictureWarmup::start({QStringLiteral(":/images/robot.png")}, this);
}

MainWindow::~MainWindow() {
    stopBackground();
    // The editor borrows the serial port, which dies with the serial link, before the children do:
    // end the editor (and its task thread) first.
    delete dialog;
    dialog = nullptr;
    delete toolTip;
}

void MainWindow::initVaries() {
    dragging = false;
    offset = QPoint(0, 0);
    serialComList.clear();
    checkComCnt = 0;
    lan = QStringLiteral("en");
    toolTip = new ToastTip();
    toolTip->setHostWindow(this);
    new MessageLogButton(toolTip, miniBtn);
    discovery = new RobotDiscovery(this);
    controlBtns = {turnLeftBtn, turnRightBtn, attentionBtn, attention2Btn};
    checkKeyCnt = 0;
    curMode = 0;
}

void MainWindow::initViews() {
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowTitle(versionText());
    versionLabel->setText(versionText());
    // The icon file holds six sizes, all decoded at once: that waits until the window is shown.
    QTimer::singleShot(0, this, [this] { setWindowIcon(QIcon(QStringLiteral(":/images/icon.ico"))); });

    setStyleSheet(QStringLiteral(
        "background-color: rgb(42, 44, 59); font-family: \"Microsoft YaHei\"; font-size: 13px;"));
    tabWidget->setStyleSheet(QLatin1String(kTabStyle));
    for (QPushButton* button : controlBtns) button->setStyleSheet(QLatin1String(styles::kOrangeButton));
    for (QPushButton* button : {comConnectBtn, scanBtn, wifiConnectBtn})
        button->setStyleSheet(QLatin1String(styles::kBlueButton));
    for (QComboBox* box : {static_cast<QComboBox*>(lanComboBox), static_cast<QComboBox*>(serialComboBox),
                           static_cast<QComboBox*>(deviceListBox)})
        styles::applyComboStyle(box);
    for (QSlider* slider : {verticalSlider, zMoveSlider, zRotateSlider})
        slider->setStyleSheet(QLatin1String(kSliderStyle));

    // The help pictures are decoded when their tab is first shown, at the size shown.
    ShownPicture::attach(label_4, QStringLiteral("pic1.png"));
    ShownPicture::attach(label_11, QStringLiteral("pic2.png"));
    ShownPicture::attach(label_12, QStringLiteral("pic3.png"));

    orientionView->setFocus();
    serialWaitLabel->hide();
    noRobot = new NoRobotNotice(serial.get(), serialNoRobotLabel, lan, this);
    new VoltageLook(serial.get(), wifi.get(), voltageLabel, this);
    wifiRetryLabel->hide();

    // The editor window is built when it is first used (editor()): a start that never opens it
    // spends neither the time nor the memory on its eighteen servo cards and its table.

    // Adding the first item makes index 0 current before the handler is connected; the switch to
    // English and, on a Chinese system, back to Chinese then runs both directions of the lookup.
    lanComboBox->addItem(QStringLiteral("中文"));
    lanComboBox->addItem(QStringLiteral("English"));
    connect(lanComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &MainWindow::lanComboBoxChange);
    lanComboBox->setCurrentIndex(1);
    if (QLocale::system().language() == QLocale::Chinese) {
        lan = QStringLiteral("cn");
        lanComboBox->setCurrentIndex(0);
    } else {
        lan = QStringLiteral("en");
        lanComboBox->setCurrentIndex(1);
    }
}

void MainWindow::initSignal() {
    const auto queued = Qt::QueuedConnection;
    connect(serialComboBox, &ComboBox::clicked, this, &MainWindow::showSerialPort);
    connect(this, &MainWindow::disconnectSignal, this, &MainWindow::handleDeviceGone, queued);
    connect(this, &MainWindow::deviceReturnedSignal, this, &MainWindow::handleDeviceReturned, queued);
    connect(serialComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &MainWindow::serialPortChosen);
    connect(tabWidget, &QTabWidget::currentChanged, this, &MainWindow::tabChanged);
    connect(comConnectBtn, &QPushButton::clicked, this, &MainWindow::handleConnect);
    connect(scanBtn, &QPushButton::clicked, this, &MainWindow::scanDevice);
    // The discovery's progress and end are the window's signals, emitted on the sender thread as
    // they happen; the handlers run queued on this thread.
    connect(discovery, &RobotDiscovery::scaningSignal, this, &MainWindow::scaningSignal,
            Qt::DirectConnection);
    connect(discovery, &RobotDiscovery::scanOverSignal, this, &MainWindow::scanOverSignal,
            Qt::DirectConnection);
    connect(this, &MainWindow::scanOverSignal, this, &MainWindow::handleScanOver, queued);
    connect(this, &MainWindow::scaningSignal, this, &MainWindow::handleScaning, queued);
    connect(discovery, &RobotDiscovery::devicesFound, this, &MainWindow::receiveDeviceMsg);
    connect(wifiConnectBtn, &QPushButton::clicked, this, &MainWindow::connectDevice);
    connect(orientionView, &ControlOrientionView::controlClickSignal, this, &MainWindow::handleControl);
    connect(orientionView, &ControlOrientionView::controlPressedSignal, this,
            &MainWindow::handleControlPressed);
    connect(orientionView, &ControlOrientionView::controlReleasedSignal, this,
            &MainWindow::handleControlReleased);
    connect(wifi->client(), &ClientSocket::messageReceived, this, &MainWindow::handleRecvMsg, queued);
    connect(wifi->client(), &ClientSocket::disconnected, this, &MainWindow::wifiLost, queued);
    connect(wifiRetry.get(), &WifiRetry::countdown, this, &MainWindow::showWifiRetry);
    connect(wifiRetry.get(), &WifiRetry::connected, this, &MainWindow::wifiRetryConnected);
    connect(wifiRetry.get(), &WifiRetry::gaveUp, this, &MainWindow::wifiRetryGaveUp);
    // The serial link's threads hand over by queued signal; a failed device and a lost port reach
    // the tick and the window's own signal at once, from the thread that found them.
    connect(serial.get(), &SerialLink::received, this, &MainWindow::recvCmdMsgSignal, Qt::DirectConnection);
    connect(serial.get(), &SerialLink::portGone, this, &MainWindow::disconnectSignal, Qt::DirectConnection);
    connect(serial.get(), &SerialLink::deviceReturned, this, &MainWindow::deviceReturnedSignal,
            Qt::DirectConnection);
    connect(
        serial.get(), &SerialLink::deviceFailed, this, [this] { timer->poke(); }, Qt::DirectConnection);
    // Off the rest: while the window is inactive the tick stops the walk again on its next period.
    connect(motionControl.get(), &MotionControl::leftRest, this, [this] {
        if (!windowActive && timer) timer->poke();
    });
    connect(rotateWidget, &ControlJoyStickView::pitchRollSignal, this, &MainWindow::controlRotate);
    connect(moveWidget, &ControlJoyStickView::pitchRollSignal, this, &MainWindow::controlPosition);
    connect(moveView, &ControlJoyStickView::pitchRollSignal, this, &MainWindow::moveControl);
    moveView->maxValue = 50;
    connect(this, &MainWindow::KeyPressSignal, this, &MainWindow::handleKeyPress, queued);
    connect(this, &MainWindow::keyReleaseSignal, this, &MainWindow::handleKeyRelease, queued);
    connect(this, &MainWindow::keyAllReleaseSignal, this, &MainWindow::handleKeyAllRelease, queued);
    connect(turnLeftBtn, &QPushButton::pressed, this, &MainWindow::turnLeftPressed);
    connect(turnRightBtn, &QPushButton::pressed, this, &MainWindow::turnRightPressed);
    connect(turnLeftBtn, &QPushButton::released, this, &MainWindow::turnLeftReleased);
    connect(turnRightBtn, &QPushButton::released, this, &MainWindow::turnRightReleased);
    connect(this, &MainWindow::recvCmdMsgSignal, this, &MainWindow::handleRecvMsg, queued);
    connect(zRotateSlider, &QSlider::valueChanged, this, &MainWindow::zRotateValueChanged);
    connect(zMoveSlider, &QSlider::valueChanged, this, &MainWindow::zPositionValueChanged);
    connect(verticalSlider, &QSlider::valueChanged, this, &MainWindow::zPositionValueChanged);
    connect(attentionBtn, &QPushButton::clicked, this, &MainWindow::attentionClicked);
    connect(attention2Btn, &QPushButton::clicked, this, &MainWindow::attentionClicked);
    connect(miniBtn, &QPushButton::clicked, this, &MainWindow::miniWindow);
    connect(closeBtn, &QPushButton::clicked, this, &MainWindow::closeWindow);
}

void MainWindow::tabChanged(int index) {
    if (wifi->isConnected() && index == 2) {
        tabWidget->setCurrentIndex(curMode);
        toolTip->showText(QString(),
                          LanguageTool::getTranslateStr(lan, QStringLiteral("not_support_wifi_mode")));
        return;
    }
    if (index != 2) curMode = index;
    gamepadTabChanged();
    if (index == 0) orientionView->setFocus();
    if (index == 2) {
        // The tab bar snaps back to the tab shown before; the editor opens as its own window.
        tabWidget->setCurrentIndex(curMode);
        editor()->showDialog();
        dialog->setLan(lan);
        // The editor now reads the port, not the receive loop: the watchdog looks again.
        timer->poke();
    }
}

void MainWindow::lanComboBoxChange(int index) {
    lan = index == 0 ? QStringLiteral("cn") : QStringLiteral("en");
    changeLanguage();
}

void MainWindow::changeLanguage() {
    // Qt's own dialogs and buttons (the editor's file dialogs among them) switch with the program.
    qttranslations::follow(lan);
    windowshell::retextForm(this, lan);
    // A key that neither language holds leaves the form's own text.
    const char* tabKeys[] = {"general_control", "attitude_control", "action_edit"};
    for (int tab = 0; tab < 3; ++tab)
        tabWidget->setTabText(
            tab, LanguageTool::getTranslateStr(lan, QLatin1String(tabKeys[tab]), tabWidget->tabText(tab)));
    orientionView->setLanguage(lan);
    if (dialog) dialog->changeLanguage(lan);
    serialWaitLabel->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("serial_waiting")));
    noRobot->setLanguage(lan);
    toolTip->setLanguage(lan);
    showWifiRetry();
}

ActionEditDlg* MainWindow::editor() {
    if (dialog) return dialog;
    dialog = new ActionEditDlg(this, QStringLiteral("en"), &serial->port());
    // The texts it would have had, built at start and switched with the window: its Chinese form
    // texts to English, and back when Chinese is shown (a text shared by several keys comes back
    // as the switch gives it, not as the form has it).
    dialog->changeLanguage(QStringLiteral("en"));
    if (lan != QLatin1String("en")) dialog->changeLanguage(lan);
    dialog->setConnectStatus(serial->port().isOpen());
    return dialog;
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (!windowshell::dragPress(this, event, dragging, offset)) QWidget::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!windowshell::dragMove(this, event, dragging, offset)) QWidget::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (!windowshell::dragRelease(event, dragging)) QWidget::mouseReleaseEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        windowActive = isActiveWindow();
        if (timer) timer->poke();
        if (gamepad) {
            gamepad->setOwnerPacedSearch(windowActive);
            // A controller plugged in while the window was inactive is found at once.
            if (windowActive) gamepad->searchPoll();
        }
    }
    QWidget::changeEvent(event);
}

void MainWindow::miniWindow() { showMinimized(); }

void MainWindow::closeWindow() { close(); }

void MainWindow::closeEvent(QCloseEvent* event) {
    // A changed action list is saved, dropped or kept by the user's answer; keeping it keeps the
    // program running.
    if (dialog && !dialog->settleUnsaved()) {
        event->ignore();
        return;
    }
    stopBackground();
    event->accept();
    // The editor is a window of its own; it goes with the main window.
    if (dialog) dialog->hide();
    QWidget::closeEvent(event);
}

void MainWindow::stopBackground() {
    if (timer) timer->stop();
    if (controller) controller->stop();
    serial->stopReceiving();
    discovery->stopScanThread();
    wifiRetry->stop();
    wifi->disconnect();
}

int MainWindow::handleTimer(int periods) {
    // The counters count 50 ms periods; the waits planned below never pass a due duty, so each
    // duty still runs on its 5th or 8th period. Periods without a duty are slept through.
    checkComCnt += periods;
    if (checkComCnt >= kWatchdogPeriods) {
        checkComCnt = 0;
        checkComPort();
    }
    const bool active = windowActive;
    bool releasing = false;
    if (active) {
        checkKeyCnt = std::min(checkKeyCnt + periods, kKeyScanPeriods);
        if (checkKeyCnt >= kKeyScanPeriods) {
            checkKeyCnt = 0;
            keyScan();
        }
    } else {
        // Stopping what already stands still would change nothing: the tick then lets the user-
        // interface thread sleep, and itself until something moves again (which pokes it).
        releasing = motionControl->keysTracked() || !motionControl->atRest();
        if (releasing) emit keyAllReleaseSignal();
    }

    int next = kIdlePeriods;
    if (serial->watchdogNeeded()) next = std::min(next, kWatchdogPeriods - checkComCnt);
    if (active) next = std::min(next, kKeyScanPeriods - checkKeyCnt);
    if (releasing) next = 1;
    return next;
}
