// The WiFi link of the main window: the discovery's buttons and list (RobotDiscovery does the
// work) and the TCP connection.
#include <QDebug>

#include "app/logging.h"
#include "app/mainwindow.h"
#include "app/motioncontrol.h"
#include "app/seriallink.h"
#include "app/wificonnection.h"
#include "app/wifiretry.h"
#include "app/wifitarget.h"
#include "editor/actioneditdlg.h"
#include "editor/cableonlyoperations.h"
#include "link/clientsocket.h"
#include "link/protocol.h"
#include "link/robotdiscovery.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

void MainWindow::getLocalIP() { discovery->getLocalIP(); }

void MainWindow::scanDevice() {
    if (serial->isOpen()) {
        toolTip->showText(QString(), LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect_serial")));
        return;
    }
    if (wifi->isConnected()) {
        toolTip->showText(QString(), LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect_wifi")));
        return;
    }
    // A new discovery replaces the robot being retried.
    stopWifiRetry();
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
    if (serial->isOpen()) {
        toolTip->showText(QString(), LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect_serial")));
        return;
    }
    // While retrying the button reads Stop retrying.
    if (wifiRetry->active()) {
        stopWifiRetry();
        return;
    }
    if (wifi->isConnected()) {
        wifiDisconnected();
        return;
    }
    // The address field (filled by choosing a listed robot, or typed) wins over the list.
    using Kind = wifitarget::Target::Kind;
    const wifitarget::Target target =
        wifitarget::choose(deviceAddressEdit->text(), deviceListBox->currentIndex(),
                           deviceListBox->currentText(), discovery->list().addresses());
    const auto tell = [this](const char* key, const QString& value) {
        toolTip->showText(
            QStringLiteral("error"),
            LanguageTool::getTranslateStr(lan, QLatin1String(key)).replace(QLatin1String("{}"), value));
    };
    if (target.kind == Kind::None) return;
    if (target.kind == Kind::Invalid) {
        tell("wifi_address_invalid", deviceAddressEdit->text().trimmed());
        return;
    }
    const QString id = target.kind == Kind::Listed && target.id.isEmpty() ? wifi->deviceId() : target.id;
    if (!wifi->connectTo(target.ip, id)) {
        // A robot the scan found may have gone quietly; a typed address the user must hear about.
        if (target.kind == Kind::Typed) tell("wifi_address_unreachable", target.ip);
        return;
    }
    showWifiConnected();
}

void MainWindow::showWifiConnected() {
    // The links exclude each other: a serial robot is no longer waited for.
    endSerialWaiting();
    // An open editor stays open for composing; its device operations need the cable.
    if (dialog) CableOnlyOperations::of(dialog)->setOverWifi(true);
    wifiConnectBtn->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect")));
    wifiConnectImg->setPixmap(QPixmap(QStringLiteral(":/images/connect.png")));
    deviceIPLabel->setText(wifi->deviceIp());
    showWifiRetry();
}

void MainWindow::wifiLost() {
    // The user ended the connection before this report came: nothing to retry.
    if (!wifi->isConnected()) return;
    const QString ip = wifi->deviceIp();
    wifi->disconnect();
    if (dialog) CableOnlyOperations::of(dialog)->setOverWifi(false);
    wifiConnectImg->setPixmap(QPixmap(QStringLiteral(":/images/disconnect.png")));
    deviceIPLabel->setText(QString());
    // A retry's connection that did not hold is one more failed attempt of its minute, which may
    // be over (the retry then gives up and the window goes idle).
    if (wifiRetry->connectionLost(ip, protocol::kTcpPort, wifi->heardFrom()) == wifiretry::AfterLoss::GiveUp)
        return;
    wifiConnectBtn->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("stop_retrying")));
    showWifiRetry();
}

void MainWindow::wifiRetryConnected(int fd) {
    if (serial->isOpen()) {
        wifiDisconnected();
        return;
    }
    wifi->resume(fd);
    if (!wifi->isConnected()) {
        wifiDisconnected();
        return;
    }
    // A robot that restarted mid-walk stands still before anything else reaches it.
    motionControl->linkRestored();
    showWifiConnected();
    toolTip->showText(QStringLiteral("success"),
                      LanguageTool::getTranslateStr(lan, QStringLiteral("wifi_reconnected"))
                          .replace(QLatin1String("{}"), wifi->deviceIp()));
}

void MainWindow::wifiRetryGaveUp() {
    wifiDisconnected();
    toolTip->showText(QString(), LanguageTool::getTranslateStr(lan, QStringLiteral("wifi_retry_gave_up")));
}

void MainWindow::stopWifiRetry() {
    if (wifiRetry->active()) wifiDisconnected();
}

void MainWindow::showWifiRetry() {
    const bool retrying = wifiRetry->active();
    if (retrying) {
        QString text = LanguageTool::getTranslateStr(lan, QStringLiteral("wifi_retrying"));
        for (const QString& value : {wifiRetry->address(), QString::number(wifiRetry->secondsLeft())}) {
            const int at = text.indexOf(QLatin1String("{}"));
            if (at >= 0) text.replace(at, 2, value);
        }
        wifiRetryLabel->setText(text);
    }
    wifiRetryLabel->setVisible(retrying);
    label_6->setVisible(!retrying);
    deviceIPLabel->setVisible(!retrying);
}

bool MainWindow::isRetryingWifi() const { return wifiRetry->active(); }

void MainWindow::wifiDisconnected() {
    wifiRetry->stop();
    showWifiRetry();
    scanBtn->setEnabled(true);
    wifiConnectBtn->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("connect")));
    wifiConnectImg->setPixmap(QPixmap(QStringLiteral(":/images/disconnect.png")));
    wifi->disconnect();
    if (dialog) CableOnlyOperations::of(dialog)->setOverWifi(false);
    deviceIPLabel->setText(QString());
    deviceListBox->clear();
    discovery->clear();
}

ClientSocket* MainWindow::clientSocket() { return wifi->client(); }

bool MainWindow::isWifiConnected() const { return wifi->isConnected(); }

QString MainWindow::connectedDeviceIp() const { return wifi->deviceIp(); }

QString MainWindow::connectedDeviceId() const { return wifi->deviceId(); }
