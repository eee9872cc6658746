#pragma once
// The action editor window: 18 servo cards over the robot picture, the table of the action group
// being edited, its .rob files, and the robot's slots and offsets. Created once, hidden, by the
// main window, which lends it the serial port; shown from the main window's third tab.
#include <QDialog>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "device/operations.h"
#include "editor/taskqueue.h"
#include "model/actionfile.h"
#include "model/actioninfo.h"
#include "model/listchange.h"
#include "ui_actioneditdlg.h"

class QAction;
class QLabel;
class QMenu;
class QScreen;
class QTableWidgetItem;
class QUndoStack;
class SerialPort;
class ServoWidget;
class ToastTip;

class ActionEditDlg : public QDialog, public Ui_Dialog {
    Q_OBJECT

public:
    // Kinds of work for the task thread.
    enum class TaskKind {
        RUN_ONLINE,
        READ_ANGLE,
        ERASE_SINGLE,
        ERASE_ALL,
        READ_DEV,
        DOWNLOAD_DEV,
        DOWNLOAD_ACTION,
        RUN_ONLINE_START,
        STOP,  // internal: wakes the thread so that it can end
    };
    Q_ENUM(TaskKind)

    // One request to the task thread. The slot and the copy of the list are taken on the
    // user-interface thread when the user asks, so the task thread never reads the live list.
    struct Task {
        TaskKind kind = TaskKind::STOP;
        QString slot;
        QVector<ActionInfo> actions;
        int run = 0;  // the online run a RUN_ONLINE or RUN_ONLINE_START request belongs to
    };

    // The online run's slot.
    static constexpr const char* kOnlineSlot = "0";

    static constexpr const char* kFileFilter = "rob Files (*.rob)";
    // The extension a saved name without one is given.
    static constexpr const char* kFileSuffix = "rob";
    // The size the form lays the window out in, where the screen is large enough.
    static constexpr int kFormWidth = 1360;
    static constexpr int kFormHeight = 944;

    ActionEditDlg(QWidget* parent, const QString& lan, SerialPort* comPort);
    ~ActionEditDlg() override;

    // Window shell.
    void showDialog();
    // How long the robot operations wait for their answers; the robot's own by default. Tests that
    // answer in the robot's place from another process widen it.
    void setTaskTiming(const device::Timing& timing);
    void setLan(const QString& lan);
    void changeLanguage(const QString& lan);
    void setConnectStatus(bool connected);
    void miniWindow();
    void normalWindow();
    void closeWindow();
    QString language() const { return lan; }
    // Sizes the window for a screen whose free area is `area`: the form's size where it fits,
    // else no larger than the area (the content scrolls), and moved into the area if it is shown.
    void fitInto(const QRect& area);

    // Action list and files.
    void openFileClick();
    void saveFileClick();
    void integFileClick();
    // Takes a whole file's text into the list, replacing it or appending to it (`intergrate`).
    // False, with the list, the table, the marker and the total untouched, when the text is
    // refused; `error` then says why.
    bool openActionFileUpdate(const QString& fileStr, bool intergrate, QString* error = nullptr);
    void deleteAllAction();
    void updateActionArgs(int index);
    void updateIndexs();
    void setSelectCurrentRow(int row);
    void updateTableByActions();
    void updateTotalDuration();
    // The row carrying the marker, or -1.
    int markedRow() const;
    // The name a save writes to: the chosen one, with ".rob" added when it has no extension.
    static QString withFileSuffix(const QString& path);
    // Why a save failed: the system's error number where one is known, and its reason.
    struct SaveFailure {
        bool failed = false;
        int systemError = 0;
        QString reason;
    };
    // Writes `bytes` as the file at `path` whole, or leaves the old file as it was.
    static SaveFailure writeWhole(const QString& path, const QByteArray& bytes);
    // A failed save in the window's language: a full disk by name, else the system's reason.
    QString saveFailureText(const SaveFailure& failure) const;

    // Table editing and live messages.
    void addAction();
    void updateAction();
    void insertAction();
    void deleteAction();
    void moveUpAction();
    void moveDownAction();
    void resetServos();
    void tableCellChanged(int row, int column);
    void actionSelect(QTableWidgetItem* item);
    void tableChanged(int row, int column);
    void angleChanged(int sid, int angle);
    void offsetChanged(int sid, int offset);
    // Loads the pose of a row into the cards and sends it with the row's duration.
    void updateSlidersByValue(int index);
    // The one-servo move; the live messages use duration 0.
    void sendPosChangeCmd(int sid, int angle, int duration = 0);
    void sendOffsetChangeCmd(int sid, int offset);
    void sendCmd(const QString& cmd);
    void writeComData(const QString& text);

