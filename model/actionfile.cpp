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

// Keys and English patterns of every refusal; en.json holds the same texts under the same keys.
struct Pattern {
    const char* key;
    const char* english;
};
const Pattern kPatterns[] = {
    {"file_not_json", "not valid JSON: {}"},
    {"file_not_object", "the top level is not an object"},
    {"file_no_robot", "the file names no robot (no \"robot\" member)"},
    {"file_other_robot", "the file is for robot {}, not \"Vantorik\""},
    {"file_no_actions", "\"Actions\" is missing"},
    {"file_actions_not_array", "\"Actions\" is not an array"},
    {"file_action_not_object", "action {} is not an object"},
    {"file_duration_missing", "action {}: \"Duration\" is missing"},
    {"file_duration_not_whole", "action {}: \"Duration\" is not a whole number"},
    {"file_duration_range", "action {}: \"Duration\" {} is outside 0 to 65535"},
    {"file_servos_missing", "action {}: \"Servos\" is missing"},
    {"file_servos_not_array", "action {}: \"Servos\" is not an array"},
    {"file_servos_count", "action {}: \"Servos\" holds {} positions, not 18"},
    {"file_position_not_whole", "action {}: \"Servos\" position {} is not a whole number"},
    {"file_position_range", "action {}: \"Servos\" position {} {} is outside 0 to 65535"},
    {"file_not_regular", "not a regular file"},
    {"file_too_large", "larger than {} MB, far beyond any action group"},
    {"file_unreadable", "cannot be read: {}"},
};

ActionFileResult refuse(ActionFileResult::Status status, const QString& key, const QStringList& args = {}) {
    ActionFileResult result;
    result.status = status;
    result.refusal = actionfile::Refusal{key, args};
    result.error = result.refusal.english();
    return result;
}

QString number(int index) { return QString::number(index + 1); }

// A JSON number that stands for a whole number: integers, and also floating notation with no
// fraction (1000.0, 1e3), which some JSON writers produce for integral values. A floating number
// reaches here whole only if it was whole as written (see WholeAsWritten).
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

// Whether a JSON number as written (-12.500e+2) is a whole number: its digits, with the point
// moved by the exponent, leave nothing but zeros after the point. Decided on the text, since
// rounding to a double makes 1e-400 zero and 65535.0000000000001 65535.
bool isWholeLiteral(const std::string& text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::string digits;     // without the point
    long long pointAt = 0;  // digits before the point
    bool seenPoint = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            seenPoint = true;
            continue;
        }
        if (text[i] < '0' || text[i] > '9') return false;
        digits += text[i];
        if (!seenPoint) ++pointAt;
    }
    long long exponent = 0;
    if (i < text.size()) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            // Beyond this the answer no longer changes; it only keeps the sum from overflowing.
            if (exponent < 1000000000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    const std::size_t last = digits.find_last_not_of('0');
    if (last == std::string::npos) return true;  // zero, in any notation
    // The last non-zero digit must stand before the point once the point has moved.
    return static_cast<long long>(last) < pointAt + exponent;
}

// Builds the same tree as json::parse, except that a floating number that is not whole as written
// but rounded to a whole double is nudged off the whole value, so that the reader refuses it.
class WholeAsWritten {
public:
    explicit WholeAsWritten(json& root) : dom_(root, true) {}
    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const std::string& text) {
        if (std::trunc(v) == v && !isWholeLiteral(text))
            v = std::nextafter(v, std::signbit(v) ? -HUGE_VAL : HUGE_VAL);
        return dom_.number_float(v, text);
    }
    bool string(std::string& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return dom_.start_object(n); }
    bool key(std::string& v) { return dom_.key(v); }
    bool end_object() { return dom_.end_object(); }
    bool start_array(std::size_t n) { return dom_.start_array(n); }
    bool end_array() { return dom_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        return dom_.parse_error(position, token, e);
    }

private:
    nlohmann::detail::json_sax_dom_parser<json> dom_;
};

// A value from a file shown in a message: a text as a short quoted cut, anything else by its type.
// Never the value itself, which may be nested without bound.
QString shortShown(const json& value) {
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>());
        constexpr int kShown = 40;
        return QLatin1Char('"') + (text.size() > kShown ? text.left(kShown) + QStringLiteral("...") : text) +
               QLatin1Char('"');
    }
    if (value.is_number_unsigned()) return QString::number(value.get<std::uint64_t>());
    if (value.is_number_integer()) return QString::number(value.get<std::int64_t>());
    if (value.is_number_float()) return QString::number(value.get<double>(), 'g', 17);
    return QString::fromLatin1(value.type_name());
}

