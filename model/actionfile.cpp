#include "model/actionfile.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using nlohmann::json;

const char* const kRobotKey = "robot";
const char* const kActionsKey = "Actions";
const char* const kDurationKey = "Duration";
const char* const kServosKey = "Servos";

ActionFileResult refuse(ActionFileResult::Status status, const QString& error) {
    ActionFileResult result;
    result.status = status;
    result.error = error;
    return result;
}

QString actionPrefix(int index) { return QStringLiteral("action %1: ").arg(index + 1); }

QString outOfRange(const QString& what, const QString& value) {
    return QStringLiteral("%1 %2 is outside %3 to %4")
        .arg(what, value)
        .arg(actionfile::kMinValue)
        .arg(actionfile::kMaxValue);
}

// A JSON number that stands for a whole number: integers, and also floating notation with no
// fraction (1000.0, 1e3), which some JSON writers produce for integral values.
enum class Whole { Ok, NotWhole, OutOfRange };

Whole toWhole(const json& value, int* out, QString* shown) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        *shown = QString::number(v);
        if (v > static_cast<std::uint64_t>(actionfile::kMaxValue)) return Whole::OutOfRange;
        *out = static_cast<int>(v);
        return Whole::Ok;
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        *shown = QString::number(v);
        if (v < actionfile::kMinValue || v > actionfile::kMaxValue) return Whole::OutOfRange;
        *out = static_cast<int>(v);
        return Whole::Ok;
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        *shown = QString::number(v, 'g', 17);
        if (!std::isfinite(v)) return Whole::OutOfRange;
        if (std::trunc(v) != v) return Whole::NotWhole;
        if (v < actionfile::kMinValue || v > actionfile::kMaxValue) return Whole::OutOfRange;
        *out = static_cast<int>(v);
        return Whole::Ok;
    }
    return Whole::NotWhole;
}

QString quoted(const char* key) { return QStringLiteral("\"%1\"").arg(QLatin1String(key)); }

// Fills `action` from one element of "Actions"; returns the reason for refusing it, or empty.
QString readAction(const json& element, int index, ActionInfo* action) {
    const QString prefix = actionPrefix(index);
    if (!element.is_object()) return QStringLiteral("action %1 is not an object").arg(index + 1);

    const auto durationIt = element.find(kDurationKey);
    if (durationIt == element.end()) return prefix + quoted(kDurationKey) + QStringLiteral(" is missing");
    QString shown;
    switch (toWhole(*durationIt, &action->duration, &shown)) {
        case Whole::Ok:
            break;
        case Whole::NotWhole:
            return prefix + quoted(kDurationKey) + QStringLiteral(" is not a whole number");
        case Whole::OutOfRange:
            return prefix + outOfRange(quoted(kDurationKey), shown);
    }

    const auto servosIt = element.find(kServosKey);
    if (servosIt == element.end()) return prefix + quoted(kServosKey) + QStringLiteral(" is missing");
    if (!servosIt->is_array()) return prefix + quoted(kServosKey) + QStringLiteral(" is not an array");
    if (servosIt->size() != static_cast<std::size_t>(ActionInfo::kServoCount)) {
        return prefix + QStringLiteral("%1 holds %2 positions, not %3")
                            .arg(quoted(kServosKey))
                            .arg(servosIt->size())
                            .arg(ActionInfo::kServoCount);
    }
    for (int i = 0; i < ActionInfo::kServoCount; ++i) {
        const QString what = QStringLiteral("%1 position %2").arg(quoted(kServosKey)).arg(i + 1);
        switch (toWhole((*servosIt)[static_cast<std::size_t>(i)], &action->servoPos[i], &shown)) {
            case Whole::Ok:
                break;
            case Whole::NotWhole:
                return prefix + what + QStringLiteral(" is not a whole number");
            case Whole::OutOfRange:
                return prefix + outOfRange(what, shown);
        }
    }
    return QString();
}

}  // namespace