    // Device operations.
    void downloadClick();
    void eraseSingle();
    void eraseAll();
    void runAction();
    void stopRunAction();
    void readOffsetClick();
    void downloadOffsetClick();
    void downloadStatusShow(bool status);
    // A download's progress: `done` of `total` actions acknowledged for `slot`.
    void downloadProgress(const QString& slot, int done, int total);
    // The text of a task's result, made here in the window's language: erase, offset read and
    // offset store (the task thread hands over only the operation's status).
    void showTaskResult(ActionEditDlg::TaskKind kind, int status);
    void updateReadAngle(const QString& text);
    void updateOffset(const QString& text);
    void downloadOffsetOver();

    // Online run.
    void runOnlineClick();
    void runonlineSetIndex(int index);
    void handleRunonlineOver();
    // The online run's download failed: the run ends without starting, no box (the toast said it).
    void handleRunonlineAbort(int run);

    // Editing comforts: undo and redo of every list change, rows on the clipboard, mirrored
    // poses, unsaved work and recent files (actioneditdlg_comforts.cpp).
    enum class UnsavedAnswer { Save, Discard, Cancel };
    void undoListChange();
    void redoListChange();
    void copyRows();
    void cutRows();
    void pasteRows();
    void mirrorRows();
    void mirrorSliders();
    // The list differs from the file last saved or opened (from the empty list before either).
    bool isModified() const;
    // True when the list may be replaced or dropped: it is unchanged, or saved now, or the user
    // lets it go. False when the user cancels (or the save does not happen): keep everything.
    bool settleUnsaved();
    QStringList recentFiles() const;
    void openRecentFile(const QString& path);
    // The rows the clipboard operations act on: the selected ones in order, else the current one.
    QList<int> chosenRows() const;
    // The context menus, built afresh in the current language each time (the caller owns them).
    QMenu* createTableMenu(QWidget* parent);
    QMenu* createServoMenu(QWidget* parent);
    QUndoStack* undoStack = nullptr;
    QAction* undoAct = nullptr;
    QAction* redoAct = nullptr;
    QAction* copyAct = nullptr;
    QAction* cutAct = nullptr;
    QAction* pasteAct = nullptr;
    QAction* mirrorRowAct = nullptr;
    QAction* mirrorPoseAct = nullptr;
    QLabel* modifiedLabel = nullptr;

    // State.
    QString lan;
    SerialPort* comPort = nullptr;
    bool dragging = false;
    QPoint offset;
    QList<ServoWidget*> servos;
    QVector<ActionInfo> actionsInfo;
    std::atomic<bool> runningOnline{false};
    ToastTip* toolTip = nullptr;
    bool isResetting = false;
    bool isShowNormal = true;
    TaskQueue<Task> taskQueue;
    QVector<int> initServosAngle;
    int servoCnt = 0;

signals:
    void downloadStatusSignal(bool status);
    void runonlineOverSignal();
    void runonlineSetIndexSignal(int index);
    void tooltipShowSignal(const QString& kind, const QString& text);
    void readAngleSignal(const QString& text);
    void readOffsetSignal(const QString& text);
    void downloadOffsetOverSignal();
    // Emitted on the task thread after each request has been served (tests and traces wait on it).
    void taskDoneSignal(ActionEditDlg::TaskKind kind);
    void runonlineAbortSignal(int run);
    // Emitted on the task thread: at the start of a download (0), after each acknowledgement, and
    // at its end with the number acknowledged.
    void downloadProgressSignal(const QString& slot, int done, int total);
    // Emitted on the task thread with the status of an erase, an offset read that failed or an
    // offset store (the status enum of the device operation, as a number).
    void taskResultSignal(ActionEditDlg::TaskKind kind, int status);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // The modal pieces, overridable so that tests run without a user to answer them.
    virtual QString chooseOpenPath(const QString& caption);
    virtual QString chooseSavePath(const QString& caption);
    virtual void showInformation(const QString& title, const QString& text);
    virtual UnsavedAnswer askUnsaved();

    // The text of a language key in the current language.
    QString keyText(const char* key) const;

    // Task thread helpers: a wait that ends early when the window is being destroyed (false then),
    // and whether it is.
    bool taskWait(std::chrono::milliseconds duration);
    bool taskStopping() const { return taskStop.load(); }

