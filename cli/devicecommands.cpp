/*
 * Carries out the commands that talk to the robot, in two stages: prepareDeviceCommand reads and
 * checks the command's file into a DevicePlan, then runDeviceCommand works on the open link with
 * that plan. A Session joins the output, the link and the Control handed to the device operations,
 * whose cancelled hook notices a serial device that disappears. The status each operation ends
 * with is turned into io.succeed or io.fail, whose value is the exit status. The file readers and
 * the list check report a refusal themselves and return its Failure, so a caller passes it on
 * without reporting it again.
 */
#include "cli/devicecommands.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include "cli/answers.h"
#include "cli/toolio.h"
#include "device/operations.h"
#include "link/portlist.h"
#include "link/protocol.h"
#include "link/robotchannel.h"
#include "model/actionfile.h"
#include "model/actionfilereader.h"
#include "model/actionpieces.h"

namespace cli {

namespace {

// The window's reader: only a regular file of bounded size, and nothing can block on the way (a
// named pipe without a writer, a device without end).
bool readFile(ToolIo& io, const QString& path, QByteArray* bytes) {
    // An empty key means the bytes were read. Otherwise the reason is worded in the user's
    // language behind the path.
    const actionfile::Refusal refusal = readActionFileBytes(path, bytes);
    if (refusal.key.isEmpty()) return true;
    io.fail(Failure::RefusedFile, QStringLiteral("%1: %2").arg(path, io.text(refusal.key, refusal.args)));
    return false;
}

}  // namespace

// `actions` and `song` are set only after the parse succeeded, so a refusal leaves both as they
// were. A list without any action passes here; readActionList is the one that turns it away.
Failure readActionFile(ToolIo& io, const QString& path, QVector<ActionInfo>* actions, SongReference* song) {
    QByteArray bytes;
    if (!readFile(io, path, &bytes)) return Failure::RefusedFile;
    const ActionFileResult result = parseActionFile(bytes);
    if (!result.ok()) {
        // Another robot's file is told as such alone; a damaged one says what to mend.
        QString why = io.text("robot_error");
        if (result.status == ActionFileResult::Status::Malformed)
            why += QStringLiteral(": ") + io.refusal(result.refusal);
        io.fail(Failure::RefusedFile, QStringLiteral("%1: %2").arg(path, why));
        return Failure::RefusedFile;
    }
    *actions = result.actions;
    if (song) *song = result.song;
    return Failure::None;
}

// Reads into a local list first, so that the caller's `actions` changes only when the file holds
// at least one action. `song` is not held back in this way: it is already filled when an empty
// list is refused.
Failure readActionList(ToolIo& io, const QString& path, QVector<ActionInfo>* actions, SongReference* song) {
    QVector<ActionInfo> read;
    const Failure failure = readActionFile(io, path, &read, song);
    if (failure != Failure::None) return failure;
    if (read.isEmpty()) {
        io.fail(Failure::RefusedFile, QStringLiteral("%1: %2").arg(path, io.text("download_add_first")));
        return Failure::RefusedFile;
    }
    *actions = read;
    return Failure::None;
}

// `refuse` reports and gives back the status in one step. With the head "walk.rob" the line reads
// "walk.rob: reason"; with an empty head the reason stands alone.
Failure checkDownloadList(ToolIo& io, const QString& head, const QVector<ActionInfo>& actions, int step) {
    const auto refuse = [&](const QString& why) {
        io.fail(Failure::RefusedFile, head.isEmpty() ? why : QStringLiteral("%1: %2").arg(head, why));
        return Failure::RefusedFile;
    };
    if (actions.isEmpty()) return refuse(io.text("download_add_first"));
    // A list the robot cannot take (a duration the file may hold but a message cannot carry), or
    // more pieces than a download numbers.
    actionfile::Refusal invalid;
    // checkSending returns an empty text when the list can be sent. Otherwise the refusal it fills
    // in is what gets worded for the user.
    if (!pieces::checkSending(actions, step, &invalid).isEmpty())
        return refuse(io.text("download_values_invalid", {io.refusal(invalid)}));
    return Failure::None;
}

// A command without a file falls through to None and leaves the plan as it was, so this can be
// called for any command.
Failure prepareDeviceCommand(ToolIo& io, const Options& o, DevicePlan* plan) {
    QByteArray bytes;
    if (o.command == Command::Download) {
        const Failure read = readActionList(io, o.file, &plan->actions);
        if (read != Failure::None) return read;
        // Refused before the port is opened, so that a refused file sends nothing.
        return checkDownloadList(io, o.file, plan->actions, o.step);
    } else if (o.command == Command::SetOffsets) {
        if (!readFile(io, o.file, &bytes)) return Failure::RefusedFile;
        const auto offsets = parseOffsetsFile(bytes);
        if (!offsets) {
            io.fail(Failure::RefusedFile, QStringLiteral("%1: %2").arg(o.file, io.text("cli_bad_offsets")));
            return Failure::RefusedFile;
        }
        plan->offsets = *offsets;
    }
    return Failure::None;
}

namespace {

// The port as the tool sees it during an operation. Without the window's watchdog, a vanished
// device would only make reads fail until each wait ran out and be taken for a silent robot; so
// every wait also checks that the device is still there, and ends early when it is not.
struct Session {
    // References, not copies: the output and the link must outlive the session.
    ToolIo& io;
    RobotChannel& port;
    QString path;
    // Set at the first check that misses the device and not cleared again, so a device that comes
    // back midway does not revive the operation.
    bool lost = false;
    device::Control control;

