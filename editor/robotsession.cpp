#include "editor/robotsession.h"

#include <algorithm>
#include <exception>

#include "editor/editorlog.h"
#include "editor/onlinerun.h"
#include "editor/piecestep.h"
#include "link/serialport.h"
#include "model/actionpieces.h"

RobotSession::RobotSession(SerialPort* port, const OnlineRun* run, QObject* parent)
    : QObject(parent), port(port), online(run) {
    // Queued connections need the enum registered to carry it from the task thread.
    qRegisterMetaType<RobotSession::TaskKind>();
    // Started in the body, once the members that serve() uses are built.
    worker = std::thread(&RobotSession::serve, this);
}

RobotSession::~RobotSession() { shutdown(); }

void RobotSession::shutdown() {
    if (!worker.joinable()) return;
    // The flag is set first and the mutex then taken once, so a wait() that has just checked the
    // flag is asleep before the notify; otherwise it could miss it and run its full time.
    stopping = true;
    { std::lock_guard<std::mutex> lock(stopMutex); }
    stopCv.notify_all();
    // Wakes a serve() blocked in pop(). Requests queued ahead of it are dropped, since serve()
    // checks the flag after each pop.
    tasks.push(Task{TaskKind::STOP, QString(), {}, 0});
    // A request may be waiting behind live moves queued for a full line: they must not hold the end.
    if (port) port->finishWrites();
    worker.join();
    setReaderClaim(false);
}

bool RobotSession::portOpen() const { return port && port->isOpen(); }

void RobotSession::setTiming(const device::Timing& t) {
    std::lock_guard<std::mutex> lock(stopMutex);
    timing = t;
}

void RobotSession::setReaderClaim(bool claim) {
    // Only a change reaches the port, so repeated calls with the same value leave claims and
    // releases paired. serve() makes its own pair for each task.
    if (!port || claim == readerClaimed) return;
    readerClaimed = claim;
    if (claim)
        port->claimReader();
    else
        port->releaseReader();
}

// True when the full duration has passed, false as soon as the session is stopping.
bool RobotSession::wait(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> lock(stopMutex);
    return !stopCv.wait_for(lock, duration, [this] { return stopping.load(); });
}

// Copies the timing under the lock, so a setTiming() during an operation takes effect from the
// next one.
device::Control RobotSession::control() {
    device::Control c;
    {
        std::lock_guard<std::mutex> lock(stopMutex);
        c.timing = timing;
    }
    c.cancelled = [this] { return stopping.load(); };
    c.wait = [this](std::chrono::milliseconds d) { return wait(d); };
    return c;
}

void RobotSession::serve() {
    for (;;) {
        const Task task = tasks.pop();
        if (stopping || task.kind == TaskKind::STOP) return;
        // The answers this request waits for are the editor's, also when its window has just
        // been closed: the main window's receive loop keeps off the port meanwhile.
        if (port) port->claimReader();
        // An exception that left the thread's function would terminate the program.
        try {
            runTask(task);
        } catch (const std::exception& e) {
            // One failed request must not end the service of the ones after it.
            qCWarning(lcEditor).noquote() << "task" << static_cast<int>(task.kind) << "failed:" << e.what();
        } catch (...) {
            qCWarning(lcEditor).noquote() << "task" << static_cast<int>(task.kind) << "failed";
        }
        // Reached after a failed task too, so the claim is given back and the done signal still
        // follows.
        if (port) port->releaseReader();
        emit taskDoneSignal(task.kind);
    }
}

void RobotSession::runTask(const Task& task) {
    switch (task.kind) {
        case TaskKind::ERASE_SINGLE:
            eraseSingle(task.slot);
            break;
        case TaskKind::DOWNLOAD_ACTION:
            downloadAction(task.slot, task.actions, piecestep::current());
            break;
        case TaskKind::READ_ANGLE:
            readAngle();
            break;
        case TaskKind::ERASE_ALL:
            eraseAll();
            break;
        case TaskKind::READ_DEV:
            readOffset();
            break;
        case TaskKind::DOWNLOAD_DEV:
            downloadOffsets();
            break;
        case TaskKind::RUN_ONLINE:
            runOnline(task);
            break;
        case TaskKind::RUN_ONLINE_START:
            followOnline(task);
            break;
        case TaskKind::STOP:
            break;
    }
}

