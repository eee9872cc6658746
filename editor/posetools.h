#pragma once
// The preview's pose panel as the editor takes it: a pose made there goes into the cards as one
// batch (locked servos keep their positions) and to the robot as one live move of all servos; a
// pose the cards take from elsewhere becomes the panel's new start. It owns the take of Record:
// while on, every pose the cards hold is sampled at 20 Hz on its clock, and at the end the take,
// reduced per servo, goes into the list at the marked row as one undo step. The game controller's
// readings pose the body in the panel while the preview is open.
#include <QObject>
#include <QPointer>
#include <QVector>
#include <functional>

#include "kinematics/takerecorder.h"
#include "model/actioninfo.h"
#include "preview/posesteering.h"

class ActionDocument;
class DocumentNotices;
class EditorPreview;
class RobotCommands;
class RobotPreviewWindow;
class ServoLocks;
class ServoPanel;
class QTimer;
class ToastTip;

class PoseTools : public QObject {
    Q_OBJECT

public:
    struct Objects {
        ActionDocument* document;
        DocumentNotices* notices;
        ServoPanel* cards;
        ServoLocks* locks;
        RobotCommands* commands;
        EditorPreview* preview;
        ToastTip* toast;
    };
    // The duration of the live move that carries a pose: the robot goes there at once.
    static constexpr int kLiveDuration = 0;
    // The settings key of the reduction's tolerance, in position units.
    static constexpr const char* kToleranceKey = "poseRecordTolerance";

    PoseTools(const Objects& objects, const QString& lan, QObject* parent = nullptr);

    void setLanguage(const QString& code) { lan = code; }
    // The clock the take is sampled on, in milliseconds from any fixed start. Tests drive one.
    void setClock(std::function<qint64()> clock) { clock_ = std::move(clock); }

    // A pose made in the pose panel: into the cards and to the robot.
    void takePose(const QVector<int>& positions);
    void startRecording();
    // Ends the take and inserts its rows; the rows taken (none when nothing moved).
    int stopRecording();
    bool isRecording() const { return recorder_.isRecording(); }
    // The tolerance the take is reduced with (the setting, else 5 units).
    static double tolerance();

    // A new reading of the game controller; a held shoulder keeps turning the body on a timer.
    void steer(const posesteering::Controller& controller);
    // How often a held shoulder turns the body.
    static constexpr int kTurnMs = 50;

private:
    void windowOpened(RobotPreviewWindow* window);
    void cardsMoved();
    void steerFor(double seconds);

    Objects parts;
    QString lan;
    QPointer<RobotPreviewWindow> window_;
    kinematics::TakeRecorder recorder_;
    std::function<qint64()> clock_;
    bool taking_ = false;  // the cards are taking the panel's pose
    posesteering::Controller controller_;
    QTimer* turnTimer_ = nullptr;
    qint64 turnedAt_ = 0;
};
