/*
 * Runs the request-and-answer exchanges with the robot on the calling thread. A request drops
 * unread input, writes its command, and then waitForAnswer collects decoded text until a predicate
 * accepts it, the budget ends, the port closes or the caller cancels. The erase, read and store
 * operations share that path and translate its outcome into their own status; the download repeats
 * it once per message. Playback polls instead and feeds raw bytes to a reader that lives as long
 * as the run. Control carries cancellation and pacing into the waits.
 */
#include "device/operations.h"

#include <QDebug>
#include <algorithm>
#include <thread>

#include "device/answers.h"
#include "device/devicelog.h"
#include "link/protocol.h"
#include "link/robotchannel.h"
#include "link/tracetext.h"
#include "model/actionfile.h"

namespace device {

namespace {

using Clock = std::chrono::steady_clock;

bool hasCompleteAnswer(const QString& text, const char* head) {
    return completeAnswer(text, head).has_value();
}

}  // namespace

// A supplied wait takes over completely; the deadline below applies only without one. The sleep is
// then cut into slices so that a cancellation is noticed between them: 25 ms with a 10 ms pollSpan
// sleeps about 10, 10 and 5 ms.
bool Control::pause(milliseconds d) const {
    if (wait) return wait(d);
    const auto deadline = Clock::now() + d;
    // At least 1 ms, since a pollSpan of zero would turn the loop into a busy spin.
    const milliseconds slice = std::max(milliseconds(1), timing.pollSpan);
    for (;;) {
        // Checked before the time left, so even a pause of zero reports a cancellation.
        if (isCancelled()) return false;
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left <= milliseconds(0)) return true;
        std::this_thread::sleep_for(std::min(left, slice));
    }
}

bool send(RobotChannel& port, const QString& cmd) { return sendCommand(port, cmd, lcDevice()); }

bool post(RobotChannel& port, const QString& cmd, Delivery delivery) {
    return postCommand(port, cmd, lcDevice(), delivery);
}

bool request(RobotChannel& port, const QString& cmd) {
    // The discard has to come before the write: done afterwards, it could drop the start of this
    // command's own answer.
    port.discardInput();
    return send(port, cmd);
}

// Asks isComplete about the whole text so far, not the latest chunk, so an answer split over
// several reads is still recognized. When the budget runs out, the partial text comes back with no
// flag set; erase uses it to tell another answer from silence.
AnswerWait waitForAnswer(RobotChannel& port, const std::function<bool(const QString&)>& isComplete,
                         milliseconds budget, const Control& control) {
    AnswerWait result;
    const auto deadline = Clock::now() + budget;
    const milliseconds slice = std::max(milliseconds(1), control.timing.pollSpan);
    for (;;) {
        if (control.isCancelled()) {
            result.cancelled = true;
            return result;
        }
        // Negative once the deadline has passed; the timeout below raises it to 0 and caps it at
        // one slice. With 4 ms left and a 10 ms slice the read gets 4 ms.
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        // One look even with no time left, so that an answer already waiting is never missed.
        const int timeout = static_cast<int>(std::max(milliseconds(0), std::min(left, slice)).count());
        bool ok = true;
        const QByteArray bytes = port.readSome(timeout, &ok);
        if (!bytes.isEmpty()) {
            QString chunk;
            if (protocol::decodeUtf8(bytes, &chunk)) {
                qCDebug(lcDevice).noquote() << "received:" << tracetext::quoted(chunk);
                result.text += chunk;
                keepRecentText(&result.text);
                if (isComplete(result.text)) {
                    result.complete = true;
                    return result;
                }
            } else {
                qCDebug(lcDevice) << "dropped" << bytes.size() << "bytes that are not UTF-8";
            }
        }
        // The failure flag is looked at only after the bytes, so an answer that came with a
        // failing read still counts.
        if (!ok) {
            if (!port.isOpen()) {
                result.portClosed = true;
                return result;
            }
            // The device failed but the port is still open until the watchdog closes it: reads fail
            // at once, so pace them instead of spinning.
            if (!control.pause(std::min(std::max(left, milliseconds(0)), slice))) {
                result.cancelled = true;
                return result;
            }
        }
        if (Clock::now() >= deadline) return result;
    }
}

