// The Python module `vantorik`: the tool's robot operations, the editor's files, poses, gaits,
// checks and the contact sheet, each on the code the tool and the window run, for a lesson's script.
#include <dlfcn.h>
#include <pybind11/eval.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QtGlobal>
#include <cstdio>
#include <memory>
#include <optional>

#include "cli/drawingmodule.h"
#include "cli/kinematicscommands.h"
#include "cli/listfiles.h"
#include "cli/livecommands.h"
#include "cli/render.h"
#include "cli/robotconnection.h"
#include "cli/tool.h"
#include "cli/toolio.h"
#include "kinematics/gait.h"
#include "kinematics/posecheck.h"
#include "link/portlist.h"
#include "model/actionfile.h"
#include "pythontexts.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

using cli::Captured;
using cli::Failure;

// The language of every message; changed only with the GIL held.
QString& language() {
    // The locale is asked once, on the first call. The function returns a reference to that one
    // string, so setLanguage() changes it by assigning through the call, and each Io made
    // afterwards takes the new language.
    static QString lan = cli::userLanguage();
    return lan;
}

// Both directions go through UTF-8, which is also how pybind11 hands a Python str over as
// std::string, so Chinese messages and file names survive the round trip.
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// Turns a JSON value into plain Python objects, calling itself for the elements of arrays and the
// values of objects. Null and undefined values both end in the default branch as None. It makes
// Python objects, so the GIL must be held.
py::object fromJson(const QJsonValue& v) {
    switch (v.type()) {
        case QJsonValue::Bool:
            return py::bool_(v.toBool());
        case QJsonValue::Double: {
            const double d = v.toDouble();
            // JSON numbers arrive here as doubles. One that equals its own whole part becomes an
            // int, so a script sees 1500 and not 1500.0, while 12.5 stays a float.
            if (d == static_cast<double>(static_cast<long long>(d)))
                return py::int_(static_cast<long long>(d));
            return py::float_(d);
        }
        case QJsonValue::String:
            return py::str(ss(v.toString()));
        case QJsonValue::Array: {
            py::list list;
            for (const QJsonValue& e : v.toArray()) list.append(fromJson(e));
            return std::move(list);
        }
        case QJsonValue::Object: {
            py::dict dict;
            const QJsonObject o = v.toObject();
            for (auto it = o.begin(); it != o.end(); ++it) dict[py::str(ss(it.key()))] = fromJson(it.value());
            return std::move(dict);
        }
        default:
            return py::none();
    }
}

// Raises the failure a ToolIo captured as the module's exception class `kind`.
[[noreturn]] void raise(const Captured& c, const char* kind) {
    // The class is looked up by name when the failure is raised, so `kind` must be a name the
    // module's dictionary holds. Python objects are made from here on: a caller that let the
    // interpreter go must have taken it back first.
    py::object type = py::module_::import("vantorik").attr(kind);
    QJsonObject details = c.json;
    // The message and the failure's name are handed to the exception as arguments of their own,
    // and "ok" says nothing in an exception. What is left, such as values particular to the
    // failure, becomes its details dict.
    for (const char* key : {"ok", "error", "message"}) details.remove(QLatin1String(key));
    py::object error =
        type(ss(c.message), ss(cli::failureName(c.failure)), cli::exitStatus(c.failure), fromJson(details));
    // The order matters: error_already_set picks up the Python error that is pending when it is
    // constructed, so the error has to be set before the throw.
    PyErr_SetObject(type.ptr(), error.ptr());
    throw py::error_already_set();
}

// A ToolIo in the module's language whose failures are kept instead of printed.
struct Io {
    // `io` reports into this member through the pointer given in the constructor. An Io is
    // therefore used where it was made, as a local variable, and not copied or moved.
    Captured result;
    cli::ToolIo io{language(), true, false};
    Io() { io.captureInto(&result, nullptr); }
    // The qualified name is needed: inside the struct, plain raise would find this member again
    // and not the function above.
    [[noreturn]] void raise(const char* kind) { ::raise(result, kind); }
    // Raises a refusal of a language key with its values.
    [[noreturn]] void refuse(const char* kind, Failure failure, const QString& key,
                             const QStringList& args = {}) {
        // fail() has to come first, because it fills `result`, from which raise() takes the
        // message, the name and the status of the exception.
        io.fail(failure, io.text(key, args));
        raise(kind);
    }
};