bool RobotSession::downloadAction(const QString& slot, const QVector<ActionInfo>& actions, int step) {
    // A list past the limit is refused before anything is sent; its count is shown as the robot
    // could hold it.
    const int total =
        static_cast<int>(std::min<qint64>(pieces::messageCount(actions, step), actionfile::kMaxValue));
    emit downloadProgressSignal(slot, 0, total);
    if (!port) {
        emit downloadStatusSignal(false);
        return false;
    }
    device::Control c = control();
    c.progress = [this, slot](int done, int count) { emit downloadProgressSignal(slot, done, count); };
    const device::DownloadResult result = device::downloadActions(*port, slot, actions, c, step);
    qCDebug(lcEditor).noquote() << "download to slot" << slot << "status" << static_cast<int>(result.status)
                                << "acknowledged" << result.acknowledged << "of" << total;
    if (result.status == device::DownloadResult::Status::Cancelled) return false;
    emit downloadProgressSignal(slot, result.acknowledged, total);
    emit downloadStatusSignal(result.ok());
    return result.ok();
}

void RobotSession::eraseSingle(const QString& slot) {
    if (!port) return;
    const device::EraseResult result = device::eraseSlot(*port, slot, control());
    emit taskResultSignal(TaskKind::ERASE_SINGLE, static_cast<int>(result.status));
}

void RobotSession::eraseAll() {
    if (!port) return;
    const device::EraseResult result = device::eraseAllSlots(*port, control());
    emit taskResultSignal(TaskKind::ERASE_ALL, static_cast<int>(result.status));
}

// A failed read is silent here, while readOffset() reports its status.
void RobotSession::readAngle() {
    if (!portOpen()) return;
    const device::ReadResult result = device::readPositions(*port, control());
    if (result.ok()) emit readAngleSignal(result.fields);
}

void RobotSession::readOffset() {
    if (!portOpen()) return;
    const device::ReadResult result = device::readOffsets(*port, control());
    if (result.ok())
        emit readOffsetSignal(result.fields);
    else
        emit taskResultSignal(TaskKind::READ_DEV, static_cast<int>(result.status));
}

// The over signal is also sent when the port is closed, but not after a cancel.
void RobotSession::downloadOffsets() {
    if (portOpen()) {
        const device::StoreResult result = device::storeOffsets(*port, control());
        if (result.status == device::StoreResult::Status::Cancelled) return;
        emit taskResultSignal(TaskKind::DOWNLOAD_DEV, static_cast<int>(result.status));
    }
    emit downloadOffsetOverSignal();
}

void RobotSession::runOnline(const Task& task) {
    // Downloaded even when the user has already stopped the run: the slot then holds this list,
    // as the user saw it being sent; only the run message is held back.
    const int step = piecestep::current();
    if (!downloadAction(task.slot, task.actions, step)) {
        emit runonlineAbortSignal(task.run);
        return;
    }
    if (!wait(control().timing.onlineStart)) return;
    if (!online->isCurrent(task.run)) return;
    device::runSlot(*port, QLatin1String(kOnlineSlot));
    emit runonlinePlayingSignal(task.run);
    tasks.push(Task{TaskKind::RUN_ONLINE_START, QString(), task.actions, task.run, step});
}

void RobotSession::followOnline(const Task& task) {
    if (!port) return;
    const int run = task.run;
    // The robot reports the message it plays; the table and the preview follow the user's rows.
    const QVector<int> rows = pieces::rowsOfPieces(task.actions, task.step);
    const device::PlaybackEnd end = device::playback(
        *port, [this, run] { return online->isCurrent(run); },
        [this, &rows](int piece) {
            emit runonlineSetIndexSignal(piece >= 0 && piece < rows.size() ? rows.at(piece) : piece);
        },
        [this, run] {
            // Stopped during the pause after the end report: neither box nor next pass.
            if (online->isCurrent(run)) emit runonlineOverSignal();
        },
        control());
    if (end == device::PlaybackEnd::PortClosed && online->isCurrent(run)) emit runonlineOverSignal();
}
