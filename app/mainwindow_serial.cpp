// The serial group of the main window: port list, connect and disconnect, and the send fan-out with
// the receive dispatch shared by both links. The port itself is the serial link's (app/seriallink.h).
#include <QAbstractItemView>
#include <QDebug>
#include <algorithm>

#include "app/logging.h"
#include "app/mainwindow.h"
#include "app/motioncontrol.h"
#include "app/seriallink.h"
#include "app/tick.h"
#include "app/wificonnection.h"
#include "editor/actioneditdlg.h"
#include "link/portlist.h"
#include "link/protocol.h"
#include "link/tracetext.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

void MainWindow::sendCmd(const QString& cmd, Delivery delivery) {
    qCDebug(lcApp).noquote() << "sendCmd:" << cmd;
    // The two links exclude each other: at most one of them takes it.
    if (serial->isOpen())
        serial->send(cmd, delivery);
    else
        wifi->send(cmd);
}

SerialPort* MainWindow::serialPort() { return &serial->port(); }

void MainWindow::handleRecvMsg(const QString& msg) {
    const TraceRepeats::Step trace = receivedTrace.take(msg);
    if (trace.repeats > 0)
        qCDebug(lcApp).noquote() << QStringLiteral("统一处理接收信息：") +
                                        TraceRepeats::repeatsText(trace.repeats);
    if (trace.trace)
        qCDebug(lcApp).noquote() << QStringLiteral("统一处理接收信息：") + tracetext::quoted(msg);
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
    listingPorts = true;
    // The port chosen before stays chosen while it is listed (also after a Disconnect).
    const int chosen = serialComboBox->currentIndex();
    const QString kept = chosen >= 0 && chosen < serialComList.size() ? serialComList.at(chosen) : QString();
    serialComboBox->clear();
    serialComList.clear();
    if (!serial->isOpen()) {
        for (const portlist::PortChoice& port : portlist::choosablePorts()) {
            serialComList.append(port.path);
            serialComboBox->addItem(portlist::choiceLabel(port));
        }
    }
    serialComboBox->setCurrentIndex(serialComList.indexOf(kept));
    // The descriptions make the entries wider than the box: the list opens as wide as they are.
    int widest = 0;
    for (int i = 0; i < serialComboBox->count(); ++i)
        widest =
            std::max(widest, serialComboBox->fontMetrics().horizontalAdvance(serialComboBox->itemText(i)));
    serialComboBox->view()->setMinimumWidth(widest + 30);
    listingPorts = false;
}

void MainWindow::handleConnect() {
    if (wifi->isConnected()) {
        toolTip->showText(QString(), LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect_wifi")));
        return;
    }
    // While waiting the button is Disconnect: it ends the wait (choosing a port has ended it already).
    if (serial->waiting()) {
        endSerialWaiting();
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
        if (serial->refusedForPermission())
            toolTip->showLasting(QStringLiteral("error"), refusal);
        else
            toolTip->showText(QStringLiteral("error"), refusal);
        return;
    }
    stopWifiRetry();
    // The watchdog starts with the next period, not after the tick's idle wait.
    if (timer) timer->poke();
    comConnectBtn->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect")));
    serialComboBox->setEnabled(false);
    comConnectImg->setPixmap(QPixmap(QStringLiteral(":/images/connect.png")));
    if (dialog) dialog->setConnectStatus(true);
}

void MainWindow::handleDisconnect() {
    serial->close();
    comConnectBtn->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("connect")));
    serialComboBox->setEnabled(true);
    comConnectImg->setPixmap(QPixmap(QStringLiteral(":/images/disconnect.png")));
    if (dialog) dialog->setConnectStatus(false);
}

void MainWindow::handleDeviceGone() {
    // A look that came after the user closed the port, or after it was opened anew, is stale.
    if (!serial->portLost()) return;
    handleDisconnect();
    serial->awaitReturn();
    showSerialWaiting(serial->waiting());
    if (serial->waiting())
        qCDebug(lcApp).noquote() << "waiting for the robot to come back at" << serial->awaitedDevice().path;
}

void MainWindow::handleDeviceReturned(const QString& path) {
    if (!serial->waiting() || serial->isOpen() || wifi->isConnected()) return;
    const portopening::RefusalTexts texts{
        LanguageTool::getTranslateStr(lan, QStringLiteral("serial_erro_tip")),
        LanguageTool::getTranslateStr(lan, QStringLiteral("serial_permission_group")),
        LanguageTool::getTranslateStr(lan, QStringLiteral("serial_permission_other"))};
    QString refusal;
    // Refused (the system has not yet given the device its permissions, another program took it):
    // the wait goes on and the next look tries again.
    if (!serial->open(path, texts, &refusal)) {
        qCDebug(lcApp).noquote() << "the robot is back but its port did not open:" << refusal;
        return;
    }
    // A robot that restarted mid-walk stands still before anything else reaches it.
    motionControl->linkRestored();
    if (timer) timer->poke();
    showSerialWaiting(false);
    listingPorts = true;
    serialComboBox->clear();
    serialComList = QStringList{path};
    serialComboBox->addItem(path);
    serialComboBox->setCurrentIndex(0);
    listingPorts = false;
    comConnectBtn->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect")));
    serialComboBox->setEnabled(false);
    comConnectImg->setPixmap(QPixmap(QStringLiteral(":/images/connect.png")));
    if (dialog) dialog->linkReturned();
    toolTip->showText(QStringLiteral("success"),
                      LanguageTool::getTranslateStr(lan, QStringLiteral("serial_reconnected"))
                          .replace(QLatin1String("{}"), path));
}

void MainWindow::endSerialWaiting() {
    if (!serial->waiting()) return;
    serial->stopWaiting();
    showSerialWaiting(false);
    comConnectBtn->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("connect")));
}

void MainWindow::serialPortChosen(int index) {
    if (!listingPorts && index >= 0) endSerialWaiting();
}

void MainWindow::showSerialWaiting(bool waiting) {
    serialWaitLabel->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("serial_waiting")));
    serialWaitLabel->setVisible(waiting);
    // The button ends the wait: it reads Disconnect while the port is closed.
    if (waiting) comConnectBtn->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect")));
}

bool MainWindow::isWaitingForRobot() const { return serial->waiting(); }

void MainWindow::recvComThread() { serial->startReceiving(); }

void MainWindow::checkComPort() { serial->checkComPort(); }