// The Python list as the editor's reader takes a file: the same limits and the same messages,
// each naming the action by its number from 1.
QVector<ActionInfo> toActions(const py::handle& actions) {
    // The module's Python part writes the list out as the bytes of an action file, and the parser
    // below reads them back. The limits are thus kept in one place, and download, write,
    // write_csv, check and render all refuse the same values.
    const py::bytes text = py::module_::import("vantorik").attr("_list_text")(actions);
    const ActionFileResult parsed = parseActionFile(QByteArray::fromStdString(std::string(text)));
    if (!parsed.ok()) {
        Io c;
        c.io.fail(Failure::Usage, c.io.refusal(parsed.refusal));
        c.raise("RefusedError");
    }
    return parsed.actions;
}

// The curve as a script sees it: None for a linear one, a tuple of its four numbers for a custom
// one, and the curve's name for the other kinds.
py::object curveObject(const Curve& curve) {
    switch (curve.kind) {
        case Curve::Kind::Linear:
            return py::none();
        case Curve::Kind::Custom: {
            const auto& p = curve.custom;
            return py::make_tuple(p[0], p[1], p[2], p[3]);
        }
        default:
            return py::str(ss(curves::name(curve.kind)));
    }
}

py::object actionObject(const ActionInfo& a) {
    py::list servos;
    for (int p : a.servoPos) servos.append(p);
    return py::module_::import("vantorik").attr("Action")(a.duration, servos, curveObject(a.curve));
}

py::list actionList(const QVector<ActionInfo>& actions) {
    py::list list;
    for (const ActionInfo& a : actions) list.append(actionObject(a));
    return list;
}

QString pathText(const py::object& path) {
    // os.fspath accepts a str as well as a path object such as pathlib.Path, and raises TypeError
    // for something like a number, which str() alone would have turned into a file name.
    return qs(py::str(py::module_::import("os").attr("fspath")(path)));
}

kinematics::RobotModel robotModel(const py::object& model) {
    kinematics::RobotModel m;
    Io c;
    // None becomes an empty path, which asks loadModel for the default robot. A model that cannot
    // be loaded is a FileError in pose, gait and check alike.
    if (cli::loadModel(c.io, model.is_none() ? QString() : pathText(model), &m) != Failure::None)
        c.raise("FileError");
    return m;
}

// The module's own folder: the drawing module is looked for beside it, and where the package puts
// it (lib/vantorik/cli beside lib/python3/dist-packages).
QStringList drawingModulePlaces() {
    Dl_info info{};
    QString dir;
    // dladdr tells which shared object holds the address of this very function, which is the
    // Python module's own file wherever it was installed or built.
    if (::dladdr(reinterpret_cast<void*>(&drawingModulePlaces), &info) != 0 && info.dli_fname != nullptr)
        dir = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    const QString file = QString::fromLatin1(cli::kSheetModuleFile);
    // For a module in /usr/lib/python3/dist-packages the second place works out as
    // /usr/lib/vantorik/cli, since the two steps up lead to /usr/lib. The folder beside the module
    // comes first in the list.
    return {dir + QLatin1Char('/') + file, dir + QStringLiteral("/../../vantorik/cli/") + file};
}

const cli::DrawingModule& drawing() {
    // Loaded on the first render(), so importing the module does not depend on it. The outcome is
    // kept for the life of the process, a failed load included.
    static const cli::DrawingModule module = cli::loadDrawingModule(drawingModulePlaces());
    return module;
}

