#pragma once
// Steps that several WiFi tests take with a main window inside the private network.
#include <QString>
#include <QStringList>

class MainWindow;

namespace netsteps {

// Clicks the scan button and runs the event loop until the discovery is over (the button enabled
// again), recording every text the button shows, the first one included. Empty on time-out.
QStringList scan(MainWindow& window, qint64* elapsedMs = nullptr);

// The entries of the device list, in order.
QStringList listedDevices(MainWindow& window);

// Puts the window in English ("en") or Chinese ("cn").
void setLanguage(MainWindow& window, const QString& lan);

}  // namespace netsteps
