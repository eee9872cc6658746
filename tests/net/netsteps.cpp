#include "netsteps.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QObject>
#include <QTest>

#include "app/mainwindow.h"
#include "app/robotlinks.h"
#include "link/robotdiscovery.h"
#include "testtime.h"
#include "virtualrobot.h"

namespace netsteps {

QStringList scan(MainWindow& window, qint64* elapsedMs, const std::function<void()>& afterClick) {
    QStringList texts{window.scanBtn->text()};
    bool over = false;
    qint64 overAt = 0;
    QElapsedTimer clock;
    // Queued behind the window's own handlers of the same signals, so each reads the text that
    // the handler has just set.
    QObject context;
    QObject::connect(
        window.robotDiscovery(), &RobotDiscovery::scaningSignal, &context,
        [&] { texts.append(window.scanBtn->text()); }, Qt::QueuedConnection);
    QObject::connect(
        window.robotDiscovery(), &RobotDiscovery::scanOverSignal, &context,
        [&] {
            texts.append(window.scanBtn->text());
            overAt = clock.elapsed();
            over = true;
        },
        Qt::QueuedConnection);
    clock.start();
    window.scanBtn->click();
    if (window.scanBtn->isEnabled()) return texts;  // refused
    if (afterClick) afterClick();
    if (!QTest::qWaitFor([&] { return over; }, testtime::scaled(10000))) return {};
    if (elapsedMs) *elapsedMs = overAt;
    return texts;
}

QStringList listedDevices(MainWindow& window) {
    QStringList entries;
    for (int i = 0; i < window.deviceListBox->count(); ++i) entries.append(window.deviceListBox->itemText(i));
    return entries;
}

void setLanguage(MainWindow& window, const QString& lan) {
    // Index 0 is Chinese; a text other than "cn" selects index 1.
    window.lanComboBox->setCurrentIndex(lan == QLatin1String("cn") ? 0 : 1);
}

std::unique_ptr<VirtualRobot> startRobot(const QString& side, const QStringList& simArgs) {
    auto robot = std::make_unique<VirtualRobot>();
    // simArgs follow the fixed options on the command line.
    if (!robot->start(VirtualRobot::Network, QStringList{"--battery-interval", "0"} + simArgs, side)) {
        qWarning().noquote() << robot->error();
        return nullptr;
    }
    return robot;
}

bool scanAndConnect(MainWindow& window) {
    if (scan(window).isEmpty() || window.deviceListBox->count() != 1) return false;
    window.wifiConnectBtn->click();
    return window.robotLinks()->wifi().isConnected();
}

}  // namespace netsteps
