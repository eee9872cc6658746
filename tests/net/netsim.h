#pragma once
// One virtual robot on the network side only, started inside a namespace of the test's private
// network, with the raw bytes it receives over TCP kept in a file of its own.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class NetSim {
public:
    NetSim() = default;
    ~NetSim();
    NetSim(const NetSim&) = delete;
    NetSim& operator=(const NetSim&) = delete;

    // Starts it in the namespace with the extra options and waits until it listens.
    bool start(const QString& netns, const QStringList& extraArgs, QString* error);
    void command(const QString& line);  // one line on its standard input
    void stop();

    // Every byte received over TCP so far, exactly.
    QByteArray tcpWire() const;
    QByteArray errorOutput();

private:
    QTemporaryDir dir_;
    QProcess process_;
    QByteArray stderr_;
};
