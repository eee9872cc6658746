#pragma once
// Reads the first game controller through SDL2's game-controller layer, on the thread that owns
// it (the user-interface thread), from a timer: often while a controller is connected, rarely
// while it looks for one. Reports a changed reading and a controller coming or going by signals.
// No SDL window and no video: only the joystick and game-controller subsystems are started.
#include <QObject>
#include <QString>
#include <QTimer>

#include "pad/gamepadstate.h"

class GamepadPoller : public QObject {
    Q_OBJECT

public:
    // About one display frame: a stick read this often feels as direct as the mouse.
    static constexpr int kReadIntervalMs = 16;
    // How often to look for a controller while none is connected.
    static constexpr int kSearchIntervalMs = 250;

    explicit GamepadPoller(QObject* parent = nullptr);
    ~GamepadPoller() override;

    // False when SDL could not start its game-controller layer; the poller then does nothing.
    bool isAvailable() const { return available_; }
    void start();
    void stop();

    bool isConnected() const { return controller_ != nullptr; }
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

    QTimer timer_;
    bool available_ = false;
    void* controller_ = nullptr;  // SDL_GameController*, kept out of the header
    QString name_;
    GamepadState state_;
};
