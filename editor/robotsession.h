#pragma once
// The editor's work on the robot: owns the task queue, the editor task thread with its cancel and
// its interruptible wait, the reader claim on the lent serial port, and the device/ calls; hands
// every result over as plain values by signals emitted on the task thread (connect them queued,
// or with the default connection from an object of the user-interface thread).
#include <QObject>
#include <QString>
#include <QVector>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "device/operations.h"
#include "editor/taskqueue.h"
#include "model/actioninfo.h"

class OnlineRun;
class SerialPort;

class RobotSession : public QObject {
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
        int run = 0;   // the online run a RUN_ONLINE or RUN_ONLINE_START request belongs to
        int step = 0;  // RUN_ONLINE_START: the step its list was split with, to map reports to rows
    };

    // The online run's slot.
    static constexpr const char* kOnlineSlot = "0";

    // `port` (may be null) is lent for the session's life; `run` tells the task thread whether
    // the online run it serves is still on.
    RobotSession(SerialPort* port, const OnlineRun* run, QObject* parent = nullptr);
    ~RobotSession() override;

    // Ends the task thread (a request in progress is cancelled) and waits for it; later requests
    // are not served. The owner calls it before anything the signals reach is destroyed.
    void shutdown();

    // Serves `task` after those queued before it. Any thread.
    void queue(Task task) { tasks.push(std::move(task)); }
    TaskQueue<Task>& taskQueue() { return tasks; }

    bool portOpen() const;

    // How long the robot operations wait for their answers; the robot's own by default.
    void setTiming(const device::Timing& timing);

    // The editor is the port's only reader while this holds (the window is visible, or an online
    // run is on). User-interface thread.
    void setReaderClaim(bool claim);

signals:
    void downloadStatusSignal(bool status);
    // Counts messages: an action with a curve is several.
    void downloadProgressSignal(const QString& slot, int done, int total);
    void readAngleSignal(const QString& text);
    void readOffsetSignal(const QString& text);
    void downloadOffsetOverSignal();
    // The status enum of the device operation of an erase, a failed offset read or an offset store.
    void taskResultSignal(RobotSession::TaskKind kind, int status);
    // The user's row the robot plays (not the piece of it).
    void runonlineSetIndexSignal(int index);
    void runonlineOverSignal();
    // Online run `run`: its download failed, or it is through and the robot was told to play.
    void runonlineAbortSignal(int run);
    void runonlinePlayingSignal(int run);
    void taskDoneSignal(RobotSession::TaskKind kind);

private:
    void serve();
    void runTask(const Task& task);
    bool wait(std::chrono::milliseconds duration);
    device::Control control();
    bool downloadAction(const QString& slot, const QVector<ActionInfo>& actions, int step);
    void eraseSingle(const QString& slot);
    void eraseAll();
    void readAngle();
    void readOffset();
    void downloadOffsets();
    void runOnline(const Task& task);
    void followOnline(const Task& task);

    SerialPort* port;
    const OnlineRun* online;
    TaskQueue<Task> tasks;
    bool readerClaimed = false;  // user-interface thread only
    std::atomic<bool> stopping{false};
    std::mutex stopMutex;
    std::condition_variable stopCv;
    device::Timing timing;  // guarded by stopMutex: set by the owner, read by the task thread
    std::thread worker;     // the editor task thread
};
