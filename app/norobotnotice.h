#pragma once
// The line under the serial connect button that says no robot is answering: a robot reports its
// battery on its own, so a port that stays silent for a while after it was opened has no robot
// behind it (a wrong port, a loose cable, a robot switched off). It owns the wait and the line's
// text; nothing is sent to the port for it.
#include <QObject>
#include <QString>
#include <QTimer>

class QLabel;
class SerialLink;

class NoRobotNotice : public QObject {
    Q_OBJECT

public:
    // A robot reports about once a second; three seconds leave room for one that has just been
    // switched on.
    static constexpr int kAnswerWaitMs = 3000;

    NoRobotNotice(SerialLink* link, QLabel* line, const QString& lan, QObject* parent = nullptr);

    void setLanguage(const QString& lan);
    // Whether the line is up (the port open and nothing heard yet).
    bool showing() const { return shown; }
    // Whether the port is open and its robot not yet heard from within the wait.
    bool waiting() const { return wait.isActive(); }

private:
    void opened(const QString& path);
    void closed();
    void heard();
    void waited();
    void show(bool on);

    SerialLink* link;
    QLabel* line;
    QString language;
    QString port;  // empty while closed
    bool answered = false;
    bool shown = false;
    QTimer wait;
};
