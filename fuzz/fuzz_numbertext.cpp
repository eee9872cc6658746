// The duration field's text, which code may set to anything: a step reads it as a whole number or
// leaves it alone, never moves a value across a limit, and keeps a value that was within the
// limits within them. The first byte picks the limits: the editor's own (30 to 30000), or, when
// odd, two 32-bit limits from the next 8 bytes; the rest is the text in UTF-8.
#include <algorithm>
#include <cstring>
#include <limits>

#include "fuzzcheck.h"
#include "widgets/numberedit.h"

namespace {

// A decimal whole number as the field reads it: blanks around it, an optional sign, ASCII digits,
// fitting 64 bits.
std::optional<qlonglong> referenceValue(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    int i = 0;
    bool negative = false;
    if (t.at(0) == QLatin1Char('+') || t.at(0) == QLatin1Char('-')) {
        negative = t.at(0) == QLatin1Char('-');
        i = 1;
    }
    if (i == t.size()) return std::nullopt;
    // Accumulated as a negative number, whose range holds the most negative value too.
    qlonglong value = 0;
    for (; i < t.size(); ++i) {
        const ushort c = t.at(i).unicode();
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        if (value < (std::numeric_limits<qlonglong>::min() + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == std::numeric_limits<qlonglong>::min()) return std::nullopt;
        value = -value;
    }
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    int minValue = 30, maxValue = 30000;
    std::size_t offset = 1;
    if ((data[0] & 1) && size >= 9) {
        std::memcpy(&minValue, data + 1, sizeof minValue);
        std::memcpy(&maxValue, data + 5, sizeof maxValue);
        offset = 9;
    }
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + offset), static_cast<int>(size - offset));

    const std::optional<qlonglong> value = numbertext::readValue(text);
    FUZZ_CHECK_MSG(value == referenceValue(text), text.left(80));

    for (const int by : {1, -1, 10, -10, 100, -100}) {
        const std::optional<QString> next = numbertext::step(text, by, minValue, maxValue);
        FUZZ_CHECK(next.has_value() == value.has_value());
        if (!next) continue;
        const std::optional<qlonglong> stepped = numbertext::readValue(*next);
        FUZZ_CHECK_MSG(stepped.has_value(), *next);
        // Written plainly, so that the next step reads what this one wrote.
        FUZZ_CHECK(QString::number(*stepped) == *next);
        const qlonglong v = *value;
        if (by > 0) {
            FUZZ_CHECK(*stepped == (v < maxValue ? std::min<qlonglong>(v + by, maxValue) : v));
        } else {
            FUZZ_CHECK(*stepped == (v > minValue ? std::max<qlonglong>(v + by, minValue) : v));
        }
        if (minValue <= maxValue && v >= minValue && v <= maxValue)
            FUZZ_CHECK(*stepped >= minValue && *stepped <= maxValue);
    }
    return 0;
}
