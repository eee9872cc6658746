#pragma once
// The robot's end of the serial cable: a pseudo-terminal whose slave path the app opens as if it
// were a USB serial port. Bytes pass unchanged in both directions (raw mode), and the app may open
// and close the slave as often as it likes without ending the device.
#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

class PtyDevice : public QObject {
    Q_OBJECT
public:
    explicit PtyDevice(QObject* parent = nullptr);
    ~PtyDevice() override;

    bool open(QString* error);
    bool isOpen() const { return masterFd >= 0; }
    // The path the app opens, such as /dev/pts/3.
    QString slavePath() const { return path; }

    // Queues the bytes for the app; they leave as soon as the pseudo-terminal takes them.
    void write(const QByteArray& bytes);
    // Bytes that reached the slave side but that nobody has read yet.
    int unreadBySlave() const;
    // Throws away what nobody has read, as a serial line with no listener loses its bytes.
    void discardUnread();
    // Stops or resumes taking the app's bytes: while stopped, the line fills and the app's writes
    // stall, as behind a robot (or a bridge) that reads nothing. Kept across close and open.
    void setReading(bool on);
    // Closes both sides; the slave path goes away with the master.
    void close();

signals:
    void received(const QByteArray& bytes);

private:
    void readMaster();
    void flushPending();

    int masterFd = -1;
    bool reading = true;
    int slaveFd = -1;
    QString path;
    QByteArray pending;
    QSocketNotifier* readNotifier = nullptr;
    QSocketNotifier* writeNotifier = nullptr;
};