// The drawing needs Qt Gui's application; one already there (a program that embeds Python) serves.
void ensureDrawingApplication(const cli::DrawingModule& module) {
    // A module that did not load is passed over without a message here. render() goes on to
    // writeSheet() with it and raises whatever failure was captured there.
    if (QCoreApplication::instance() != nullptr || !module.ok()) return;
    // Qt keeps referring to argc and argv for as long as the application object lives, so they are
    // static and outlast this call.
    static int argc = 1;
    static char name[] = "vantorik";
    static char* argv[] = {name, nullptr};
    module.makeApplication(&argc, argv);
}

// Traces of the link and the language tables are for the program's console; a script's output
// shows them only when asked for, as the tool's does.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // The variable is read once, at the first message, so setting it later in the same process
    // changes nothing. A fatal message is printed in either case, since Qt ends the program after
    // it and the text would be the one trace of why.
    static const bool trace = qEnvironmentVariableIsSet("VANTORIK_CLI_TRACE");
    if (!trace && type != QtFatalMsg) return;
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// One link to a robot, as Python's Robot. Its methods come in two kinds: walk, attitude and move
// send a single command through live(), while those that work on slots, positions and offsets go
// through command() as the words of the tool's command line. Both wait without the GIL and raise
// after taking it back.
class Robot {
public:
    Robot(const std::optional<std::string>& port, const std::optional<std::string>& wifi) {
        // Refused before a link is tried, so a call that names both never touches either robot.
        if (port && wifi) {
            Io c;
            c.refuse("RefusedError", Failure::Usage, QStringLiteral("cli_port_and_wifi"));
        }
        // Read before the GIL is released, because language() may be changed by another Python
        // thread from then on. The link is given the language of this moment, so a later
        // set_language() does not reach this variable.
        const QString lan = language();
        Captured refusal;
        {
            py::gil_scoped_release release;
            link_ = cli::RobotConnection::open(lan, port ? qs(*port) : QString(),
                                               wifi ? qs(*wifi) : QString(), &refusal);
        }
        // Raised outside the block above because it needs the GIL again. Throwing from the
        // constructor means Python never gets a Robot without a link.
        if (!link_) raise(refusal, "RobotError");
    }

    std::string place() const { return ss(link_->place()); }
    // Waits for an operation another thread runs: the interpreter is let go meanwhile.
    bool isOpen() const {
        py::gil_scoped_release release;
        return link_->isOpen();
    }

    void walk(double x, double y, int turn) { live(cli::walkCommand(x, y, turn)); }
    // Stopping is a walk command with both speeds and the turn at 0.
    void stopWalking() { live(cli::walkCommand(0, 0, 0)); }
    void attitude(int yaw, int roll, int pitch, int x, int y, int z) {
        live(cli::attitudeCommand(yaw, roll, pitch, x, y, z));
    }
    void move(const py::object& pose, int durationMs) {
        QVector<int> positions;
        // An Action is recognised by its `servos` attribute, so another object that has one serves
        // too. Anything else is iterated as the positions themselves.
        const py::object servos = py::hasattr(pose, "servos") ? pose.attr("servos") : pose;
        // The size before appending, plus 1, is the number of the servo being read: a text "a" in
        // third place is reported as servo 3. How many positions there are is not looked at here;
        // live() raises what moveCommand() refuses.
        for (const py::handle& p : servos) positions.append(wholeNumber(p, "servo", positions.size() + 1));
        live(cli::moveCommand(positions, durationMs));
    }

