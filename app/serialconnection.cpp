#include "app/serialconnection.h"

#include <QDebug>

#include "app/logging.h"
#include "ui/languagetool.h"

namespace serialstate {

State next(State now, Event event, bool canWait) {
    switch (event) {
        case Event::Opened:
            return State::Open;
        case Event::UserClosed:
            return State::Closed;
        case Event::PortLost:
            if (now != State::Open) return now;
            return canWait ? State::Waiting : State::Closed;
        case Event::DeviceBack:
            return now == State::Waiting ? State::Open : now;
        case Event::OtherLinkUp:
            return now == State::Waiting ? State::Closed : now;
    }
    return now;
}

}  // namespace serialstate

namespace {

portopening::RefusalTexts refusalTexts(const QString& lan) {
    return {LanguageTool::getTranslateStr(lan, QStringLiteral("serial_erro_tip")),
            LanguageTool::getTranslateStr(lan, QStringLiteral("serial_permission_group")),
            LanguageTool::getTranslateStr(lan, QStringLiteral("serial_permission_other"))};
}

}  // namespace

SerialConnection::SerialConnection(QObject* parent) : QObject(parent) {
    // The watchdog's findings come from the tick thread; they are acted on here, in order.
    connect(&serial, &SerialLink::portGone, this, &SerialConnection::handleDeviceGone, Qt::QueuedConnection);
    connect(&serial, &SerialLink::deviceReturned, this, &SerialConnection::handleDeviceReturned,
            Qt::QueuedConnection);
}

SerialConnection::~SerialConnection() = default;

void SerialConnection::apply(serialstate::Event event, bool canWait) {
    const State before = state_;
    state_ = serialstate::next(state_, event, canWait);
    if (state_ != before) emit stateChanged(state_, before);
}

bool SerialConnection::open(const QString& path, QString* refusal) {
    if (!serial.open(path, refusalTexts(lan_), refusal)) return false;
    apply(serialstate::Event::Opened);
    return true;
}

void SerialConnection::handleDisconnect() {
    serial.close();
    apply(serialstate::Event::UserClosed);
}

void SerialConnection::stopWaiting() {
    if (!serial.waiting()) return;
    serial.stopWaiting();
    apply(serialstate::Event::UserClosed);
}

void SerialConnection::handleDeviceGone() {
    // A look that came after the user closed the port, or after it was opened anew, is stale.
    if (!serial.portLost()) return;
    serial.close();
    serial.awaitReturn();
    apply(serialstate::Event::PortLost, serial.waiting());
    if (serial.waiting())
        qCDebug(lcApp).noquote() << "waiting for the robot to come back at" << serial.awaitedDevice().path;
}

void SerialConnection::handleDeviceReturned(const QString& path) {
    if (!serial.waiting() || serial.isOpen() || otherLinkUp) return;
    QString refusal;
    // Refused (the system has not yet given the device its permissions, another program took it):
    // the wait goes on and the next look tries again.
    if (!serial.open(path, refusalTexts(lan_), &refusal)) {
        qCDebug(lcApp).noquote() << "the robot is back but its port did not open:" << refusal;
        return;
    }
    emit restored();
    apply(serialstate::Event::DeviceBack);
    emit returned(path);
}
