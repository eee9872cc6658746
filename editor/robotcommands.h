#pragma once
// What the editor says to the robot on the port the main window lends it: the live moves and
// commands (every message the editor builds itself), the one "is a robot connected?" guard with
// its refusal, and the words for each device operation's outcome in the user's language. It owns
// no port and no thread: messages are queued on the lent port's write queue.
#include <QObject>
#include <QString>
#include <QVector>

#include "editor/robotsession.h"
#include "link/livemove.h"

class EditorPrompts;
class SerialPort;

class RobotCommands : public QObject {
    Q_OBJECT

public:
    // The erase question is put to `prompts` (none: nothing is erased).
    RobotCommands(SerialPort* port, const QString& lan, EditorPrompts* prompts = nullptr,
                  QObject* parent = nullptr);

    void setLanguage(const QString& code) { lan = code; }

    // Whether a robot is connected: the lent port is open.
    bool isConnected() const;
    // True when a robot is connected; otherwise the refusal goes out as a notice.
    bool guard();

    // Whether the user lets action group `slot` go, or every group on the robot when `slot` is
    // empty, asked of the prompts: an erase cannot be taken back, so it is never done on one click
    // alone.
    bool confirmErase(const QString& slot);

    // The one-servo move (live messages use duration 0), the all-servo move, the set-offset message.
    // The two moves are live: while the line is full a newer move of the same servos replaces the
    // one still waiting, so the robot follows the cards instead of trailing them.
    void sendPosChangeCmd(int sid, int angle, int duration = 0);
    void sendPose(int duration, const QVector<int>& positions);
    void sendOffsetChangeCmd(int sid, int offset);
    // Runs and stops an action group slot.
    void runGroup(const QString& slot);
    void stopGroup();
    // The editor's send path: framed and queued behind what waits for the line, so that a drag
    // never holds the window on a full line; with the port closed nothing is sent.
    void sendCmd(const QString& cmd, Delivery delivery = Delivery::Each);

    // The notice for a task's outcome (the device operation's status as a number): erase, offset
    // read and offset store; nothing for the other tasks and for outcomes that say nothing.
    void showTaskResult(RobotSession::TaskKind kind, int status);

signals:
    // A toast to show: its kind ("success", "error", "info") and its text in the user's language.
    void notice(const QString& kind, const QString& text);

private:
    QString keyText(const char* key) const;

    SerialPort* port;
    QString lan;
    EditorPrompts* prompts;
};
