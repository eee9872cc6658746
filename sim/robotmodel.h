#pragma once
// The virtual robot's memory and manners: what it keeps (servo positions, offsets, action groups,
// the last walking and attitude values) and what it answers to each message. No I/O and no clock
// of its own: the caller passes the bytes of each link and the current time, and sends what comes
// back, so that every answer and every progress marker can be checked from a table.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

class RobotModel {
public:
    static constexpr int kServoCount = 18;
    static constexpr int kStartPosition = 1500;
    // Longest message accepted without a terminator; the longest real one, a download message,
    // is about 240 bytes, so anything beyond this is noise on the line.
    static constexpr int kMaxMessageBytes = 1024;
    // The most actions of a group: the download message numbers them in two bytes. The editor's
    // list holds no more (its own constant; the test of this model checks that the two agree).
    static constexpr int kMaxGroupActions = 65535;

    using Positions = std::array<int, kServoCount>;

    struct Action {
        int duration = 0;
        Positions positions{};
        bool operator==(const Action& other) const {
            return duration == other.duration && positions == other.positions;
        }
    };

    struct Walking {
        int x = 0;
        int y = 0;
        int turn = 0;
    };

    struct Attitude {
        int yaw = 0;
        int roll = 0;
        int pitch = 0;
        int x = 0;
        int y = 0;
        int z = 0;
    };

    // One message as it came off a link (without its terminator), and what became of it.
    struct Message {
        int link = 0;
        QByteArray text;
        bool accepted = false;
        QString problem;    // why it was ignored; empty when accepted
        QByteArray answer;  // the bytes to send back on the same link; empty for none
    };

    RobotModel();

    // Bytes from one link, in any pieces. Returns the complete messages found, in order, each with
    // its answer. Every link has its own partial-message buffer.
    QList<Message> receive(int link, const QByteArray& bytes, qint64 nowMs);
    // Forgets the partial message of a link that went away.
    void dropLink(int link);

    // Progress markers of the running group that are due at `nowMs`, in order. They belong on
    // runLink(). Each marker also moves the servos to the pose of the action it announces.
    QList<QByteArray> advance(qint64 nowMs);
    std::optional<qint64> nextMarkerDue() const;
    bool isRunning() const { return !pendingMarkers.isEmpty(); }
    int runLink() const { return runningLink; }

    // Every message received so far, in order, unless history keeping is off (a long-running
    // program logs each message as it comes instead).
    const QList<Message>& history() const { return messages; }
    void setKeepHistory(bool keep);

    const Positions& positions() const { return servoPositions; }
    const Positions& offsets() const { return servoOffsets; }
    const Positions& storedOffsets() const { return keptOffsets; }
    Walking walking() const { return lastWalking; }
    Attitude attitude() const { return lastAttitude; }
    // The actions of a slot in index order (only those that arrived); empty for an unused slot.
    QVector<Action> slot(int number) const;
    // The action count announced by the slot's download messages; 0 for an unused slot.
    int slotCount(int number) const;
    QList<int> usedSlots() const { return groups.keys(); }

    // The answer to "G|2": "G|2|1&" normally, "G|2|0&" when storing is set to fail.
    void setStoreFails(bool fails) { storeFails = fails; }
    bool storeFailing() const { return storeFails; }

private:
    struct Group {
        int count = 0;
        QMap<int, Action> byIndex;  // 1-based action index
    };
    struct Marker {
        qint64 due = 0;
        QByteArray text;
        std::optional<Positions> pose;
    };

    Message handle(int link, const QByteArray& text, qint64 nowMs);
    QString handleWalking(const QList<QByteArray>& f);
    QString handleAttitude(const QList<QByteArray>& f);
    QString handleMove(const QList<QByteArray>& f);
    QString handleOffsets(const QList<QByteArray>& f, QByteArray* answer);
    QString handlePositions(const QList<QByteArray>& f, QByteArray* answer);
    QString handleGroups(int link, const QList<QByteArray>& f, qint64 nowMs, QByteArray* answer);
    QString handleDownload(const QList<QByteArray>& f, QByteArray* answer);
    void startRun(int link, int slotNumber, qint64 nowMs);
    void stopRun();
    void record(const Message& message);

    Positions servoPositions{};
    Positions servoOffsets{};
    Positions keptOffsets{};
    Walking lastWalking;
    Attitude lastAttitude;
    QMap<int, Group> groups;
    bool storeFails = false;

    QHash<int, QByteArray> partial;
    QHash<int, bool> discarding;  // a link is skipping an over-long message up to its next "&"

    QList<Marker> pendingMarkers;
    int runningLink = 0;

    bool keepHistory = true;
    QList<Message> messages;
};
