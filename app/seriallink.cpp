#include "app/seriallink.h"

#include <QDebug>

#include "app/logging.h"
#include "link/portlist.h"
#include "link/protocol.h"
#include "link/robotchannel.h"

SerialLink::SerialLink(QObject* parent) : QObject(parent) {}

SerialLink::~SerialLink() { stopReceiving(); }

bool SerialLink::open(const QString& name, const portopening::RefusalTexts& texts, QString* explanation) {
    const portopening::Opening opening = portopening::openOrExplain(comPort, name, texts);
    if (!opening.ok) {
        if (explanation) *explanation = opening.explanation;
        return false;
    }
    std::lock_guard<std::mutex> lock(curPortMutex);
    curPort = name;
    return true;
}

void SerialLink::close() {
    {
        std::lock_guard<std::mutex> lock(curPortMutex);
        curPort.clear();
    }
    comPort.close();
}

QString SerialLink::currentPort() const {
    std::lock_guard<std::mutex> lock(curPortMutex);
    return curPort;
}

bool SerialLink::send(const QString& cmd) {
    if (!comPort.isOpen()) return false;
    // Called on the user-interface thread: a full line queues the message instead of holding it.
    return postCommand(comPort, cmd, lcApp());
}

void SerialLink::startReceiving() {
    if (recvThread.joinable()) return;
    running = true;
    recvThread = std::thread(&SerialLink::recvComThread, this);
}

void SerialLink::stopReceiving() {
    running = false;
    comPort.wakeReceiver();
    if (recvThread.joinable()) recvThread.join();
}

void SerialLink::recvComThread() {
    // A closed or claimed port, a failed device (until the watchdog closes it) and a silent line
    // cost nothing; stopReceiving() wakes it.
    while (running) {
        SerialPort::ReceiveEnd end = SerialPort::ReceiveEnd::Woken;
        const QByteArray bytes = comPort.receive(&end);
        if (end == SerialPort::ReceiveEnd::Failed) {
            // The device hung up or failed: the watchdog takes over from here.
            emit deviceFailed();
            continue;
        }
        if (end != SerialPort::ReceiveEnd::Data) continue;  // woken
        QString text;
        if (!protocol::decodeUtf8(bytes, &text)) {
            qCDebug(lcApp) << "dropped bytes that are not UTF-8:" << bytes.toHex(' ');
            continue;
        }
        qCDebug(lcApp).noquote() << QStringLiteral("接收数据:") + text;
        emit received(text);
    }
}

bool SerialLink::watchdogNeeded() const {
    // While the receive loop waits on a healthy device, a hang-up (cable pulled) wakes it at once
    // and it reports deviceFailed; otherwise the watchdog looks every 5th period.
    return !currentPort().isEmpty() && (comPort.readerClaimed() || comPort.deviceFailed());
}

void SerialLink::checkComPort() {
    const QString port = currentPort();
    if (port.isEmpty()) return;
    if (!portlist::isPresent(port)) emit portGone();
}
