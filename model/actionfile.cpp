#include "model/actionfile.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "model/decimaltext.h"
#include "model/shortened.h"

namespace {

using nlohmann::json;

const char* const kRobotKey = "robot";
const char* const kActionsKey = "Actions";
const char* const kDurationKey = "Duration";
const char* const kServosKey = "Servos";
const char* const kCurveKey = "Curve";
const char* const kMusicKey = "Music";
const char* const kMusicFileKey = "File";
const char* const kMusicOffsetKey = "OffsetMs";
const char* const kMusicTempoKey = "TempoFactor";

// Keys and English patterns of every refusal; en.json holds the same texts under the same keys.
struct Pattern {
    const char* key;
    const char* english;
};
const Pattern kPatterns[] = {
    {"file_not_object", "the top level is not an object"},
    {"file_no_robot", "the file names no robot (no \"robot\" member)"},
    {"file_other_robot", "the file is for robot {}, not \"Vantorik\""},
    {"file_no_actions", "\"Actions\" is missing"},
    {"file_actions_not_array", "\"Actions\" is not an array"},
    {"file_action_not_object", "action {} is not an object"},
    {"file_duration_missing", "action {}: \"Duration\" is missing"},
    {"file_duration_not_whole", "action {}: \"Duration\" is not a whole number"},
    {"file_duration_range", "action {}: \"Duration\" {} is outside 0 to 3000000"},
    {"file_servos_missing", "action {}: \"Servos\" is missing"},
    {"file_servos_not_array", "action {}: \"Servos\" is not an array"},
    {"file_servos_count", "action {}: \"Servos\" holds {} positions, not 18"},
    {"file_position_not_whole", "action {}: \"Servos\" position {} is not a whole number"},
    {"file_position_range", "action {}: \"Servos\" position {} {} is outside 500 to 2500"},
    {"file_not_regular", "not a regular file"},
    {"file_too_large", "larger than {} MB, far beyond any action group"},
    {"file_unreadable", "cannot be read: {}"},
    {"file_too_many_actions", "more than {} actions, more than a list holds"},
    {"file_member_twice", "the member {} is given twice"},
    {"file_action_member_twice", "action {}: the member {} is given twice"},
    {"file_curve_name",
     "action {}: \"Curve\" {} is not a curve (ease-in, ease-out, ease-in-out or [x1, y1, x2, y2])"},
    {"file_curve_points", "action {}: \"Curve\" holds {} values, not 4 (x1, y1, x2, y2)"},
    {"file_curve_not_number", "action {}: \"Curve\" value {} is not a number"},
    {"file_curve_range", "action {}: \"Curve\" value {} {} is outside 0 to 1"},
    {"file_music_invalid", "\"Music\": {} is missing or not valid"},
    {"send_too_many_pieces",
     "action {}: with the curves split into pieces the list takes more than {} messages, more than a "
     "download carries"},
    {"send_duration_range",
     "action {}: the duration {} ms is longer than the robot takes (at most 65535 ms)"},
    {"json_end", "line {}, column {}: the text ends before the file is complete"},
    {"json_unexpected", "line {}, column {}: {} does not belong here"},
    {"json_after_end", "line {}, column {}: more text after the end of the file's object"},
    {"json_not_text", "line {}, column {}: bytes that are not UTF-8 text"},
    {"json_nul", "line {}, column {}: a NUL byte, which no text file holds"},
    {"json_text_open", "line {}, column {}: a text in quotes is not closed"},
    {"json_text_control", "line {}, column {}: a control character inside quotes (write it as an escape)"},
    {"json_text_escape", "line {}, column {}: a backslash escape that JSON does not know"},
    {"json_number", "line {}, column {}: a malformed number"},
    {"json_number_large", "line {}, column {}: a number too large to read"},
    {"json_word", "line {}, column {}: a word that is not JSON (only true, false and null are)"},
    {"json_invalid", "line {}, column {}: this is not JSON"},
    {"table_cells", "line {}: {} cells, not 19 (a duration and 18 positions)"},
    {"table_not_whole", "line {}, cell {}: \"{}\" is not a whole number"},
    {"table_duration_range", "line {}: the duration {} is outside 0 to 3000000"},
    {"table_position_range", "line {}: servo {} position {} is outside 500 to 2500"},
    {"table_quote_open", "line {}: a quoted cell is not closed"},
    {"table_no_rows", "no rows of a duration and 18 positions"},
    {"table_nul", "a NUL character, which no text holds"},
    {"table_curve",
     "line {}: \"{}\" is not a curve (linear, ease-in, ease-out, ease-in-out or [x1, y1, x2, y2] with x1 and "
     "x2 in 0 to 1)"},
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
// reaches here whole only if it was whole as written (see TreeBuilder).
enum class Whole { Ok, NotWhole, OutOfRange };

Whole toWhole(const json& value, int min, int max, int* out, QString* shown) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        *shown = QString::number(v);
        if (v > static_cast<std::uint64_t>(max)) return Whole::OutOfRange;
        if (static_cast<std::int64_t>(v) < min) return Whole::OutOfRange;
        *out = static_cast<int>(v);
        return Whole::Ok;
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        *shown = QString::number(v);
        if (v < min || v > max) return Whole::OutOfRange;
        *out = static_cast<int>(v);
        return Whole::Ok;
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        *shown = QString::number(v, 'g', 17);
        if (!std::isfinite(v)) return Whole::OutOfRange;
        if (std::trunc(v) != v) return Whole::NotWhole;
        if (v < min || v > max) return Whole::OutOfRange;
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

// Where a byte of the text stands as the user's editor shows it: lines from 1, columns from 1 in
// characters (a UTF-8 character of several bytes is one column).
QStringList lineAndColumn(const QByteArray& text, qint64 at) {
    at = std::max<qint64>(0, std::min<qint64>(at, text.size()));
    qint64 line = 1;
    qint64 column = 1;
    for (qint64 i = 0; i < at; ++i) {
        const auto byte = static_cast<unsigned char>(text[static_cast<int>(i)]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;
        }
    }
    return {QString::number(line), QString::number(column)};
}

// Why the text is not JSON, from what the JSON reader reports, as one of the "json_" refusals.
actionfile::Refusal jsonRefusal(const QByteArray& text, std::size_t position, const std::string& lastToken,
                                const json::exception& error) {
    // The reader's texts are for programmers: "syntax error while parsing object - unexpected '}';
    // expected string literal". What it found decides the words; the place is counted here.
    const std::string what = error.what();
    const std::size_t dash = what.find(" - ");
    const std::string found = dash == std::string::npos ? std::string() : what.substr(dash + 3);
    auto startsWith = [&found](const char* prefix) { return found.rfind(prefix, 0) == 0; };
    // The reader has read `position` bytes, the one it stopped at included.
    qint64 at = static_cast<qint64>(position) - 1;
    QString key = QStringLiteral("json_invalid");
    QStringList extra;
    if (error.id == 406) {
        key = QStringLiteral("json_number_large");
        at = static_cast<qint64>(position) - static_cast<qint64>(lastToken.size());
    } else if (startsWith("unexpected end of input")) {
        key = QStringLiteral("json_end");
        at = text.size();
    } else if (startsWith("unexpected ")) {
        // A whole token that cannot stand here, pointed at where it begins. The reader names a
        // bracket, a colon or a comma in quotes ("unexpected '}'"), and a word by itself
        // ("unexpected true literal"); its last token is exact only for texts in quotes and numbers.
        std::string token = lastToken;
        const std::size_t open = found.find('\'');
        const std::size_t close = open == std::string::npos ? open : found.find('\'', open + 1);
        if (open == std::strlen("unexpected ") && close != std::string::npos) {
            token = found.substr(open + 1, close - open - 1);
        } else {
            for (const char* word : {"true", "false", "null"}) {
                if (startsWith((std::string("unexpected ") + word + " literal").c_str())) token = word;
            }
        }
        at = static_cast<qint64>(position) - static_cast<qint64>(token.size());
        if (found.find("expected end of input") != std::string::npos) {
            key = QStringLiteral("json_after_end");
        } else {
            key = QStringLiteral("json_unexpected");
            const QString shown = shortened(token);
            extra << (shown.startsWith(QLatin1Char('"')) ? shown : QStringLiteral("\"%1\"").arg(shown));
        }
    } else if (startsWith("invalid string: ill-formed UTF-8") || startsWith("invalid BOM")) {
        key = QStringLiteral("json_not_text");
    } else if (startsWith("invalid string: missing closing quote")) {
        key = QStringLiteral("json_text_open");
        at = text.size();
    } else if (startsWith("invalid string: control character")) {
        key = QStringLiteral("json_text_control");
    } else if (startsWith("invalid string")) {
        key = QStringLiteral("json_text_escape");
    } else if (startsWith("invalid number")) {
        key = QStringLiteral("json_number");
    } else if (startsWith("invalid literal")) {
        key = QStringLiteral("json_word");
    }
    return actionfile::Refusal{key, lineAndColumn(text, at) + extra};
}

// Builds the tree of a JSON text through the library's public event interface, and refuses on the
// way what a tree cannot show afterwards: a member given twice (a tree keeps only one of them), and
// more actions than a list holds (refused before their memory is taken). A floating number that
// is not whole as written but rounded to a whole double is nudged off the whole value, so that the
// reader refuses it.
class TreeBuilder final : public nlohmann::json_sax<json> {
public:
    TreeBuilder(const QByteArray& text, json* root) : text_(text), root_(root) {}

    // Why the events stopped; an empty key while they ran to the end.
    const actionfile::Refusal& refusal() const { return refusal_; }

    bool null() override { return put(nullptr) != nullptr; }
    bool boolean(bool v) override { return put(v) != nullptr; }
    bool number_integer(number_integer_t v) override { return put(v) != nullptr; }
    bool number_unsigned(number_unsigned_t v) override { return put(v) != nullptr; }
    bool number_float(number_float_t v, const string_t& text) override {
        if (std::trunc(v) == v && !isWholeLiteral(text))
            v = std::nextafter(v, std::signbit(v) ? -HUGE_VAL : HUGE_VAL);
        return put(v) != nullptr;
    }
    bool string(string_t& v) override { return put(std::move(v)) != nullptr; }
    bool binary(binary_t& v) override { return put(std::move(v)) != nullptr; }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override {
        json& object = *open_.back();
        if (object.contains(name)) {
            const QString shown = QLatin1Char('"') + shortened(name) + QLatin1Char('"');
            // The member of an action is told with the action's number, as the table shows it.
            if (actionsLevel_ > 0 && open_.size() == actionsLevel_ + 1)
                refusal_ = {QStringLiteral("file_action_member_twice"),
                            {QString::number(open_[actionsLevel_ - 1]->size()), shown}};
            else
                refusal_ = {QStringLiteral("file_member_twice"), {shown}};
            return false;
        }
        keyIsActions_ = open_.size() == 1 && name == kActionsKey;
        member_ = &object[name];
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken,
                     const json::exception& error) override {
        refusal_ = jsonRefusal(text_, position, lastToken, error);
        return false;
    }

private:
    // Puts a value where the text has it; null when it is refused.
    template <class Value>
    json* put(Value&& value) {
        if (open_.empty()) {
            *root_ = json(std::forward<Value>(value));
            return root_;
        }
        json& parent = *open_.back();
        if (parent.is_array()) {
            if (open_.size() == actionsLevel_ &&
                parent.size() >= static_cast<std::size_t>(actionfile::kMaxActions)) {
                refusal_ = {QStringLiteral("file_too_many_actions"),
                            {QString::number(actionfile::kMaxActions)}};
                return nullptr;
            }
            parent.push_back(json(std::forward<Value>(value)));
            return &parent.back();
        }
        *member_ = json(std::forward<Value>(value));
        return member_;
    }

    bool open(json&& container) {
        const bool isActions = keyIsActions_ && container.is_array() && open_.size() == 1;
        json* made = put(std::move(container));
        if (!made) return false;
        open_.push_back(made);
        if (isActions) actionsLevel_ = open_.size();
        keyIsActions_ = false;
        return true;
    }

    bool close() {
        if (open_.size() == actionsLevel_) actionsLevel_ = 0;
        open_.pop_back();
        return true;
    }

    const QByteArray& text_;
    json* root_;
    std::vector<json*> open_;       // the objects and arrays whose end has not come yet, outermost first
    json* member_ = nullptr;        // where the value of the member just named goes
    bool keyIsActions_ = false;     // the member just named is the top level's "Actions"
    std::size_t actionsLevel_ = 0;  // the depth of the top level's "Actions" array while it is open
    actionfile::Refusal refusal_;
};

// A value from a file shown in a message: a text as a short quoted cut, anything else by its type.
// Never the value itself, which may be nested without bound.
QString shortShown(const json& value) {
    if (value.is_string())
        return QLatin1Char('"') + shortened(value.get_ref<const std::string&>()) + QLatin1Char('"');
    if (value.is_number_unsigned()) return QString::number(value.get<std::uint64_t>());
    if (value.is_number_integer()) return QString::number(value.get<std::int64_t>());
    if (value.is_number_float()) return QString::number(value.get<double>(), 'g', 17);
    return QString::fromLatin1(value.type_name());
}

// The "Curve" member of action `n`: a name, or the four numbers x1, y1, x2, y2 with x1 and x2 in 0..1.
actionfile::Refusal readCurve(const json& value, const QString& n, Curve* curve) {
    using actionfile::Refusal;
    if (value.is_string()) {
        Curve::Kind kind;
        if (!curves::fromName(QString::fromStdString(value.get<std::string>()), &kind) ||
            kind == Curve::Kind::Custom)
            return Refusal{QStringLiteral("file_curve_name"), {n, shortShown(value)}};
        *curve = Curve::named(kind);
        return Refusal{};
    }
    if (!value.is_array()) return Refusal{QStringLiteral("file_curve_name"), {n, shortShown(value)}};
    if (value.size() != 4)
        return Refusal{QStringLiteral("file_curve_points"), {n, QString::number(value.size())}};
    double v[4];
    for (std::size_t i = 0; i < 4; ++i) {
        if (!value[i].is_number())
            return Refusal{QStringLiteral("file_curve_not_number"), {n, QString::number(i + 1)}};
        v[i] = value[i].get<double>();
        const bool isX = i == 0 || i == 2;
        if (isX && (v[i] < curves::kMinX || v[i] > curves::kMaxX))
            return Refusal{QStringLiteral("file_curve_range"),
                           {n, QString::number(i + 1), shortShown(value[i])}};
    }
    *curve = Curve::bezier(v[0], v[1], v[2], v[3]);
    return Refusal{};
}

// Fills `action` from one element of "Actions"; returns the reason for refusing it, or an empty key.
actionfile::Refusal readAction(const json& element, int index, ActionInfo* action) {
    using actionfile::Refusal;
    const QString n = number(index);
    if (!element.is_object()) return Refusal{QStringLiteral("file_action_not_object"), {n}};

    const auto durationIt = element.find(kDurationKey);
    if (durationIt == element.end()) return Refusal{QStringLiteral("file_duration_missing"), {n}};
    QString shown;
    switch (
        toWhole(*durationIt, actionfile::kMinDuration, actionfile::kMaxDuration, &action->duration, &shown)) {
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
        switch (toWhole((*servosIt)[static_cast<std::size_t>(i)], actionfile::kMinPosition,
                        actionfile::kMaxPosition, &action->servoPos[i], &shown)) {
            case Whole::Ok:
                break;
            case Whole::NotWhole:
                return Refusal{QStringLiteral("file_position_not_whole"), {n, QString::number(i + 1)}};
            case Whole::OutOfRange:
                return Refusal{QStringLiteral("file_position_range"), {n, QString::number(i + 1), shown}};
        }
    }
    const auto curveIt = element.find(kCurveKey);
    if (curveIt != element.end()) return readCurve(*curveIt, n, &action->curve);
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
    // The JSON reader takes a NUL byte for the end of the text and would ignore what follows.
    const int nul = text.indexOf('\0');
    if (nul >= 0) return refuse(Status::Malformed, QStringLiteral("json_nul"), lineAndColumn(text, nul));
    json root;
    TreeBuilder builder(text, &root);
    bool complete = false;
    try {
        complete = json::sax_parse(text.constBegin(), text.constEnd(), &builder);
    } catch (const json::exception&) {
        // Every failure of the reader reaches the builder; this is for one that would not.
        return refuse(Status::Malformed, QStringLiteral("json_invalid"), lineAndColumn(text, 0));
    }
    if (!complete) {
        const actionfile::Refusal& why = builder.refusal();
        if (why.key.isEmpty())
            return refuse(Status::Malformed, QStringLiteral("json_invalid"), lineAndColumn(text, 0));
        return refuse(Status::Malformed, why.key, why.args);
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

    SongReference song;
    const auto musicIt = root.find(kMusicKey);
    if (musicIt != root.end()) {
        auto invalid = [](const char* member) {
            return refuse(Status::Malformed, QStringLiteral("file_music_invalid"),
                          {QStringLiteral("\"%1\"").arg(QLatin1String(member))});
        };
        if (!musicIt->is_object()) return invalid(kMusicFileKey);
        const auto fileIt = musicIt->find(kMusicFileKey);
        if (fileIt == musicIt->end() || !fileIt->is_string() || fileIt->get<std::string>().empty())
            return invalid(kMusicFileKey);
        song.file = QString::fromStdString(fileIt->get<std::string>());
        const auto offsetIt = musicIt->find(kMusicOffsetKey);
        if (offsetIt != musicIt->end()) {
            QString shown;
            if (toWhole(*offsetIt, -SongReference::kMaxOffsetMs, SongReference::kMaxOffsetMs, &song.offsetMs,
                        &shown) != Whole::Ok)
                return invalid(kMusicOffsetKey);
        }
        const auto tempoIt = musicIt->find(kMusicTempoKey);
        if (tempoIt != musicIt->end()) {
            const double f = tempoIt->is_number() ? tempoIt->get<double>() : 0.0;
            if (f != 0.25 && f != 0.5 && f != 1.0 && f != 2.0 && f != 4.0) return invalid(kMusicTempoKey);
            song.tempoFactor = f;
        }
    }

    ActionFileResult result;
    result.status = Status::Ok;
    result.song = song;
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

namespace {

// A curve member's value as the JSON dump writes it at an action's depth: a name, or the four
// control points as the library formats numbers.
QByteArray curveText(const Curve& curve) {
    using nlohmann::ordered_json;
    ordered_json value;
    if (curve.kind == Curve::Kind::Custom) {
        value = ordered_json::array();
        for (double v : curve.custom) value.push_back(v);
    } else {
        value = curves::name(curve.kind).toStdString();
    }
    QByteArray text = QByteArray::fromStdString(value.dump(4));
    return text.replace("\n", "\n            ");
}

}  // namespace

QByteArray writeActionFile(const QVector<ActionInfo>& actions, const SongReference& song) {
    // Written out directly, in the layout of a JSON dump indented by four spaces with the members
    // in this order: a document tree of a full list took most of the time of a copy or a save.
    static const QByteArray actionHead = QByteArray("        {\n            \"") + kDurationKey + "\": ";
    static const QByteArray servosHead = QByteArray(",\n            \"") + kServosKey + "\": ";
    static const QByteArray servoIndent(16, ' ');
    static const QByteArray curveHead = QByteArray(",\n            \"") + kCurveKey + "\": ";
    QByteArray out;
    out.reserve(64 + actions.size() * (64 + ActionInfo::kServoCount * 22));
    out += QByteArray("{\n    \"") + kRobotKey + "\": \"" + actionfile::kRobotName + "\",\n    \"" +
           kActionsKey + "\": ";
    if (actions.isEmpty()) {
        out += "[]";
    } else {
        out += "[\n";
        for (int a = 0; a < actions.size(); ++a) {
            const ActionInfo& action = actions[a];
            out += actionHead;
            decimaltext::append(out, action.duration);
            out += servosHead;
            if (action.servoPos.isEmpty()) {
                out += "[]";
            } else {
                out += "[\n";
                for (int i = 0; i < action.servoPos.size(); ++i) {
                    out += servoIndent;
                    decimaltext::append(out, action.servoPos[i]);
                    out += i + 1 < action.servoPos.size() ? ",\n" : "\n";
                }
                out += "            ]";
            }
            // Only a curve is written, so that a list without curves saves as it always has.
            if (!action.curve.isLinear()) {
                out += curveHead;
                out += curveText(action.curve);
            }
            out += a + 1 < actions.size() ? "\n        },\n" : "\n        }\n";
        }
        out += "    ]";
    }
    if (song.isSet()) {
        nlohmann::ordered_json music;
        music[kMusicFileKey] = song.file.toStdString();
        music[kMusicOffsetKey] = song.offsetMs;
        if (song.tempoFactor != 1.0) music[kMusicTempoKey] = song.tempoFactor;
        QByteArray text = QByteArray::fromStdString(music.dump(4));
        out += QByteArray(",\n    \"") + kMusicKey + "\": " + text.replace("\n", "\n    ");
    }
    out += "\n}";
    return out;
}

QString checkList(const QVector<ActionInfo>& actions, actionfile::Refusal* refusal) {
    using actionfile::Refusal;
    auto found = [refusal](const Refusal& r) {
        if (refusal) *refusal = r;
        return r.english();
    };
    if (actions.size() > actionfile::kMaxActions)
        return found(
            Refusal{QStringLiteral("file_too_many_actions"), {QString::number(actionfile::kMaxActions)}});
    for (int index = 0; index < actions.size(); ++index) {
        const ActionInfo& action = actions[index];
        const QString n = number(index);
        if (action.duration < actionfile::kMinDuration || action.duration > actionfile::kMaxDuration)
            return found(
                Refusal{QStringLiteral("file_duration_range"), {n, QString::number(action.duration)}});
        if (action.servoPos.size() != ActionInfo::kServoCount)
            return found(
                Refusal{QStringLiteral("file_servos_count"), {n, QString::number(action.servoPos.size())}});
        for (int i = 0; i < ActionInfo::kServoCount; ++i) {
            const int pos = action.servoPos[i];
            if (pos < actionfile::kMinPosition || pos > actionfile::kMaxPosition)
                return found(Refusal{QStringLiteral("file_position_range"),
                                     {n, QString::number(i + 1), QString::number(pos)}});
        }
        if (action.curve.kind == Curve::Kind::Custom) {
            for (int i = 0; i < 4; ++i) {
                const double v = action.curve.custom[static_cast<std::size_t>(i)];
                if (!std::isfinite(v))
                    return found(
                        Refusal{QStringLiteral("file_curve_not_number"), {n, QString::number(i + 1)}});
                if ((i == 0 || i == 2) && (v < curves::kMinX || v > curves::kMaxX))
                    return found(Refusal{QStringLiteral("file_curve_range"),
                                         {n, QString::number(i + 1),
                                          QString::number(v, 'g', QLocale::FloatingPointShortest)}});
            }
        }
    }
    if (refusal) *refusal = Refusal{};
    return QString();
}

QString checkActions(const QVector<ActionInfo>& actions, actionfile::Refusal* refusal) {
    using actionfile::Refusal;
    const QString invalid = checkList(actions, refusal);
    if (!invalid.isEmpty()) return invalid;
    for (int index = 0; index < actions.size(); ++index) {
        const int duration = actions[index].duration;
        if (duration > actionfile::kMaxValue) {
            const Refusal r{QStringLiteral("send_duration_range"),
                            {number(index), QString::number(duration)}};
            if (refusal) *refusal = r;
            return r.english();
        }
    }
    return QString();
}
