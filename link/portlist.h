#pragma once
// The serial ports the user can choose from: those the system lists, then the paths given with
// --extra-port that exist at the moment of listing. Safe to call from any thread.
#include <QString>
#include <QStringList>

namespace portlist {

void setExtraPorts(const QStringList& paths);
QStringList extraPorts();

// Device names (paths such as /dev/ttyUSB0) in listing order.
QStringList availablePorts();

// Whether the open device is still there, for the watchdog that asks every 250 ms: a device that
// exists is one the listing shows, and the full listing costs far too much to run that often.
bool isPresent(const QString& path);

}  // namespace portlist
