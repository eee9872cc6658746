#include "app/mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "app/controllerbridge.h"
#include "app/editorbuild.h"
#include "app/motioncontrol.h"
#include "app/norobotnotice.h"
#include "app/robotlinks.h"
#include "app/tick.h"
#include "app/voltagelook.h"
#include "editor/actioneditdlg.h"
#include "editor/cableonlyoperations.h"
#include "editor/robotpicture.h"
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
#include "widgets/wheelguard.h"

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

// The window's colour and font reach every widget of the form; the IP row and the basic tab's
// views keep the platform's font and the height label its own, as they have always been drawn.
QString windowSheet() {
    const QFont platform = QApplication::font();
    const QString platformSize = platform.pointSize() > 0
                                     ? QString::number(platform.pointSize()) + QLatin1String("pt")
                                     : QString::number(platform.pixelSize()) + QLatin1String("px");
    return QStringLiteral(
               "* { background-color: rgb(42, 44, 59); font-family: \"Microsoft YaHei\"; font-size: 13px; }"
               "#label_6, #deviceIPLabel, #tab, #orientionView, #verticalSlider, #label_4, #moveView"
               " { font-family: \"%1\"; font-size: %2; }"
               "#tab #label_5 { font-size: 9pt; }")
        .arg(platform.family(), platformSize);
}

}  // namespace

void MainWindow::sendCmd(const QString& cmd, Delivery delivery) { links->sendCmd(cmd, delivery); }

SerialPort* MainWindow::serialPort() { return &links->serial().port(); }

int MainWindow::watchdogPeriodMs() { return kWatchdogPeriods * kTickPeriodMs; }

QString MainWindow::versionText() { return QStringLiteral("Vantorik V") + QLatin1String(kVersion); }

MainWindow::MainWindow()
    : QWidget(nullptr, Qt::FramelessWindowHint),
      links(std::make_unique<RobotLinks>()),
      motionControl(std::make_unique<MotionControl>()) {
    setStyleSheet(windowSheet());
    setupUi(this);
    initVaries();
    initViews();
    initSignal();
    // SDL's start (its libraries and the device scan) waits until the window is on screen; the
    // status shows "no controller" until then, as it would with none plugged in. The keys walk
    // from the start.
    motionControl->setContext(MotionContext{tabWidget, nullptr});
    showGamepadStatus();
    QTimer::singleShot(0, this, [this] { initGamepad(); });
    // A turn of the wheel on its way across the window changes no slider or list by itself.
    WheelGuard::guardControls(this);
    discovery->getLocalIP();
    timer =
        std::make_unique<Tick>(std::function<int(int)>([this](int periods) { return handleTimer(periods); }));
    timer->start();
    links->serial().link().startReceiving();
    // The editor's large picture is decoded off this thread while the main window is in use, at
    // the size the editor shows it, so that the editor's first opening finds it ready.
    PictureWarmup::start(QVector<PictureWarmup::Picture>{{robotpicture::path(), robotpicture::kShownSize}},
                         this);
    // The editor is built in parts while this window stands idle, with the texts it would have
    // had, built at start and switched with the window: its Chinese form texts to English, and
    // back when Chinese is shown (a text shared by several keys comes back as the switch gives
    // it, not as the form has it).
    editorBuild = new EditorBuild(
        this,
        [this](IdleSteps* steps) {
            return new ActionEditDlg(this, QStringLiteral("en"), serialPort(), nullptr, steps);
        },
        [this](ActionEditDlg* built) {
            built->changeLanguage(QStringLiteral("en"));
            if (lan != QLatin1String("en")) built->changeLanguage(lan);
            built->setConnectStatus(links->serial().isOpen());
            dialog = built;
        },
        this);
}

