#pragma once
// Reads the first game controller through SDL2's game-controller layer, on the thread that owns
// it (the user-interface thread), from a timer while the controller moves and rarely while the
// poller looks for one. A controller that rests is not read on that thread at all: a RestWatch
// waits on its input device and wakes the reads at its first move. Reports a changed reading and
// a controller coming or going by signals. No SDL window and no video: only the joystick and
// game-controller subsystems are started.
//
// An owner that wakes its thread regularly anyway can pace the search itself
// (setOwnerPacedSearch): the poller's timer then runs only while the controller moves, and a
// resting or absent controller costs no wake-up of its own.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "pad/gamepadstate.h"
#include "pad/restwatch.h"

class GamepadPoller : public QObject {
    Q_OBJECT

public:
    // About one display frame: a stick read this often while it moves feels as direct as the mouse.
    static constexpr int kReadIntervalMs = 16;
    // A controller whose reading has not changed for kSettleMs rests: the timer stops and the
    // watch takes over until it moves.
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

    // With true, the poller stops its timer while no controller is connected, and the owner calls
    // searchPoll() at its own pace instead; with false the timer searches. May change at any time
    // (an owner whose own pace pauses hands back).
    void setOwnerPacedSearch(bool on);
    // One read while the poller looks for a controller and its own timer does not; nothing
    // otherwise.
    void searchPoll();

    bool isConnected() const { return controller_ != nullptr; }
    // The timer's current period, for tests and benchmarks; 0 while stopped or at rest.
    int interval() const { return timer_.isActive() ? timer_.interval() : 0; }
    // The controller rests and the watch waits for its first move: no read on this thread.
    bool isResting() const;
    // Reads made on the poller's thread, and checks the watch made on its own (the latter only
    // for a controller without an input device, such as SDL's virtual joystick). For tests and
    // benchmarks that count wake-ups.
    int reads() const { return reads_; }
    int watchChecks() const;
    double watchCpuSeconds() const;
    QString name() const { return name_; }
    // The last reading; all at rest while no controller is connected.
    GamepadState state() const { return state_; }

    // One read: hot-plug, then the controller's state. The timer calls it; tests may too (at rest
    // it first takes the controller back from the watch).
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
    // The controller has rested for kSettleMs: hand it to the watch.
    void rest();
    void wakeFromRest();

    QTimer timer_;
    RestWatch* watch_ = nullptr;
    QElapsedTimer sinceChange_;
    bool available_ = false;
    bool ownerPaced_ = false;
    bool running_ = false;        // between start() and stop()
    void* controller_ = nullptr;  // SDL_GameController*, kept out of the header
    QString name_;
    GamepadState state_;
    int reads_ = 0;
};
