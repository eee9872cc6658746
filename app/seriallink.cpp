#include "app/seriallink.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "app/logging.h"
#include "link/portlist.h"
#include "link/protocol.h"
#include "link/robotchannel.h"
#include "link/tracerepeats.h"
#include "link/tracetext.h"

SerialLink::SerialLink(QObject* parent) : QObject(parent) {
    // A failed read or write on any thread (the receive loop, the editor's task, the write queue)
    // brings the watchdog's look forward.
    comPort.setFailureListener([this] { emit deviceFailed(); });
}

SerialLink::~SerialLink() { stopReceiving(); }

bool SerialLink::open(const QString& name, const portopening::RefusalTexts& texts, QString* explanation) {
    // While waiting, the device seen back is looked at once more as it is opened: the link may have
    // been pointed elsewhere since the watchdog's look.
    std::optional<deviceidentity::Identity> wanted;
    {
        std::lock_guard<std::mutex> lock(curPortMutex);
        wanted = awaited;
    }
    if (wanted && !deviceidentity::sameDevice(*wanted, deviceidentity::identify(name))) {
        if (explanation) *explanation = name + QStringLiteral(": not the robot that vanished");
        return false;
    }
    const portopening::Opening opening = portopening::openOrExplain(comPort, name, texts);
    permissionRefused = !opening.ok && opening.errorCode == EACCES;
    if (!opening.ok) {
        if (explanation) *explanation = opening.explanation;
        return false;
    }
    // Who the device is, while it is there: once it has vanished only the remembered names
    // can tell it from another device.
    opened = deviceidentity::identify(name);
    {
        std::lock_guard<std::mutex> lock(curPortMutex);
        curPort = name;
        awaited.reset();
        ++awaitNumber;
    }
    emit portOpened(name);
    return true;
}

void SerialLink::close() {
    {
        std::lock_guard<std::mutex> lock(curPortMutex);
        curPort.clear();
    }
    const bool was = comPort.isOpen();
    comPort.close();
    if (was) emit portClosed();
}

QString SerialLink::currentPort() const {
    std::lock_guard<std::mutex> lock(curPortMutex);
    return curPort;
}

bool SerialLink::send(const QString& cmd, Delivery delivery) {
    if (!comPort.isOpen()) return false;
    // Called on the user-interface thread: a full line queues the message instead of holding it.
    return postCommand(comPort, cmd, lcApp(), delivery);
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
    TraceRepeats trace;  // this thread's count of repeated battery reports
    while (running) {
        SerialPort::ReceiveEnd end = SerialPort::ReceiveEnd::Woken;
        const QByteArray bytes = comPort.receive(&end);
        // The device hung up or failed: the port has told the watchdog, which takes over from here.
        if (end == SerialPort::ReceiveEnd::Failed) continue;
        if (end != SerialPort::ReceiveEnd::Data) continue;  // woken
        QString text;
        if (!protocol::decodeUtf8(bytes, &text)) {
            qCDebug(lcApp).noquote() << "dropped bytes that are not UTF-8:" << tracetext::quotedHex(bytes);
            continue;
        }
        const TraceRepeats::Step step = trace.take(text);
        if (step.repeats > 0)
            qCDebug(lcApp).noquote() << QStringLiteral("接收数据:") + TraceRepeats::repeatsText(step.repeats);
        if (step.trace) qCDebug(lcApp).noquote() << QStringLiteral("接收数据:") + tracetext::quoted(text);
        emit received(text);
    }
}

bool SerialLink::watchdogNeeded() const {
    // While the receive loop waits on a healthy device, a hang-up (cable pulled) wakes it at once
    // and it reports deviceFailed; otherwise the watchdog looks every 5th period. While a vanished
    // device is waited for, each look asks whether it is back.
    if (waiting()) return true;
    return !currentPort().isEmpty() && (comPort.readerClaimed() || comPort.deviceFailed());
}

void SerialLink::checkComPort() {
    const QString port = currentPort();
    if (port.isEmpty()) {
        const QString back = findReturned();
        if (!back.isEmpty()) emit deviceReturned(back);
        return;
    }
    // A failed descriptor is the device gone, even when its path is back already (a quick replug).
    if (comPort.lookForHangUp() || !portlist::isPresent(port)) emit portGone();
}

bool SerialLink::portLost() const {
    if (!comPort.isOpen()) return false;
    return comPort.deviceFailed() || !portlist::isPresent(currentPort());
}

namespace {

// The device nodes of USB serial adapters: where a device with a serial number may come back
// without its by-id link (a system without those links). A directory read, cheap enough for
// every look.
QStringList usbSerialNodes() {
    const QDir dev(QStringLiteral("/dev"));
    QStringList nodes;
    for (const QString& name : dev.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
                                             QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        nodes << dev.absoluteFilePath(name);
    return nodes;
}

// A device node as it is now: the same path made again (a new device) gives a new key.
QString nodeKey(const QString& path) {
    const QFileInfo info(QFileInfo(path).canonicalFilePath());
    return info.filePath() + QLatin1Char('@') +
           QString::number(info.metadataChangeTime().toMSecsSinceEpoch());
}

}  // namespace

void SerialLink::awaitReturn() {
    std::lock_guard<std::mutex> lock(curPortMutex);
    if (opened.path.isEmpty() || !opened.recognisable()) return;
    awaited = opened;
    usbNodesAtStart = opened.serialNumber.isEmpty() ? QStringList() : usbSerialNodes();
    ++awaitNumber;
}

void SerialLink::stopWaiting() {
    std::lock_guard<std::mutex> lock(curPortMutex);
    awaited.reset();
    ++awaitNumber;
}

bool SerialLink::waiting() const {
    std::lock_guard<std::mutex> lock(curPortMutex);
    return awaited.has_value();
}

deviceidentity::Identity SerialLink::awaitedDevice() const {
    std::lock_guard<std::mutex> lock(curPortMutex);
    return awaited ? *awaited : deviceidentity::Identity{};
}

QString SerialLink::findReturned() {
    std::optional<deviceidentity::Identity> wanted;
    QStringList usbNodes;
    int number = 0;
    {
        std::lock_guard<std::mutex> lock(curPortMutex);
        wanted = awaited;
        usbNodes = usbNodesAtStart;
        number = awaitNumber;
    }
    if (!wanted) return QString();
    if (number != seenAwaitNumber) {
        seenAwaitNumber = number;
        rejected.clear();
    }
    // Only where the device itself may be: its path, its by-id link, and, for a device known by
    // its serial number, a USB node that was not there when the wait began.
    QStringList candidates;
    if (portlist::isPresent(wanted->path)) candidates << wanted->path;
    if (!wanted->stableName.isEmpty() && wanted->stableName != wanted->path &&
        portlist::isPresent(wanted->stableName))
        candidates << wanted->stableName;
    if (!wanted->serialNumber.isEmpty())
        for (const QString& node : usbSerialNodes())
            if (!usbNodes.contains(node) && !candidates.contains(node)) candidates << node;
    for (const QString& path : candidates) {
        const QString key = nodeKey(path);
        if (rejected.contains(key)) continue;
        const deviceidentity::Identity found = deviceidentity::identify(path);
        if (deviceidentity::sameDevice(*wanted, found)) return path;
        // A device that shows names of its own is certainly another; one whose names the system
        // has not filled in yet is looked at again.
        if (!found.stableName.isEmpty() || !found.serialNumber.isEmpty()) {
            qCDebug(lcApp).noquote() << "not the robot that vanished:" << path;
            rejected.insert(key);
        }
    }
    return QString();
}
