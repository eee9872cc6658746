// The WiFi link of the main window: the discovery's buttons and list (RobotDiscovery does the
// work) and the TCP connection.
#include <QDebug>

#include "app/logging.h"
#include "app/mainwindow.h"
#include "editor/actioneditdlg.h"
#include "link/clientsocket.h"
#include "link/protocol.h"
#include "link/robotdiscovery.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

void MainWindow::getLocalIP() { discovery->getLocalIP(); }

void MainWindow::scanDevice() {
    if (comPort.isOpen()) {
        toolTip->showText(QString(), LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect_serial")));
        return;
    }
    if (wifiIsConnect) {
        toolTip->showText(QString(), LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect_wifi")));
        return;
    }
    scanBtn->setEnabled(false);
    wifiConnectBtn->setEnabled(false);
    deviceListBox->clear();
    discovery->start();
}

void MainWindow::handleScaning(int dots) {
    QString text = lan == QLatin1String("cn") ? QStringLiteral("扫描中.") : QStringLiteral("Scanning.");
    if (dots == 1)
        text += QLatin1Char('.');
    else if (dots == 2)
        text += QLatin1String("..");
    scanBtn->setText(text);
}

void MainWindow::handleScanOver() {
    scanBtn->setEnabled(true);
    scanBtn->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("scan_device")));
    wifiConnectBtn->setEnabled(true);
    discovery->scanOver();
}

void MainWindow::receiveDeviceMsg(const QStringList& entries) { deviceListBox->addItems(entries); }

QString MainWindow::localAddress() const { return discovery->localAddress(); }
QStringList MainWindow::deviceAddresses() const { return discovery->list().addresses(); }
bool MainWindow::discoveryListening() const { return discovery->listening(); }

void MainWindow::connectDevice() {
    if (comPort.isOpen()) {
        toolTip->showText(QString(), LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect_serial")));
        return;
    }
    const int index = deviceListBox->currentIndex();
    if (index < 0) return;
    if (wifiIsConnect) {
        wifiDisconnected();
        return;
    }
    // Entries and addresses are kept in step; this only guards against a list filled elsewhere.
    if (index >= discovery->list().size()) return;
    const QStringList parts = deviceListBox->currentText().split(QLatin1Char(':'));
    if (parts.size() == 2) deviceID = parts.at(1);
    deviceIP = discovery->list().addresses().at(index);

    tcpSocket->connect_to_server(deviceIP, protocol::kTcpPort);
    if (!tcpSocket->recvFlag) return;

    qCDebug(lcApp).noquote() << "device ip:" + deviceIP;
    qCDebug(lcApp).noquote() << "device id:" + deviceID;
    wifiIsConnect = true;
    if (dialog->isVisible()) {
        dialog->close();
        tabWidget->setCurrentIndex(0);
    }
    wifiConnectBtn->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect")));
    wifiConnectImg->setPixmap(QPixmap(QStringLiteral(":/images/connect.png")));
    deviceIPLabel->setText(deviceIP);
    tcpSocket->startReceiveThread();
}

void MainWindow::wifiDisconnected() {
    scanBtn->setEnabled(true);
    wifiIsConnect = false;
    wifiConnectBtn->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("connect")));
    wifiConnectImg->setPixmap(QPixmap(QStringLiteral(":/images/disconnect.png")));
    tcpSocket->recvFlag = false;
    tcpSocket->disconnect_to_server();
    deviceIPLabel->setText(QString());
    deviceListBox->clear();
    discovery->clear();
}
