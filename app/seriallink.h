#pragma once
// The main window's serial link: it owns the one serial port, the name of the device it is open on,
// the receive thread that reads the port while no one else does, and the watchdog's look at the
// device, and, once the device has vanished, the watch for its return. Received text, a vanished
// device and the device's return are reported by signal.
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "link/deviceidentity.h"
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
    // Whether the last refusal was for lack of permission: its explanation carries what to type
    // to get it, and must stay on screen until read.
    bool refusedForPermission() const { return permissionRefused; }
    void close();
    bool isOpen() const { return comPort.isOpen(); }
    // The device the port is open on, empty while closed (any thread).
    QString currentPort() const;

    // Frames one command and hands it to the port's write queue, without waiting for the line;
    // nothing while closed. Trace "cmd: TEXT".
    bool send(const QString& cmd, Delivery delivery = Delivery::Each);

    // Starts and ends the receive thread (user-interface thread); both may be called again.
    void startReceiving();
    void stopReceiving();
    // Body of the receive thread: blocks in the port until the robot says something, emits
    // `received` for each piece of valid UTF-8, and steps aside while the port is closed or claimed.
    void recvComThread();

    // The watchdog's duty (tick thread): whether it must look every 5th period, and the look
    // itself, which emits `portGone` when the open port's device has disappeared and, while the
    // link waits, `deviceReturned` when that device is back.
    bool watchdogNeeded() const;
    void checkComPort();
    // Whether the open port has lost its device: the descriptor failed or the path is gone. False
    // while closed (a look that came after the user closed the port is stale).
    bool portLost() const;

    // Waiting for the device that vanished (user-interface thread): the device the port was last
    // open on is remembered, and each look of the watchdog asks whether it is back. A device
    // without a name of its own (a bare pseudo-terminal) is not waited for: waiting() stays false.
    void awaitReturn();
    void stopWaiting();
    bool waiting() const;
    // The device waited for; an empty path when not waiting.
    deviceidentity::Identity awaitedDevice() const;
    // The path at which the device waited for is back, empty when it is not (tick thread).
    QString findReturned();

signals:
    // From the user-interface thread: the port was opened on `path`, or closed.
    void portOpened(const QString& path);
    void portClosed();
    // From the receive thread.
    void received(const QString& text);
    // From the thread that found it (receive loop, write queue, editor's task, tick): the device
    // hung up or failed; the watchdog should look at once.
    void deviceFailed();
    // From the tick: the open port's device is gone (cable pulled, or its descriptor failed).
    void portGone();
    // From the tick while waiting: the device is back at `path`. Repeated until the window opens it.
    void deviceReturned(const QString& path);

private:
    // Under curPortMutex: written by the user-interface thread (open, close), read by the tick.
    QString curPort;
    mutable std::mutex curPortMutex;
    bool permissionRefused = false;  // user-interface thread only
    // The device the port was last opened on (user-interface thread only).
    deviceidentity::Identity opened;
    // Under curPortMutex: the device waited for, and the number of the wait, written by the
    // user-interface thread and read by the tick.
    std::optional<deviceidentity::Identity> awaited;
    int awaitNumber = 0;
    // Under curPortMutex, with `awaited`: the USB device nodes there when the wait began, so that
    // a node that appears later is looked at.
    QStringList usbNodesAtStart;
    // Tick thread only: devices of the current wait that are certainly another (they carry names
    // that differ) are not examined again.
    int seenAwaitNumber = -1;
    QSet<QString> rejected;
    // Cleared by the user-interface thread (stopReceiving, then comPort.wakeReceiver()); read by
    // the receive thread.
    std::atomic<bool> running{false};
    // Shared by the user-interface thread, the receive thread, the tick and the editor's task
    // thread; its own locks guard it (link/serialport.h).
    SerialPort comPort;
    std::thread recvThread;  // started and joined by the user-interface thread
};
