// The serial group of the main window: port list, connect and disconnect, and the send fan-out with
// the receive dispatch shared by both links. The port itself is the serial link's (app/seriallink.h).
#include <QDebug>

#include "app/logging.h"
#include "app/mainwindow.h"
#include "app/seriallink.h"
#include "app/tick.h"
#include "app/wificonnection.h"
#include "editor/actioneditdlg.h"
#include "link/portlist.h"
#include "link/protocol.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

void MainWindow::sendCmd(const QString& cmd) {
    qCDebug(lcApp).noquote() << "sendCmd:" << cmd;
    // The two links exclude each other: at most one of them takes it.
    if (serial->isOpen())
        serial->send(cmd);
    else
        wifi->send(cmd);
}

SerialPort* MainWindow::serialPort() { return &serial->port(); }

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
    if (!serial->isOpen()) {
        for (const QString& port : portlist::availablePorts()) {
            serialComList.append(port);
            serialComboBox->addItem(port);
        }
    }
    serialComboBox->setCurrentIndex(-1);
}

void MainWindow::handleConnect() {
    if (wifi->isConnected()) {
        toolTip->showText(QString(), LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect_wifi")));
        return;
    }
    const int index = serialComboBox->currentIndex();
    if (index < 0 || index >= serialComList.size()) return;
    if (serial->isOpen()) {
        handleDisconnect();
        return;
    }
    const portopening::RefusalTexts texts{
        LanguageTool::getTranslateStr(lan, QStringLiteral("serial_erro_tip")),
        LanguageTool::getTranslateStr(lan, QStringLiteral("serial_permission_group")),
        LanguageTool::getTranslateStr(lan, QStringLiteral("serial_permission_other"))};
    QString refusal;
    if (!serial->open(serialComList.at(index), texts, &refusal)) {
        toolTip->showText(QStringLiteral("error"), refusal);
        return;
    }
    // The watchdog starts with the next period, not after the tick's idle wait.
    if (timer) timer->poke();
    comConnectBtn->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect")));
    serialComboBox->setEnabled(false);
    comConnectImg->setPixmap(QPixmap(QStringLiteral(":/images/connect.png")));
    if (dialog) dialog->setConnectStatus(true);
}

void MainWindow::handleDisconnect() {
    serial->close();
    serialComboBox->setCurrentIndex(-1);
    comConnectBtn->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("connect")));
    serialComboBox->setEnabled(true);
    comConnectImg->setPixmap(QPixmap(QStringLiteral(":/images/disconnect.png")));
    if (dialog) dialog->setConnectStatus(false);
}

void MainWindow::recvComThread() { serial->startReceiving(); }

void MainWindow::checkComPort() { serial->checkComPort(); }
