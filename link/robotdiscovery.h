#pragma once
// The WiFi discovery: owns the scan socket, the sender thread that paces the twenty broadcast
// requests, and the list of robots that answered; hands the new robots of each read over as one batch.
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "link/discoverylist.h"

class QUdpSocket;

class RobotDiscovery : public QObject {
    Q_OBJECT

public:
    explicit RobotDiscovery(QObject* parent = nullptr);
    ~RobotDiscovery() override;

    // The computer's address on the local network, looked up once: the first "192.168." IPv4
    // address of the last Ethernet or WiFi interface that has one; empty when none qualifies.
    void getLocalIP();
    QString localAddress() const { return localIP; }

    // A new discovery: the previous one's socket is closed and its robots forgotten, a socket is
    // bound to the local address and port 9025, and the sender thread starts its requests.
    void start();
    // After scanOverSignal, on the user-interface thread: the progress counter starts again, and
    // the socket stays open for a short grace (answers in flight), then closes.
    void scanOver();
    // Ends the sender thread at once (the window closes); the socket stays until the next start
    // or the object's end.
    void stopScanThread();
    // Forgets the robots found (a connection ended; a new discovery is needed).
    void clear() { devices.clear(); }

    const DiscoveryList& list() const { return devices; }
    bool listening() const { return scanSocket != nullptr; }

signals:
    // From the sender thread, delivered queued: the progress dots (0, 1, 2, 1, 2, 1, 2) and the end.
    void scaningSignal(int dots);
    void scanOverSignal();
    // On the user-interface thread: the robots one read of the socket listed, in the order of their
    // first answers; the entries of list() end with them.
    void devicesFound(const QStringList& entries);
    // The sender thread hands each request to the user-interface thread, which owns the socket.
    void scanSendSignal();
    // On the user-interface thread, at most once per discovery: a request could not be sent
    // (no network, no route for the broadcast), with the system's reason.
    void requestNotSent(const QString& reason);

private:
    void scanDeviceThread();
    void sendDiscoveryRequest();
    void receiveDeviceMsg();
    void closeScanSocket();

    // Threads: every member belongs to the user-interface thread unless its comment says otherwise.
    QString localIP;
    DiscoveryList devices;
    // Bound for one discovery and the short grace after it, then closed: no answer is taken while
    // no discovery runs.
    QUdpSocket* scanSocket = nullptr;
    // A failed request of this discovery was reported already.
    bool sendFailureTold = false;
    std::atomic<int> scanCnt{0};  // written by the sender thread, reset by the user-interface thread
    std::thread scanThread;       // started and joined by the user-interface thread
    // Set by the user-interface thread to end the sender early; the sender waits on scanStopChanged
    // under scanStopMutex between requests, so a stop wakes it at once.
    std::atomic<bool> scanStop{false};
    std::mutex scanStopMutex;
    std::condition_variable scanStopChanged;
};
