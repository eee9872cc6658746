/*
 * Works out gaits and body poses and checks action files against a model of the robot, without any
 * link. parseKinematicsWords turns the command's own words into a request, loadModel supplies the
 * model, and then runGait, runPose or runCheck does the work. The first two make rows, write them
 * through writeList and report the result; the third reads a list and reports the rows with
 * problems. Rows and legs count from 0 in the data and from 1 in messages and JSON.
 */
#include "cli/kinematicscommands.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

#include "cli/answers.h"
#include "cli/devicecommands.h"
#include "cli/optionreader.h"
#include "cli/toolio.h"
#include "kinematics/posecheck.h"
#include "kinematics/robotmodelfile.h"
#include "model/actionfile.h"
#include "model/wholefilewriter.h"

namespace cli {

namespace {

using namespace kinematics;

// Builds a fresh parse that holds only the refusal, so whatever options were read before it are
// dropped.
KinematicsParse refused(const char* key, const QString& arg) {
    KinematicsParse parse;
    parse.errorKey = QLatin1String(key);
    parse.errorArg = arg;
    return parse;
}

// Legs as people count them: leg 1 holds servos 1 to 3.
QString legText(const ToolIo& io, const LegSolution& leg) {
    // For flagged legs only: any flag other than AtLimit is worded as out of reach. limitServo is
    // shown as it stands, while the leg number gets its + 1.
    const QString number = QString::number(leg.leg + 1);
    if (leg.flag == LegFlag::AtLimit)
        return io.text("cli_leg_at_limit", {number, QString::number(leg.limitServo)});
    return io.text("cli_leg_out_of_reach", {number});
}

// `servo` is present only when `why` is "at-limit", so a script has to look at `why` first.
QJsonObject legJson(const LegSolution& leg) {
    QJsonObject o;
    o.insert(QStringLiteral("leg"), leg.leg + 1);
    o.insert(QStringLiteral("why"),
             leg.flag == LegFlag::AtLimit ? QStringLiteral("at-limit") : QStringLiteral("out-of-reach"));
    if (leg.flag == LegFlag::AtLimit) o.insert(QStringLiteral("servo"), leg.limitServo);
    return o;
}

// Writes the list whole to `out`; the failure is reported through `io`.
bool writeList(ToolIo& io, const QString& out, const QVector<ActionInfo>& actions, bool* toStandardOutput) {
    // `toStandardOutput` is set whether or not the write succeeded. When it is true the list
    // itself is the output, and the caller must not print a result after it.
    WholeFileWriter writer(out);
    writer.allowStandardOutput();
    const WholeFileWriter::Result written = writer.write(writeActionFile(actions));
    *toStandardOutput = writer.writesStandardOutput();
    if (written.ok()) return true;
    io.fail(Failure::OutputLost, io.text("cli_file_not_written", {out, written.reason()}));
    return false;
}

// Three decimals keep each millisecond: 2450 gives "2.450".
QString secondsText(long long ms) { return QString::number(ms / 1000.0, 'f', 3); }

// makeGait and writeList report their own failures, so only the exit status is passed on here.
int runGait(ToolIo& io, const KinematicsRequest& r, const RobotModel& model) {
    QVector<ActionInfo> actions;
    const Failure made = makeGait(io, r.gait, model, &actions);
    if (made != Failure::None) return exitStatus(made);
    bool toStandardOutput = false;
    if (!writeList(io, r.out, actions, &toStandardOutput)) return exitStatus(Failure::OutputLost);
    if (toStandardOutput) return io.finish();
    // Summed in a wide type, since the durations of many long rows together may pass what an int
    // holds.
    long long total = 0;
    for (const ActionInfo& a : actions) total += a.duration;
    QJsonObject result;
    result.insert(QStringLiteral("out"), r.out);
    result.insert(QStringLiteral("rows"), actions.size());
    result.insert(QStringLiteral("milliseconds"), total);
    return io.succeed(result, io.text("cli_gait_written", {shownText(r.out), QString::number(actions.size()),
                                                           secondsText(total)}));
}

int runPose(ToolIo& io, const KinematicsRequest& r, const RobotModel& model) {
    ActionInfo action;
    const Failure made = makePose(io, r.body, r.duration, model, &action);
    if (made != Failure::None) return exitStatus(made);
    bool toStandardOutput = false;
    if (!writeList(io, r.out, {action}, &toStandardOutput)) return exitStatus(Failure::OutputLost);
    if (toStandardOutput) return io.finish();
    QJsonObject result;
    result.insert(QStringLiteral("out"), r.out);
    // Taken from the finished action, so the JSON shows the same whole numbers as the file.
    QJsonArray positions;
    for (int p : action.servoPos) positions.append(p);
    result.insert(QStringLiteral("positions"), positions);
    return io.succeed(result, io.text("cli_pose_written", {shownText(r.out), QString::number(r.duration)}));
}

// A segment as the check names it: hip, thigh, shank.
QString segmentName(int segment) {
    // The order must match the segment numbers of a Collision: 0 is the hip, 1 the thigh, 2 the
    // shank. Any other number gives "?" instead of reading past the array.
    static const char* const kNames[] = {"hip", "thigh", "shank"};
    return QLatin1String(segment >= 0 && segment < 3 ? kNames[segment] : "?");
}

// Finding problems is a failure with status 1, so a script can test a file by the exit status
// alone; a file that cannot be read gives 7 instead.
int runCheck(ToolIo& io, const KinematicsRequest& r, const RobotModel& model) {
    QVector<ActionInfo> actions;
    if (readActionList(io, r.file, &actions) != Failure::None) return exitStatus(Failure::RefusedFile);
    const QVector<RowProblem> problems = checkList(model, actions);
    QJsonArray rows;
    // As text, each row is printed as it is reached; with --json the rows are only gathered here
    // and go out in the one final object. A row that both tips and collides gets a single line,
    // its reasons joined by "; ".
    for (const RowProblem& p : problems) {
        const QString row = QString::number(p.row + 1);
        QStringList says;
        if (p.tips) says << io.text("cli_check_tips");
        for (const Collision& c : p.collisions) {
            says << io.text("cli_check_collides", {QString::number(c.legA + 1), QString::number(c.legB + 1),
                                                   QString::number(c.distance, 'f', 1)});
        }
        rows.append(problemJson(p));
        if (!io.json())
            io.print(io.text("cli_check_row", {row, says.join(QStringLiteral("; "))}) + QLatin1Char('\n'));
    }
    const QString count = QString::number(actions.size());
    if (problems.isEmpty()) {
        QJsonObject result;
        result.insert(QStringLiteral("file"), r.file);
        result.insert(QStringLiteral("rows"), actions.size());
        result.insert(QStringLiteral("problems"), rows);
        return io.succeed(result, io.text("cli_check_clean", {shownText(r.file), count}));
    }
    QJsonObject details;
    details.insert(QStringLiteral("rows"), actions.size());
    details.insert(QStringLiteral("problems"), rows);
    return io.fail(Failure::Other,
                   io.text("cli_check_found", {shownText(r.file), QString::number(problems.size()), count}),
                   details);
}

}  // namespace

// Fills `actions` only when the gait was made. Each refusal is reported as Usage, because it
// follows from the parameters the user chose, and its details name the row, the leg or the
// parameter for scripts.
Failure makeGait(ToolIo& io, const GaitParameters& parameters, const RobotModel& model,
                 QVector<ActionInfo>* actions) {
    const GaitResult gait = generateGait(model, parameters);
    const QString row = QString::number(gait.row + 1);
    QJsonObject details;
    // A negative row means that the refusal concerns no row, and the key is then left out. A
    // gait.row of 4 is told as row 5.
    if (gait.row >= 0) details.insert(QStringLiteral("row"), gait.row + 1);
    switch (gait.refusal) {
        case GaitRefusal::None:
            *actions = gait.actions;
            return Failure::None;
        case GaitRefusal::BadParameter:
            // The parameter is named without its dashes: "stride" stands as such in the JSON and
            // becomes "--stride" in the message. The generator's names must therefore match the
            // options that parseKinematicsWords knows.
            details.insert(QStringLiteral("parameter"), gait.parameter);
            io.fail(Failure::Usage,
                    io.text("cli_gait_bad_parameter", {QStringLiteral("--") + gait.parameter}), details);
            break;
        case GaitRefusal::LegFlagged:
            details.insert(QStringLiteral("leg"), legJson(gait.leg));
            io.fail(Failure::Usage, io.text("cli_gait_refused_leg", {row, legText(io, gait.leg)}), details);
            break;
        case GaitRefusal::Tips:
            details.insert(QStringLiteral("tips"), true);
            io.fail(Failure::Usage, io.text("cli_gait_refused_tips", {row}), details);
            break;
        case GaitRefusal::Collides:
            details.insert(QStringLiteral("collides"), true);
            io.fail(Failure::Usage, io.text("cli_gait_refused_collides", {row}), details);
            break;
    }
    return Failure::Usage;
}

// Leaves `action` untouched when the pose is refused. All flagged legs are gathered before
// reporting, so the user learns of every one in a single message.
Failure makePose(ToolIo& io, const BodyShift& shift, int duration, const RobotModel& model,
                 ActionInfo* action) {
    const BodySolution body = poseBody(model, shift);
    if (!body.ok()) {
        QStringList legs;
        QJsonArray flagged;
        for (const LegSolution& leg : body.legs) {
            if (leg.ok()) continue;
            legs << legText(io, leg);
            flagged.append(legJson(leg));
        }
        io.fail(Failure::Usage, io.text("cli_pose_refused", {legs.join(QStringLiteral("; "))}),
                {{QStringLiteral("legs"), flagged}});
        return Failure::Usage;
    }
    action->duration = duration;
    action->servoPos = wholePositions(body.positions);
    // Clears any curve the caller's action may already carry, so that the result depends on the
    // arguments alone.
    action->curve = Curve();
    return Failure::None;
}

// Describes one problem row; `collisions` is present even when empty, so a script need not test
// for the key.
QJsonObject problemJson(const RowProblem& p) {
    QJsonObject entry;
    entry.insert(QStringLiteral("row"), p.row + 1);
    entry.insert(QStringLiteral("tips"), p.tips);
    QJsonArray collisions;
    for (const Collision& c : p.collisions) {
        QJsonObject o;
        o.insert(QStringLiteral("legs"), QJsonArray{c.legA + 1, c.legB + 1});
        o.insert(QStringLiteral("segments"), QJsonArray{segmentName(c.segmentA), segmentName(c.segmentB)});
        // Rounded to one decimal, as in the text output: 12.34 becomes 123.4, then 123, then 12.3.
        o.insert(QStringLiteral("distance"), std::round(c.distance * 10) / 10);
        collisions.append(o);
    }
    entry.insert(QStringLiteral("collisions"), collisions);
    return entry;
}

// The defaults are put in place first, so `model` is complete when no file is named and still
// holds them after a refusal.
Failure loadModel(ToolIo& io, const QString& file, RobotModel* model) {
    *model = RobotModel::defaults();
    if (file.isEmpty()) return Failure::None;
    // A model asked for by name must be there: the defaults in its place would give other poses.
    const RobotModelRead read =
        QFileInfo::exists(file) ? loadRobotModel(file) : RobotModelRead{*model, io.text("cli_model_missing")};
    // A missing file was turned into a read with a refusal just above, so it is reported here in
    // the same way as a damaged one.
    if (!read.ok()) {
        io.fail(Failure::RefusedFile, QStringLiteral("%1: %2").arg(file, read.refusal));
        return Failure::RefusedFile;
    }
    *model = read.model;
    return Failure::None;
}

// Each turn of the loop handles one option: the chain points `decimal` or `whole` at the request
// field to fill, and the code after the chain reads the value into it. --model and --out take
// plain text and finish in their own branches. The words left over are judged after the loop,
// since what they mean depends on the command.
KinematicsParse parseKinematicsWords(Command command, const QStringList& words) {
    KinematicsParse parse;
    KinematicsRequest& r = parse.request;
    bool outGiven = false;
    OptionReader reader(words, OptionReader::DashWords::Refused);
    while (reader.next()) {
        const QString& name = reader.name();
        QString value;
        const auto takeValue = [&reader, &value] { return reader.takeValue(&value); };
        // At most one of the two pointers is set for an option. wholeMax counts only together with
        // `whole`, so a new whole-number option must set both; otherwise its upper bound would be
        // 0.
        double* decimal = nullptr;
        int* whole = nullptr;
        int wholeMax = 0;
        const bool gait = command == Command::Gait;
        const bool pose = command == Command::Pose;
        if (gait && name == QLatin1String("--stride"))
            decimal = &r.gait.stride;
        else if (gait && name == QLatin1String("--lift"))
            decimal = &r.gait.lift;
        else if (gait && name == QLatin1String("--direction"))
            decimal = &r.gait.direction;
        else if (gait && name == QLatin1String("--turn"))
            decimal = &r.gait.turn;
        else if (gait && name == QLatin1String("--height"))
            decimal = &r.gait.height;
        else if (gait && name == QLatin1String("--cycles"))
            whole = &r.gait.cycles, wholeMax = 1000;
        else if (gait && name == QLatin1String("--period"))
            whole = &r.gait.period, wholeMax = 600000;
        else if (gait && name == QLatin1String("--phase-poses"))
            whole = &r.gait.phasePoses, wholeMax = 100;
        else if (pose && name == QLatin1String("--x"))
            decimal = &r.body.x;
        else if (pose && name == QLatin1String("--y"))
            decimal = &r.body.y;
        else if (pose && name == QLatin1String("--z"))
            decimal = &r.body.z;
        else if (pose && name == QLatin1String("--roll"))
            decimal = &r.body.roll;
        else if (pose && name == QLatin1String("--pitch"))
            decimal = &r.body.pitch;
        else if (pose && name == QLatin1String("--yaw"))
            decimal = &r.body.yaw;
        else if (pose && name == QLatin1String("--duration"))
            whole = &r.duration, wholeMax = actionfile::kMaxValue;
        else if (name == QLatin1String("--model")) {
            // An empty value counts as missing: loadModel takes an empty name to mean the default
            // model, so it would hide the mistake.
            if (!takeValue() || value.isEmpty()) return refused("cli_missing_value", name);
            r.modelFile = value;
            continue;
        } else if ((gait || pose) && name == QLatin1String("--out")) {
            if (!takeValue() || value.isEmpty()) return refused("cli_missing_value", name);
            r.out = value;
            outGiven = true;
            continue;
        } else {
            // Also reached by an option that belongs to another command, such as --stride after
            // pose or --out after check.
            return refused("cli_unknown_option", reader.word());
        }
        if (!takeValue()) return refused("cli_missing_value", name);
        if (decimal && !readDecimal(value, decimal)) return refused("cli_bad_decimal", value);
        // Only the range from 0 to wholeMax is checked here, so --cycles 1001 is refused at once.
        // A value that passes but that the gait cannot use comes back later as makeGait's
        // BadParameter.
        if (whole && !readWhole(value, 0, wholeMax, whole)) return refused("cli_bad_number", value);
    }
    // The loop does not tell why it ended, so a word the reader refused is asked for here, before
    // the positional words are used.
    if (!reader.refusedWord().isEmpty()) return refused("cli_unknown_option", reader.refusedWord());
    // A copy from which each command takes the words it needs; whatever remains is an extra
    // argument. For "wave a.rob" after gait, "wave" is taken as the kind and "a.rob" is refused.
    QStringList positional = reader.positional();
    if (command == Command::Gait) {
        if (positional.isEmpty())
            return refused("cli_missing_argument", QStringLiteral("tripod|ripple|wave"));
        if (!gaitKindByName(positional.first(), &r.gait.kind))
            return refused("cli_unknown_gait", positional.first());
        positional.removeFirst();
    }
    if (command == Command::Check) {
        if (positional.isEmpty()) return refused("cli_missing_argument", QStringLiteral("FILE"));
        r.file = positional.takeFirst();
    }
    if (!positional.isEmpty()) return refused("cli_extra_argument", positional.first());
    // Asked last, so a mistake in the words that were given is told before the missing option.
    // Only gait and pose write a file.
    if ((command == Command::Gait || command == Command::Pose) && !outGiven)
        return refused("cli_missing_argument", QStringLiteral("--out FILE"));
    return parse;
}

// The words are parsed before the model is loaded, so a mistyped option is reported without
// touching any file.
int runKinematicsCommand(ToolIo& io, const Options& o) {
    const KinematicsParse parse = parseKinematicsWords(o.command, o.commandWords);
    if (!parse.ok())
        return io.fail(Failure::Usage, io.text(parse.errorKey, {parse.errorArg}) + QLatin1String(" (") +
                                           io.text("cli_see_help") + QLatin1Char(')'));
    const KinematicsRequest& r = parse.request;
    RobotModel model;
    const Failure loaded = loadModel(io, r.modelFile, &model);
    if (loaded != Failure::None) return exitStatus(loaded);
    switch (o.command) {
        case Command::Gait:
            return runGait(io, r, model);
        case Command::Pose:
            return runPose(io, r, model);
        // Meant for Check. Any other command would land here too, so call this only with gait,
        // pose or check.
        default:
            return runCheck(io, r, model);
    }
}

}  // namespace cli
