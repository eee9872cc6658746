#pragma once
// The main window's serial link: it owns the one serial port, the name of the device it is open on,
// the receive thread that reads the port while no one else does, and the watchdog's look at the
// device. Received text and a vanished device are reported by signal.
#include <QObject>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

#include "link/portopening.h"
#include "link/serialport.h"

class SerialLink : public QObject {
    Q_OBJECT

public:
    explicit SerialLink(QObject* parent = nullptr);
    // Ends the receive thread.
    ~SerialLink() override;

    // The port itself, lent to the editor (which writes it and claims it for reading).
    SerialPort& port() { return comPort; }

    // Opens the device `name` for the robot; on a refusal `explanation` gets the text to show.
    bool open(const QString& name, const portopening::RefusalTexts& texts, QString* explanation);
    void close();
    bool isOpen() const { return comPort.isOpen(); }
    // The device the port is open on, empty while closed (any thread).
    QString currentPort() const;

    // Frames one command and hands it to the port's write queue, without waiting for the line;
    // nothing while closed. Trace "cmd: TEXT".
    bool send(const QString& cmd);

    // Starts and ends the receive thread (user-interface thread); both may be called again.
    void startReceiving();
    void stopReceiving();
    // Body of the receive thread: blocks in the port until the robot says something, emits
    // `received` for each piece of valid UTF-8, and steps aside while the port is closed or claimed.
    void recvComThread();

    // The watchdog's duty (tick thread): whether it must look every 5th period, and the look
    // itself, which emits `portGone` when the open port's device has disappeared.
    bool watchdogNeeded() const;
    void checkComPort();

signals:
    // From the receive thread.
    void received(const QString& text);
    // From the receive thread: the device hung up or failed; the watchdog should look at once.
    void deviceFailed();
    // From the tick: the open port's device is gone (cable pulled).
    void portGone();

private:
    // Under curPortMutex: written by the user-interface thread (open, close), read by the tick.
    QString curPort;
    mutable std::mutex curPortMutex;
    // Cleared by the user-interface thread (stopReceiving, then comPort.wakeReceiver()); read by
    // the receive thread.
    std::atomic<bool> running{false};
    // Shared by the user-interface thread, the receive thread, the tick and the editor's task
    // thread; its own locks guard it (link/serialport.h).
    SerialPort comPort;
    std::thread recvThread;  // started and joined by the user-interface thread
};
