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

}  // namespace portlist