    void download(const py::object& actions, int slot, int step) {
        cli::DevicePlan plan;
        plan.actions = toActions(actions);
        // Slot and step travel as words, the actions themselves in the plan. Slot 6 with step 50
        // gives: download --slot 6 --step 50 -- list.
        command({"download", "--slot", QString::number(slot), "--step", QString::number(step), "--", "list"},
                plan);
    }
    // The -- ends the options, so a negative slot such as -1 is taken as a slot number and not as
    // an unknown option. erase does the same.
    void run(int slot) { command({"run", "--", QString::number(slot)}); }
    void stop() { command({"stop"}); }
    void erase(int slot) { command({"erase", "--", QString::number(slot)}); }
    void eraseAll() { command({"erase-all"}); }
    std::vector<int> positions() { return servoValues(command({"positions"}), "positions", "position"); }
    std::vector<int> offsets() { return servoValues(command({"offsets"}), "offsets", "offset"); }
    void setOffsets(const py::iterable& values) {
        cli::DevicePlan plan;
        for (const py::handle& v : values)
            plan.offsets.append(wholeNumber(v, "offset", plan.offsets.size() + 1));
        // The whole set is checked before a word goes to the robot: 17 values, or 18 with a 101
        // among them, send nothing. The limits -100 and 100 themselves are accepted.
        bool ok = plan.offsets.size() == 18;
        for (int v : plan.offsets) ok = ok && v >= -100 && v <= 100;
        if (!ok) {
            Io c;
            c.refuse("RefusedError", Failure::Usage, QStringLiteral("cli_bad_offsets"));
        }
        command({"set-offsets", "--", "offsets"}, plan);
    }
    std::optional<double> battery() {
        std::optional<int> mv;
        {
            py::gil_scoped_release release;
            mv = link_->battery();
        }
        // Before the first report there is no value, which Python sees as None and not as 0 volts.
        // The link gives millivolts: 7400 is returned as 7.4.
        if (!mv) return std::nullopt;
        return *mv / 1000.0;
    }
    void close() {
        py::gil_scoped_release release;
        link_->close();
    }

private:
    // A whole number of a list the caller gave, held within what an int carries (the range checks
    // that follow refuse anything that far out); anything else is a TypeError naming it.
    static int wholeNumber(const py::handle& value, const char* what, int number) {
        // In Python a bool is an int too, so True would pass as 1 without the second test. A float
        // is refused even when it is whole, as 1500.0 is.
        if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value))
            throw py::type_error(std::string(what) + " " + std::to_string(number) + ": " +
                                 std::string(py::repr(value)) + " is not a whole number");
        int overflow = 0;
        // A Python int has no upper limit. One too large for a long long sets `overflow` to 1 or
        // -1 and raises no Python error, so its sign is still known for the line below.
        const long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
        if (overflow != 0) return overflow > 0 ? 1000000 : -1000000;
        // Held to a million either way before the cast, which could otherwise cut a huge number
        // down to a plausible one: 4294968796, which is 2 to the 32nd plus 1500, could turn into
        // 1500. It becomes 1000000 instead, and 1500 passes unchanged.
        return v < -1000000 ? -1000000 : v > 1000000 ? 1000000 : static_cast<int>(v);
    }

    void live(const cli::LiveCommand& built) {
        // A command whose values its builder refused is raised here as a RefusedError, before the
        // link is used. A failure of the sending itself is a RobotError below.
        if (!built.ok()) {
            Io c;
            c.refuse("RefusedError", Failure::Usage, built.errorKey, built.errorArgs);
        }
        Captured result;
        {
            py::gil_scoped_release release;
            result = link_->send(built.command);
        }
        if (result.failure != Failure::None) raise(result, "RobotError");
    }

    // Runs one command of the tool over the open link and returns the JSON it reported, which
    // positions() and offsets() read. The words and the plan are C++ values, so they can be used
    // while other Python threads run.
    QJsonObject command(const QStringList& words, const cli::DevicePlan& plan = {}) {
        Captured result;
        {
            py::gil_scoped_release release;
            result = link_->run(words, plan);
        }
        // A wrong argument or a list that cannot be taken is the caller's to correct, so it is
        // told apart from trouble with the robot or the link, which the next test raises as
        // RobotError.
        if (result.failure == Failure::Usage || result.failure == Failure::RefusedFile)
            raise(result, "RefusedError");
        if (result.failure != Failure::None) raise(result, "RobotError");
        return result.json;
    }

    // Picks one number out of each object of a JSON array, in the array's order: positions holding
    // {"position": 1500} and {"position": 1490} give 1500, 1490. A missing array gives an empty
    // list, and an object without the value gives 0.
    static std::vector<int> servoValues(const QJsonObject& json, const char* list, const char* value) {
        std::vector<int> values;
        for (const QJsonValue& v : json.value(QLatin1String(list)).toArray())
            values.push_back(v.toObject().value(QLatin1String(value)).toInt());
        return values;
    }

    // Set in the constructor and kept until the Robot is destroyed. close() ends the link but
    // leaves this object in place, so the methods can use the pointer without a test even after
    // closing.
    std::unique_ptr<cli::RobotConnection> link_;
};

