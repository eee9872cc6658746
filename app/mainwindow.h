#pragma once
// The main window: the connection column (language, serial, WiFi, status), the basic-control and
// attitude tabs, and the tab that opens the action editor. A face over the objects that do the work:
// the serial link (app/seriallink.h: the port, its receive thread, the watchdog's look), the WiFi
// discovery (link/robotdiscovery.h: the scan socket, its sender thread, the robots found), the WiFi
// connection (app/wificonnection.h), motion control (app/motioncontrol.h: held keys, walking,
// attitude), the game controller (app/controllerbridge.h) and the editor window; it runs the 50 ms
// tick (port watchdog and key scan).
// The class is split over several source files, one per concern:
//   mainwindow.cpp           construction, tabs, language, drag, tick, close
//   mainwindow_serial.cpp    port list, connect/disconnect, send fan-out, receive dispatch
//   mainwindow_network.cpp   discovery and the TCP connection
//   mainwindow_motion.cpp    walking from the pad, joystick, turn buttons and keys
//   mainwindow_attitude.cpp  body attitude
//   mainwindow_gamepad.cpp   the game controller on both control tabs
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <memory>

#include "app/walking.h"
#include "link/serialport.h"
#include "link/tracerepeats.h"
#include "ui_mainwindow.h"

class ActionEditDlg;
class ClientSocket;
class ControllerBridge;
class MotionControl;
class NoRobotNotice;
class SerialLink;
class WifiConnection;
class WifiRetry;
class ControlJoyStickView;
class GamepadPoller;
class QTimer;
class RobotDiscovery;
class Tick;
class ToastTip;

class MainWindow : public QWidget, public Ui_Form {
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    static QString versionText();
    // How often the port watchdog looks (also for a robot that vanished and may come back).
    static int watchdogPeriodMs();

    // Send fan-out: the command text (without terminator) goes to the open link; a live move
    // (Delivery::Latest) may be replaced on the serial line while it waits.
    void sendCmd(const QString& cmd, Delivery delivery = Delivery::Each);
    // Receive dispatch of both links: shows battery reports, ignores the rest.
    void handleRecvMsg(const QString& msg);
    void updateVolLabel(int millivolts);

    // For tests and the editor: the objects the window owns.
    SerialPort* serialPort();
    // The editor window, built on its first use (most starts never open it).
    ActionEditDlg* editorDialog() { return editor(); }
    ToastTip* toast() { return toolTip; }
    ClientSocket* clientSocket();
    QString currentLanguage() const { return lan; }
    bool isWifiConnected() const;
    GamepadPoller* gamepadPoller() {
        initGamepad();  // made once the window is shown, or here if asked for sooner
        return gamepad;
    }

signals:
    void disconnectSignal();
    void scanOverSignal();
    void scaningSignal(int dots);
    void KeyPressSignal();
    void keyReleaseSignal(const QStringList& keys);
    void keyAllReleaseSignal();
    void recvCmdMsgSignal(const QString& msg);
    // From the tick: the serial device waited for is back at `path`.
    void deviceReturnedSignal(const QString& path);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Construction.
    void initVaries();
    void initViews();
    // The editor window, built hidden on first use with the texts of the language shown.
    ActionEditDlg* editor();
    void initSignal();

    // Window shell.
    void tabChanged(int index);
    void lanComboBoxChange(int index);
    void changeLanguage();
    void miniWindow();
    void closeWindow();
    // One run of the tick after `periods` periods of 50 ms; returns the periods until a duty is due.
    int handleTimer(int periods);
    void stopBackground();

    // Serial link.
    void showSerialPort();
    void handleConnect();
    void handleDisconnect();
    // The watchdog found the open port's device gone: closed, and the device waited for.
    void handleDeviceGone();
    // The device waited for is back: opened again, the stop sent first.
    void handleDeviceReturned(const QString& path);
    // Disconnect, or another port chosen, while waiting.
    void endSerialWaiting();
    void serialPortChosen(int index);
    void showSerialWaiting(bool waiting);
    // Starts the serial receive thread (SerialLink::recvComThread).
    void recvComThread();
    void checkComPort();

    // Network link.
    void getLocalIP();
    void scanDevice();
    void handleScaning(int dots);
    void handleScanOver();
    // The robots one read of the scan socket listed, appended to the list box in one step.
    void receiveDeviceMsg(const QStringList& entries);
    void connectDevice();
    void wifiDisconnected();
    // The connection ended without the user asking: shown closed, then the address is tried again.
    void wifiLost();
    void wifiRetryConnected(int fd);
    void wifiRetryGaveUp();
    // Ends retrying and shows the WiFi group closed; nothing while not retrying.
    void stopWifiRetry();
    // The retry line: the address and the seconds left while retrying, hidden otherwise.
    void showWifiRetry();
    // What a connection, new or resumed, shows.
    void showWifiConnected();

