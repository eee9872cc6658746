#pragma once
// Reads the first game controller through SDL2's game-controller layer, on the thread that owns
// it (the user-interface thread), from a timer: often while a controller is connected, rarely
// while it looks for one. Reports a changed reading and a controller coming or going by signals.
// No SDL window and no video: only the joystick and game-controller subsystems are started.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "pad/gamepadstate.h"

class GamepadPoller : public QObject {
    Q_OBJECT

public:
    // About one display frame: a stick read this often while it moves feels as direct as the mouse.
    static constexpr int kReadIntervalMs = 16;
    // A controller whose reading has not changed for kSettleMs is read four times a second: the
    // first move out of rest waits at most this long (the keys wait up to 400 ms for their scan),
    // and a controller lying on the desk keeps the idle program near its cost without one.
    static constexpr int kRestIntervalMs = 250;
    static constexpr int kSettleMs = 1000;
    // How often to look for a controller while none is connected: a controller plugged in is
    // found within a second, and the program without one stays near its idle cost.
    static constexpr int kSearchIntervalMs = 1000;

    explicit GamepadPoller(QObject* parent = nullptr);
    ~GamepadPoller() override;

    // False when SDL could not start its game-controller layer; the poller then does nothing.
    bool isAvailable() const { return available_; }
    void start();
    void stop();

    bool isConnected() const { return controller_ != nullptr; }
    // The timer's current period, for tests and benchmarks; 0 while stopped.
    int interval() const { return timer_.isActive() ? timer_.interval() : 0; }
    QString name() const { return name_; }
    // The last reading; all at rest while no controller is connected.
    GamepadState state() const { return state_; }

    // One read: hot-plug, then the controller's state. The timer calls it; tests may too.
    void poll();

signals:
    void connectedChanged(bool connected, const QString& name);
    void stateChanged(const GamepadState& state, const GamepadState& before);

private:
    void openFirst();
    void close();
    void setInterval(int ms);

    QTimer timer_;
    QElapsedTimer sinceChange_;
    bool available_ = false;
    void* controller_ = nullptr;  // SDL_GameController*, kept out of the header
    QString name_;
    GamepadState state_;
};
