// The serial link of the main window: port list, connect and disconnect, the receive thread,
// the port watchdog, and the send fan-out with the receive dispatch shared by both links.
#include <QDebug>
#include <cerrno>
#include <chrono>

#include "app/logging.h"
#include "app/mainwindow.h"
#include "app/tick.h"
#include "editor/actioneditdlg.h"
#include "link/clientsocket.h"
#include "link/permissionhint.h"
#include "link/portlist.h"
#include "link/protocol.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

void MainWindow::sendCmd(const QString& cmd) {
    qCDebug(lcApp).noquote() << "sendCmd:" << cmd;
    writeComData(cmd);
    if (wifiIsConnect) tcpSocket->send_message(cmd);
}

void MainWindow::handleRecvMsg(const QString& msg) {
    qCDebug(lcApp).noquote() << QStringLiteral("统一处理接收信息：") + msg;
    const protocol::ReceivedEffect effect = protocol::dispatchReceived(msg);
    if (effect.millivolts) updateVolLabel(*effect.millivolts);
    if (effect.outOfRangeMillivolts)
        qCDebug(lcApp).noquote()
            << QStringLiteral("battery report ignored: %1 mV is outside what a battery reads (%2 to %3 mV)")
                   .arg(*effect.outOfRangeMillivolts)
                   .arg(protocol::kBatteryMinMillivolts)
                   .arg(protocol::kBatteryMaxMillivolts);
}

void MainWindow::updateVolLabel(int millivolts) { voltageLabel->setText(protocol::voltageText(millivolts)); }

void MainWindow::showSerialPort() {
    serialComboBox->clear();
    serialComList.clear();
    if (!comPort.isOpen()) {
        for (const QString& port : portlist::availablePorts()) {
            serialComList.append(port);
            serialComboBox->addItem(port);
        }
    }
    serialComboBox->setCurrentIndex(-1);
}

QString MainWindow::currentPort() const {
    std::lock_guard<std::mutex> lock(curPortMutex);
    return curPort;
}

void MainWindow::handleConnect() {
    if (wifiIsConnect) {
        toolTip->showText(QString(), LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect_wifi")));
        return;
    }
    const int index = serialComboBox->currentIndex();
    if (index < 0 || index >= serialComList.size()) return;
    if (comPort.isOpen()) {
        handleDisconnect();
        return;
    }
    const QString name = serialComList.at(index);
    comPort.setPortName(name);
    QString error;
    int errorCode = 0;
    // Both lines inactive before the device is used: some boards reset on DTR. The port is closed
    // here, so both are only recorded and applied together as the device opens; a pause between
    // them would change nothing on the line.
    bool ok = comPort.setDtr(false);
    ok = ok && comPort.setRts(false);
    ok = ok && comPort.open(&error, &errorCode);
    if (!ok) {
        QString tip = LanguageTool::getTranslateStr(lan, QStringLiteral("serial_erro_tip"));
        tip.replace(QStringLiteral("{}"), error);
        if (errorCode == EACCES) {
            tip += QString::fromUtf8(" \u2014 ") +
                   permissionhint::hintFor(name, LanguageTool::getTranslateStr(lan, QStringLiteral("serial_permission_group")),
                                           LanguageTool::getTranslateStr(lan, QStringLiteral("serial_permission_other")));
        }
        toolTip->showText(QStringLiteral("error"), tip);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(curPortMutex);
        curPort = name;
    }
    // The watchdog starts with the next period, not after the tick's idle wait.
    if (timer) timer->poke();
    comConnectBtn->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect")));
    serialComboBox->setEnabled(false);
    comConnectImg->setPixmap(QPixmap(QStringLiteral(":/images/connect.png")));
    dialog->setConnectStatus(true);
}

void MainWindow::handleDisconnect() {
    {
        std::lock_guard<std::mutex> lock(curPortMutex);
        curPort.clear();
    }
    comPort.close();
    serialComboBox->setCurrentIndex(-1);
    comConnectBtn->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("connect")));
    serialComboBox->setEnabled(true);
    comConnectImg->setPixmap(QPixmap(QStringLiteral(":/images/disconnect.png")));
    dialog->setConnectStatus(false);
}

void MainWindow::writeComData(const QString& cmd) {
    if (!comPort.isOpen()) return;
    const QByteArray bytes = protocol::frame(cmd);
    if (comPort.write(bytes)) qCDebug(lcApp).noquote() << "cmd:" << bytes;
}

void MainWindow::recvComThread() {
    // Blocks in the port until the robot says something; a closed or claimed port, a failed
    // device (until the watchdog closes it) and a silent line cost nothing. stopBackground()
    // wakes it.
    while (running) {
        SerialPort::ReceiveEnd end = SerialPort::ReceiveEnd::Woken;
        const QByteArray bytes = comPort.receive(&end);
        if (end == SerialPort::ReceiveEnd::Failed) {
            // The device hung up or failed: the watchdog takes over from here (see handleTimer).
            timer->poke();
            continue;
        }
        if (end != SerialPort::ReceiveEnd::Data) continue;  // woken
        QString text;
        if (!protocol::decodeUtf8(bytes, &text)) {
            qCDebug(lcApp) << "dropped bytes that are not UTF-8:" << bytes.toHex(' ');
            continue;
        }
        qCDebug(lcApp).noquote() << QStringLiteral("接收数据:") + text;
        emit recvCmdMsgSignal(text);
    }
}

bool MainWindow::watchdogNeeded() {
    // While the receive loop waits on a healthy device, a hang-up (cable pulled) wakes it at once
    // and it pokes the tick; otherwise the watchdog looks every 5th period.
    return !currentPort().isEmpty() && (comPort.readerClaimed() || comPort.deviceFailed());
}

void MainWindow::checkComPort() {
    const QString port = currentPort();
    if (port.isEmpty()) return;
    if (!portlist::isPresent(port)) emit disconnectSignal();
}