    // Motion control.
    void handleControl(int index);
    void handleControlPressed(int index);
    void handleControlReleased(int index);
    void moveControl(int x, int y);
    void turnLeftPressed();
    void turnRightPressed();
    void turnLeftReleased();
    void turnRightReleased();
    void handleKeyRelease(const QStringList& keys);
    void handleKeyPress();
    void handleKeyAllRelease();
    void sendMoveCmd();
    // Speeds and turning from the held keys (one copy of them), sent when the text changes.
    void sendKeyPressCmd(const QStringList& keys);
    void setShortCutBtnStyle(int index, bool pressed);
    void keyScan();
    // Records a key event in the held keys (press or release), unless the key's opposite is held.
    void trackKeyEvent(QKeyEvent* event, bool press);
    // What the window adds to a walking decision: the tab and what the controller holds.
    void walkingContext(walking::Controls& c) const;

    // Attitude control.
    void controlRotate(int h, int v);
    void controlPosition(int h, int v);
    void zRotateValueChanged(int value);
    void zPositionValueChanged(int value);
    void attentionClicked();

    // Game controller (app/controllerbridge.h moves the controls; the window shows its status).
    void initGamepad();
    void gamepadConnectedChanged(bool connected, const QString& name);
    void showGamepadStatus();
    bool gamepadMaySend() const;
    // What the controller holds for walking (the walking arithmetic's view of it).
    walking::ControllerHold gamepadHold() const;
    void gamepadTabChanged();
    // The stop button: the controller's stick and shoulders no longer walk until they change.
    void forgetGamepadWalk();

    // Threads: every member below belongs to the user-interface thread unless its comment names a
    // lock or an atomic and the threads that write and read it. The tick thread runs handleTimer,
    // the discovery and the serial link run their own threads.

    // Window shell state.
    bool dragging = false;
    QPoint offset;
    QString lan = QStringLiteral("en");
    ToastTip* toolTip = nullptr;
    ActionEditDlg* dialog = nullptr;  // null until the editor is first used
    int curMode = 0;
    // Created in the constructor and destroyed after stopBackground(); Tick locks itself. poke()
    // is called by the user-interface thread and the receive thread.
    std::unique_ptr<Tick> timer;
    // Written by the user-interface thread on activation changes; read by the tick.
    std::atomic<bool> windowActive{false};

    // Serial link state. The link locks itself; the tick asks it for the watchdog's look.
    QStringList serialComList;
    // Set while the list is refilled, so that filling it is not taken for the user's choice.
    bool listingPorts = false;
    std::unique_ptr<SerialLink> serial;
    int checkComCnt = 0;  // tick thread only
    // The line under the connect button while an opened port stays silent.
    NoRobotNotice* noRobot = nullptr;
    // The receive trace's count of repeated battery reports (user-interface thread only).
    TraceRepeats receivedTrace;

    // Network link state.
    // The TCP connection; its client knows whether it receives.
    std::unique_ptr<WifiConnection> wifi;
    // Tries the robot again after a connection ended on its own.
    std::unique_ptr<WifiRetry> wifiRetry;
    // The scan socket, its sender thread and the robots found.
    RobotDiscovery* discovery = nullptr;

public:
    // For tests: whether the serial link waits for its robot, and the WiFi link retries.
    bool isWaitingForRobot() const;
    bool isRetryingWifi() const;
    // For tests: what the WiFi link found and chose.
    QString localAddress() const;
    QStringList deviceAddresses() const;
    bool discoveryListening() const;
    QString connectedDeviceIp() const;
    QString connectedDeviceId() const;

private:
    // Motion control: held keys (under its own lock, shared with the tick), walking and attitude.
    std::unique_ptr<MotionControl> motionControl;
    QList<QPushButton*> controlBtns;
    int checkKeyCnt = 0;        // tick thread only
    bool padShowsKeys = false;  // the pad shows a key's button held
    int shortCutHeld = -1;      // the orange button shown pressed, -1 for none

    // The game controller (user-interface thread only); `gamepad` is the bridge's poller.
    ControllerBridge* controller = nullptr;
    GamepadPoller* gamepad = nullptr;
};
