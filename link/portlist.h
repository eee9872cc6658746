#pragma once
// The serial ports the user can choose from: those the system lists, then the paths given with
// --extra-port that exist at the moment of listing. Safe to call from any thread.
#include <QString>
#include <QStringList>

namespace portlist {

void setExtraPorts(const QStringList& paths);
QStringList extraPorts();

// Which ports a listing holds: all the system lists, or those worth asking whether a robot is
// behind them without being named (built-in UARTs left out: a console or a modem is often there).
enum class Listing { Everything, ForProbing };

// Device names (paths such as /dev/ttyUSB0) in listing order. The --extra-port paths are in
// either listing: they were named.
QStringList availablePorts(Listing listing = Listing::Everything);

// A computer's own serial port: /dev/ttyS0 and the like, with nothing the system can say about a
// device behind it (no USB vendor or product, serial number or maker, as QSerialPortInfo tells).
bool isBuiltInUart(const QString& path, bool describesDevice);

// Whether the open device is still there, for the watchdog that asks every 250 ms: a device that
// exists is one the listing shows, and the full listing costs far too much to run that often.
bool isPresent(const QString& path);

}  // namespace portlist
