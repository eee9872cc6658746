// The WiFi group of the main window: the discovery's buttons and list (RobotDiscovery does the
// work), connect and disconnect, and the states of the WiFi connection (app/wificonnection.h) as
// the group shows them.
#include "app/mainwindow.h"
#include "app/robotlinks.h"
#include "editor/actioneditdlg.h"
#include "link/robotdiscovery.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

void MainWindow::scanDevice() {
    if (links->serial().isOpen()) {
        toolTip->showText(QString(), LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect_serial")));
        return;
    }
    if (links->wifi().isConnected()) {
        toolTip->showText(QString(), LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect_wifi")));
        return;
    }
    // A new discovery replaces the robot being retried.
    links->wifi().stopRetry();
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

void MainWindow::connectDevice() {
    WifiConnection& wifi = links->wifi();
    if (links->serial().isOpen()) {
        toolTip->showText(QString(), LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect_serial")));
        return;
    }
    // While retrying the button reads Stop retrying.
    if (wifi.isRetrying()) {
        wifi.stopRetry();
        return;
    }
    const int index = deviceListBox->currentIndex();
    if (index < 0) return;
    if (wifi.isConnected()) {
        wifi.wifiDisconnected();
        return;
    }
    // Entries and addresses are kept in step; this only guards against a list filled elsewhere.
    if (index >= discovery->list().size()) return;
    const QStringList parts = deviceListBox->currentText().split(QLatin1Char(':'));
    const QString id = parts.size() == 2 ? parts.at(1) : wifi.deviceId();
    wifi.connectTo(discovery->list().addresses().at(index), id);
}

void MainWindow::showWifiState(wifistate::State now) {
    using wifistate::State;
    const bool open = now == State::Open;
    if (open && dialog && dialog->isVisible()) {
        // The editor works over the serial port only.
        dialog->close();
        tabWidget->setCurrentIndex(0);
    }
    if (now == State::Closed) scanBtn->setEnabled(true);
    const char* buttonKey = open ? "disconnect" : now == State::Retrying ? "stop_retrying" : "connect";
    wifiConnectBtn->setText(LanguageTool::getTranslateStr(lan, QLatin1String(buttonKey)));
    wifiConnectImg->setPixmap(
        QPixmap(open ? QStringLiteral(":/images/connect.png") : QStringLiteral(":/images/disconnect.png")));
    deviceIPLabel->setText(open ? links->wifi().deviceIp() : QString());
    showWifiRetry();
    if (now == State::Closed) {
        deviceListBox->clear();
        discovery->clear();
    }
}

void MainWindow::showWifiRetry() {
    const WifiRetry& retry = links->wifi().retry();
    const bool retrying = retry.active();
    if (retrying) {
        QString text = LanguageTool::getTranslateStr(lan, QStringLiteral("wifi_retrying"));
        for (const QString& value : {retry.address(), QString::number(retry.secondsLeft())}) {
            const int at = text.indexOf(QLatin1String("{}"));
            if (at >= 0) text.replace(at, 2, value);
        }
        wifiRetryLabel->setText(text);
    }
    wifiRetryLabel->setVisible(retrying);
    label_6->setVisible(!retrying);
    deviceIPLabel->setVisible(!retrying);
}