py::list readList(const py::object& path) {
    Io c;
    QVector<ActionInfo> actions;
    if (cli::readActionFile(c.io, pathText(path), &actions) != Failure::None) c.raise("FileError");
    return actionList(actions);
}

void writeList(const py::object& path, const py::object& actions) {
    // Converted before the path is looked at, so a list with a bad value raises RefusedError and
    // no file is touched. writeCsv keeps the same order.
    const QVector<ActionInfo> list = toActions(actions);
    Io c;
    const Failure f = cli::writeListFile(c.io, pathText(path), list);
    // RefusedFile means the list itself was turned down and is singled out first; what remains
    // concerns the file and becomes FileError.
    if (f == Failure::RefusedFile) c.raise("RefusedError");
    if (f != Failure::None) c.raise("FileError");
}

py::list readCsv(const py::object& path) {
    Io c;
    QVector<ActionInfo> actions;
    if (cli::readCsvFile(c.io, pathText(path), &actions) != Failure::None) c.raise("FileError");
    return actionList(actions);
}

void writeCsv(const py::object& path, const py::object& actions) {
    const QVector<ActionInfo> list = toActions(actions);
    Io c;
    const Failure f = cli::writeCsvFile(c.io, pathText(path), list);
    if (f == Failure::RefusedFile) c.raise("RefusedError");
    if (f != Failure::None) c.raise("FileError");
}

py::object pose(double x, double y, double z, double roll, double pitch, double yaw, int durationMs,
                const py::object& model) {
    // The model is read before the duration is checked, so when both are wrong the script gets the
    // FileError about the model.
    const kinematics::RobotModel m = robotModel(model);
    Io c;
    // Both limits are allowed values. The four texts that follow fill the message in this order:
    // the argument's name, the smallest, the largest and the value given.
    if (durationMs < actionfile::kMinDuration || durationMs > actionfile::kMaxDuration)
        c.refuse("RefusedError", Failure::Usage, QStringLiteral("cli_value_range"),
                 {QStringLiteral("duration_ms"), QString::number(actionfile::kMinDuration),
                  QString::number(actionfile::kMaxDuration), QString::number(durationMs)});
    kinematics::BodyShift shift;
    shift.x = x;
    shift.y = y;
    shift.z = z;
    shift.roll = roll;
    shift.pitch = pitch;
    shift.yaw = yaw;
    ActionInfo action;
    if (cli::makePose(c.io, shift, durationMs, m, &action) != Failure::None) c.raise("RefusedError");
    return actionObject(action);
}

py::list gait(const std::string& kind, double stride, double lift, double direction, double turn, int cycles,
              int period, const std::optional<double>& height, int phasePoses, const py::object& model) {
    const kinematics::RobotModel m = robotModel(model);
    Io c;
    kinematics::GaitParameters p;
    // The lookup writes the kind into `p` when it knows the name. An unknown name stops here,
    // before any pose is worked out.
    if (!kinematics::gaitKindByName(qs(kind), &p.kind))
        c.refuse("RefusedError", Failure::Usage, QStringLiteral("cli_unknown_gait"), {qs(kind)});
    p.stride = stride;
    p.lift = lift;
    p.direction = direction;
    p.turn = turn;
    p.cycles = cycles;
    p.period = period;
    // GaitParameters has a plain number for the height, so None is passed on as -1, which leaves
    // the body at the height it stands at.
    p.height = height ? *height : -1;
    p.phasePoses = phasePoses;
    QVector<ActionInfo> actions;
    if (cli::makeGait(c.io, p, m, &actions) != Failure::None) c.raise("RefusedError");
    return actionList(actions);
}

