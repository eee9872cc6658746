#pragma once
// The robot operations that wait for an answer, over a link (the serial port, or a TCP connection): download
// an action list into a slot, erase one slot or all, read the positions, read and store the offsets, and the
// online run's playback loop; and the messages that wait for nothing (run, stop). Each takes the
// port and returns a result with a status; none touches a widget, so the editor window, the
// command-line tool and the tests run the same code. All of them block the calling thread.
#include <QString>
#include <QVector>
#include <chrono>
#include <functional>

#include "link/livemove.h"
#include "model/actionfile.h"
#include "model/actioninfo.h"
#include "model/actionpieces.h"

class RobotChannel;

namespace device {

using std::chrono::milliseconds;

// How long the operations wait. The defaults are the robot's; tests may shorten them.
struct Timing {
    milliseconds pollSpan{10};  // one poll's worth of waiting on a silent line
    // The longest wait for each download acknowledgement, the offset read's answer and the offset
    // store's answer; each ends the moment its answer is complete. A robot writing its flash, or a
    // serial bridge in between, easily takes over 100 ms to answer.
    milliseconds ackWait{1000};
    milliseconds answerWait{500};   // how long an erase or a position read waits for its answer
    milliseconds onlineStart{100};  // from the online run's download to its run message
    milliseconds endPause{500};     // from the online run's end report to its end handling
};

// What the caller lends an operation besides the port.
struct Control {
    Timing timing;
    // True when the caller wants the operation to end early (the window is being destroyed). Checked
    // between messages and at least every pollSpan while waiting. Empty: never.
    std::function<bool()> cancelled;
    // Waits `d` unless cancelled first; returns false when cancelled. Empty: sleeps in pollSpan
    // slices, checking `cancelled`.
    std::function<bool(milliseconds)> wait;
    // After each acknowledged download message: (acknowledged so far, count). Empty: none.
    std::function<void(int done, int total)> progress;

    bool isCancelled() const { return cancelled && cancelled(); }
    bool pause(milliseconds d) const;
};

// Writes one command text with its terminator, whole (sendCommand); false when the port is closed
// or the write failed. Trace "cmd: TEXT" under vantorik.device.
bool send(RobotChannel& port, const QString& cmd);
// As send(), without waiting for the line (postCommand): for the user-interface thread's messages
// that expect no answer. True when written or queued to be written.
bool post(RobotChannel& port, const QString& cmd, Delivery delivery = Delivery::Each);
// As send(), for a message whose answer is awaited next: first drops the input not yet read, so
// that a late answer to an earlier request is not taken for this one's.
bool request(RobotChannel& port, const QString& cmd);

// What one wait for an answer saw: every valid UTF-8 chunk that came, in order (a chunk that is
// not valid UTF-8 counts as nothing, as the main window's receive loop drops such bytes).
struct AnswerWait {
    QString text;
    bool complete = false;    // `isComplete` accepted the text before the time ran out
    bool portClosed = false;  // the port was closed while waiting
    bool cancelled = false;
};

// Reads until `isComplete(text so far)` holds, the port closes, the caller cancels, or `budget`
// has passed; it returns as soon as the answer is complete, not after a further silence.
AnswerWait waitForAnswer(RobotChannel& port, const std::function<bool(const QString&)>& isComplete,
                         milliseconds budget, const Control& control);

struct DownloadResult {
    enum class Status {
        Ok,               // every message acknowledged with "K|3&"
        BadValues,        // a value that two bytes cannot carry, or too many pieces: nothing was sent
        PortClosed,       // closed before or during the download
        NotAcknowledged,  // an acknowledgement still missing after its polls; the rest was not sent
        Cancelled,
    };
    Status status = Status::PortClosed;
    int acknowledged = 0;         // messages acknowledged, from the first
    QString error;                // for BadValues: which action and value, in English
    actionfile::Refusal refusal;  // the same as a language key and its values
    bool ok() const { return status == Status::Ok; }
};

// One "K|3|slot|n|i|18|..." message per piece of the list in order (pieces::expand with `step`: an
// action with a curve is several of them), each sent as soon as the one before it has been
// acknowledged; a message waits at most ackWait for "K|3&". Checks every value and the number of
// pieces first (pieces::checkSending), so a list that cannot be carried sends nothing. Progress and
// `acknowledged` count messages.
DownloadResult downloadActions(RobotChannel& port, const QString& slot, const QVector<ActionInfo>& actions,
                               const Control& control, int step = pieces::kDefaultStep);

struct EraseResult {
    enum class Status {
        Erased,       // "K&" came
        OtherAnswer,  // something came, but no "K&"
        NoAnswer,
        PortClosed,  // closed at the start; nothing sent
        Cancelled,
    };
    Status status = Status::PortClosed;
};

// "K|4|slot", then up to answerWait for "K&".
EraseResult eraseSlot(RobotChannel& port, const QString& slot, const Control& control);
// "K|5", drains the output, then up to answerWait for "K&".
EraseResult eraseAllSlots(RobotChannel& port, const Control& control);

// An answer read back: the fields between its head and "&" (parse them with device/answers.h).
struct ReadResult {
    enum class Status { Ok, NoAnswer, PortClosed, Cancelled };
    Status status = Status::PortClosed;
    QString fields;
    bool ok() const { return status == Status::Ok; }
};

// "M", then up to answerWait for "M|...&".
ReadResult readPositions(RobotChannel& port, const Control& control);
// "G|3", then up to ackWait for "G|3|...&".
ReadResult readOffsets(RobotChannel& port, const Control& control);

struct StoreResult {
    enum class Status { Stored, Refused, OtherAnswer, NoAnswer, PortClosed, Cancelled };
    Status status = Status::PortClosed;
};

// "G|2", then up to ackWait for "G|2|1&" or "G|2|0&".
StoreResult storeOffsets(RobotChannel& port, const Control& control);

// "K|1|slot" and "K|2": no answer is awaited. False when not written.
bool runSlot(RobotChannel& port, const QString& slot);
bool stopSlot(RobotChannel& port);

// The online run's playback: polls one after another while `running()` holds, reads every
// progress report of each poll in order (ProgressReader: a report split between polls is joined),
// hands the last number n before an end report, or before the poll's end, to `onRow(n - 1)` (a
// message's index: pieces::rowsOfPieces tells the row it belongs to), and
// for each "end" report waits endPause and calls `onEnd()` (and goes on polling: the caller
// decides whether a new pass starts). Reports that are neither are ignored. Returns when `running()` is false
// at the start of a round (Stopped), when the port is no longer open (PortClosed: the caller ends the run),
// or when cancelled.
enum class PlaybackEnd { Stopped, PortClosed, Cancelled };
PlaybackEnd playback(RobotChannel& port, const std::function<bool()>& running,
                     const std::function<void(int row)>& onRow, const std::function<void()>& onEnd,
                     const Control& control);

}  // namespace device