// Fills `action` from one element of "Actions"; returns the reason for refusing it, or an empty key.
actionfile::Refusal readAction(const json& element, int index, ActionInfo* action) {
    using actionfile::Refusal;
    const QString n = number(index);
    if (!element.is_object()) return Refusal{QStringLiteral("file_action_not_object"), {n}};

    const auto durationIt = element.find(kDurationKey);
    if (durationIt == element.end()) return Refusal{QStringLiteral("file_duration_missing"), {n}};
    QString shown;
    switch (toWhole(*durationIt, &action->duration, &shown)) {
        case Whole::Ok:
            break;
        case Whole::NotWhole:
            return Refusal{QStringLiteral("file_duration_not_whole"), {n}};
        case Whole::OutOfRange:
            return Refusal{QStringLiteral("file_duration_range"), {n, shown}};
    }

    const auto servosIt = element.find(kServosKey);
    if (servosIt == element.end()) return Refusal{QStringLiteral("file_servos_missing"), {n}};
    if (!servosIt->is_array()) return Refusal{QStringLiteral("file_servos_not_array"), {n}};
    if (servosIt->size() != static_cast<std::size_t>(ActionInfo::kServoCount))
        return Refusal{QStringLiteral("file_servos_count"), {n, QString::number(servosIt->size())}};
    for (int i = 0; i < ActionInfo::kServoCount; ++i) {
        switch (toWhole((*servosIt)[static_cast<std::size_t>(i)], &action->servoPos[i], &shown)) {
            case Whole::Ok:
                break;
            case Whole::NotWhole:
                return Refusal{QStringLiteral("file_position_not_whole"), {n, QString::number(i + 1)}};
            case Whole::OutOfRange:
                return Refusal{QStringLiteral("file_position_range"), {n, QString::number(i + 1), shown}};
        }
    }
    return Refusal{};
}

}  // namespace

QString actionfile::Refusal::fill(const QString& pattern) const {
    QString text;
    int from = 0;
    int arg = 0;
    for (;;) {
        const int at = pattern.indexOf(QLatin1String("{}"), from);
        if (at < 0 || arg >= args.size()) break;
        // Values are put in as they stand: a value holding "{}" is not taken for a placeholder.
        text += pattern.midRef(from, at - from);
        text += args[arg++];
        from = at + 2;
    }
    return text + pattern.midRef(from);
}

QString actionfile::Refusal::english() const { return fill(englishPattern(key)); }

QString actionfile::englishPattern(const QString& key) {
    for (const Pattern& p : kPatterns)
        if (key == QLatin1String(p.key)) return QString::fromUtf8(p.english);
    return key;
}

QStringList actionfile::refusalKeys() {
    QStringList keys;
    for (const Pattern& p : kPatterns) keys << QString::fromLatin1(p.key);
    return keys;
}

ActionFileResult parseActionFile(const QByteArray& text) {
    using Status = ActionFileResult::Status;
    json root;
    try {
        WholeAsWritten builder(root);
        json::sax_parse(text.constBegin(), text.constEnd(), &builder);
    } catch (const json::exception& e) {
        // A parse error, or a number too large for a double (out_of_range), which the reader
        // throws as well. nlohmann prefixes its messages with an exception id that means nothing to a user.
        QString detail = QString::fromUtf8(e.what());
        const int idEnd = detail.indexOf(QLatin1String("] "));
        if (detail.startsWith(QLatin1Char('[')) && idEnd >= 0) detail = detail.mid(idEnd + 2);
        // What a broken file holds is echoed back by the reader ("last read: ..."); keep it short.
        constexpr int kShown = 200;
        if (detail.size() > kShown) detail = detail.left(kShown) + QStringLiteral("...");
        return refuse(Status::Malformed, QStringLiteral("file_not_json"), {detail});
    }
    if (!root.is_object()) return refuse(Status::Malformed, QStringLiteral("file_not_object"));

    // The robot is checked before the actions: a file of another robot is told as such even when
    // its actions would not fit this one.
    const auto robotIt = root.find(kRobotKey);
    if (robotIt == root.end()) return refuse(Status::RobotMismatch, QStringLiteral("file_no_robot"));
    if (!robotIt->is_string() || robotIt->get<std::string>() != actionfile::kRobotName)
        return refuse(Status::RobotMismatch, QStringLiteral("file_other_robot"), {shortShown(*robotIt)});

    const auto actionsIt = root.find(kActionsKey);
    if (actionsIt == root.end()) return refuse(Status::Malformed, QStringLiteral("file_no_actions"));
    if (!actionsIt->is_array()) return refuse(Status::Malformed, QStringLiteral("file_actions_not_array"));

    ActionFileResult result;
    result.status = Status::Ok;
    result.actions.reserve(static_cast<int>(actionsIt->size()));
    int index = 0;
    for (const json& element : *actionsIt) {
        ActionInfo action;
        const actionfile::Refusal refusal = readAction(element, index, &action);
        if (!refusal.key.isEmpty()) return refuse(Status::Malformed, refusal.key, refusal.args);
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

QString checkActions(const QVector<ActionInfo>& actions, actionfile::Refusal* refusal) {
    using actionfile::Refusal;
    auto found = [refusal](const Refusal& r) {
        if (refusal) *refusal = r;
        return r.english();
    };
    for (int index = 0; index < actions.size(); ++index) {
        const ActionInfo& action = actions[index];
        const QString n = number(index);
        if (action.duration < actionfile::kMinValue || action.duration > actionfile::kMaxValue)
            return found(
                Refusal{QStringLiteral("file_duration_range"), {n, QString::number(action.duration)}});
        if (action.servoPos.size() != ActionInfo::kServoCount)
            return found(
                Refusal{QStringLiteral("file_servos_count"), {n, QString::number(action.servoPos.size())}});
        for (int i = 0; i < ActionInfo::kServoCount; ++i) {
            const int pos = action.servoPos[i];
            if (pos < actionfile::kMinValue || pos > actionfile::kMaxValue)
                return found(Refusal{QStringLiteral("file_position_range"),
                                     {n, QString::number(i + 1), QString::number(pos)}});
        }
    }
    if (refusal) *refusal = Refusal{};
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
