/*
 * Turns a RobotModel into JSON text and back, and moves that text from and to disk. On loading,
 * the path is checked for kind and size, and the bytes go to the parser, whose helpers throw
 * Refused at the first member that is missing, of the wrong type or out of range. That exception
 * ends in parseRobotModel, so a caller gets either a model read to its end or the defaults with a
 * reason. Saving builds the text in memory first and leaves the replacing of the file to
 * WholeFileWriter.
 */
#include "kinematics/robotmodelfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "model/shortened.h"
#include "model/wholefilewriter.h"

namespace kinematics {

namespace {

using nlohmann::ordered_json;

// Thrown inside the reader only, with the reason the file is refused.
struct Refused {
    // Becomes RobotModelRead::refusal unchanged, so it must not be empty: ok() takes an empty
    // refusal for success.
    QString reason;
};

// The result refers into `object` and lives only as long as the parsed tree. `where` is put before
// the name: "servo 4: " gives: servo 4: "zero" is missing.
const ordered_json& member(const ordered_json& object, const char* name, const QString& where) {
    const auto it = object.find(name);
    if (it == object.end()) throw Refused{QStringLiteral("%1\"%2\" is missing").arg(where, name)};
    return *it;
}

// With `minOpen` the minimum itself is refused: degreesPerUnit 0 would hold a joint at angle 0
// whatever the position, while a collisionMargin of 0 is accepted.
double number(const ordered_json& object, const char* name, double min, double max, bool minOpen,
              const QString& where = QString()) {
    const ordered_json& value = member(object, name, where);
    // The type test must come first: get<double>() on a string throws the library's own exception,
    // which parseRobotModel does not catch.
    const bool inRange = value.is_number() && std::isfinite(value.get<double>()) &&
                         (minOpen ? value.get<double>() > min : value.get<double>() >= min) &&
                         value.get<double>() <= max;
    if (!inRange) {
        throw Refused{QStringLiteral("%1\"%2\" must be a number %3 %4 to %5")
                          .arg(where, name, minOpen ? QStringLiteral("above") : QStringLiteral("from"))
                          .arg(min)
                          .arg(max)};
    }
    return value.get<double>();
}

// A whole number that fits an int; an unsigned one beyond 64-bit signed range would wrap to a
// negative value (18446744073709551615 to -1) and pass a range check it should fail.
bool smallWhole(const ordered_json& value, qint64* out) {
    // A number written with a fraction is refused even when it is whole: 1500.0 is parsed as
    // floating point.
    if (!value.is_number_integer()) return false;
    if (value.is_number_unsigned() && value.get<quint64>() > quint64(INT_MAX)) return false;
    *out = value.get<qint64>();
    // The lower bound catches negatives such as -3000000000; past this test the callers' casts to
    // int lose nothing.
    return *out >= INT_MIN && *out <= INT_MAX;
}

int whole(const ordered_json& object, const char* name, int min, int max, const QString& where) {
    const ordered_json& value = member(object, name, where);
    qint64 v = 0;
    if (!smallWhole(value, &v) || v < min || v > max)
        throw Refused{QStringLiteral("%1\"%2\" must be a whole number from %3 to %4")
                          .arg(where, name)
                          .arg(min)
                          .arg(max)};
    return int(v);
}

RobotModel read(const QByteArray& bytes) {
    ordered_json root;
    try {
        root = ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const ordered_json::exception& e) {
        // Not only syntax: a number too large for a double ("1E400") is refused as out of range.
        // The reader quotes the token it stopped at, which may be the whole file.
        throw Refused{QStringLiteral("not JSON: %1").arg(shortenedJsonError(e.what()))};
    }
    if (!root.is_object()) throw Refused{QStringLiteral("not a JSON object")};
    // Only collisionMargin can keep its default; every other member is overwritten below or the
    // read throws.
    RobotModel model = RobotModel::defaults();
    const ordered_json& servos = member(root, "servos", QString());
    if (!servos.is_array() || servos.size() != size_t(kServoCount))
        throw Refused{QStringLiteral("\"servos\" must be a list of %1 servos").arg(kServoCount)};
    // Exactly 18 entries, ids from 1 to 18 and none twice together mean that every servo is set
    // once, in whatever order the file lists them.
    bool seen[kServoCount] = {};
    for (const ordered_json& servo : servos) {
        if (!servo.is_object())
            throw Refused{QStringLiteral("\"servos\" holds an entry that is not an object")};
        const int id = whole(servo, "id", 1, kServoCount, QStringLiteral("a servo's "));
        if (seen[id - 1]) throw Refused{QStringLiteral("\"servos\" names servo %1 twice").arg(id)};
        seen[id - 1] = true;
        const QString where = QStringLiteral("servo %1: ").arg(id);
        ServoMapping& m = model.servos[size_t(id - 1)];
        m.zero = whole(servo, "zero", kMinZero, kMaxZero, where);
        m.degreesPerUnit = number(servo, "degreesPerUnit", 0, kMaxDegreesPerUnit, true, where);
        // Not read through whole() with -1 to 1, which would let 0 pass and hold the joint at
        // angle 0.
        qint64 direction = 0;
        if (!smallWhole(member(servo, "direction", where), &direction) || (direction != 1 && direction != -1))
            throw Refused{where + QStringLiteral("\"direction\" must be 1 or -1")};
        m.direction = int(direction);
    }
    model.coxa = number(root, "coxa", kMinLength, kMaxLength, false);
    model.femur = number(root, "femur", kMinLength, kMaxLength, false);
    model.tibia = number(root, "tibia", kMinLength, kMaxLength, false);
    model.bodyLength = number(root, "bodyLength", kMinLength, kMaxLength, false);
    model.bodyWidth = number(root, "bodyWidth", kMinLength, kMaxLength, false);
    model.middleWidth = number(root, "middleWidth", kMinLength, kMaxLength, false);
    // Only absence is forgiven: a margin that is present but null or text is refused like any
    // other member.
    if (root.contains("collisionMargin"))
        model.collisionMargin = number(root, "collisionMargin", 0, kMaxCollisionMargin, false);
    return model;
}

}  // namespace

RobotModelRead parseRobotModel(const QByteArray& bytes) {
    RobotModelRead result;
    try {
        result.model = read(bytes);
    } catch (const Refused& refused) {
        result.refusal = refused.reason;
        result.model = RobotModel::defaults();
    }
    return result;
}

QByteArray robotModelJson(const RobotModel& model) {
    // ordered_json keeps the order of insertion, so the assignments below set the order of members
    // in the file.
    ordered_json servos = ordered_json::array();
    for (int id = 1; id <= kServoCount; ++id) {
        const ServoMapping& m = model.servos[size_t(id - 1)];
        ordered_json servo = ordered_json::object();
        servo["id"] = id;
        servo["zero"] = m.zero;
        servo["degreesPerUnit"] = m.degreesPerUnit;
        servo["direction"] = m.direction;
        servos.push_back(servo);
    }
    ordered_json root = ordered_json::object();
    root["servos"] = servos;
    root["coxa"] = model.coxa;
    root["femur"] = model.femur;
    root["tibia"] = model.tibia;
    root["bodyLength"] = model.bodyLength;
    root["bodyWidth"] = model.bodyWidth;
    root["middleWidth"] = model.middleWidth;
    root["collisionMargin"] = model.collisionMargin;
    return QByteArray::fromStdString(root.dump(4));
}

RobotModelRead loadRobotModel(const QString& path) {
    RobotModelRead result;
    const QFileInfo info(path);
    // exists() follows links, so a link to nothing gets past this line and is refused below
    // instead of passing for a model not yet saved.
    if (!info.exists() && !info.isSymLink()) return result;
    // A pipe or a device could block the reader for ever or never end.
    if (!info.isFile()) {
        result.refusal = QStringLiteral("%1 is not a regular file").arg(path);
        return result;
    }
    if (info.size() > kMaxModelFileBytes) {
        result.refusal = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(kMaxModelFileBytes);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.refusal = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return result;
    }
    // The bound holds memory down even if the file grows after the size check. A failed read gives
    // no bytes, which the parser refuses as not JSON.
    result = parseRobotModel(file.read(kMaxModelFileBytes + 1));
    return result;
}

QString saveRobotModel(const QString& path, const RobotModel& model) {
    const QFileInfo info(path);
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("cannot make the folder %1").arg(info.absolutePath());
    return WholeFileWriter(path).write(robotModelJson(model)).reason();
}

}  // namespace kinematics
