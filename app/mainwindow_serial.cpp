// The serial link of the main window: port list, connect and disconnect, the receive thread,
// the port watchdog, and the send fan-out with the receive dispatch shared by both links.
#include <QDebug>
#include <cerrno>
#include <chrono>

#include "editor/actioneditdlg.h"
#include "link/clientsocket.h"
#include "link/permissionhint.h"
#include "ui/languagetool.h"
#include "app/mainwindow.h"
#include "link/portlist.h"
#include "link/protocol.h"
#include "ui/toasttip.h"

namespace {
constexpr auto kIdleWait = std::chrono::milliseconds(50);
}

void MainWindow::sendCmd(const QString& cmd) {
    qDebug().noquote() << "sendCmd:" << cmd;
    writeComData(cmd);
    if (wifiIsConnect) tcpSocket->send_message(cmd);
}

void MainWindow::handleRecvMsg(const QString& msg) {
    qDebug().noquote() << QStringLiteral("统一处理接收信息：") + msg;
    if (const auto millivolts = protocol::parseBatteryReport(msg)) updateVolLabel(*millivolts);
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
    // Both lines inactive before the device is used: some boards reset on DTR.
    bool ok = comPort.setDtr(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
    if (comPort.write(bytes)) qDebug().noquote() << "cmd:" << bytes;
}

void MainWindow::recvComThread() {
    while (running) {
        if (comPort.isOpen() && !comPort.readerClaimed()) {
            bool ok = true;
            const QByteArray bytes = comPort.poll(&ok);
            if (!ok) {
                // The device is gone or failed; the watchdog closes it.
                std::this_thread::sleep_for(kIdleWait);
                continue;
            }
            if (bytes.isEmpty()) continue;  // the empty read already waited 10 ms
            QString text;
            if (!protocol::decodeUtf8(bytes, &text)) {
                qDebug() << "dropped bytes that are not UTF-8:" << bytes.toHex(' ');
                std::this_thread::sleep_for(kIdleWait);
                continue;
            }
            qDebug().noquote() << QStringLiteral("接收数据:") + text;
            emit recvCmdMsgSignal(text);
        } else {
            std::this_thread::sleep_for(kIdleWait);
        }
    }
}

void MainWindow::checkComPort() {
    const QString port = currentPort();
    if (port.isEmpty()) return;
    if (!portlist::isPresent(port)) emit disconnectSignal();
}
