#pragma once
// Steps that several WiFi tests take with a main window inside the private network.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class MainWindow;
class VirtualRobot;

namespace netsteps {

// Clicks the scan button and runs the event loop until the discovery is over, recording the
// button's text before the click, after each progress step and at the end. `afterClick` runs
// right after the click. Empty on time-out; only the first text when the scan was refused.
QStringList scan(MainWindow& window, qint64* elapsedMs = nullptr,
                 const std::function<void()>& afterClick = {});

// The entries of the device list, in order.
QStringList listedDevices(MainWindow& window);

// Starts a virtual robot on the network side `side`, without battery reports and with `simArgs`;
// null (with a warning giving the reason) when it does not start.
std::unique_ptr<VirtualRobot> startRobot(const QString& side, const QStringList& simArgs = {});

// Scans, and connects to the one robot found; whether the window is connected afterwards.
bool scanAndConnect(MainWindow& window);

// Puts the window in English ("en") or Chinese ("cn").
void setLanguage(MainWindow& window, const QString& lan);

}  // namespace netsteps
