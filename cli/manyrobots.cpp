/*
 * Runs the same work on several ports at once, one thread for each, and turns the outcomes into
 * lines, a summary and one exit status. Workers write into a shared board under its mutex; the
 * main thread alone prints, either redrawing a live board or reporting each robot as it ends.
 * After the last one has ended the threads are joined, and only then is the board read without the
 * lock for the summary and the status.
 */
#include "cli/manyrobots.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "cli/answers.h"

namespace cli {

namespace {

// The longest the main thread waits before it looks at the board again when no robot has ended.
constexpr std::chrono::milliseconds kBoardRefresh{100};

// What the main thread and one worker share, under Board::mutex.
struct Robot {
    QString port;
    Captured result;  // written by the worker until `done`
    // Zero is success and a positive value a failure's exit status; a negative one means that no
    // robot is counted at this port.
    int status = 0;
    QString progress;
    bool done = false;
    bool robot() const { return status >= 0; }
    bool skipped() const { return status == kSkipped; }
};

// Lives on the stack of runOnRobots, which joins every worker before it returns, since the workers
// hold references into it.
struct Board {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Robot> robots;
    std::vector<int> finished;  // indexes in order of ending
};

QString oneDecimal(double seconds) { return QString::number(seconds, 'f', 1); }

// Joins the servos as id=value pairs: ids 1 and 2 with values 1500 and 1480 give "1=1500 2=1480".
QString servoValues(const QJsonArray& list, const QString& valueName) {
    QStringList parts;
    for (const QJsonValue& v : list) {
        const QJsonObject servo = v.toObject();
        parts.append(QStringLiteral("%1=%2")
                         .arg(servo.value(QStringLiteral("id")).toInt())
                         .arg(servo.value(valueName).toInt()));
    }
    return parts.join(QLatin1Char(' '));
}

// Falls back to 80 when standard error is not a terminal or reports a width of zero.
int terminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

// A board line never wraps, so that moving up by the number of robots lands on the first line.
QString fitted(const QString& line, int columns) {
    // A line exactly as wide as the terminal is cut too: at 80 columns, 79 characters stay as they
    // are, while 80 become 78 and an ellipsis, which leaves the last column free.
    if (line.size() < columns) return line;
    return line.left(std::max(1, columns - 2)) + QString(QChar(0x2026));
}

}  // namespace

QString notAnsweredText(const ToolIo& io, const QStringList& ports) {
    if (ports.isEmpty()) return QString();
    const QString list = ports.join(QStringLiteral(", "));
    if (ports.size() == 1) return io.text("cli_ports_not_answered_one", {list});
    return io.text("cli_ports_not_answered", {QString::number(ports.size()), list});
}

// Makes the text after the port name from the captured result. The successful branches read their
// numbers from the JSON details, so these must be captured even when the output is plain text.
QString robotLine(const ToolIo& io, Command command, const Captured& c) {
    const QJsonObject& j = c.json;
    if (c.failure != Failure::None) {
        // A download that broke off after the robot had acknowledged some actions says how far it
        // came, for example 12 of 40 in slot 3; other failures show their own message.
        const bool partial = command == Command::Download && j.contains(QStringLiteral("acknowledged"));
        if (partial && (c.failure == Failure::NoAnswer || c.failure == Failure::LinkLost)) {
            const QStringList args{QString::number(j.value(QStringLiteral("acknowledged")).toInt()),
                                   QString::number(j.value(QStringLiteral("actions")).toInt()),
                                   QString::number(j.value(QStringLiteral("slot")).toInt())};
            return io.text(
                c.failure == Failure::NoAnswer ? "cli_robot_no_answer_after" : "cli_robot_lost_after", args);
        }
        return c.message;
    }
    switch (command) {
        case Command::Download:
            return io.text("cli_robot_downloaded",
                           {QString::number(j.value(QStringLiteral("actions")).toInt()),
                            QString::number(j.value(QStringLiteral("slot")).toInt()),
                            oneDecimal(j.value(QStringLiteral("elapsed_ms")).toDouble() / 1000.0)});
        case Command::Positions:
            return servoValues(j.value(QStringLiteral("positions")).toArray(), QStringLiteral("position"));
        case Command::Offsets:
            return servoValues(j.value(QStringLiteral("offsets")).toArray(), QStringLiteral("offset"));
        case Command::Battery:
            return j.value(QStringLiteral("voltage")).toString();
        default:
            break;
    }
    return c.message.isEmpty() ? io.text("cli_robot_done") : c.message;
}

// Starting from 0 makes an empty list count as success; 0, 3 and 2 give 3.
int worstStatus(const QVector<int>& statuses) {
    int worst = 0;
    for (int s : statuses) worst = std::max(worst, s);
    return worst;
}

// Blocks until the work has ended on every port. The work is called from several threads at the
// same time, so whatever it shares between ports needs its own locking.
int runOnRobots(ToolIo& io, const Options& o, const QStringList& ports, const RobotWork& work) {
    Board board;
    // Sized once before any thread starts: growing the vector later would move the robots away
    // from under the workers' references.
    board.robots.resize(static_cast<size_t>(ports.size()));
    const QString waiting = io.text("cli_robot_working");
    for (int i = 0; i < ports.size(); ++i) {
        board.robots[i].port = ports.at(i);
        board.robots[i].progress = waiting;
    }

    std::vector<std::thread> workers;
    workers.reserve(board.robots.size());
    for (size_t i = 0; i < board.robots.size(); ++i) {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs.
        workers.emplace_back([&board, &work, &io, i]() {
            Robot& robot = board.robots[i];
            // The worker's own voice, always with the JSON details, so that the lines can be made
            // from them whichever the output is.
            ToolIo own(io.lan(), true, false);
            own.setPlace(robot.port);
            Captured result;
            // The board shows the latest line at its next refresh; a line does not wake it.
            own.captureInto(&result, [&board, &robot](const QString& line) {
                std::lock_guard<std::mutex> lock(board.mutex);
                robot.progress = line;
            });
            // Runs without the lock, so that a slow robot holds up neither the other workers nor
            // the board.
            const int status = work(own, robot.port);
            // The result, the status and the place in the finished list change under one lock, so
            // the main thread never sees a robot as ended with its result missing. After this the
            // worker writes no more to its entry.
            std::lock_guard<std::mutex> lock(board.mutex);
            robot.result = result;
            robot.status = status;
            robot.done = true;
            board.finished.push_back(static_cast<int>(i));
            board.changed.notify_all();
        });
    }

    const auto report = [&io, &o](const Robot& robot) {
        const QString port = shownText(robot.port);
        if (!robot.robot() && !robot.skipped()) {
            // A script learns of a port that did not answer as a robot as a person does.
            if (io.json()) {
                QJsonObject object;
                object.insert(QStringLiteral("port"), port);
                object.insert(QStringLiteral("answered"), false);
                io.print(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) +
                         QLatin1Char('\n'));
            }
            // In plain text such a port gets no line of its own; the closing messages name it
            // instead.
            return;
        }
        if (io.json()) {
            QJsonObject object = robot.result.json;
            // The port is added here so that each line of JSON can be matched to its robot, since
            // lines come in order of ending when there is no board.
            object.insert(QStringLiteral("port"), port);
            io.print(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) +
                     QLatin1Char('\n'));
            return;
        }
        const QString line = port + QStringLiteral(": ") + robotLine(io, o.command, robot.result);
        if (robot.result.failure == Failure::None)
            io.print(line + QLatin1Char('\n'));
        else
            io.errorLine(line);
    };

    const bool showBoard = io.showsProgress();
    const int count = static_cast<int>(board.robots.size());
    bool drawn = false;
    // How many entries of the finished list have been taken so far. With 2 taken and 3 in the
    // list, the next pass takes just the third.
    size_t reported = 0;
    for (;;) {
        std::vector<int> ended;
        QStringList lines;
        {
            std::unique_lock<std::mutex> lock(board.mutex);
            // The condition is tested before waiting, so a robot that ended while the main thread
            // was printing is picked up at once and not lost with its notification.
            board.changed.wait_for(lock, kBoardRefresh,
                                   [&board, reported]() { return board.finished.size() > reported; });
            ended.assign(board.finished.begin() + static_cast<long>(reported), board.finished.end());
            reported = board.finished.size();
            if (showBoard) {
                // The texts are built while the lock is held because workers may still be
                // replacing their progress; the drawing itself waits until it is released.
                for (const Robot& robot : board.robots) {
                    QString state = shownText(robot.progress);
                    if (robot.done)
                        state = robot.robot() || robot.skipped() ? robotLine(io, o.command, robot.result)
                                                                 : io.text("cli_robot_none");
                    lines.append(shownText(robot.port) + QStringLiteral(": ") + state);
                }
            }
        }
        if (showBoard) {
            const int columns = terminalColumns();
            QString text;
            // The first drawing has no earlier lines to go back over; later ones move up by one
            // line for each robot and overwrite them, clearing what is left of a longer old line.
            if (drawn) text += QStringLiteral("\x1b[%1A").arg(count);
            for (const QString& line : lines)
                text += QLatin1Char('\r') + fitted(line, columns) + QStringLiteral("\x1b[K\n");
            io.writeTerminal(text);
            drawn = true;
        } else {
            // Reported outside the lock: a slow reader of the pipe holds up no worker.
            for (int index : ended) report(board.robots[static_cast<size_t>(index)]);
        }
        // Tested after drawing or reporting, so the last robot to end is shown before the loop
        // stops.
        if (static_cast<int>(reported) == count) break;
    }
    // All results are in by now, but a worker may still be leaving its last block, where it uses
    // the board's mutex and condition.
    for (std::thread& t : workers) t.join();

    if (showBoard) {
        // The board gives way to the same lines a pipe gets, in port order.
        io.writeTerminal(QStringLiteral("\x1b[%1A\r\x1b[J").arg(count));
        for (const Robot& robot : board.robots) report(robot);
    }

    QVector<int> statuses;
    QStringList failed;
    QStringList missing;  // ports that did not answer, or were left alone: no robot was counted there
    for (const Robot& robot : board.robots) {
        if (!robot.robot()) {
            missing.append(shownText(robot.port));
            continue;
        }
        statuses.append(robot.status);
        if (robot.status != 0) failed.append(shownText(robot.port));
    }
    // With no robot counted and no number expected there is nothing to sum up; with an expected
    // number the run goes on to report the shortfall.
    if (statuses.isEmpty() && o.expect == 0) return kNotARobot;
    const QString robots = QString::number(statuses.size());
    const QString missingText = notAnsweredText(io, missing);
    // JSON output gets no summary line, so a script reads only objects. Otherwise the wording
    // depends on whether robots failed and whether ports are missing, and a summary with failures
    // goes out as an error.
    if (!io.json() && !statuses.isEmpty()) {
        if (failed.isEmpty() && missing.isEmpty())
            io.print(io.text("cli_summary_ok", {robots}) + QLatin1Char('\n'));
        else if (failed.isEmpty() && statuses.size() == 1)
            io.print(io.text("cli_summary_ok_missing_one", {missingText}) + QLatin1Char('\n'));
        else if (failed.isEmpty())
            io.print(io.text("cli_summary_ok_missing", {robots, missingText}) + QLatin1Char('\n'));
        else if (missing.isEmpty())
            io.errorLine(io.text("cli_summary_failed", {QString::number(failed.size()), robots,
                                                        failed.join(QStringLiteral(", "))}));
        else
            io.errorLine(io.text(
                "cli_summary_failed_missing",
                {QString::number(failed.size()), robots, failed.join(QStringLiteral(", ")), missingText}));
    }
    int status = worstStatus(statuses);
    // Too few robots counts as a failure even if all that answered succeeded: 3 answering where 5
    // are expected is reported with both numbers, and the higher of the two statuses is kept.
    if (statuses.size() < o.expect) {
        QJsonObject details;
        details.insert(QStringLiteral("answered"), statuses.size());
        details.insert(QStringLiteral("expected"), o.expect);
        details.insert(QStringLiteral("not_answered"), QJsonArray::fromStringList(missing));
        const QStringList args{robots, QString::number(o.expect), missingText};
        status =
            std::max(status, io.fail(Failure::TooFewRobots, io.text("cli_too_few_robots", args), details));
    }
    // The status of finishing the output is merged in last, after everything has been printed.
    const int output = io.finish();
    return std::max(status, output);
}

}  // namespace cli
