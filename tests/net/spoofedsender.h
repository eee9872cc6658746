#pragma once
// Discovery answers from as many addresses as a hostile network can claim: a raw socket on one side
// of the private network writes each datagram with a source address of its own (10.77.0.0/16, which
// no interface holds), so that tens of thousands of "robots" answer one scan. The app's side is
// given a route to that range, so that its reverse-path check takes them as they come.
#include <QByteArray>
#include <QString>
#include <functional>

class NetLab;

class SpoofedSender {
public:
    SpoofedSender() = default;
    ~SpoofedSender();
    SpoofedSender(const SpoofedSender&) = delete;
    SpoofedSender& operator=(const SpoofedSender&) = delete;

    // Opens the raw socket on `side` and a socket that hears the discovery requests there; called
    // on the app's side, which it returns to. False with the reason.
    bool open(NetLab& lab, const QString& side, QString* error);

    // Waits at most `timeoutMs` for a discovery request to reach the side: the scan is listening.
    bool waitForRequest(int timeoutMs);

    // Sends `count` datagrams to the app's discovery port, datagram n from address(n) with the
    // payload `make(n)`; the number the system took. `burst` > 0: a pause of `pauseMs` after each
    // `burst` datagrams, so that a receiver that keeps up loses none to its socket's buffer.
    int send(int count, const std::function<QByteArray(int n)>& make, int burst = 0, int pauseMs = 0);

    // The n-th source address, dotted.
    static QString address(int n);

private:
    int raw_ = -1;
    int listener_ = -1;
};
