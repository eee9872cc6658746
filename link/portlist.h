#pragma once
// The serial ports the user can choose from: those the system lists, then the paths given with
// --extra-port that exist at the moment of listing. Safe to call from any thread.
#include <QString>
#include <QStringList>
#include <QVector>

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

// A port as the user chooses it: its path, what the system says the device behind it is
// (QSerialPortInfo's description, "USB-Serial CH340"), and what kind of port it is.
enum class PortKind { UsbAdapter, Other, BuiltIn };
struct PortChoice {
    QString path;
    QString description;
    PortKind kind = PortKind::Other;
    bool operator==(const PortChoice& o) const {
        return path == o.path && description == o.description && kind == o.kind;
    }
};

// The order of the port selector: USB adapters first (a robot's cable is one), then the rest
// (pseudo-terminals, Bluetooth), built-in ports last; within a kind by path, with the numbers in
// the names compared as numbers (ttyUSB2 before ttyUSB10).
QVector<PortChoice> sortedForChoosing(QVector<PortChoice> ports);

// The selector's text for a port: the path, and the description after it when there is one.
QString choiceLabel(const PortChoice& port);

// Every port of availablePorts() with its description and kind, in the selector's order.
QVector<PortChoice> choosablePorts();

// Whether the open device is still there, for the watchdog that asks every 250 ms: a device that
// exists is one the listing shows, and the full listing costs far too much to run that often.
bool isPresent(const QString& path);

}  // namespace portlist