// Values and piece count are checked before the first write, so a refusal leaves the robot
// untouched. A later stop leaves the acknowledged messages with the robot, and possibly one more
// that was sent but not confirmed.
DownloadResult downloadActions(RobotChannel& port, const QString& slot, const QVector<ActionInfo>& actions,
                               const Control& control, int step) {
    DownloadResult result;
    const QString invalid = pieces::checkSending(actions, step, &result.refusal);
    if (!invalid.isEmpty()) {
        result.status = DownloadResult::Status::BadValues;
        result.error = invalid;
        qCDebug(lcDevice).noquote() << "download refused:" << invalid;
        return result;
    }
    // A list without curves is sent as it stands, without a copy.
    const bool plain =
        std::all_of(actions.begin(), actions.end(), [](const ActionInfo& a) { return a.curve.isLinear(); });
    // A curve turns one action into several pieces, so from here on count and i refer to messages,
    // not to the caller's rows.
    const QVector<ActionInfo> sent = plain ? actions : pieces::expand(actions, step).pieces;
    const int count = sent.size();
    for (int i = 0; i < count; ++i) {
        if (control.isCancelled()) {
            result.status = DownloadResult::Status::Cancelled;
            return result;
        }
        const ActionInfo& action = sent.at(i);
        // Messages are numbered from 1: the first of three carries count 3 and number 1.
        if (!request(port,
                     protocol::downloadActionCmd(slot, count, i + 1, action.duration, action.servoPos))) {
            result.status = DownloadResult::Status::PortClosed;
            return result;
        }
        const AnswerWait answer = waitForAnswer(port, isDownloadAck, control.timing.ackWait, control);
        if (answer.cancelled) {
            result.status = DownloadResult::Status::Cancelled;
            return result;
        }
        if (!answer.complete) {
            // Running out of time and losing the port both come back as incomplete; only
            // portClosed tells them apart.
            result.status = answer.portClosed ? DownloadResult::Status::PortClosed
                                              : DownloadResult::Status::NotAcknowledged;
            qCDebug(lcDevice).noquote()
                << "download: no acknowledgement for action" << i + 1 << "of" << count;
            return result;
        }
        // Raised only after the acknowledgement, so the second of five messages reports 2 and 5.
        // The callback runs on this thread, and the next message waits until it returns.
        result.acknowledged = i + 1;
        if (control.progress) control.progress(result.acknowledged, count);
    }
    result.status = DownloadResult::Status::Ok;
    return result;
}

namespace {

// Only the erased answer ends the wait early; other text keeps it reading until the budget is
// spent. The collected text is then classified once more to separate another answer from none.
// PortClosed is the result's default and stands when the request could not be written.
EraseResult erase(RobotChannel& port, const QString& cmd, bool drainFirst, const Control& control) {
    EraseResult result;
    if (!request(port, cmd)) return result;
    // Comes before waitForAnswer sets its deadline, so time spent draining is not taken from
    // answerWait.
    if (drainFirst) port.drain();
    const AnswerWait answer = waitForAnswer(
        port, [](const QString& text) { return eraseAnswer(text) == EraseAnswer::Erased; },
        control.timing.answerWait, control);
    if (answer.cancelled) {
        result.status = EraseResult::Status::Cancelled;
        return result;
    }
    switch (eraseAnswer(answer.text)) {
        case EraseAnswer::Erased:
            result.status = EraseResult::Status::Erased;
            break;
        case EraseAnswer::Other:
            result.status = EraseResult::Status::OtherAnswer;
            break;
        case EraseAnswer::Nothing:
            result.status = EraseResult::Status::NoAnswer;
            break;
    }
    return result;
}

// Serves the requests whose answer is recognized by its head. A failed write leaves the default
// PortClosed; a port lost during the wait ends as NoAnswer, since only a complete answer gives Ok.
ReadResult read(RobotChannel& port, const QString& cmd, const char* head, milliseconds budget,
                const Control& control) {
    ReadResult result;
    if (!request(port, cmd)) return result;
    const AnswerWait answer = waitForAnswer(
        port, [head](const QString& text) { return hasCompleteAnswer(text, head); }, budget, control);
    if (answer.cancelled) {
        result.status = ReadResult::Status::Cancelled;
    } else if (answer.complete) {
        result.status = ReadResult::Status::Ok;
        // The predicate accepted this very text and nothing was appended since, so the optional
        // holds a value.
        result.fields = *completeAnswer(answer.text, head);
    } else {
        result.status = ReadResult::Status::NoAnswer;
    }
    return result;
}

}  // namespace

