#pragma once
// The work on the robot from the editor's bottom row: the chosen slot's download, erase, run and
// stop, the offsets read and stored, the positions read when the window is shown, and the online
// run started, followed and ended. What waits for an answer is queued on the robot session's task
// thread; the rest goes out at once through RobotCommands. It owns no state of its own: the run's
// is OnlineRun's, the list's the document's.
#include <QObject>
#include <QString>

class ActionDocument;
class DocumentNotices;
class DownloadButton;
class EditorPrompts;
class OnlineRun;
class QCheckBox;
class QComboBox;
class RobotCommands;
class RobotSession;
class ServoPanel;
class SongTrack;
class ToastTip;

class DevicePanel : public QObject {
    Q_OBJECT

public:
    struct Widgets {
        // The robot slot for download, erase and run.
        QComboBox* slot;
        // Loop the online run.
        QCheckBox* loop;
    };
    struct Objects {
        const ActionDocument* document;
        DocumentNotices* notices;
        RobotSession* session;
        RobotCommands* commands;
        OnlineRun* online;
        DownloadButton* download;
        ServoPanel* cards;
        EditorPrompts* prompts;
        ToastTip* toast;
    };

    DevicePanel(const Widgets& widgets, const Objects& objects, const QString& lan,
                QObject* parent = nullptr);

    void setLanguage(const QString& lan) { language = lan; }
    // The list's song: while it plays with the online run, the marker keeps to it.
    void setSong(const SongTrack* track) { song = track; }

    void downloadClick();
    void eraseSingle();
    void eraseAll();
    void runAction();
    void stopRunAction();
    void readOffsetClick();
    void downloadOffsetClick();
    void downloadStatusShow(bool status);
    // The cards take the robot's positions (the window was shown, the robot came back).
    void readPositions();
    // An offset answer's fields reached the cards' side.
    void updateOffset(const QString& fields);
    // The offsets are stored: back to the pose read before.
    void downloadOffsetOver();

    void runOnlineClick();
    void runonlineSetIndex(int index);
    void handleRunonlineOver();
    // An online run in progress is stopped on the robot and ends (the window closes).
    void endOnlineRun();

signals:
    // The online run plays this row: the table marks it.
    void rowPlayed(int row);

private:
    QString text(const char* key) const;
    bool runningOnline() const;
    QString chosenSlot() const;

    Widgets form;
    Objects parts;
    const SongTrack* song = nullptr;
    QString language;
};
