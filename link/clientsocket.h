#pragma once
// The TCP client of the WiFi link: one connection to a robot at a time.
#include <QObject>
#include <QString>
#include <atomic>

class ClientSocket : public QObject {
    Q_OBJECT

public:
    explicit ClientSocket(QObject* parent = nullptr);
    ~ClientSocket() override;

    // Connects; recvFlag tells the outcome.
    void connect_to_server(const QString& host, quint16 port);
    void start_listening();
    void send_message(const QString& text);
    void disconnect_to_server();

    std::atomic<bool> recvFlag{false};

signals:
    void messageReceived(const QString& text);
    void disconnected();
};
