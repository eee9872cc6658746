#pragma once
// The virtual robot as a program: the robot model behind a pseudo-terminal, a TCP server and the
// UDP discovery responder, with battery reports, the run's progress markers on their timetable,
// logs of what arrived, and fault switches that tests flip from standard input.
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>

#include "sim/linepacer.h"
#include "sim/robotmodel.h"
#include "sim/simoptions.h"

class PtyDevice;
class QSocketNotifier;
class QTcpServer;
class QTcpSocket;
class QUdpSocket;

class SimRobot : public QObject {
    Q_OBJECT
public:
    static constexpr int kSerialLink = 0;
    // Unread bytes the serial side may pile up while no app reads it, before they are thrown away.
    static constexpr int kStaleSerialBytes = 1024;

    explicit SimRobot(const SimOptions& options, QObject* parent = nullptr);
    ~SimRobot() override;

    // Opens the links and prints "pty: PATH", "tcp: PORT" and "udp: PORT" on standard output.
    bool start(QString* error);
    // Reads control commands from standard input, one per line.
    void watchStdin();
    // Ends the program cleanly on SIGTERM and SIGINT.
    void watchTerminationSignals();

    // One control command; false (with a message on standard error) when it is not understood.
    bool runCommand(const QString& line);
    static int repeatCount(const QString& argument);

    // What "garble" turns a robot message into: wrong text with bytes that are never valid UTF-8.
    static QByteArray garbled(const QByteArray& bytes);
    // The text of "say", with \xNN, \n, \r, \t and \\ turned into their bytes.
    static QByteArray unescape(const QString& text);

private:
    struct Outgoing {
        qint64 due;
        int link;
        QByteArray bytes;
    };

    void receiveSerial(const QByteArray& bytes);
    void takeSerial(const QByteArray& bytes);
    // Bytes for the app on the serial side, paced when the line is.
    void writeSerial(const QByteArray& bytes);
    // Carries out what the paced line has let through by now and arms the timer for the rest.
    void pumpLine();
    // The cable pulled and plugged in again: the pseudo-terminal goes (with its link) and a new
    // one comes behind the same link.
    void unplug();
    bool plug();
    // Points the link at the current pseudo-terminal (removed while there is none).
    bool updateLink(QString* error);
    // The network side goes away (every connection dropped, nothing listening) for `ms`.
    void tcpOutage(int ms);
    void acceptTcp();
    void receiveTcp(int link);
    void dropTcp(int link);
    void answerDiscovery();
    void readStdin();
    void readTerminationSignal();

    void handleMessages(const QList<RobotModel::Message>& messages);
    void pumpMarkers();
    void sendAnswer(int link, const QByteArray& bytes);
    void sendQueued();
    void deliver(int link, const QByteArray& bytes);
    void sendBattery();
    void sendRaw(const QByteArray& bytes);

    void logReceived(const QString& link, const QByteArray& text, const QString& problem);
    QString linkName(int link) const;
    void finish(int code);

    SimOptions options;
    RobotModel model;
    QElapsedTimer clock;

    PtyDevice* pty = nullptr;
    QTcpServer* tcpServer = nullptr;
    QHash<int, QTcpSocket*> tcpLinks;
    bool tcpReadStopped = false;
    int nextLink = kSerialLink + 1;
    QUdpSocket* discovery = nullptr;

    QTimer batteryTimer;
    QTimer markerTimer;
    QTimer sendTimer;
    QList<Outgoing> queue;

    // The paced line: pieces of bytes with the time (ns on `clock`) their last byte has crossed.
    struct Piece {
        qint64 dueNs;
        QByteArray bytes;
    };
    LinePacer rxPacer;
    LinePacer txPacer;
    QList<Piece> rxLine;
    QList<Piece> txLine;
    QTimer lineTimer;
    // While a message taken off the paced line is handled: when its last byte arrived, where its
    // answers begin on the line (the simulation's own time to handle it is no robot's); -1 otherwise.
    qint64 answerFromNs = -1;

    QFile logFile;
    QFile wireFile;
    QFile tcpWireFile;

    QSocketNotifier* stdinNotifier = nullptr;
    QByteArray stdinBuffer;
    QSocketNotifier* signalNotifier = nullptr;
    bool finished = false;
    // After a plug, the first bytes the app sends are reported with their time (benchmarks).
    bool reportFirstByte = false;
    QTimer plugTimer;
    QTimer listenTimer;
};
