#pragma once
// The serial connection as the main window shows it: closed, open, or waiting for the device that
// vanished to come back. It owns the serial link (the port, its receive thread, the watchdog's look)
// and makes every change of state; the window only shows the state it reports.
#include <QObject>
#include <QString>

#include "app/seriallink.h"

namespace serialstate {

enum class State { Closed, Open, Waiting };

enum class Event {
    Opened,       // the user's choice opened
    UserClosed,   // the user closed the port or ended the wait
    PortLost,     // the watchdog found the open port's device gone
    DeviceBack,   // the device waited for is back and opened again
    OtherLinkUp,  // the WiFi link connected: the links exclude each other
};

// The state after `event`. `canWait`: the lost device has a name of its own to be known again by
// (a bare pseudo-terminal has none). An event that does not apply to `now` leaves it.
State next(State now, Event event, bool canWait = true);

}  // namespace serialstate

class SerialConnection : public QObject {
    Q_OBJECT

public:
    using State = serialstate::State;

    explicit SerialConnection(QObject* parent = nullptr);
    ~SerialConnection() override;

    SerialLink& link() { return serial; }
    SerialPort& port() { return serial.port(); }
    State state() const { return state_; }
    bool isOpen() const { return serial.isOpen(); }
    bool waiting() const { return state_ == State::Waiting; }
    // The language of the refusal texts (user-interface thread).
    void setLanguage(const QString& lan) { lan_ = lan; }

    // Opens `path` at the user's request; on a refusal `refusal` gets the text to show.
    bool open(const QString& path, QString* refusal);
    // The user closes the port: closed; nothing while not open.
    void handleDisconnect();
    // The user ends the wait (or chose another port, or the WiFi link took over); nothing while
    // not waiting.
    void stopWaiting();
    // Whether the other link stands (set by the fan-out): a returning device is then not opened.
    void setOtherLinkUp(bool up) { otherLinkUp = up; }

signals:
    void stateChanged(serialstate::State now, serialstate::State before);
    // The device waited for is open again: first `restored` (the robot may have restarted
    // mid-walk), then the state, then `returned` with the path it came back at.
    void restored();
    void returned(const QString& path);

private:
    void handleDeviceGone();
    void handleDeviceReturned(const QString& path);
    void apply(serialstate::Event event, bool canWait = true);

    SerialLink serial;
    State state_ = State::Closed;
    QString lan_ = QStringLiteral("en");
    bool otherLinkUp = false;
};
