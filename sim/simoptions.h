#pragma once
// How one run of the virtual robot is set up: which links it opens, where, what it calls itself,
// what it writes down, and which faults it starts with.
#include <QHostAddress>
#include <QString>
#include <QStringList>

class SimOptions {
public:
    bool serial = true;
    bool network = true;
    QHostAddress bindAddress{QHostAddress::AnyIPv4};
    quint16 tcpPort = 9023;
    quint16 udpPort = 9027;
    QString name = QStringLiteral("VANTORIK");
    QString id = QStringLiteral("A1B2C3D4");
    int batteryIntervalMs = 1000;  // 0: no battery reports
    int batteryMv = 7400;
    QString logPath;
    QString wirePath;
    QString tcpWirePath;
    bool exitOnEof = false;
    // A fixed path kept pointing at the pseudo-terminal, also after a replug gives it a new one:
    // the stable name of a USB adapter (its /dev/serial/by-id link).
    QString linkPath;

    // Faults the robot starts with; the same switches exist as commands on standard input.
    bool silent = false;
    int slowMs = 0;
    bool garble = false;
    bool storeFails = false;
    // The serial side at a real line's speed (115200 baud, 10 bits a byte) in both directions.
    bool paced = false;

    bool showHelp = false;
    QString helpText;

    // Reads a command line whose first element is the program name. On a bad option or value,
    // returns false and says why in `error`.
    bool parse(const QStringList& arguments, QString* error);
};
