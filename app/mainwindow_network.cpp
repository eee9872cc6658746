// The WiFi group of the main window: the discovery's buttons and list (RobotDiscovery does the
// work), connect and disconnect, and the states of the WiFi connection (app/wificonnection.h) as
// the group shows them.
#include "app/mainwindow.h"
#include "app/robotlinks.h"
#include "app/wifitarget.h"
#include "editor/actioneditdlg.h"
#include "editor/cableonlyoperations.h"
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

// The base text already ends in one dot, so 0, 1 and 2 show one, two and three dots; other values
// show one.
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
    if (wifi.isConnected()) {
        wifi.wifiDisconnected();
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
    const QString id = target.kind == Kind::Listed && target.id.isEmpty() ? wifi.deviceId() : target.id;
    // A robot the scan found may have gone quietly; a typed address the user must hear about.
    if (!wifi.connectTo(target.ip, id) && target.kind == Kind::Typed)
        tell("wifi_address_unreachable", target.ip);
}

void MainWindow::showWifiState(wifistate::State now) {
    using wifistate::State;
    const bool open = now == State::Open;
    // An open editor stays open for composing over WiFi; its device operations need the cable.
    if (dialog) CableOnlyOperations::of(dialog)->setOverWifi(open);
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
