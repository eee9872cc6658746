#pragma once
// The main window: the connection column (language, serial, WiFi, status), the basic-control and
// attitude tabs, and the tab that opens the action editor. It owns the one serial port, the WiFi
// discovery, the TCP client and the editor window, and runs the 50 ms tick (port watchdog and key scan).
// The class is split over several source files, one per concern:
//   mainwindow.cpp           construction, tabs, language, drag, tick, close
//   mainwindow_serial.cpp    port list, connect/disconnect, receive thread, send fan-out
//   mainwindow_network.cpp   discovery (link/robotdiscovery.h does the work) and the TCP connection
//   mainwindow_motion.cpp    walking from the pad, joystick, turn buttons and keys
//   mainwindow_attitude.cpp  body attitude
//   mainwindow_gamepad.cpp   the game controller on both control tabs
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "app/walking.h"
#include "link/serialport.h"
#include "pad/gamepadstate.h"
#include "ui_mainwindow.h"

class ActionEditDlg;
class ClientSocket;
class ControlJoyStickView;
class GamepadPoller;
class KeyDetect;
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

    // Send fan-out: the command text (without terminator) goes to the open link.
    void sendCmd(const QString& cmd);
    // Receive dispatch of both links: shows battery reports, ignores the rest.
    void handleRecvMsg(const QString& msg);
    void updateVolLabel(int millivolts);

    // For tests and the editor: the objects the window owns.
    SerialPort* serialPort() { return &comPort; }
    ActionEditDlg* editorDialog() { return dialog; }
    ToastTip* toast() { return toolTip; }
    ClientSocket* clientSocket() { return tcpSocket; }
    QString currentLanguage() const { return lan; }
    bool isWifiConnected() const { return wifiIsConnect; }
    GamepadPoller* gamepadPoller() { return gamepad; }

signals:
    void disconnectSignal();
    void scanOverSignal();
    void scaningSignal(int dots);
    void KeyPressSignal();
    void keyReleaseSignal(const QStringList& keys);
    void keyAllReleaseSignal();
    void recvCmdMsgSignal(const QString& msg);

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
    void writeComData(const QString& cmd);
    void recvComThread();
    void checkComPort();
    // Whether the watchdog must look every 5th period (tick thread).
    bool watchdogNeeded();
    QString currentPort() const;

    // Network link.
    void getLocalIP();
    void scanDevice();
    void handleScaning(int dots);
    void handleScanOver();
    // The robots one read of the scan socket listed, appended to the list box in one step.
    void receiveDeviceMsg(const QStringList& entries);
    void connectDevice();
    void wifiDisconnected();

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
    // Both with pressedKeysMutex held.
    bool detectExclude(const QString& key);
    int indexOfPressedKeys(const QString& key);
    void setShortCutBtnStyle(int index, bool pressed);
    void keyScan();
    // Records a key event in pressedKeys (press or release), unless the key's opposite is held.
    void trackKeyEvent(QKeyEvent* event, bool press);
    // The texts of the tracked keys, copied once under pressedKeysMutex (the Locked one with it held).
    QStringList trackedKeys();
    QStringList trackedKeysLocked() const;
    // Adapters to the walking arithmetic (app/walking.h).
    walking::Motion motion() const;
    void setMotion(const walking::Motion& m);
    walking::Controls walkingControls(const QStringList& keys) const;

    // Attitude control.
    void controlRotate(int h, int v);
    void controlPosition(int h, int v);
    void zRotateValueChanged(int value);
    void zPositionValueChanged(int value);
    void attentionClicked();
    void sendAttiCmd();

    // Game controller.
    void initGamepad();
    void gamepadConnectedChanged(bool connected, const QString& name);
    void gamepadStateChanged(const GamepadState& state);
    void showGamepadStatus();
    bool gamepadMaySend() const;
    // The knob of `view` follows a stick; the view reports it as a drag would.
    void gamepadKnob(ControlJoyStickView* view, int axisX, int axisY);
    void gamepadTurn(int code);
    void gamepadHeightStep();
    // The knobs the controller holds go back to the centre (the tab changed or the controller
    // went); `report` false moves them silently, for a caller that sends the result itself.
    void releaseGamepadKnobs(bool report);
    // What the controller holds for walking (the walking arithmetic's view of it).
    walking::ControllerHold gamepadHold() const;
    void gamepadTabChanged();
    // The stop button: the controller's stick and shoulders no longer walk until they change.
    void forgetGamepadWalk();

    // Threads: every member below belongs to the user-interface thread unless its comment names a
    // lock or an atomic and the threads that write and read it. The tick thread runs handleTimer,
    // the receive thread recvComThread.

    // Window shell state.
    bool dragging = false;
    QPoint offset;
    QString lan = QStringLiteral("en");
    ToastTip* toolTip = nullptr;
    ActionEditDlg* dialog = nullptr;
    int curMode = 0;
    // Created in the constructor and destroyed after stopBackground(); Tick locks itself. poke()
    // is called by the user-interface thread and the receive thread.
    std::unique_ptr<Tick> timer;
    // Written by the user-interface thread on activation changes; read by the tick.
    std::atomic<bool> windowActive{false};

    // Serial link state.
    QStringList serialComList;
    // Under curPortMutex: written by the user-interface thread (connect, disconnect), read by the
    // tick's watchdog.
    QString curPort;
    mutable std::mutex curPortMutex;
    // Cleared by the user-interface thread at close (then comPort.wakeReceiver()); read by the
    // receive thread.
    std::atomic<bool> running{true};
    // Shared by the user-interface thread, the receive thread, the tick and the editor's task
    // thread; its own locks guard it (link/serialport.h).
    SerialPort comPort;
    int checkComCnt = 0;     // tick thread only
    std::thread recvThread;  // started in the constructor, joined by stopBackground()

    // Network link state.
    bool wifiIsConnect = false;
    // The scan socket, its sender thread and the robots found (localIP, devices, scanCnt).
    RobotDiscovery* discovery = nullptr;
    QString deviceIP;
    QString deviceID;
    ClientSocket* tcpSocket = nullptr;