MainWindow::~MainWindow() {
    stopBackground();
    // The editor borrows the serial port, which dies with the links, before the children do:
    // end the editor (and its task thread) first.
    delete editorBuild;
    editorBuild = nullptr;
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
    setWindowTitle(versionText());
    versionLabel->setText(versionText());
    // The icon file holds six sizes, all decoded at once: that waits until the window is shown.
    QTimer::singleShot(0, this, [this] { setWindowIcon(QIcon(QStringLiteral(":/images/icon.ico"))); });
    // Likewise the address field's clear button: its icon is looked up in the desktop's icon
    // themes, a search of several milliseconds.
    QTimer::singleShot(0, this, [this] { deviceAddressEdit->setClearButtonEnabled(true); });

    tabWidget->setStyleSheet(QLatin1String(kTabStyle));
    for (QPushButton* button : controlBtns) button->setStyleSheet(QLatin1String(styles::kOrangeButton));
    for (QPushButton* button : {comConnectBtn, scanBtn, wifiConnectBtn})
        button->setStyleSheet(QLatin1String(styles::kBlueButton));
    for (QComboBox* box : {static_cast<QComboBox*>(lanComboBox), static_cast<QComboBox*>(serialComboBox),
                           static_cast<QComboBox*>(deviceListBox)})
        styles::applyComboStyle(box);
    deviceAddressEdit->setStyleSheet(QLatin1String(
        "QLineEdit { border: 1px solid #e0e0e0; border-radius: 2px; background-color: #6E768B; color: #fff;"
        " font-size: 12px; padding: 0 4px; selection-background-color: #2A2C3B; }"));
    for (QSlider* slider : {verticalSlider, zMoveSlider, zRotateSlider})
        slider->setStyleSheet(QLatin1String(kSliderStyle));

    // The help pictures are decoded when their tab is first shown, at the size shown.
    ShownPicture::attach(label_4, QStringLiteral("pic1.png"));
    ShownPicture::attach(label_11, QStringLiteral("pic2.png"));
    ShownPicture::attach(label_12, QStringLiteral("pic3.png"));

    orientionView->setFocus();
    serialWaitLabel->hide();
    noRobot = new NoRobotNotice(&links->serial().link(), serialNoRobotLabel, lan, this);
    new VoltageLook(&links->serial().link(), &links->wifi(), voltageLabel, this);
    wifiRetryLabel->hide();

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
    SerialConnection* serial = &links->serial();
    WifiConnection* wifi = &links->wifi();
    connect(serialComboBox, &ComboBox::clicked, this, &MainWindow::showSerialPort);
    connect(serial, &SerialConnection::stateChanged, this, &MainWindow::showSerialState);
    connect(serial, &SerialConnection::returned, this, &MainWindow::showSerialReturned);
    // Another port chosen while waiting ends the wait; filling the list is not a choice.
    connect(serialComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, serial](int index) {
        if (!listingPorts && index >= 0) serial->stopWaiting();
    });
    connect(tabWidget, &QTabWidget::currentChanged, this, &MainWindow::tabChanged);
    connect(comConnectBtn, &QPushButton::clicked, this, &MainWindow::handleConnect);
    connect(scanBtn, &QPushButton::clicked, this, &MainWindow::scanDevice);
    // The discovery's progress and end are emitted on its sender thread; shown on this one.
    connect(discovery, &RobotDiscovery::scanOverSignal, this, &MainWindow::handleScanOver, queued);
    connect(discovery, &RobotDiscovery::scaningSignal, this, &MainWindow::handleScaning, queued);
    connect(discovery, &RobotDiscovery::devicesFound, deviceListBox, &QComboBox::addItems);
    connect(discovery, &RobotDiscovery::requestNotSent, this, [this](const QString& reason) {
        toolTip->showText(QStringLiteral("error"),
                          LanguageTool::getTranslateStr(lan, QStringLiteral("discovery_not_sent"))
                              .replace(QLatin1String("{}"), reason));
    });
    connect(wifiConnectBtn, &QPushButton::clicked, this, &MainWindow::connectDevice);
    // Choosing a robot of the list shows its address in the field, where Connect takes it from.
    connect(deviceListBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (index >= 0 && index < discovery->list().size())
            deviceAddressEdit->setText(discovery->list().addresses().at(index));
    });
    connect(deviceAddressEdit, &QLineEdit::returnPressed, wifiConnectBtn, &QPushButton::click);
    connect(wifi, &WifiConnection::stateChanged, this, &MainWindow::showWifiState);
    connect(wifi, &WifiConnection::countdown, this, &MainWindow::showWifiRetry);
    connect(wifi, &WifiConnection::returned, this, [this](const QString& ip) {
        toolTip->showText(QStringLiteral("success"),
                          LanguageTool::getTranslateStr(lan, QStringLiteral("wifi_reconnected"))
                              .replace(QLatin1String("{}"), ip));
    });
    connect(wifi, &WifiConnection::gaveUp, this, [this] {
        toolTip->showText(QString(),
                          LanguageTool::getTranslateStr(lan, QStringLiteral("wifi_retry_gave_up")));
    });
    connect(links.get(), &RobotLinks::voltageText, voltageLabel, &QLabel::setText);
    // A failed device reaches the tick at once, from the thread that found it.
    connect(
        &serial->link(), &SerialLink::deviceFailed, this, [this] { timer->poke(); }, Qt::DirectConnection);

    MotionControl* motion = motionControl.get();
    connect(motion, &MotionControl::commandReady, links.get(), &RobotLinks::sendCmd);
    // A robot that restarted mid-walk stands still before anything else reaches it.
    connect(links.get(), &RobotLinks::restored, motion, &MotionControl::linkRestored);
    // Off the rest: while the window is inactive the tick stops the walk again on its next period.
    connect(motion, &MotionControl::leftRest, this, [this] {
        if (!windowActive && timer) timer->poke();
    });
    connect(orientionView, &ControlOrientionView::controlClickSignal, this, &MainWindow::handleControl);
    connect(orientionView, &ControlOrientionView::controlPressedSignal, motion, &MotionControl::padPressed);
    connect(orientionView, &ControlOrientionView::controlReleasedSignal, motion, &MotionControl::padReleased);
    connect(rotateWidget, &ControlJoyStickView::pitchRollSignal, this, &MainWindow::controlRotate);
    connect(moveWidget, &ControlJoyStickView::pitchRollSignal, motion, &MotionControl::shift);
    connect(moveView, &ControlJoyStickView::pitchRollSignal, motion, &MotionControl::joystickMoved);
    moveView->maxValue = 50;
    connect(this, &MainWindow::KeyPressSignal, this, &MainWindow::handleKeyPress, queued);
    connect(this, &MainWindow::keyReleaseSignal, this, &MainWindow::handleKeyRelease, queued);
    connect(this, &MainWindow::keyAllReleaseSignal, this, &MainWindow::handleKeyAllRelease, queued);
    // Turn codes: 1 left, 2 right.
    connect(turnLeftBtn, &QPushButton::pressed, motion, [motion] { motion->turnPressed(1); });
    connect(turnRightBtn, &QPushButton::pressed, motion, [motion] { motion->turnPressed(2); });
    connect(turnLeftBtn, &QPushButton::released, motion, &MotionControl::turnReleased);
    connect(turnRightBtn, &QPushButton::released, motion, &MotionControl::turnReleased);
    connect(zRotateSlider, &QSlider::valueChanged, motion, &MotionControl::setYaw);
    connect(zMoveSlider, &QSlider::valueChanged, this, &MainWindow::zPositionValueChanged);
    connect(verticalSlider, &QSlider::valueChanged, this, &MainWindow::zPositionValueChanged);
    connect(attentionBtn, &QPushButton::clicked, this, &MainWindow::attentionClicked);
    connect(attention2Btn, &QPushButton::clicked, this, &MainWindow::attentionClicked);
    connect(miniBtn, &QPushButton::clicked, this, &MainWindow::miniWindow);
    connect(closeBtn, &QPushButton::clicked, this, &MainWindow::closeWindow);
}

