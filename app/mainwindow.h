#pragma once
// The main window: the connection column (language, serial, WiFi, status), the basic-control and
// attitude tabs, and the tab that opens the action editor. A face over the objects that do the work:
// the two links and the send fan-out (app/robotlinks.h: the serial connection and the WiFi
// connection, each with the state the window shows), the WiFi discovery (link/robotdiscovery.h: the
// scan socket, its sender thread, the robots found), motion control (app/motioncontrol.h: held keys,
// walking, attitude), the game controller (app/controllerbridge.h) and the editor window; it runs
// the 50 ms tick (port watchdog and key scan).
// The class is split over several source files, one per concern:
//   mainwindow.cpp           construction, tabs, language, drag, tick, close
//   mainwindow_serial.cpp    port list, connect and disconnect, the serial states shown
//   mainwindow_network.cpp   discovery and the TCP connection, the WiFi states shown
//   mainwindow_motion.cpp    walking from the pad, joystick, turn buttons and keys
//   mainwindow_attitude.cpp  body attitude
//   mainwindow_gamepad.cpp   the game controller on both control tabs
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <memory>

#include "link/livemove.h"
#include "link/serialport.h"
#include "ui_mainwindow.h"

class ActionEditDlg;
class ControllerBridge;
class EditorBuild;
class MotionControl;
class NoRobotNotice;
class RobotLinks;
class GamepadPoller;
class RobotDiscovery;
class Tick;
class ToastTip;
namespace serialstate {
enum class State;
}
namespace wifistate {
enum class State;
}

class MainWindow : public QWidget, public Ui_Form {
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    static QString versionText();
    // How often the port watchdog looks (also for a robot that vanished and may come back).
    static int watchdogPeriodMs();

    // Send fan-out (RobotLinks chooses the link).
    void sendCmd(const QString& cmd, Delivery delivery = Delivery::Each);

    // For tests and the editor: the objects the window owns.
    SerialPort* serialPort();
    // The editor window, built on its first use (most starts never open it).
    ActionEditDlg* editorDialog() { return editor(); }
    ToastTip* toast() { return toolTip; }
    QString currentLanguage() const { return lan; }
    GamepadPoller* gamepadPoller() {
        initGamepad();  // made once the window is shown, or here if asked for sooner
        return gamepad;
    }
    RobotLinks* robotLinks() { return links.get(); }
    RobotDiscovery* robotDiscovery() { return discovery; }

signals:
    // From the tick's key scan and, while the window is inactive, its all-release.
    void KeyPressSignal();
    void keyReleaseSignal(const QStringList& keys);
    void keyAllReleaseSignal();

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
    // The serial group as the connection's state says.
    void showSerialState(serialstate::State now, serialstate::State before);
    // The device waited for is open again at `path`.
    void showSerialReturned(const QString& path);

    // Network link.
    void scanDevice();
    void handleScaning(int dots);
    void handleScanOver();
    void connectDevice();
    // The WiFi group as the connection's state says.
    void showWifiState(wifistate::State now);
    // The retry line: the address and the seconds left while retrying, hidden otherwise.
    void showWifiRetry();

    // Motion control.
    void handleControl(int index);
    void handleKeyRelease(const QStringList& keys);
    void handleKeyPress();
    void handleKeyAllRelease();
    // Speeds and turning from the held keys (one copy of them), sent when the text changes.
    void sendKeyPressCmd(const QStringList& keys);
    void setShortCutBtnStyle(int index, bool pressed);
    void keyScan();
    // Records a key event in the held keys (press or release), unless the key's opposite is held.
    void trackKeyEvent(QKeyEvent* event, bool press);

    // Attitude control.
    void controlRotate(int h, int v);
    void zPositionValueChanged(int value);
    void attentionClicked();

    // Game controller (app/controllerbridge.h moves the controls; the window shows its status).
    void initGamepad();
    void gamepadConnectedChanged(bool connected, const QString& name);
    void showGamepadStatus();
    bool gamepadMaySend() const;

    // Threads: every member below belongs to the user-interface thread unless its comment names a
    // lock or an atomic and the threads that write and read it. The tick thread runs handleTimer,
    // the discovery and the serial link run their own threads.

    // Window shell state.
    bool dragging = false;
    QPoint offset;
    QString lan = QStringLiteral("en");
    ToastTip* toolTip = nullptr;
    ActionEditDlg* dialog = nullptr;  // null until the editor is first used
    // Builds the editor in idle time once this window is on screen; sets `dialog` when whole.
    EditorBuild* editorBuild = nullptr;
    int curMode = 0;
    // Created in the constructor and destroyed after stopBackground(); Tick locks itself. poke()
    // is called by the user-interface thread and the receive thread.
    std::unique_ptr<Tick> timer;
    // Written by the user-interface thread on activation changes; read by the tick.
    std::atomic<bool> windowActive{false};

    // The two links and the send fan-out. The serial link locks itself; the tick asks it for the
    // watchdog's look.
    std::unique_ptr<RobotLinks> links;
    QStringList serialComList;
    // Set while the list is refilled, so that filling it is not taken for the user's choice.
    bool listingPorts = false;
    int checkComCnt = 0;  // tick thread only
    // The line under the connect button while an opened port stays silent.
    NoRobotNotice* noRobot = nullptr;

    // The scan socket, its sender thread and the robots found.
    RobotDiscovery* discovery = nullptr;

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
