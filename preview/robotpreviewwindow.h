#pragma once
// The preview window: the drawn robot beside the editor, showing a servo card's pose as it changes,
// any row of the list, or the list played at its durations (nothing is ever sent to a robot). It
// owns its play-back clock and the robot model it draws with, loaded from the robot-model file.
//
// Beside the robot it lists the rows whose poses would tip over or knock legs together
// (kinematics/posecheck.h); a click on an entry shows that row. The view can be saved as a PNG.
//
// What it shows is one of: the list at a time on its time line (a row stepped to, scrubbed to or
// played to), the pose the servo cards hold, or the row an online run reports.
//
// The pose panel beside the view poses the body and the feet (the view's feet can be dragged);
// each pose made there is shown and told, for the editor to take into its cards.
#include <QElapsedTimer>
#include <QString>
#include <QVector>
#include <QWidget>
#include <functional>

#include "kinematics/listchecker.h"
#include "kinematics/posecheck.h"
#include "kinematics/robotmodel.h"
#include "kinematics/timeline.h"
#include "model/actioninfo.h"

class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class PosePanel;
class QTimer;
class RobotPreviewView;
class ToastTip;

class RobotPreviewWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFrameMs = 16;  // about 60 frames a second while playing
    // The problem list shows at most this many entries, then how many more there are.
    static constexpr int kMaxListedProblems = 500;

    // `lan` is the language code ("cn" or "en"). The robot model is read from modelPath() at once;
    // a refused file is told in a toast when the window is first shown.
    explicit RobotPreviewWindow(const QString& lan, QWidget* parent = nullptr);
    ~RobotPreviewWindow() override;

    void setLanguage(const QString& lan);
    QString language() const { return lan; }

    // The list to preview, its curves played as the pieces of `step` they are sent as. The time
    // shown stays where it was (within the new list), and a play in progress goes on over the new list.
    void setActions(const QVector<ActionInfo>& actions, int step = pieces::kDefaultStep);
    // Shows a pose at once (a servo card moved, Reset, a row loaded into the cards); stops playing.
    void showPose(const QVector<int>& positions);
    // Shows a row's pose, 0-based, and puts the time line at the moment it is reached; stops
    // playing. A row outside the list is ignored.
    void showRow(int row);
    // The row an online run reports the robot performing, 0-based: shown as showRow does, told as
    // the robot's row.
    void followRunRow(int row);

    // Plays the list from the time shown (from the start when at the end); stops at the end.
    void play();
    void pause();
    bool isPlaying() const;

    // The row shown (-1 when the cards' pose is shown or the list is empty), the time line's
    // position in milliseconds and its length.
    int currentRow() const { return row_; }
    qint64 currentMs() const { return ms_; }
    qint64 totalMs() const { return timeline_.total(); }

    // The robot model, and the file it is kept in (by default "robotmodel.json" in the program's
    // configuration folder). Setting the path reads that file; the refusal, if any, is returned
    // and told in a toast.
    const kinematics::RobotModel& model() const;
    void setModel(const kinematics::RobotModel& model);
    QString modelPath() const { return modelPath_; }
    QString setModelPath(const QString& path);
    static QString defaultModelPath();
    // Opens the dialog that edits the robot model; a model accepted there is saved to modelPath().
    void editModel();

    // The play-back clock, in milliseconds from any fixed start. Tests give a virtual one.
    void setClock(std::function<qint64()> clock);

    // The rows of the list whose poses would tip over or collide, as the list beside the view
    // shows them.
    const QVector<kinematics::RowProblem>& problems() const { return problems_; }

    // Saves what the view shows as a PNG at `path` (written whole or not at all), and says so in a
    // toast; false, with the reason in the toast, when it could not be written.
    bool saveImage(const QString& path);
    // Asks for a file name and saves the view there; nothing when the user cancels.
    void saveImageAs();

    RobotPreviewView* view() const { return view_; }
    PosePanel* posePanel() const { return posePanel_; }
    ToastTip* toast() const { return toast_; }

signals:
    // The row the preview moved to by itself (playing, scrubbing, stepping), 0-based, so that the
    // editor can mark it; not emitted for showRow or followRunRow, which the editor asked for.
    void rowShown(int row);
    // A pose made in the pose panel or by dragging a foot (servo 1 first); it is shown already.
    void poseEdited(const QVector<int>& positions);
    // The pose panel's Record was switched on or off.
    void recordToggled(bool on);
    // Playing started or stopped (paused, or at the end of the list).
    void playingChanged(bool playing);

protected:
    // The file to save the view in, asked of the user; empty when cancelled. Tests give a path.
    virtual QString chooseImagePath();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Source { Time, Row, Cards, RunRow };

    void buildForm();
    void retext();
    void tick();
    void step(int delta);
    void scrubbed(int value);
    // Shows the list at `ms`: the pose, the row, the slider; tells the row when `tell` and it changed.
    void showListAt(qint64 ms, bool tell);
    void placeRow(int row, Source source);
    // Turns the drawn body with the pose panel's while the pose shown is the panel's.
    void showTurn();
    void updateSlider();
    void updateLabels();
    void checkRows();
    void fillProblemList();
    void problemClicked(int entry);
    qint64 sliderUnit() const;

    QString lan;
    QVector<ActionInfo> actions_;
    kinematics::Timeline timeline_;
    Source source_ = Source::Time;
    qint64 ms_ = 0;
    int row_ = -1;
    int toldRow_ = -1;
    QString pendingRefusal_;
    QString modelPath_;
    kinematics::ListChecker checker_;  // remembers each pose's verdict for the next edit
    QVector<kinematics::RowProblem> problems_;

    std::function<qint64()> clock_;
    QElapsedTimer monotonic_;
    qint64 playFromMs_ = 0;
    qint64 playClockStart_ = 0;

    RobotPreviewView* view_ = nullptr;
    PosePanel* posePanel_ = nullptr;
    QTimer* frameTimer_ = nullptr;
    QSlider* timeSlider_ = nullptr;
    QLabel* timeLabel_ = nullptr;
    QLabel* rowLabel_ = nullptr;
    QPushButton* frontBtn_ = nullptr;
    QPushButton* sideBtn_ = nullptr;
    QPushButton* topBtn_ = nullptr;
    QPushButton* resetViewBtn_ = nullptr;
    QPushButton* modelBtn_ = nullptr;
    QPushButton* saveImageBtn_ = nullptr;
    QLabel* problemLabel_ = nullptr;
    QListWidget* problemList_ = nullptr;
    QPushButton* previousBtn_ = nullptr;
    QPushButton* playBtn_ = nullptr;
    QPushButton* nextBtn_ = nullptr;
    ToastTip* toast_ = nullptr;
};
