#pragma once
// The TCP client of the WiFi link: one connection to a robot at a time, read by a receive thread
// of its own that hands every chunk to the user-interface thread by signal.
#include <QObject>
#include <QString>
#include <atomic>
#include <thread>

class ClientSocket : public QObject {
    Q_OBJECT

public:
    // A robot that never answers must not hold the window for the system's minutes-long time-out.
    static constexpr int kConnectTimeoutMs = 3000;
    // A robot that stops reading must not hold the window either once the send buffer is full.
    static constexpr int kSendTimeoutMs = 1000;
    static constexpr int kChunkSize = 1024;

    explicit ClientSocket(QObject* parent = nullptr);
    ~ClientSocket() override;

    // Connects (blocking, at most kConnectTimeoutMs); recvFlag tells the outcome. Any previous
    // connection is closed first.
    void connect_to_server(const QString& host, quint16 port);
    // Body of the receive thread: reads until the robot closes, a read fails or recvFlag clears.
    void start_listening();
    // Starts receive_thread running start_listening on the current connection.
    void startReceiveThread();
    // Sends the framed text whole, or, when a send fails or times out (possibly part-way), closes
    // the connection and emits disconnected: never a fragment followed by more.
    void send_message(const QString& text);
    // Wakes a receive in progress, waits for the receive thread and closes the connection.
    void disconnect_to_server();

    bool isConnected() const { return sockfd >= 0; }

    std::atomic<bool> recvFlag{false};

signals:
    void messageReceived(const QString& text);
    // The robot closed or reset the connection, or a send failed and the connection was closed.
    void disconnected();

private:
    // Written only by the user-interface thread while no receive thread runs on it.
    int sockfd = -1;
    std::thread receive_thread;
};
