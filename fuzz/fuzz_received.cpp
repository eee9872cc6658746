// What either link receives: the bytes are decoded strictly as UTF-8 (both receive threads drop a
// chunk that is not) and the text goes to the window's dispatch. Checked against a plain reading
// of the battery report, "A?<decimal>&...", written out here on its own, and the range of what a
// battery can read (0 to 20 V).
#include <cmath>
#include <limits>

#include "fuzzcheck.h"
#include "link/protocol.h"

namespace {

// The report's number field read the long way: optional "-", then ASCII digits, fitting an int.
std::optional<int> referenceBattery(const QString& text) {
    if (text.size() <= 2 || text.at(0) != QLatin1Char('A')) return std::nullopt;
    const int end = text.indexOf(QLatin1Char('&'));
    if (end < 2) return std::nullopt;
    const QString field = text.mid(2, end - 2);
    const bool negative = field.startsWith(QLatin1Char('-'));
    const QString digits = negative ? field.mid(1) : field;
    if (digits.isEmpty()) return std::nullopt;
    for (QChar c : digits) {
        if (c.unicode() < '0' || c.unicode() > '9') return std::nullopt;
    }
    // Leading zeros may make the field long; the value is what counts.
    QString trimmed = digits;
    while (trimmed.size() > 1 && trimmed.startsWith(QLatin1Char('0'))) trimmed.remove(0, 1);
    if (trimmed.size() > 10) return std::nullopt;
    const qint64 value = (negative ? -1 : 1) * trimmed.toLongLong();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzzcheck::bytes(data, size);
    QString text;
    const bool valid = protocol::decodeUtf8(bytes, &text);
    // Qt's own decoder as a second opinion, where it applies: it stops at a NUL byte and drops a
    // leading byte order mark, which the strict decoder keeps.
    const bool qtComparable = !bytes.contains('\0') && !bytes.startsWith("\xEF\xBB\xBF");
    if (valid) {
        FUZZ_CHECK(text.toUtf8() == bytes);
        FUZZ_CHECK(protocol::decodeUtf8(bytes, nullptr));
        if (qtComparable) FUZZ_CHECK(QString::fromUtf8(bytes) == text);
    } else {
        if (qtComparable) FUZZ_CHECK(QString::fromUtf8(bytes).toUtf8() != bytes);
        return 0;  // dropped before the dispatch
    }

    const protocol::ReceivedEffect effect = protocol::dispatchReceived(text);
    const std::optional<int> reported = referenceBattery(text);
    // Only what a battery can read is shown; any other number is kept for the trace alone.
    const bool readable = reported && *reported >= 0 && *reported <= 20000;
    FUZZ_CHECK_MSG(effect.millivolts == (readable ? reported : std::nullopt), text.left(80));
    FUZZ_CHECK_MSG(effect.outOfRangeMillivolts == (reported && !readable ? reported : std::nullopt),
                   text.left(80));
    if (!effect.millivolts) return 0;

    // The label: one decimal, then "V", within rounding of the quotient.
    const QString label = protocol::voltageText(*effect.millivolts);
    FUZZ_CHECK(label.endsWith(QLatin1Char('V')));
    const QString number = label.chopped(1);
    const int point = number.indexOf(QLatin1Char('.'));
    FUZZ_CHECK_MSG(point > 0 && point == number.size() - 2, label);
    bool ok = false;
    const double shown = number.toDouble(&ok);
    FUZZ_CHECK(ok);
    FUZZ_CHECK_MSG(std::abs(shown - *effect.millivolts / 1000.0) <= 0.05 + 1e-6, label);
    return 0;
}