EraseResult eraseSlot(RobotChannel& port, const QString& slot, const Control& control) {
    return erase(port, protocol::eraseGroupCmd(slot), false, control);
}

EraseResult eraseAllSlots(RobotChannel& port, const Control& control) {
    return erase(port, protocol::eraseAllCmd(), true, control);
}

ReadResult readPositions(RobotChannel& port, const Control& control) {
    return read(port, protocol::readPositionsCmd(), kPositionsHead, control.timing.answerWait, control);
}

ReadResult readOffsets(RobotChannel& port, const Control& control) {
    return read(port, protocol::readOffsetsCmd(), kOffsetsHead, control.timing.ackWait, control);
}

// The status is decided in two layers: read tells whether a complete answer came, and only then do
// its fields tell stored, refused or something else. A refusal by the robot is therefore a
// successful read.
StoreResult storeOffsets(RobotChannel& port, const Control& control) {
    StoreResult result;
    const ReadResult answer =
        read(port, protocol::storeOffsetsCmd(), kStoreHead, control.timing.ackWait, control);
    switch (answer.status) {
        case ReadResult::Status::PortClosed:
            result.status = StoreResult::Status::PortClosed;
            break;
        case ReadResult::Status::Cancelled:
            result.status = StoreResult::Status::Cancelled;
            break;
        case ReadResult::Status::NoAnswer:
            result.status = StoreResult::Status::NoAnswer;
            break;
        case ReadResult::Status::Ok:
            switch (storeAnswer(answer.fields)) {
                case StoreAnswer::Stored:
                    result.status = StoreResult::Status::Stored;
                    break;
                case StoreAnswer::Refused:
                    result.status = StoreResult::Status::Refused;
                    break;
                case StoreAnswer::Other:
                    result.status = StoreResult::Status::OtherAnswer;
                    break;
            }
            break;
    }
    return result;
}

// Uses send rather than request, so input not yet read stays in place.
bool runSlot(RobotChannel& port, const QString& slot) { return send(port, protocol::runGroupCmd(slot)); }

bool stopSlot(RobotChannel& port) { return send(port, protocol::stopGroupCmd()); }

// The callbacks run on this thread between polls, so a slow one delays the next poll.
PlaybackEnd playback(RobotChannel& port, const std::function<bool()>& running,
                     const std::function<void(int row)>& onRow, const std::function<void()>& onEnd,
                     const Control& control) {
    ProgressReader reader;
    while (running()) {
        if (control.isCancelled()) return PlaybackEnd::Cancelled;
        if (!port.isOpen()) return PlaybackEnd::PortClosed;
        bool ok = true;
        const QByteArray bytes = port.poll(&ok);
        // A failed read that still brought bytes goes on to the reader; only a failure with
        // nothing to show is paced here.
        if (!ok && bytes.isEmpty()) {
            // A vanished device fails every read at once until the watchdog closes the port.
            if (!control.pause(control.timing.pollSpan)) return PlaybackEnd::Cancelled;
            continue;
        }
        if (bytes.isEmpty()) continue;
        QString text;
        if (protocol::decodeUtf8(bytes, &text))
            qCDebug(lcDevice).noquote() << "received:" << tracetext::quoted(text);
        else
            qCDebug(lcDevice).noquote() << "received" << bytes.size() << "bytes that are not UTF-8";
        QStringList ignored;
        // Gets the raw bytes, not the decoded text: the decoding above serves the trace alone, and
        // bytes that are not UTF-8 reach the reader too.
        const QVector<ProgressStep> steps = reader.take(bytes, &ignored);
        if (!ignored.isEmpty())
            qCDebug(lcDevice).noquote()
                << "ignored reports:" << tracetext::quoted(ignored.join(QLatin1String(", ")));
        for (const ProgressStep& step : steps) {
            if (step.kind == ProgressStep::Kind::Row) {
                onRow(step.row);
                continue;
            }
            // Steps behind this end report in the same poll wait as well. A cancellation during
            // the pause returns without calling onEnd.
            if (!control.pause(control.timing.endPause)) return PlaybackEnd::Cancelled;
            onEnd();
            // Stopped during the pause: what else the poll held belongs to no run.
            if (!running()) break;
        }
    }
    return PlaybackEnd::Stopped;
}

}  // namespace device
