// The serial link of the main window: port list, connect and disconnect, the receive thread,
// the port watchdog, and the send fan-out with the receive dispatch shared by both links.
#include <QDebug>

#include "app/mainwindow.h"
#include "editor/actioneditdlg.h"
#include "link/clientsocket.h"
#include "link/portlist.h"
#include "link/protocol.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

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
    // Both lines inactive before the device is used: some boards reset on DTR. The port is closed
    // here, so both are only recorded and applied together as the device opens; a pause between
    // them would change nothing on the line.
    bool ok = comPort.setDtr(false);
    ok = ok && comPort.setRts(false);
    ok = ok && comPort.open(&error);
    if (!ok) {
        QString tip = LanguageTool::getTranslateStr(lan, QStringLiteral("serial_erro_tip"));
        tip.replace(QStringLiteral("{}"), error);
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
    // Blocks in the port until the robot says something; a closed or claimed port, a failed
    // device (until the watchdog closes it) and a silent line cost nothing. stopBackground()
    // wakes it.
    while (running) {
        SerialPort::ReceiveEnd end = SerialPort::ReceiveEnd::Woken;
        const QByteArray bytes = comPort.receive(&end);
        if (end != SerialPort::ReceiveEnd::Data) continue;  // woken, or the device failed
        QString text;
        if (!protocol::decodeUtf8(bytes, &text)) {
            qDebug() << "dropped bytes that are not UTF-8:" << bytes.toHex(' ');
            continue;
        }
        qDebug().noquote() << QStringLiteral("接收数据:") + text;
        emit recvCmdMsgSignal(text);
    }
}

void MainWindow::checkComPort() {
    const QString port = currentPort();
    if (port.isEmpty()) return;
    if (!portlist::isPresent(port)) emit disconnectSignal();
}
