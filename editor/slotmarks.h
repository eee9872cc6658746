#pragma once
// The slots of the robot at hand that this computer downloaded into, shown in the slot list with
// the file and the time. Kept in the settings per robot, known by its USB serial number (or its
// WiFi identifier), so that another robot on the same port does not show them.
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class SerialPort;

class SlotMarks : public QObject {
    Q_OBJECT

public:
    struct Mark {
        QString file;  // the file name of the list downloaded, empty for a list never saved
        QDateTime time;
        bool operator==(const Mark& o) const { return file == o.file && time == o.time; }
    };
    using Marks = QMap<int, Mark>;

    // The item data role of the slot list's entries that holds the mark's text.
    static constexpr int kMarkRole = Qt::UserRole + 31;

    // The key a robot's marks are kept under: its USB serial number, else its WiFi identifier;
    // empty when neither is known (a pseudo-terminal, an adapter without a serial number), and
    // then nothing is kept.
    static QString robotKey(const QString& usbSerial, const QString& wifiId);
    // Marks as the settings hold them, one "slot|time|file" a line (time in ISO 8601, UTC), and
    // back; a line that is not one (a slot out of 0-255, a bad time) is left out.
    static QStringList encode(const Marks& marks);
    static Marks decode(const QStringList& lines);
    // The text beside the slot's number in the list: the file and the local time.
    static QString markText(const Mark& mark);

    // `robot` gives the robotKey of the robot at hand (empty when none is known), `fileName` the
    // path of the file the list came from (empty when none).
    SlotMarks(QComboBox* slotList, std::function<QString()> robot, std::function<QString()> fileName,
              QObject* parent = nullptr);
    // The robotKey of the robot behind a serial port, from what the system tells of the device.
    static QString serialRobot(const SerialPort* port);

    // The robot on the port may be another: its marks are shown again.
    void refresh();
    // A download's progress into `slot` (the first report names the slot and the file); the
    // end of it, which marks the slot when it succeeded.
    void downloadProgress(const QString& slot, int done, int total);
    void downloadFinished(bool ok);
    // An erase was asked for the slot now chosen (the robot may still be asked to confirm); the
    // end of an erase, which unmarks what it erased when it succeeded.
    void eraseChosen();
    void eraseFinished(bool all, bool erased);

    Marks marks() const { return current; }
    QString robot() const { return key; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save();
    void show();

    QComboBox* slotList;
    std::function<QString()> robotAtHand;
    std::function<QString()> fileName;
    QString key;
    Marks current;
    // The download and the erase under way: slot -1 for none.
    int downloadSlot = -1;
    QString downloadFile;
    int eraseSlot = -1;
};
