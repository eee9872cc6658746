#pragma once
// The TCP client of the WiFi link: one connection to a robot at a time, read by a receive thread
// of its own that hands every chunk on by signal and keeps it for a reader of the RobotChannel
// (the robot operations, the tool). Whether it receives is its own business: only its own threads
// change that state.
#include <QByteArray>
#include <QObject>
#include <QQueue>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "link/robotchannel.h"
#include "link/silencewatch.h"

class ClientSocket : public QObject, public RobotChannel {
    Q_OBJECT

public:
    // A robot that never answers must not hold the window for the system's minutes-long time-out.
    static constexpr int kConnectTimeoutMs = 3000;
    // A robot that stops reading must not hold the window either once the send buffer is full.
    static constexpr int kSendTimeoutMs = 1000;
    static constexpr int kChunkSize = 1024;
    // What is kept for a reader of the channel; a window that only follows the signals never
    // reads, so the oldest chunks go beyond this.
    static constexpr int kKeptBytes = 64 * 1024;

    explicit ClientSocket(QObject* parent = nullptr);
    ~ClientSocket() override;

    // Connects (blocking, at most kConnectTimeoutMs); receiving() tells the outcome. Any previous
    // connection is closed first.
    void connect_to_server(const QString& host, quint16 port);
    // The blocking half of a connection, for any thread: a connected socket made ready for the
    // client (send time-out set), or -1 with the reason traced. The caller owns it until adopt().
    static int openConnection(const QString& host, quint16 port, int timeoutMs);
    // Takes a socket made by openConnection() as the current connection, as a successful
    // connect_to_server() would (any previous connection is closed first).
    void adopt(int fd, const QString& host, quint16 port);
    // Body of the receive thread: reads until the robot closes, a read fails, the robot has gone
    // silent (when watched) or the connection is closed here. A character split between two reads
    // is joined; bytes that are not UTF-8 are dropped. Every end but a local close emits
    // disconnected.
    void start_listening();
    // Starts receive_thread running start_listening on the current connection.
    void startReceiveThread();
    // Sends the framed text whole, or, when a send fails or times out (possibly part-way), closes
    // the connection and emits disconnected: never a fragment followed by more.
    void send_message(const QString& text);
    // Wakes a receive in progress, waits for the receive thread and closes the connection.
    void disconnect_to_server();

    // Whether the receive threads started from now on end a connection whose robot has gone
    // silent (the window's link; a tool's one-off command waits on its own terms).
    void watchSilence(bool on) { watchSilence_ = on; }
    // What the receive thread learned of the robot's reports (also when not watched: whether the
    // robot said anything); read and changed only while no receive thread runs (before
    // startReceiveThread, after disconnect_to_server).
    SilenceWatch& silenceWatch() { return silence_; }

    bool isConnected() const { return sockfd >= 0; }
    // From a successful connection until the robot closes it, a send fails or it is closed here.
    bool receiving() const { return recvFlag; }

    // RobotChannel: the connection as a link like the serial port. write() takes the framed
    // message and fails as send_message() does; what the receive thread took is read here.
    bool isOpen() const override;
    bool write(const QByteArray& bytes) override;
    QByteArray readSome(int timeoutMs, bool* ok = nullptr) override;
    QByteArray poll(bool* ok = nullptr) override;
    void discardInput() override;
    bool drain() override { return isOpen(); }

signals:
    void messageReceived(const QString& text);
    // The robot closed or reset the connection, or a send failed and the connection was closed.
    void disconnected();

private:
    // Keeps a received chunk for readSome() and wakes a reader (receive thread).
    void keep(const QByteArray& chunk);
    // Wakes a reader waiting in readSome() after the reception ended.
    void wakeReaders();

    // Written only by the user-interface thread while no receive thread runs on it.
    int sockfd = -1;
    // Set by a successful connect (the connecting thread); cleared by whoever ends the connection
    // first: the receive thread (the robot closed or reset it), a failed send, or a close here.
    std::atomic<bool> recvFlag{false};
    std::thread receive_thread;
    // Set by the user-interface thread while no receive thread runs; the watch is the receive
    // thread's while it runs, and read by the user-interface thread after joining it.
    bool watchSilence_ = false;
    SilenceWatch silence_;
    // Under keptMutex: filled by the receive thread, emptied by the reader of the channel.
    mutable std::mutex keptMutex;
    std::condition_variable keptChanged;
    QQueue<QByteArray> kept;
    int keptBytes = 0;
};