    // With an empty path (TCP) no hook is set: `lost` then stays false, and a broken connection
    // has to show in the operation's own status. The hook captures `this`, so a Session must not
    // be copied or moved once it is built.
    Session(ToolIo& io_, RobotChannel& port_, const QString& path_) : io(io_), port(port_), path(path_) {
        if (path.isEmpty()) return;
        control.cancelled = [this]() {
            if (!lost && !portlist::isPresent(path)) lost = true;
            return lost;
        };
    }

    int linkLost() { return io.fail(Failure::LinkLost, io.text("cli_link_lost")); }
};

// A download that ended part-way: what the robot now holds, in the user's words and for scripts.
int downloadFailed(Session& s, const Options& o, int acknowledged, int total, bool linkLost) {
    QJsonObject details;
    details.insert(QStringLiteral("slot"), o.slot);
    details.insert(QStringLiteral("actions"), total);
    details.insert(QStringLiteral("acknowledged"), acknowledged);
    const QStringList args{QString::number(acknowledged), QString::number(total), QString::number(o.slot)};
    // Both endings carry the same details; a script tells them apart by the exit status, 8 for a
    // lost link and 6 for a robot that stopped answering.
    if (linkLost) return s.io.fail(Failure::LinkLost, s.io.text("cli_download_link_lost", args), details);
    return s.io.fail(Failure::NoAnswer, s.io.text("cli_download_incomplete", args), details);
}

// Sends the list to the slot and reports how many messages were acknowledged. The message count is
// worked out first, since the progress line and the final report both need it.
int download(Session& s, const Options& o, const QVector<ActionInfo>& actions) {
    QElapsedTimer timer;
    timer.start();
    // Counted in messages: an action with a curve is several.
    const int total = static_cast<int>(pieces::messageCount(actions, o.step));
    // Words only where someone reads them: a script's run with --json loads no language table.
    const bool words = s.io.showsSuccessText();
    // The line for 0 messages is shown before anything is sent. The template is looked up once and
    // kept by value in the hook, while the timer is held by reference, so the hook must not be
    // called after this function has returned.
    if (s.io.takesProgress()) {
        const QString templ = s.io.text("cli_progress");
        s.io.progress(progressLine(templ, 0, total, 0));
        s.control.progress = [&s, &timer, templ](int done, int count) {
            s.io.progress(progressLine(templ, done, count, timer.elapsed()));
        };
    }
    // The step must be the one `total` was counted with, or the acknowledged count and the total
    // would belong to different splits of the same list.
    const device::DownloadResult result =
        device::downloadActions(s.port, QString::number(o.slot), actions, s.control, o.step);
    switch (result.status) {
        case device::DownloadResult::Status::Ok: {
            QJsonObject json;
            json.insert(QStringLiteral("slot"), o.slot);
            json.insert(QStringLiteral("actions"), actions.size());
            json.insert(QStringLiteral("messages"), total);
            json.insert(QStringLiteral("acknowledged"), result.acknowledged);
            json.insert(QStringLiteral("elapsed_ms"), timer.elapsed());
            const QString done =
                !words       ? QString()
                : total == 1 ? s.io.text("cli_downloaded_one", {QString::number(o.slot)})
                             : s.io.text("cli_downloaded", {QString::number(total), QString::number(o.slot)});
            return s.io.succeed(json, done);
        }
        case device::DownloadResult::Status::BadValues:
            // The same values are refused when the file is read; kept for safety.
            return s.io.fail(Failure::RefusedFile,
                             s.io.text("download_values_invalid", {s.io.refusal(result.refusal)}));
        // The only cancel hook set is the one that watches the device, so a cancelled download
        // means a vanished device just as a closed port does.
        case device::DownloadResult::Status::PortClosed:
        case device::DownloadResult::Status::Cancelled:
            return downloadFailed(s, o, result.acknowledged, total, true);
        case device::DownloadResult::Status::NotAcknowledged:
            break;
    }
    // Only NotAcknowledged gets here. If the hook saw the device go while the robot's answer was
    // awaited, the cause is the link and not a silent robot.
    return downloadFailed(s, o, result.acknowledged, total, s.lost);
}

// Serves both erase commands: `all` picks the device call, the success text and whether the JSON
// names a slot. An unexpected answer and silence end alike as NoAnswer, unless the device was
// found missing meanwhile.
int erase(Session& s, const Options& o) {
    const bool all = o.command == Command::EraseAll;
    const device::EraseResult result = all ? device::eraseAllSlots(s.port, s.control)
                                           : device::eraseSlot(s.port, QString::number(o.slot), s.control);
    switch (result.status) {
        case device::EraseResult::Status::Erased: {
            QJsonObject json;
            if (!all) json.insert(QStringLiteral("slot"), o.slot);
            return s.io.succeed(json, s.io.text(all ? "delete_all_file_success" : "delete_file_success"));
        }
        case device::EraseResult::Status::PortClosed:
        case device::EraseResult::Status::Cancelled:
            return s.linkLost();
        case device::EraseResult::Status::OtherAnswer:
        case device::EraseResult::Status::NoAnswer:
            break;
    }
    if (s.lost) return s.linkLost();
    return s.io.fail(Failure::NoAnswer, s.io.text("delete_file_fail"));
}

// Positions and offsets take the same path: the device call gives the answer as text, which is
// then turned into values and shown as JSON or as lines.
int readServos(Session& s, const Options& o) {
    const bool positions = o.command == Command::Positions;
    const device::ReadResult result =
        positions ? device::readPositions(s.port, s.control) : device::readOffsets(s.port, s.control);
    switch (result.status) {
        case device::ReadResult::Status::Ok:
            break;
        case device::ReadResult::Status::PortClosed:
        case device::ReadResult::Status::Cancelled:
            return s.linkLost();
        case device::ReadResult::Status::NoAnswer:
            if (s.lost) return s.linkLost();
            return s.io.fail(Failure::NoAnswer, positions ? s.io.text("cli_no_answer_positions")
                                                          : s.io.text("read_offset_fail"));
    }
    const auto values = positions ? positionsOf(result.fields) : offsetsOf(result.fields);
    // An answer that came but cannot be read as servo values counts as NoAnswer too; the message
    // quotes the raw fields so that the user can see what arrived.
    if (!values) return s.io.fail(Failure::NoAnswer, s.io.text("cli_bad_answer", {result.fields}));
    if (s.io.json()) {
        return s.io.succeed(positions
                                ? servoJson(QStringLiteral("positions"), QStringLiteral("position"), *values)
                                : servoJson(QStringLiteral("offsets"), QStringLiteral("offset"), *values));
    }
    // Here the values are the output itself, so succeed() gets no message to add.
    s.io.print(servoLines(*values));
    return s.io.succeed();
}

// The single values are only checked for having been sent; the robot's verdict is read once, from
// storeOffsets. Returning at the first failed send means that the order to store is not given for
// a partly sent set.
int setOffsets(Session& s, const QVector<int>& offsets) {
    // The values as the editor's offset sliders send them, then the order to keep them.
    for (int i = 0; i < offsets.size(); ++i) {
        // Servos count from 1 and the list from 0: offsets.at(0) goes to servo 1, offsets.at(17)
        // to servo 18.
        if (!device::send(s.port, protocol::setOffsetCmd(i + 1, offsets.at(i)))) return s.linkLost();
    }
    const device::StoreResult result = device::storeOffsets(s.port, s.control);
    switch (result.status) {
        case device::StoreResult::Status::Stored:
            return s.io.succeed({}, s.io.text("download_offset_success"));
        // The robot did answer, and said no: a script sees status 9 here, not the 6 of a silent
        // robot.
        case device::StoreResult::Status::Refused:
            return s.io.fail(Failure::RobotRefused, s.io.text("download_offset_fail"));
        case device::StoreResult::Status::PortClosed:
        case device::StoreResult::Status::Cancelled:
            return s.linkLost();
        case device::StoreResult::Status::OtherAnswer:
        case device::StoreResult::Status::NoAnswer:
            break;
    }
    if (s.lost) return s.linkLost();
    return s.io.fail(Failure::NoAnswer, s.io.text("cli_no_answer_store"));
}

}  // namespace

// `port` must not be null, as it is dereferenced at once. `plan` must have been filled by
// prepareDeviceCommand with the same options; only download and set-offsets look at it.
int runDeviceCommand(ToolIo& io, const Options& o, const DevicePlan& plan, RobotChannel* port,
                     const QString& devicePath) {
    Session s(io, *port, devicePath);
    switch (o.command) {
        case Command::Download:
            return download(s, o, plan.actions);
        case Command::Run:
            // runSlot and stopSlot are given no Control, so the watch for a vanished device does
            // not run during them; a false result is the one sign of a lost link.
            if (!device::runSlot(*port, QString::number(o.slot))) return s.linkLost();
            return io.succeed();
        case Command::Stop:
            if (!device::stopSlot(*port)) return s.linkLost();
            return io.succeed();
        case Command::Erase:
        case Command::EraseAll:
            return erase(s, o);
        case Command::Positions:
        case Command::Offsets:
            return readServos(s, o);
        case Command::SetOffsets:
            return setOffsets(s, plan.offsets);
        // A command that has no case above, such as Battery or Render, ends as a usage error if it
        // is passed in.
        default:
            return io.fail(Failure::Usage, io.text("cli_unknown_command", {commandName(o.command)}));
    }
}

}  // namespace cli