    // Task-thread operations.
    bool downloadAction(const QString& actNum, const QVector<ActionInfo>& actions);
    void deleteActionFile(const QString& num);
    void deleteAllActionFile();
    // Whether every value of the list fits its message; if not, says why in an error toast.
    bool listFitsMessages();
    void readAngle();
    void readOffset();
    void downloadDev();
    void runOnlineTask(const Task& task);
    void runOnlineStartTask(int run);
    // What the device operations are lent: the destructor's stop flag and its interruptible wait.
    device::Control taskControl();
    // Whether online run `run` is still the one on (a stop and a new start make a new one).
    bool onlineRunIs(int run) const { return runningOnline && currentRun.load() == run; }

private:
    // Marks a stretch in which the editor fills cells itself: the table's signals are held back
    // and `tableChanged` ignores what it may still see, so no fill counts as a user's edit.
    class TableFill {
    public:
        explicit TableFill(ActionEditDlg* dlg);
        ~TableFill();
        TableFill(const TableFill&) = delete;
        TableFill& operator=(const TableFill&) = delete;

    private:
        ActionEditDlg* dlg;
        bool wasBlocked;
    };

    // Records one list change for undo: the list and the marked row when the scope opens are
    // compared with those when it closes, and a difference becomes one step of the undo stack.
    // Every handler that changes the list opens one first; nested scopes count as the outer one.
    class ListEdit {
    public:
        explicit ListEdit(ActionEditDlg* dlg);
        ~ListEdit();
        ListEdit(const ListEdit&) = delete;
        ListEdit& operator=(const ListEdit&) = delete;

    private:
        ActionEditDlg* dlg;
        QVector<ActionInfo> before;
        int rowBefore;
    };
    friend class ListChangeCommand;
    // The duration entry as a whole number of 0 to 65535, or empty after an error toast.
    std::optional<int> entryDuration();
    // An action with this duration and the 18 cards' positions.
    ActionInfo poseFromSliders(int duration) const;
    // Number, duration (the entry's text) and position cells of one row, as Add fills them.
    void fillRow(int row, const ActionInfo& action);
    void moveRow(int step);

    void initVaris();
    void initViews();
    void initSignals();
    void orderRobotServos(const QList<ServoWidget*>& found);
    void takeFile(const QString& caption, bool intergrate, const char* successKey);
    bool applyActionFile(const QByteArray& bytes, bool intergrate, QString* error, bool* robotMismatch,
                         actionfile::Refusal* refusal = nullptr);
    // A refusal of a file in the window's language.
    QString refusalText(const actionfile::Refusal& refusal) const;
    void handleTaskThread();
    void runTask(const Task& task);
    void setReaderClaim(bool claim);
    // The editor reads the port while its window is visible and while an online run is on.
    void updateReaderClaim();
    void setRunLook(bool running);
    // Ends an online run from the user-interface thread: stop message, idle look.
    void stopOnlineRun();
    bool saveActions();
    void takePath(const QString& path, bool intergrate, const char* successKey);
    void initComforts();
    void retextComforts();
    void replayListChange(const ListChange& change, bool forward, int row);
    void listChanged();
    void markClean();
    void rememberFile(const QString& path);
    QString lastFolder() const;
    void showTableMenu(const QPoint& pos);
    void showServoMenu(const QPoint& pos);
    bool putOnClipboard(const QList<int>& rows);
    void insertRows(int at, const QVector<ActionInfo>& rows);
    void removeRows(const QList<int>& rows);
    // Whether the list has room for `count` more actions (actionfile::kMaxActions in all); if not,
    // says so in an error toast.
    bool roomForActions(int count);

    // The screen the window is on, or would open on.
    QScreen* hostScreen() const;

    // The download the window last heard of; user-interface thread only.
    struct DownloadReport {
        QString slot;
        int done = 0;
        int total = 0;
    };
    DownloadReport downloadReport;
    // The Download button's own download is on: the button counts its progress.
    bool buttonDownloadRuns = false;
    // The language key of the button's text, to put it back in the language of the moment.
    QString downloadButtonKey;
    // Where the window stood before the title bar's maximise, to restore it.
    QRect geometryBeforeMaximise;

    int listEditDepth = 0;
    QVector<ActionInfo> cleanActions;

    int fillingTable = 0;
    bool readerClaimed = false;
    std::thread handleTask;
    std::atomic<bool> taskStop{false};
    // Numbers the online runs; written on the user-interface thread, read by the task thread.
    std::atomic<int> currentRun{0};
    std::mutex stopMutex;
    std::condition_variable stopCv;
    device::Timing taskTiming;  // guarded by stopMutex: set here, read by the task thread
};