ActionFileResult parseActionFile(const QByteArray& text) {
    using Status = ActionFileResult::Status;
    json root;
    try {
        root = json::parse(text.constBegin(), text.constEnd());
    } catch (const json::exception& e) {
        // A parse error, or a number too large for a double (out_of_range), which the reader
        // throws as well. nlohmann prefixes its messages with an exception id that means nothing to a user.
        QString detail = QString::fromUtf8(e.what());
        const int idEnd = detail.indexOf(QLatin1String("] "));
        if (detail.startsWith(QLatin1Char('[')) && idEnd >= 0) detail = detail.mid(idEnd + 2);
        return refuse(Status::Malformed, QStringLiteral("not valid JSON: ") + detail);
    }
    if (!root.is_object()) return refuse(Status::Malformed, QStringLiteral("the top level is not an object"));

    // The robot is checked before the actions: a file of another robot is told as such even when
    // its actions would not fit this one.
    const auto robotIt = root.find(kRobotKey);
    if (robotIt == root.end()) {
        return refuse(Status::RobotMismatch, QStringLiteral("the file names no robot (no \"robot\" member)"));
    }
    if (!robotIt->is_string() || robotIt->get<std::string>() != actionfile::kRobotName) {
        return refuse(Status::RobotMismatch, QStringLiteral("the file is for robot %1, not \"%2\"")
                                                 .arg(QString::fromStdString(robotIt->dump()),
                                                      QLatin1String(actionfile::kRobotName)));
    }

    const auto actionsIt = root.find(kActionsKey);
    if (actionsIt == root.end())
        return refuse(Status::Malformed, quoted(kActionsKey) + QStringLiteral(" is missing"));
    if (!actionsIt->is_array()) {
        return refuse(Status::Malformed, quoted(kActionsKey) + QStringLiteral(" is not an array"));
    }

    ActionFileResult result;
    result.status = Status::Ok;
    result.actions.reserve(static_cast<int>(actionsIt->size()));
    int index = 0;
    for (const json& element : *actionsIt) {
        ActionInfo action;
        const QString error = readAction(element, index, &action);
        if (!error.isEmpty()) return refuse(Status::Malformed, error);
        result.actions.append(action);
        ++index;
    }
    return result;
}

QByteArray writeActionFile(const QVector<ActionInfo>& actions) {
    // ordered_json keeps the members in insertion order, which is the order the file shows them in.
    using nlohmann::ordered_json;
    ordered_json list = ordered_json::array();
    for (const ActionInfo& action : actions) {
        ordered_json servos = ordered_json::array();
        for (int pos : action.servoPos) servos.push_back(pos);
        ordered_json element = ordered_json::object();
        element[kDurationKey] = action.duration;
        element[kServosKey] = std::move(servos);
        list.push_back(std::move(element));
    }
    ordered_json root = ordered_json::object();
    root[kRobotKey] = actionfile::kRobotName;
    root[kActionsKey] = std::move(list);
    return QByteArray::fromStdString(root.dump(4));
}

QString checkActions(const QVector<ActionInfo>& actions) {
    for (int index = 0; index < actions.size(); ++index) {
        const ActionInfo& action = actions[index];
        const QString prefix = actionPrefix(index);
        if (action.duration < actionfile::kMinValue || action.duration > actionfile::kMaxValue) {
            return prefix + outOfRange(quoted(kDurationKey), QString::number(action.duration));
        }
        if (action.servoPos.size() != ActionInfo::kServoCount) {
            return prefix + QStringLiteral("%1 holds %2 positions, not %3")
                                .arg(quoted(kServosKey))
                                .arg(action.servoPos.size())
                                .arg(ActionInfo::kServoCount);
        }
        for (int i = 0; i < ActionInfo::kServoCount; ++i) {
            const int pos = action.servoPos[i];
            if (pos < actionfile::kMinValue || pos > actionfile::kMaxValue) {
                return prefix +
                       outOfRange(QStringLiteral("%1 position %2").arg(quoted(kServosKey)).arg(i + 1),
                                  QString::number(pos));
            }
        }
    }
    return QString();
}

QString refusalText(const ActionFileResult& result, const QString& robotErrorText) {
    switch (result.status) {
        case ActionFileResult::Status::Ok:
            return QString();
        case ActionFileResult::Status::RobotMismatch:
            return robotErrorText;
        case ActionFileResult::Status::Malformed:
            break;
    }
    return QStringLiteral("%1: %2").arg(robotErrorText, result.error);
}