py::list check(const py::object& actions, const py::object& model) {
    const QVector<ActionInfo> list = toActions(actions);
    const kinematics::RobotModel m = robotModel(model);
    QVector<kinematics::RowProblem> problems;
    {
        // The list and the model were made from Python objects above, with the GIL held. The check
        // itself works on C++ values alone, so a long list does not hold up other Python threads.
        // The rows are turned into dicts after this block.
        py::gil_scoped_release release;
        problems = kinematics::checkList(m, list);
    }
    py::list rows;
    for (const kinematics::RowProblem& p : problems) rows.append(fromJson(cli::problemJson(p)));
    return rows;
}

py::dict render(const py::object& actions, const py::object& path) {
    const QVector<ActionInfo> list = toActions(actions);
    const QString out = pathText(path);
    Io c;
    // An empty list passes toActions(), so it is refused here, before the drawing module is loaded
    // or an application made for nothing.
    if (list.isEmpty()) c.refuse("RefusedError", Failure::RefusedFile, QStringLiteral("download_add_first"));
    const cli::DrawingModule& module = drawing();
    // Done while the GIL is still held, so two threads calling render() cannot both find no
    // application and each make one.
    ensureDrawingApplication(module);
    {
        py::gil_scoped_release release;
        cli::writeSheet(c.io, module, list, out, QString());
    }
    // The outcome is read from what `c` captured, not from a return value. A picture that could
    // not be written is a FileError; other failures, those of the drawing module among them, raise
    // the base class Error.
    if (c.result.failure == Failure::OutputLost) c.raise("FileError");
    if (c.result.failure != Failure::None) c.raise("Error");
    QJsonObject json = c.result.json;
    // Success is already told by returning at all, since failures leave as exceptions, so the dict
    // keeps just the facts about the picture.
    json.remove(QStringLiteral("ok"));
    return fromJson(json);
}

void setLanguage(const std::string& code) {
    // Checked before the assignment, so after a ValueError the language is what it was. The match
    // is exact: "EN" is refused.
    if (code != "en" && code != "cn")
        throw py::value_error("the language is \"en\" or \"cn\", not \"" + code + "\"");
    language() = qs(code);
}

}  // namespace

