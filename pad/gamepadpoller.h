#pragma once
// Reads the first game controller through SDL2's game-controller layer, on the thread that owns
// it (the user-interface thread), from a timer: often while a controller moves, rarely while it
// rests or while the poller looks for one. Reports a changed reading and a controller coming or
// going by signals. No SDL window and no video: only the joystick and game-controller subsystems
// are started.
//
// An owner that wakes its thread regularly anyway can pace the resting reads itself
// (setOwnerPacedRest): the poller's timer then runs only while the controller moves, and a
// resting or absent controller costs no wake-up of its own, only a read at the owner's call.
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

    // With true, the poller stops its timer once the controller rests or while none is connected,
    // and the owner calls restPoll() at its own pace instead; with false the timer reads at rest
    // and searches again. May change at any time (an owner whose own pace pauses hands back).
    void setOwnerPacedRest(bool on);
    // One read when the poller's own timer is not reading (rest or search); nothing otherwise.
    void restPoll();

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
    // The pace for a resting controller or for the search: the owner's, or the timer's.
    void slowDown(int ms);
    void startReading();

    QTimer timer_;
    QElapsedTimer sinceChange_;
    bool available_ = false;
    bool ownerPaced_ = false;
    bool running_ = false;        // between start() and stop()
    void* controller_ = nullptr;  // SDL_GameController*, kept out of the header
    QString name_;
    GamepadState state_;
};