void MainWindow::tabChanged(int index) {
    if (index != 2) curMode = index;
    if (controller) controller->tabChanged();
    if (index == 0) orientionView->setFocus();
    if (index == 2) {
        // The tab bar snaps back to the tab shown before; the editor opens as its own window.
        tabWidget->setCurrentIndex(curMode);
        editor()->showDialog();
        dialog->setLan(lan);
        // Over WiFi the editor composes; what needs the cable says so.
        CableOnlyOperations::of(dialog)->setOverWifi(links->wifi().isConnected());
        // The editor now reads the port, not the receive loop: the watchdog looks again.
        timer->poke();
    }
}

void MainWindow::lanComboBoxChange(int index) {
    lan = index == 0 ? QStringLiteral("cn") : QStringLiteral("en");
    links->serial().setLanguage(lan);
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
    deviceAddressEdit->setPlaceholderText(
        LanguageTool::getTranslateStr(lan, QStringLiteral("wifi_address_hint")));
    showWifiRetry();
}

ActionEditDlg* MainWindow::editor() {
    if (!dialog) editorBuild->finish();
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
    links->serial().link().stopReceiving();
    discovery->stopScanThread();
    links->wifi().shutdown();
}

int MainWindow::handleTimer(int periods) {
    // The counters count 50 ms periods; the waits planned below never pass a due duty, so each
    // duty still runs on its 5th or 8th period. Periods without a duty are slept through.
    checkComCnt += periods;
    if (checkComCnt >= kWatchdogPeriods) {
        checkComCnt = 0;
        links->serial().link().checkComPort();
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
    if (links->serial().link().watchdogNeeded()) next = std::min(next, kWatchdogPeriods - checkComCnt);
    if (active) next = std::min(next, kKeyScanPeriods - checkKeyCnt);
    if (releasing) next = 1;
    return next;
}