PYBIND11_MODULE(vantorik, m) {
    // Comes first so that Qt messages from the rest of the set-up already pass through it. The
    // handler holds for the whole process, not just for calls into this module.
    qInstallMessageHandler(quietMessages);
    m.doc() = R"(Drive the Vantorik six-legged robot and edit its action lists from Python.

    import vantorik
    with vantorik.Robot() as robot:          # the robot's serial port, as vantorik-cli finds it
        robot.walk(0, 25)                    # forward
        robot.stop_walking()
        dance = [vantorik.Action(400, [1500] * 18) for _ in range(4)]
        robot.download(dance, slot=6)
        robot.run(6)

Lists: Action, read() / write() (.rob files, as the editor saves them), read_csv() /
write_csv(), pose() and gait() to make actions, check() for rows that would tip or collide,
render() for a picture of every row. Failures raise RobotError, FileError or RefusedError
(all vantorik.Error), with the message vantorik-cli gives, in the user's language.)";

    // Runs the Python half in the module's own dictionary. The C++ side looks up Action,
    // _list_text and the exception classes there by name, so renaming one in the Python text means
    // changing the attr() calls and raise kinds above. Robot and the functions below do not exist
    // yet while this text runs; it can use them only from code that is called later.
    py::exec(python::kPythonPart, m.attr("__dict__"));

    py::class_<Robot>(m, "Robot", R"(One robot, over its USB cable or over WiFi.

Robot(port=None, wifi=None)

port: the serial device ("/dev/ttyUSB0"); None: the one vantorik-cli would use, the only
      serial port there is or the only one that answers as a robot.
wifi: "HOST" or "HOST:PORT" of a robot on the network, instead of a port.

Raises RobotError when no robot can be opened (none plugged in, several, a port another
program holds, no permission). Use it in a with block, or call close() at the end.

Every method waits at most as long as vantorik-cli does (about a second for an answer) and
lets other Python threads run while it waits. A robot that does not answer raises
RobotError with status "no-answer"; a lost link, "link-lost".)")
        .def(py::init<const std::optional<std::string>&, const std::optional<std::string>&>(),
             "port"_a = py::none(), "wifi"_a = py::none())
        .def_property_readonly("port", &Robot::place, "The serial device or the WiFi host this robot is on.")
        .def_property_readonly("is_open", &Robot::isOpen, "False once closed or once the link is lost.")
        .def("walk", &Robot::walk, "x"_a, "y"_a, "turn"_a = 0,
             R"(Walks until told otherwise: x sideways (positive to the right), y forward,
each -50 to 50 (25 is the keys' speed); turn 1 turns to the left, -1 to the right.)")
        .def("stop_walking", &Robot::stopWalking, "Stops walking and turning.")
        .def("attitude", &Robot::attitude, "yaw"_a = 0, "roll"_a = 0, "pitch"_a = 0, "x"_a = 0, "y"_a = 0,
             "z"_a = 0,
             R"(Poses the standing body as the attitude tab does: yaw -20 to 20; roll, pitch
and the shifts x and y -50 to 50; the height z 0 to 30. All 0: upright.)")
        .def("move", &Robot::move, "pose"_a, "duration_ms"_a = 0,
             R"(Moves all 18 servos to a pose (an Action, or 18 positions 500 to 2500) in
duration_ms milliseconds (0 to 65535; 0: at once).)")
        .def("download", &Robot::download, "actions"_a, "slot"_a, "step"_a = 50,
             R"(Stores a list of Actions in slot 6 to 254 of the robot, one message per action
(an action with a curve goes as pieces of at most step ms, 20 to 500). Returns once the
robot has acknowledged every message; raises RobotError (status "no-answer") when it
stops acknowledging, and RefusedError for a list it cannot hold, before sending anything.)")
        .def("run", &Robot::run, "slot"_a,
             "Runs the action group in slot 0 to 254. The robot gives no answer.")
        .def("stop", &Robot::stop, "Stops the running action group.")
        .def("erase", &Robot::erase, "slot"_a, "Erases slot 6 to 254; returns once the robot has answered.")
        .def("erase_all", &Robot::eraseAll, "Erases every slot; returns once the robot has answered.")
        .def("positions", &Robot::positions, "The 18 servo positions, servo 1 first.")
        .def("offsets", &Robot::offsets, "The 18 servo offsets (-100 to 100), servo 1 first.")
        .def("set_offsets", &Robot::setOffsets, "values"_a,
             "Sends 18 offsets (-100 to 100, servo 1 first) and has the robot keep them.")
        .def("battery", &Robot::battery,
             R"(The battery's voltage in volts from the robot's last report (it reports about
once a second), or None before the first report.)")
        .def("close", &Robot::close, "Ends the link; the robot stays as it is. Closing twice does nothing.")
        .def("__enter__", [](py::object self) { return self; })
        .def(
            "__exit__",
            [](Robot& self, const py::object&, const py::object&, const py::object&) {
                // Closes the link whether the with block ended normally or by an exception.
                // Returning false lets that exception travel on to the script.
                self.close();
                return false;
            },
            "exc_type"_a, "exc"_a, "traceback"_a)
        .def("__repr__", [](const Robot& self) {
            return "<vantorik.Robot on " + self.place() + (self.isOpen() ? ">" : ", closed>");
        });

    m.def("read", &readList, "path"_a,
          R"(The actions of a .rob file, as the editor opens it (a file of no action gives []).
Raises FileError for a file the editor would refuse, with its message.)");
    m.def("write", &writeList, "path"_a, "actions"_a,
          R"(Writes the actions as a .rob file, byte for byte as the editor saves it, whole or
not at all. Raises RefusedError for an empty list or a value the file cannot keep, and
FileError when the file cannot be written.)");
    m.def("read_csv", &readCsv, "path"_a,
          "The actions of spreadsheet rows (a .csv file), as the editor imports them.");
    m.def("write_csv", &writeCsv, "path"_a, "actions"_a,
          "Writes the actions as a .csv file, as the editor exports them.");
    m.def("pose", &pose, "x"_a = 0, "y"_a = 0, "z"_a = 0, "roll"_a = 0, "pitch"_a = 0, "yaw"_a = 0,
          "duration_ms"_a = 1000, "model"_a = py::none(),
          R"(One Action: the body shifted (x toward the head, y to the robot's left, z up, in mm)
and turned (roll, pitch, yaw in degrees) over the feet where they stand. Raises
RefusedError, naming the leg, for a pose a leg cannot take. model: a robot-model file as
the editor saves it; None: the robot as drawn by default.)");
    // The names are matched to the parameters of gait() by position alone. Swapping two of the
    // same type, such as stride and lift, would still compile and quietly exchange their values,
    // so both lists must change together. pose() is bound in the same way.
    m.def("gait", &gait, "kind"_a, "stride"_a = 40.0, "lift"_a = 25.0, "direction"_a = 0.0, "turn"_a = 0.0,
          "cycles"_a = 2, "period"_a = 1200, "height"_a = py::none(), "phase_poses"_a = 4,
          "model"_a = py::none(),
          R"(A walking gait as a list of Actions, standing at its start and its end.

kind: "tripod" (three legs at a time), "ripple" (two) or "wave" (one). stride: mm the body
travels per step; lift: mm a foot rises; direction: degrees, 0 forward, 90 to the left;
turn: degrees the body turns per cycle; cycles; period: ms per cycle; height: mm of the
body over the floor (None: as it stands); phase_poses: rows per step. Raises RefusedError
for parameters that would need a pose out of reach, tip the robot or knock legs together.)");
    m.def("check", &check, "actions"_a, "model"_a = py::none(),
          R"(The rows that would tip the robot over or make neighbouring legs collide, as
vantorik-cli check lists them: a list of dicts {"row": number from 1, "tips": bool,
"collisions": [{"legs": [a, b], "segments": [..], "distance": mm}]}; [] for a clean list.)");
    m.def("render", &render, "actions"_a, "path"_a,
          R"(Draws every row as a contact sheet and writes it as a PNG picture (no display
needed). Returns {"out", "rows", "drawn", "width", "height"}.)");
    m.def(
        "add_port",
        [](const py::object& path) {
            QStringList ports = portlist::extraPorts();
            const QString added = pathText(path);
            // The list is fetched, changed and set again as a whole. Adding a path twice leaves a
            // single entry, so one remove_port() is enough to drop it.
            if (!ports.contains(added)) ports << added;
            portlist::setExtraPorts(ports);
        },
        "path"_a,
        R"(Also considers this device when Robot() looks for the robot's port, as vantorik-cli
--extra-port does: a virtual robot's pseudo-terminal (vantorik-sim), a bridge.)");
    m.def(
        "remove_port",
        [](const py::object& path) {
            QStringList ports = portlist::extraPorts();
            // Compares the text of the path, so the device must be written as it was for
            // add_port(). A path that is not in the list changes nothing.
            ports.removeAll(pathText(path));
            portlist::setExtraPorts(ports);
        },
        "path"_a, "No longer considers a device given to add_port().");
    m.def(
        "ports",
        []() {
            std::vector<std::string> ports;
            for (const QString& port : portlist::availablePorts()) ports.push_back(ss(port));
            return ports;
        },
        "The serial ports, as vantorik-cli ports lists them (those given to add_port() among them).");
    m.def(
        "language", []() { return ss(language()); },
        "The language of the messages: \"cn\" or \"en\" (from the locale, as vantorik-cli chooses).");
    m.def("set_language", &setLanguage, "code"_a, "Sets the language of the messages: \"cn\" or \"en\".");
}
