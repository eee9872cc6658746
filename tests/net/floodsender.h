#pragma once
// Datagrams in a burst from many addresses of one side of the private network, sent on a thread of
// its own so that the window under test keeps its thread: what a hostile or crowded network sends.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

class NetLab;

class FloodSender {
public:
    FloodSender() = default;
    ~FloodSender();
    FloodSender(const FloodSender&) = delete;
    FloodSender& operator=(const FloodSender&) = delete;

    // Gives the side's eth0 the addresses 192.168.77.<first> onwards, `count` of them, and binds a
    // socket to each. Called on the app's side, which it returns to; false with the reason.
    bool open(NetLab& lab, const QString& side, int first, int count, QString* error);

    // Sends `total` datagrams to the app's discovery port, round robin over the senders; the
    // datagram of sender s is `make(s)`.
    void start(int total, const std::function<QByteArray(int sender)>& make);
    // Waits for the end of the sending; the number of datagrams the system took.
    int wait();

    static QString address(int first, int sender);

private:
    std::vector<int> fds_;
    std::thread thread_;
    std::atomic<int> sent_{0};
};