public:
    // For tests: what the WiFi link found and chose.
    QString localAddress() const;
    QStringList deviceAddresses() const;
    bool discoveryListening() const;
    QString connectedDeviceIp() const { return deviceIP; }
    QString connectedDeviceId() const { return deviceID; }

private:
    // Motion control state.
    QList<QPushButton*> controlBtns;
    int checkKeyCnt = 0;  // tick thread only
    double xSpeed = 0;
    double ySpeed = 0;
    int rotateValue = 0;
    double xySpeedMax = 25;
    int orientionIndex = 0;
    bool rotatePress = false;
    QString movePrevCmd;
    // Under pressedKeysMutex: key events and the all-release (user-interface thread) add and clear
    // entries, the key scan (tick) removes the released ones; a decision copies it once.
    QList<KeyDetect*> pressedKeys;
    std::mutex pressedKeysMutex;
    bool padShowsKeys = false;  // the pad shows a key's button held
    // Nothing for an all-release to stop, forget or restyle: set by it, cleared by anything that
    // moves (user-interface thread); read by the tick, which then skips the all-release.
    std::atomic<bool> walkingAtRest{false};
    int shortCutHeld = -1;  // the orange button shown pressed, -1 for none

    // Attitude control state.
    int zHeight = 0;
    int yaw = 0;
    int roll = 0;
    int pitch = 0;
    int x = 0;
    int y = 0;
    QString attiPrevCmd;
    bool noSendAttiFlag = false;

    // Game controller state (user-interface thread only).
    GamepadPoller* gamepad = nullptr;
    GamepadState padApplied;               // the reading the controls were last set from
    QList<ControlJoyStickView*> padKnobs;  // views whose knob the controller holds off centre
    int padTurn = 0;                       // turning code the shoulders hold
    int padHeight = 0;                     // -1, 0, +1: the triggers lower or raise the body
    QTimer* padHeightRepeat = nullptr;
};
