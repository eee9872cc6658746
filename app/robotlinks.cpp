#include "app/robotlinks.h"

#include <QDebug>

#include "app/logging.h"
#include "link/protocol.h"
#include "link/tracetext.h"

RobotLinks::RobotLinks(QObject* parent) : QObject(parent) {
    // Made before any other connection to the two, so that the exclusion holds by the time the
    // window shows a state.
    connect(&serial_, &SerialConnection::stateChanged, this,
            [this](serialstate::State now) { wifi_.setOtherLinkUp(now == serialstate::State::Open); });
    connect(&wifi_, &WifiConnection::stateChanged, this, [this](wifistate::State now) {
        const bool up = now == wifistate::State::Open;
        serial_.setOtherLinkUp(up);
        // A serial robot is no longer waited for.
        if (up) serial_.stopWaiting();
    });
    connect(&serial_, &SerialConnection::restored, this, &RobotLinks::restored);
    connect(&wifi_, &WifiConnection::restored, this, &RobotLinks::restored);
    // Both links hand their text over from their receive threads.
    connect(&serial_.link(), &SerialLink::received, this, &RobotLinks::handleRecvMsg, Qt::QueuedConnection);
    connect(wifi_.client(), &ClientSocket::messageReceived, this, &RobotLinks::handleRecvMsg,
            Qt::QueuedConnection);
}

RobotLinks::~RobotLinks() = default;

void RobotLinks::sendCmd(const QString& cmd, Delivery delivery) {
    qCDebug(lcApp).noquote() << "sendCmd:" << cmd;
    // The two links exclude each other: at most one of them takes it.
    if (serial_.isOpen())
        serial_.link().send(cmd, delivery);
    else
        wifi_.send(cmd);
}

bool RobotLinks::openSerial(const QString& path, QString* refusal) {
    if (!serial_.open(path, refusal)) return false;
    wifi_.stopRetry();
    return true;
}

void RobotLinks::handleRecvMsg(const QString& msg) {
    const TraceRepeats::Step trace = receivedTrace.take(msg);
    if (trace.repeats > 0)
        qCDebug(lcApp).noquote() << QStringLiteral("统一处理接收信息：") +
                                        TraceRepeats::repeatsText(trace.repeats);
    if (trace.trace)
        qCDebug(lcApp).noquote() << QStringLiteral("统一处理接收信息：") + tracetext::quoted(msg);
    const protocol::ReceivedEffect effect = protocol::dispatchReceived(msg);
    if (effect.millivolts) emit voltageText(protocol::voltageText(*effect.millivolts));
    if (effect.outOfRangeMillivolts)
        qCDebug(lcApp).noquote()
            << QStringLiteral("battery report ignored: %1 mV is outside what a battery reads (%2 to %3 mV)")
                   .arg(*effect.outOfRangeMillivolts)
                   .arg(protocol::kBatteryMinMillivolts)
                   .arg(protocol::kBatteryMaxMillivolts);
}
